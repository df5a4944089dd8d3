/*
 * Gives a ScriptEngine the words that drive the editor, the debugger, help and the browser.
 * addEnvironmentWords creates one wrapper object per word, hands its ownership to the caller's
 * vector and its raw pointer to the engine, which calls invoke when the word runs. Most wrappers
 * look up the main window or the active editor inside invoke, so they follow whichever editor is
 * active at that moment. Words bound to an action differ: their action is looked up once, at
 * registration. Arguments and results travel over the engine's stack.
 */
#include "EnvironmentWords.h"

#include "editor/CodeEdit.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/core/MainWindowInterface.h"
#include "qtx/q3/Q3Action.h"

namespace {

// Null covers three cases at once: no main window, no active editor, and an active editor that is
// not a CodeEdit, since qobject_cast passes a null pointer through and rejects other types.
CodeEdit* activeCodeEdit()
{
    MainWindowInterface* window = mainWindowInterface();
    return window ? qobject_cast<CodeEdit*>(window->activeCodeEdit()) : nullptr;
}

Q3Action* registryAction(const char* name)
{
    Actions* actions = Actions::instance();
    return actions ? actions->findAction(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void EditorMethodWrapper::invoke(ScriptEngine&)
{
    if (CodeEdit* editor = activeCodeEdit())
        (editor->*method)();
}

void EditorInsert::invoke(ScriptEngine& engine)
{
    // The string is popped before the editor is looked up, so the word consumes its argument even
    // when there is nowhere to insert it.
    const QString text = engine.popString();
    if (CodeEdit* editor = activeCodeEdit())
        editor->insertText(text);
}

void DebuggingQuery::invoke(ScriptEngine& engine)
{
    MainWindowInterface* window = mainWindowInterface();
    // Without a window the state counts as 0, so the word still leaves one integer: state 3 pushes
    // 1, state 1 or no window pushes 0.
    const int state = window ? window->environmentState() : 0;
    engine.pushInteger(state == 2 || state == 3 ? 1 : 0);
}

// The QPointer turns null when the action is destroyed, so the test in invoke covers both a name
// that was not found and an action deleted later.
ActionWrapper::ActionWrapper(Q3Action* registryAction) : action(registryAction) {}

void ActionWrapper::invoke(ScriptEngine&)
{
    if (action)
        action->activate();
}

void PrintLocalsWrapper::invoke(ScriptEngine& engine)
{
    auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface());
    if (!window || !window->debugger())
        return;
    // With a debugger but no views service, an empty string is written instead.
    DebugViewsService* views = services().debugViews();
    engine.output(views ? views->localsText() : QString());
}

void LaunchBrowserWrapper::invoke(ScriptEngine& engine)
{
    const QString url = engine.popString();
    if (MainWindowInterface* window = mainWindowInterface())
        window->externalBrowserShowURL(url);
}

// The engine gets raw pointers, so owner must keep the wrappers for as long as the words can be
// run.
void addEnvironmentWords(ScriptEngine& engine, std::vector<std::unique_ptr<MethodWrapper>>& owner)
{
    auto add = [&](const char* name, MethodWrapper* wrapper) {
        owner.emplace_back(wrapper);
        engine.addMethod(QString::fromLatin1(name), wrapper);
    };
    // The Member type accepts CodeEdit operations that take no argument and return nothing; a word
    // that uses the stack needs a wrapper class of its own, as EDIT-INSERT does.
    auto editor = [&](const char* name, EditorMethodWrapper::Member member) {
        add(name, new EditorMethodWrapper(member));
    };
    // The lookup happens now, so the action registry must already hold the action; otherwise the
    // word is still added but does nothing.
    auto action = [&](const char* name, const char* actionName) {
        add(name, new ActionWrapper(registryAction(actionName)));
    };
    editor("EDIT-SCROLL-UP", &CodeEdit::scrollUp);
    editor("EDIT-SCROLL-DOWN", &CodeEdit::scrollDown);
    editor("EDIT-CHAR-LEFT", &CodeEdit::charLeft);
    editor("EDIT-CHAR-LEFT-EXTEND", &CodeEdit::charLeftExtend);
    editor("EDIT-CHAR-RIGHT", &CodeEdit::charRight);
    editor("EDIT-CHAR-RIGHT-EXTEND", &CodeEdit::charRightExtend);
    editor("EDIT-WORD-LEFT", &CodeEdit::wordLeft);
    editor("EDIT-WORD-LEFT-EXTEND", &CodeEdit::wordLeftExtend);
    editor("EDIT-WORD-RIGHT", &CodeEdit::wordRight);
    editor("EDIT-WORD-RIGHT-EXTEND", &CodeEdit::wordRightExtend);
    editor("EDIT-LINE-START-TOGGLE", &CodeEdit::lineStartToggle);
    editor("EDIT-LINE-START-TOGGLE-EXTEND", &CodeEdit::lineStartToggleExtend);
    editor("EDIT-LINE-END", &CodeEdit::lineEnd);
    editor("EDIT-LINE-END-EXTEND", &CodeEdit::lineEndExtend);
    editor("EDIT-PAGE-UP", &CodeEdit::pageUp);
    editor("EDIT-PAGE-UP-EXTEND", &CodeEdit::pageUpExtend);
    editor("EDIT-PAGE-DOWN", &CodeEdit::pageDown);
    editor("EDIT-PAGE-DOWN-EXTEND", &CodeEdit::pageDownExtend);
    editor("EDIT-UNDO", &CodeEdit::undo);
    editor("EDIT-REDO", &CodeEdit::redo);
    editor("EDIT-UNDO-ALL", &CodeEdit::undoAll);
    editor("EDIT-REDO-ALL", &CodeEdit::redoAll);
    editor("EDIT-CUT", &CodeEdit::cut);
    editor("EDIT-COPY", &CodeEdit::copy);
    editor("EDIT-PASTE", &CodeEdit::paste);
    add("EDIT-INSERT", new EditorInsert);
    add("DEBUGGING?", new DebuggingQuery);
    editor("EDIT-FIND-INCREMENTAL", &CodeEdit::findIncremental);
    editor("EDIT-FIND-DIALOG", &CodeEdit::findDialog);
    action("DEBUG-GO", "Debug.Go");
    action("DEBUG-BREAK", "Debug.Break");
    action("DEBUG-STOP", "Debug.Stop");
    action("DEBUG-STEP-OVER", "Debug.StepOver");
    action("DEBUG-STEP-INTO", "Debug.StepInto");
    action("DEBUG-STEP-OUT", "Debug.StepOut");
    action("DEBUG-FRAME-UP", "Debug.FrameUp");
    action("DEBUG-FRAME-DOWN", "Debug.FrameDown");
    action("DEBUG-SHOW-NEXT", "Debug.ShowNextStatement");
    action("HELP-ABOUT", "HelpAbout");
    action("HELP-HELP", "HelpF1Help");
    action("HELP-FAQ", "HelpFAQ");
    add(".LOCALS", new PrintLocalsWrapper);
    add("LAUNCH-BROWSER", new LaunchBrowserWrapper);
}
