// The editor's right-click menus (margin and text), the margin click that
// sets breakpoints and the bookmark palette of Alt+click.
#include "editor/CodeEdit.h"

#include "NavigationSupport.h"
#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"
#include "editor/tokenizers/CodeEditRegistry.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/MenuTitle.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/style/PaletteStrip.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/ChoiceNarrowingWidget.h"
#include "gui/widgets/TextCodecDialog.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/model/FlagColours.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "project/options/PropertyClass.h"
#include "qtx/widgets/SingleWidgetAction.h"

#include <QContextMenuEvent>
#include <QLayout>
#include <QMouseEvent>

#include <memory>

// The line of the last Alt+click in a margin. The palette's signal carries only a colour name, so
// setBookmark() reads the line from here. It is shared by all editors.
int CodeEdit::bookmarkPaletteLine = 0;

namespace {

// The actions whose menu text shows the word under the caret. setActionArguments() sets and clears
// exactly these.
const char* const argumentActions[] = {"DebugQuickWatch",    "DebugAddToWatch",         "DebugDeleteWatch",
                                       "ToolFindInFiles",    "SetExpressionBreakpoint", "EditFindReferences",
                                       "EditFindInDocument", "EditFindInProject",       "EditFindInSolution"};

// Null when there is no action registry or it does not know the name; the callers here then leave
// the entry out.
Q3Action* namedAction(const char* name)
{
    Actions* actions = Actions::instance();
    return actions ? actions->findAction(QLatin1String(name)) : nullptr;
}

void appendNamedAction(QWidget* menu, const char* name)
{
    if (Q3Action* action = namedAction(name))
        action->addTo(menu);
}

// An empty argument gives the plain texts back. Names that are missing, or are not a RezovoAction,
// are skipped.
void setActionArguments(const QString& argument)
{
    for (const char* name : argumentActions) {
        if (auto* action = dynamic_cast<RezovoAction*>(namedAction(name)))
            escapeMenuText(action, argument);
    }
}

// A checkable entry whose state is set before the menu holds it (a change
// afterwards is an event the menu handles).
void insertCheckedItem(Q3PopupMenu* menu, const QString& text, int id, bool checked)
{
    auto* action = new QAction(text, menu);
    action->setCheckable(true);
    action->setChecked(checked);
    menu->insertActionItem(action, id);
}

// Touches the action only when its check changes.
void updateCheck(Q3PopupMenu* menu, int id, bool checked)
{
    // An id the menu does not hold is ignored.
    QAction* action = menu->findItem(id);
    if (action && action->isChecked() != checked)
        action->setChecked(checked);
}

// The nine actions get their plain texts back on every way out of the menu.
struct ArgumentReset {
    ~ArgumentReset() { setActionArguments(QString()); }
};

} // namespace

// Makes the quoted word shown in menu texts. Runs of white space, line breaks included, become one
// blank, and more than 20 characters are cut: 21 characters give 20 plus "..." inside the quotes,
// while exactly 20 stay whole. An empty word stays empty, without quotes, which
// setActionArguments() needs to restore the plain texts.
QString contextMenuArgument(const QString& word)
{
    QString argument = word.simplified();
    if (argument.size() > 20)
        argument = argument.left(20) + QStringLiteral("...");
    if (!argument.isEmpty())
        argument = QLatin1Char('"') + argument + QLatin1Char('"');
    return argument;
}

// Does nothing for an empty text or a menu that is not a Q3PopupMenu.
void addMenuTitle(QMenu* menu, const QString& text)
{
    auto* popup = qobject_cast<Q3PopupMenu*>(menu);
    if (text.isEmpty() || !popup)
        return;
    auto* title = new MenuTitle(text, popup);
    title->setAutoFillBackground(true);
    QPalette palette = title->palette();
    // Auto-fill paints with the Window colour, so that role is given the Base colour to set the
    // title off from the entries.
    palette.setColor(QPalette::Window, palette.color(QPalette::Base));
    title->setPalette(palette);
    popup->insertActionItem(new QTx::SingleWidgetAction(title, popup));
}

void CodeEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // Accepted before the check below, so that a suppressed request is not passed on to the parent
    // widget either.
    event->accept();
    // The flag works once: it swallows a single request and is then cleared.
    if (suppressContextMenu) {
        suppressContextMenu = false;
        return;
    }
    // The margin is everything left of the text, gutterWidth() wide; the first pixel at that width
    // already counts as text.
    if (event->x() < gutterWidth())
        marginContextMenu(event);
    else
        textContextMenu(event);
}

void CodeEdit::marginContextMenu(QContextMenuEvent* event)
{
    std::unique_ptr<RezovoPopupMenu> menu(new RezovoPopupMenu(this));
    // The entries come from the GUI builder's description of the menu, not from this code. Without
    // a builder the menu stays empty.
    if (currentGUIBuilder) {
        populatingMenuBar = false;
        currentGUIBuilder->populate(menu.get(), QStringLiteral("CodeEditMarginMenu"));
    }
    clearMenuShortcuts(menu.get());
    // The editor's commands chosen in its menus are this editor's, wherever
    // the focus is meanwhile.
    ProxyAction::setProxyTarget(this);
    execPopupMenu(menu.get(), event->globalPos(), 0);
    ProxyAction::setProxyTarget(nullptr);
}

void CodeEdit::marginPressed(int line, QMouseEvent* event)
{
    (void)line;
    // A double click arrives as another event type and is ignored, so it does not change the
    // breakpoint a second time.
    if (event->button() == Qt::LeftButton && event->type() == QEvent::MouseButtonPress)
        marginClicked(event);
}

// With Alt held this opens the bookmark palette; otherwise it changes the line's breakpoint state.
// The line is worked out from the mouse position.
void CodeEdit::marginClicked(QMouseEvent* event)
{
    const int line = positionAt(event->pos()).line;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    if (modifiers & Qt::AltModifier) {
        bookmarkPaletteLine = line;
        event->accept();
        // Below the last line the click is still accepted, but no palette opens.
        if (line < 0 || line >= document.lineCount())
            return;
        // The menu has no parent, so the unique_ptr is its only owner.
        std::unique_ptr<RezovoPopupMenu> menu(new RezovoPopupMenu(nullptr));
        auto* strip = new PaletteStrip(menu.get(), "bookmark-palette", 1, true);
        auto* action = new QTx::SingleWidgetAction(strip, menu.get());
        menu->insertActionItem(action);
        // Qt calls slots in the order they were connected, so the bookmark is set before the menu
        // closes.
        connect(strip, SIGNAL(selected(const QString&)), this, SLOT(setBookmark(const QString&)));
        connect(strip, SIGNAL(selected(const QString&)), menu.get(), SLOT(close()));
        execPopupMenu(menu.get(), event->globalPos(), 0);
        return;
    }
    const int state = breakpointState(line, nullptr, nullptr);
    int next = state;
    // With Ctrl, states 0 and 1 go to 2, after which further clicks switch between 2 and 3.
    // Without Ctrl, states 0 and 1 go to 2, and 2 and 3 go to 1. Any other state is kept under
    // Ctrl.
    if (modifiers & Qt::ControlModifier) {
        if (state == 0 || state == 1)
            next = 2;
        else if (state == 2)
            next = 3;
        else if (state == 3)
            next = 2;
    } else {
        next = state < 2 ? 2 : 1;
    }
    setBreakpointState(line, next);
    requestRepaint();
}

void CodeEdit::setBookmark(const QString& name)
{
    if (name == QLatin1String("Clear")) {
        clearLineBookmark(bookmarkPaletteLine);
        return;
    }
    // The result is dropped: the call is made for its effect, ahead of the look-up in
    // flagColorFills. A name not found there gives the fill 0.
    flagColorNames();
    addBookmark(bookmarkPaletteLine, flagColorFills.value(name, 0));
}

// Builds the menu anew on each request, from the word, the state of the debugger and the project,
// then runs it. Submenus made here are children of the menu and go with it; those kept in members
// belong to the editor and are reused.
void CodeEdit::textContextMenu(QContextMenuEvent* event)
{
    const QString word = selectedTextOrWord().simplified();
    setActionArguments(contextMenuArgument(word));
    // Declared before the menu, so it is destroyed after it: the action texts change back only
    // when the menu is gone.
    ArgumentReset reset;
    std::unique_ptr<RezovoPopupMenu> menu(new RezovoPopupMenu(this));
    contextMenu = menu.get();
    RezovoWindow* window = g_rezovoWindow;

    ClangInterface* clang = languageClangInterface();
    // While the interface is busy these entries are left out rather than making the menu wait.
    if (clang && !clang->isBusy()) {
        appendNamedAction(contextMenu, "EditGoToDefinition");
        appendNamedAction(contextMenu, "EditGoToDeclaration");
        contextMenu->insertItem(QStringLiteral("Go to &Included File"), includeFilesMenu);
        contextMenu->insertItem(QStringLiteral("Go to &Function"), functionsMenu);
        contextMenu->insertSeparator();
    }
    if (!word.isEmpty()) {
        auto* extras = new RezovoPopupMenu(contextMenu);
        const bool providers = window && window->hasSearchProviders();
        // The titles only serve to tell the two groups apart. Without web providers there is one
        // group, and it gets no title.
        if (providers)
            addMenuTitle(extras, QStringLiteral("In ") + QString::fromUtf8(ideName()) + QStringLiteral("..."));
        appendNamedAction(extras, "EditFindInSolution");
        appendNamedAction(extras, "EditFindInProject");
        appendNamedAction(extras, "EditFindInDocument");
        if (providers) {
            addMenuTitle(extras, QStringLiteral("On the Web..."));
            window->addSearchProvidersTo(extras);
        }
        // The submenu is cleared separately here, before it is attached.
        clearMenuShortcuts(extras);
        contextMenu->insertSeparator();
        appendNamedAction(contextMenu, "EditFindReferences");
        contextMenu->insertItem(QStringLiteral("Find E&xtras"), extras);
    }
    contextMenu->insertSeparator();
    appendNamedAction(contextMenu, "BreakpointToggle");
    if (window && window->debugger())
        contextMenu->insertItem(QStringLiteral("Edit Breakpoint..."), this, SLOT(editBreakpoint()));
    // Without a main window the editor behaves as if nothing were being debugged.
    const int state = window ? window->state() : RezovoWindow::Idle;
    if (state == RezovoWindow::Running || state == RezovoWindow::Stopped) {
        // These three depend on a current statement, so they are offered only while the program is
        // stopped, not while it runs.
        if (state == RezovoWindow::Stopped) {
            appendNamedAction(contextMenu, "Debug.RunToCursor");
            appendNamedAction(contextMenu, "Debug.SetNextStatement");
            appendNamedAction(contextMenu, "Debug.ShowNextStatement");
        }
        if (!word.isEmpty()) {
            contextMenu->insertSeparator();
            appendNamedAction(contextMenu, "DebugQuickWatch");
            appendNamedAction(contextMenu, "DebugAddToWatch");
            appendNamedAction(contextMenu, "SetExpressionBreakpoint");
            appendNamedAction(contextMenu, "DebugLocateMemory");
            contextMenu->insertItem(QStringLiteral("Go To Disassembly"), this, SLOT(locateDisassembly()));
        }
    } else if (!word.isEmpty()) {
        contextMenu->insertSeparator();
        appendNamedAction(contextMenu, "DebugAddToWatch");
        appendNamedAction(contextMenu, "SetExpressionBreakpoint");
    }
    ProjectExplorerService* explorer = services().projectExplorer();
    if (explorer && explorer->sourceControlConfigured()) {
        if (ProjectElement* element = explorer->currentElement()) {
            // The path can depend on the build configuration, so it is resolved before it is
            // compared. The source control entries appear only when the explorer's current element
            // is this very document.
            element->resolveFilePath(languageBuildConfiguration());
            if (element->resolvedPath() == documentPath) {
                contextMenu->insertSeparator();
                appendNamedAction(contextMenu, "SourceControlCommit");
                appendNamedAction(contextMenu, "SourceControlUpdate");
                appendNamedAction(contextMenu, "SourceControlRevert");
            }
        }
    }
    contextMenu->insertSeparator();
    appendNamedAction(contextMenu, "ToolCheckSyntax");
    contextMenu->insertItem(QStringLiteral("Compare To Dis&k Copy"), this, SLOT(compareToDisk()));
    if (g_projectSystem && g_projectSystem->solution() &&
        ProjectSystem::canModifyElement(g_projectSystem->solution())) {
        auto* addMenu = new RezovoPopupMenu(contextMenu);
        auto* selector = new ProjectSelector(addMenu);
        selector->setMinimumWidth(370);
        if (selector->layout())
            selector->layout()->setContentsMargins(1, 1, 1, 1);
        // A menu holds actions, not widgets, so the project selector is wrapped in one.
        auto* action = new QTx::SingleWidgetAction(selector, addMenu);
        addMenu->insertActionItem(action);
        connect(selector, SIGNAL(projectSelected(const QString&)), this, SLOT(addFileToProject(const QString&)));
        // The selector is a widget inside a submenu, so its closing has to be passed on to close
        // the whole menu.
        connect(action, SIGNAL(widgetClosed()), contextMenu, SLOT(close()));
        // Keys that reach the submenu go to the selector, so a project can be typed.
        addMenu->setFocusProxy(selector);
        contextMenu->insertItem(QStringLiteral("&Add File to Project"), addMenu);
    }
    contextMenu->insertSeparator();
    for (const char* name : {"EditCut", "EditCopy", "EditPaste"}) {
        // Cut, copy and paste are shown as tool buttons instead of rows of their own.
        if (auto* action = dynamic_cast<RezovoAction*>(namedAction(name)))
            action->createToolButton(contextMenu);
    }
    contextMenu->insertSeparator();
    if (window) {
        // Filled for this document's element before it is looked up. The menu belongs to the
        // window and is only linked here, so it outlives the context menu.
        window->populateToolsMenu(findFileElement(documentPath));
        // The menu bar's tools menu, which the GUI builder made.
        RezovoPopupMenu* tools = window->popupMenu(QStringLiteral("ToolsMenu"));
        if (!tools)
            tools = window->findChild<RezovoPopupMenu*>(QStringLiteral("ToolsMenu"));
        if (tools)
            contextMenu->insertItem(QStringLiteral("&Tools"), tools);
    }
    auto* optionsMenu = new RezovoPopupMenu(contextMenu);
    fillOptionsMenu(optionsMenu);
    contextMenu->insertItem(QStringLiteral("Option&s"), optionsMenu);

    clearMenuShortcuts(optionsMenu);
    // Runs after all entries are in, since entries added later would keep their shortcuts.
    clearMenuShortcuts(contextMenu);
    // A command chosen in the menu can close this editor while the menu is still running.
    QPointer<CodeEdit> self(this);
    ProxyAction::setProxyTarget(this);
    execPopupMenu(contextMenu, event->globalPos(), 0);
    ProxyAction::setProxyTarget(nullptr);
    // The menu was a child of the editor and died with it. Releasing the pointer prevents a second
    // deletion, and returning at once keeps members of the destroyed editor from being touched.
    if (!self) {
        (void)menu.release();
        return;
    }
    // Destroyed here, before the member that points to it is cleared.
    menu.reset();
    contextMenu = nullptr;
}

// Fills a new options menu. Its syntax, formatting, encoding and line ending submenus are built
// once and kept, and only their check marks are brought up to date on each opening.
void CodeEdit::fillOptionsMenu(RezovoPopupMenu* menu)
{
    appendNamedAction(menu, "EditToggleVisibleWhitespace");
    EnvironmentSettings* settings = environmentSettings();
    if (settings && currentGUIBuilder) {
        for (const char* key :
             {"Text Editor/Suggest Completion While Typing", "Text Editor/Suggestion Selection Key",
              "Text Editor/Completion Replaces Existing Word", "Text Editor/Preprocessor Definition Suggestions",
              "Text Editor/Template Suggestions", "Text Editor/Spell Checking", "Text Editor/Column Mode Tab",
              "Text Editor/Show Inactive Code", "Text Editor/Show Tooltip",
              "Text Editor/Highlight All Selected Text"}) {
            // A setting that does not exist is skipped, so the menu just becomes shorter.
            if (PropertyValue* value = settings->setting(QLatin1String(key)))
                currentGUIBuilder->addPropertyMenuItem(menu, value, QString());
        }
    }
    menu->insertSeparator();
    appendNamedAction(menu, "EditIncreaseTextSize");
    appendNamedAction(menu, "EditDecreaseTextSize");

    const QStringList descriptions = codeEditParserDescriptions();
    // The ids of the entries are indexes into this list. If the list has changed, old ids would
    // select the wrong parser, so the menu is made again.
    if (syntaxMenu && syntaxMenuEntries != descriptions) {
        delete syntaxMenu;
        syntaxMenu = nullptr;
    }
    if (!descriptions.isEmpty()) {
        if (!syntaxMenu) {
            syntaxMenu = new RezovoPopupMenu(this);
            syntaxMenu->setCheckable(true);
            syntaxMenuEntries = descriptions;
            // "None" needs an id that no index in the list takes.
            insertCheckedItem(syntaxMenu, QStringLiteral("&None"), 0x9999, false);
            for (int i = 0; i < descriptions.size(); ++i)
                insertCheckedItem(syntaxMenu, descriptions.at(i), i, false);
            connect(syntaxMenu, SIGNAL(activated(int)), this, SLOT(setSyntaxHighlight(int)));
        }
        // No parser means "None" is checked; otherwise the check goes to the description whose
        // parser is the current one.
        updateCheck(syntaxMenu, 0x9999, parser == nullptr);
        for (int i = 0; i < descriptions.size(); ++i)
            updateCheck(syntaxMenu, i, parser && codeEditParserForDescription(descriptions.at(i)) == parser);
        menu->insertItem(QStringLiteral("Syntax &Highlighting"), syntaxMenu);
    }

    // Both stay empty without settings, and the submenu then has no entries.
    QStringList choices;
    QString current;
    if (settings && settings->textEditorFormattingStyle) {
        choices = settings->textEditorFormattingStyle->propertyClass()->choices();
        current = settings->textEditorFormattingStyle->value();
    }
    // Ids are indexes here too, so a changed set of styles means a new menu.
    if (formattingMenu && formattingMenuEntries != choices) {
        delete formattingMenu;
        formattingMenu = nullptr;
    }
    if (!formattingMenu) {
        formattingMenu = new RezovoPopupMenu(this);
        formattingMenu->setCheckable(true);
        formattingMenuEntries = choices;
        for (int i = 0; i < choices.size(); ++i)
            insertCheckedItem(formattingMenu, choices.at(i), i, false);
        connect(formattingMenu, SIGNAL(activated(int)), this, SLOT(setFormatterStyle(int)));
    }
    for (int i = 0; i < choices.size(); ++i)
        updateCheck(formattingMenu, i, choices.at(i) == current);
    menu->insertItem(QStringLiteral("Code &Formatting"), formattingMenu);

    // The codec names are a fixed table.
    if (!encodingMenu) {
        encodingMenu = new RezovoPopupMenu(this);
        encodingMenu->setCheckable(true);
        const QStringList codecs = TextCodecDialog::codecNames(false, false);
        for (int i = 0; i < codecs.size(); ++i)
            insertCheckedItem(encodingMenu, codecs.at(i), i, false);
        connect(encodingMenu, SIGNAL(activated(int)), this, SLOT(setTextCodecByIndex(int)));
    }
    for (int i = 0; i < encodingMenu->count(); ++i) {
        const int id = encodingMenu->idAt(i);
        // The current encoding is known by name only, so the entry is found by comparing its text.
        if (QAction* action = encodingMenu->findItem(id))
            updateCheck(encodingMenu, id, action->text() == textCodecName);
    }
    menu->insertItem(QStringLiteral("Text Encoding"), encodingMenu);

    if (!lineEndingsMenu) {
        lineEndingsMenu = new RezovoPopupMenu(this);
        lineEndingsMenu->setCheckable(true);
        // The ids 0, 1 and 2 are the values lineEndingMode is compared with below, so order and
        // ids must stay in step with it.
        lineEndingsMenu->insertItem(QStringLiteral("&Windows\t(CR+LF)"), this, SLOT(setLineEndingCRLF()),
                                    QKeySequence(), 0);
        lineEndingsMenu->insertItem(QStringLiteral("&Unix\t(LF)"), this, SLOT(setLineEndingLF()), QKeySequence(), 1);
        lineEndingsMenu->insertItem(QStringLiteral("&OS-9\t(CR)"), this, SLOT(setLineEndingCR()), QKeySequence(), 2);
    }
    // Mode 3 stands for the default from the options: with a default of 1, the entry with id 1 is
    // checked.
    const int mode = lineEndingMode == 3 ? options.defaultLineEnding : lineEndingMode;
    for (int i = 0; i < 3; ++i)
        updateCheck(lineEndingsMenu, i, i == mode);
    menu->insertItem(QStringLiteral("Line &Endings"), lineEndingsMenu);

    menu->insertSeparator();
    appendNamedAction(menu, "EditProperties");
}
