// Switching between and closing the open editors, the refresh against files
// changed outside the environment, and keyboard macro recording.

#include "OptionalConnection.h"
#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/DocumentFactories.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/docking/WindowGroup.h"
#include "gui/docking/WindowSelector.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "images/Pixmaps.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QFileInfo>

namespace {

// Either test is enough: the document's own kind, or the class name of its widget, which
// inherits() checks without needing that class's header. The argument must not be null, since the
// second test reads through it even when the cast fails.
bool isDisassemblyEditor(Edit* edit)
{
    auto* code = dynamic_cast<CodeDocument*>(edit);
    return (code && code->editorKind() == CodeDocument::DisassemblyEditor) ||
           (edit->editWidget() && edit->editWidget()->inherits("DisassemblyCodeEdit"));
}

// Gives null both when the action table is missing and when it has no action of that name, so
// callers test one result for both cases.
Q3Action* namedAction(const char* name)
{
    return g_actions ? g_actions->findAction(QString::fromLatin1(name)) : nullptr;
}

void enableAction(const char* name, bool enabled)
{
    if (Q3Action* action = namedAction(name))
        action->setEnabled(enabled);
}

// Moves the primary key sequence from one action to the other.
void moveKeySequence(const char* from, const char* to)
{
    Q3Action* source = namedAction(from);
    Q3Action* target = namedAction(to);
    if (!source || !target)
        return;
    const QKeySequence keys = source->accel();
    // A second start or stop would hand on the empty sequence and lose the keys.
    if (keys.isEmpty())
        return;
    // Cleared before the target takes the keys, so two different actions do not hold the same
    // sequence at once.
    source->setAccel(QKeySequence());
    target->setAccel(keys);
}

// Shared ending of stopRecording() and cancelRecording(): it reverses the action states and the
// key move made by startRecording().
void afterRecordingEnds()
{
    if (Q3Action* pause = namedAction("MacroPauseRecording")) {
        // Pause is a toggle; left on, it would still look pressed when the next recording starts.
        pause->setOn(false);
        pause->setEnabled(false);
    }
    enableAction("MacroStartRecording", true);
    enableAction("MacroStopRecording", false);
    enableAction("MacroCancelRecording", false);
    enableAction("MacroPlayRecording", true);
    moveKeySequence("MacroStopRecording", "MacroStartRecording");
}

// Goes by the class name of the focused widget. There may be no focused widget at all, which
// counts as no.
bool focusInCodeEditor()
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->inherits("CodeEdit");
}

} // namespace

// The selector needs both the held modifier and the setting, which defaults to true. Otherwise the
// command steps straight to the neighbouring tab. The last selector argument gives the direction:
// 1 here, -1 in editorPrevClicked().
void RezovoWindow::editorNextClicked()
{
    if (m_switchModifierDown && windowBoolSetting(QStringLiteral("Environment/Show Selector"), true)) {
        WindowSelector selector(this, "window-selector", 1);
        selector.exec();
        return;
    }
    editorNextTabClicked();
}

void RezovoWindow::editorPrevClicked()
{
    if (m_switchModifierDown && windowBoolSetting(QStringLiteral("Environment/Show Selector"), true)) {
        WindowSelector selector(this, "window-selector", -1);
        selector.exec();
        return;
    }
    editorPrevTabClicked();
}

// The group is found from the focused widget, so the step stays within that group and nothing
// happens while the focus is outside one.
void RezovoWindow::editorNextTabClicked()
{
    if (WindowGroup* group = WindowGroup::groupOf(QApplication::focusWidget()))
        group->activateNextWindow(1);
}

void RezovoWindow::editorPrevTabClicked()
{
    if (WindowGroup* group = WindowGroup::groupOf(QApplication::focusWidget()))
        group->activateNextWindow(-1);
}

void RezovoWindow::windowSwitchPreviousClicked()
{
    const QList<Edit*> editors = editorActivationList();
    // Entry 1 is the window to go back to, so a list of one or none leaves the focus alone.
    if (editors.size() >= 2)
        focusWindow(editors.at(1)->editWidget());
}

// Works only as a slot: sender() is null on a direct call, and the editor's position is carried by
// the action that fired.
void RezovoWindow::selectEditorByIndex()
{
    QObject* action = sender();
    if (!action || !action->inherits("RezovoAction"))
        return;
    const int index = static_cast<RezovoAction*>(action)->index();
    const QList<Edit*> editors = allEditors();
    // The list is fetched at the click, so an index stored earlier in the action may now lie past
    // its end.
    if (index >= 0 && index < editors.size())
        focusEdit(editors.at(index));
}

// Puts each dock window back to its defaults for the active perspective. A window whose default
// site has no group stays where it is.
void RezovoWindow::windowResetLayout()
{
    for (RezovoDockWindow* window : findChildren<RezovoDockWindow*>()) {
        WindowGroup* group = WindowGroup::group(window->defaultDockSiteName(m_activePerspective));
        if (!group)
            continue;
        const int state = window->defaultDockState(m_activePerspective);
        // State 2 shows the window as the current one of its group, 1 just shows it, and any other
        // value hides it.
        group->addWindow(window, state == 2   ? WindowGroup::ShowCurrent
                                 : state == 1 ? WindowGroup::Show
                                              : WindowGroup::Hide);
    }
}

// The first window that refuses to close ends the run; those closed before it stay closed. Null
// entries are skipped.
void RezovoWindow::closeWindows(const QList<QWidget*>& wl)
{
    for (QWidget* window : wl) {
        if (window && !window->close())
            return;
    }
}

// Disassembly editors are left open. A refusal by one editor stops the whole command, so the
// editors after it are not asked.
void RezovoWindow::windowCloseAllClicked()
{
    for (Edit* editor : allEditors()) {
        if (isDisassemblyEditor(editor))
            continue;
        if (!editor->close(false))
            return;
    }
}

// Like windowCloseAllClicked(), but editors with unsaved changes are passed over instead of being
// asked to close.
void RezovoWindow::closeAllUneditedWindows()
{
    for (Edit* editor : allEditors()) {
        if (isDisassemblyEditor(editor) || editor->isModified())
            continue;
        if (!editor->close(false))
            return;
    }
}

// Covers the default editor group only. With windows A, B and C and B current, A and C are closed.
// If the group has no current window, all of its windows count as others.
void RezovoWindow::closeOtherWindows()
{
    WindowGroup* group = defaultEditorGroup();
    if (!group)
        return;
    QWidget* shown = group->currentWindow();
    const QList<QWidget*> windows = group->openWindows();
    // Collected before the first close, because closing changes the group. The guarded pointers
    // turn null if a window is deleted along the way.
    QList<QPointer<QWidget>> others;
    for (QWidget* window : windows) {
        if (window != shown)
            others.append(window);
    }
    for (const QPointer<QWidget>& window : others) {
        if (window && !window->close())
            return;
    }
}

void RezovoWindow::closeAllLeft() {}
void RezovoWindow::closeAllRight() {}
void RezovoWindow::tabsSortAlphabetically() {}

void RezovoWindow::refreshEditors()
{
    // The questions below can let events through while they are open, and those may ask for
    // another refresh. The flag keeps a second pass from starting inside the first.
    if (m_refreshingEditors)
        return;
    m_refreshingEditors = true;
    const QString product = QString::fromUtf8(ideName());
    // Widgets are remembered rather than editors, since a guarded pointer notices their deletion;
    // editOf() then finds the editor again on each turn.
    QList<QPointer<QWidget>> widgets;
    for (Edit* editor : allEditors())
        widgets.append(editor->editWidget());
    for (const QPointer<QWidget>& widget : widgets) {
        Edit* editor = editOf(widget);
        if (!editor)
            continue;
        const QString path = editor->path().toString();
        const QFileInfo file(path);
        // A document without a path, or whose file is gone, has nothing to compare and goes
        // straight to the read-only check.
        if (!path.isEmpty() && file.exists()) {
            const QDateTime onDisk = file.lastModified();
            // The baseline is the load time, or the disk time the user last declined. Loaded at
            // 10:00 and changed at 10:05, the file raises a question; after a refusal 10:05 is the
            // baseline, so only a further change, say at 10:10, asks again.
            const QDateTime recorded = m_declinedDiskTimes.value(widget, editor->loadTime());
            // Tested for difference, not for later, so an older copy put in place of the file is
            // noticed too.
            if (onDisk.isValid() && recorded.isValid() && onDisk != recorded) {
                bool reload;
                // Unsaved edits would be lost by a reload, so that case has its own wording and
                // passes no confirmation setting. In both cases only the answer 3 means reload.
                if (editor->isModified()) {
                    reload = showRezovoMessageBox(2, this, QStringLiteral("File modified externally"), QString(),
                                                  path + QStringLiteral("\n\nThis file has been modified within ") +
                                                      product +
                                                      QStringLiteral(" and has also been modified externally.\n\n"
                                                                     "Do you want ") +
                                                      product + QStringLiteral(" to re-load this file?"),
                                                  0x103, 0x204) == 3;
                    // The user has agreed to give up the edits, so the document is marked saved
                    // ahead of the load below. The widget is tested first because the editor may
                    // have gone with it.
                    if (reload && widget)
                        editor->markSaved();
                } else {
                    reload = showRezovoMessageBox(
                                 2, this, QStringLiteral("File modified externally"), QString(),
                                 path + QStringLiteral("\n\nDo you want ") + product +
                                     QStringLiteral(" to re-load this file?"),
                                 0x1103, 0x204, 0,
                                 windowSetting(QStringLiteral("Text Editor/Confirm Modified File Reload"))) == 3;
                }
                // The editor may have gone while the question was open.
                editor = editOf(widget);
                if (!editor)
                    continue;
                if (reload) {
                    // Forgetting the declined time makes the load time the baseline again.
                    m_declinedDiskTimes.remove(widget);
                    editor->load(editor->path());
                } else {
                    m_declinedDiskTimes.insert(widget, onDisk);
                }
            }
        }
        // Reached by every editor still present, whether or not its file changed.
        editor->syncReadOnlyWithFile();
    }
    // Must be reached on every path: the loop uses continue and never returns, as a flag left set
    // would block all later refreshes.
    m_refreshingEditors = false;
}

void RezovoWindow::playRecording()
{
    if (!focusInCodeEditor())
        return;
    services().codeEditor()->playRecording(codeDocumentOf(QApplication::focusWidget()));
}

void RezovoWindow::startRecording()
{
    if (!focusInCodeEditor())
        return;
    CodeEditorService* recorder = services().codeEditor();
    // Recording begins only from the idle state, while the actions below are set either way, so a
    // repeated call just confirms them.
    if (recorder->macroState() == CodeEditorService::MacroIdle)
        recorder->startRecording();
    enableAction("MacroStartRecording", false);
    enableAction("MacroPauseRecording", true);
    enableAction("MacroStopRecording", true);
    enableAction("MacroCancelRecording", true);
    enableAction("MacroPlayRecording", false);
    // The same keys that started the recording now stop it; afterRecordingEnds() hands them back.
    moveKeySequence("MacroStartRecording", "MacroStopRecording");
}

// Acts only on the matching state: true pauses a running recording, false resumes a paused one,
// and any other combination does nothing.
void RezovoWindow::pauseRecording(bool enable)
{
    if (!focusInCodeEditor())
        return;
    CodeEditorService* recorder = services().codeEditor();
    if (enable && recorder->macroState() == CodeEditorService::MacroRecording)
        recorder->pauseRecording();
    else if (!enable && recorder->macroState() == CodeEditorService::MacroPaused)
        recorder->resumeRecording();
}

// Unlike starting, this does not ask for the focus to be in a code editor, so a recording can be
// ended from anywhere.
void RezovoWindow::stopRecording()
{
    services().codeEditor()->stopRecording();
    afterRecordingEnds();
}

void RezovoWindow::cancelRecording()
{
    services().codeEditor()->cancelRecording();
    afterRecordingEnds();
}

void RezovoWindow::toolDiffClicked()
{
    Edit* document = createDocument(QString::fromLatin1(DocumentKinds::Diff), this);
    if (!document || !document->editWidget())
        return;
    QWidget* widget = document->editWidget();
    // Closing the comparison also deletes its widget.
    widget->setAttribute(Qt::WA_DeleteOnClose);
    if (fileComparisonIcon())
        widget->setWindowIcon(QIcon(*fileComparisonIcon()));
    widget->setWindowTitle(QStringLiteral("File Comparison"));
    // The document's library sits above this one: its signals are found by
    // name.
    connectOptional(widget, "message(QString)", this, "showMessage(QString)");
    connectOptional(widget, "note(QString)", m_statusBar, "note(QString)");
    // Comes last, so the widget already has its icon, title and connections when it joins the
    // editors.
    addEditor(document, nullptr);
}
