// File, solution and help commands of the main window.

#include "RezovoWindow.h"

#include "WindowSettings.h"
#include "app/services/CodeDocument.h"
#include "app/services/FileDialog.h"
#include "app/services/Services.h"
#include "gui/commands/Actions.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildTools.h"
#include "gui/output/Tool.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/macros/MacroExpansion.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/RunCommand.h"
#include "target/RezovoCancelException.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// Null means the normal dialogs are used. Once set, it replaces them in both askForExistingFiles()
// and fileOpenSolutionClicked(), for every window, since it is shared by the whole file.
RezovoWindow::FileChooser fileChooser = nullptr;

// Quick-open location of every file of the solution for the configuration.
constexpr int SolutionFilesLocation = 7;

QString folderOf(const QString& file)
{
    // This works on the path text alone, so the file need not exist: "/work/a/main.c" gives
    // "/work/a". A relative path is resolved against the current directory.
    return QFileInfo(file).absolutePath();
}

} // namespace

// Passing null brings the normal dialogs back.
void RezovoWindow::setFileChooser(FileChooser chooser)
{
    fileChooser = chooser;
}

// Falls back step by step: the folder of a code document, of the active project, of the solution,
// and at last the home directory.
QString RezovoWindow::startDirectory()
{
    CodeDocument* code = codeDocumentOf(ProxyAction::proxyTarget());
    if (!code)
        code = currentCodeEdit();
    // Other editors are tried only while no document is found. A document that was found but has
    // an empty path is not replaced by another one; the search goes on with the project.
    if (!code && defaultEditorGroup())
        code = codeDocumentOf(defaultEditorGroup()->currentWindow());
    if (code && !code->path().isEmpty())
        return folderOf(code->path().toString());
    if (ProjectElement* project = services().projectExplorer()->activeProjectElement()) {
        if (g_projectSystem)
            return folderOf(g_projectSystem->elementFilePath(project, buildConfiguration()));
    }
    // g_projectSystem is used without a test here, so solutionLoaded() may be true only while it
    // exists.
    if (solutionLoaded())
        return folderOf(g_projectSystem->elementFilePath(g_projectSystem->solution(), buildConfiguration()));
    return homeDir();
}

// An empty start directory is replaced by the dialog's own one, and then by the home directory.
// Callers loop over the result, so an empty list simply opens nothing.
QStringList RezovoWindow::askForExistingFiles(const QString& startDirectory, const QString& fileName,
                                              const QString& caption, const QString& acceptText)
{
    QString directory = startDirectory;
    if (directory.isEmpty())
        directory = m_fileDialog->directory();
    if (directory.isEmpty())
        directory = homeDir();
    // A chooser set from outside gets neither the suggested file name nor the accept text.
    if (fileChooser)
        return fileChooser(this, caption, directory, QString(), false);
    return m_fileDialog->getFileNames(true, false, directory, fileName, caption, acceptText);
}

void RezovoWindow::fileOpenFileClicked()
{
    // eventFilter() keeps this flag up to date from the Control key's press and release events.
    if (m_controlKeyDown) {
        openQuickClicked();
        return;
    }
    // Files chosen here are opened as editable text, whereas openQuickClicked() passes them to
    // openFile().
    for (const QString& file : askForExistingFiles(startDirectory(), QString(), QStringLiteral("Open File"), QString()))
        openTextFile(Path(file), Edit::Editable, QString(), QPixmap(), nullptr);
}

void RezovoWindow::openQuickClicked()
{
    WindowGroup* group = defaultEditorGroup();
    QWidget* anchor = group ? group->currentWindow() : nullptr;
    // Quick open needs both a solution to search and an editor window to attach to. If either is
    // missing, the file dialog takes its place.
    if (anchor && solutionLoaded()) {
        services().search()->quickOpen(SolutionFilesLocation, anchor);
        return;
    }
    for (const QString& file : askForExistingFiles(startDirectory(), QString(), QStringLiteral("Open File"), QString()))
        openFile(Path(file));
}

void RezovoWindow::openFromSolutionClicked()
{
    // With Control held and no solution, the call passes through fileOpenFileClicked() to
    // openQuickClicked(), which then ends in the file dialog.
    if (!solutionLoaded()) {
        fileOpenFileClicked();
        return;
    }
    services().dialogs()->openFromLocation(this, SolutionFilesLocation);
}

void RezovoWindow::fileOpenSolutionClicked()
{
    QString directory;
    // The loaded solution's folder wins over the configured directory. If neither is there, the
    // directory stays empty and the choice is left to the dialog.
    if (solutionLoaded())
        directory = folderOf(g_projectSystem->elementFilePath(g_projectSystem->solution(), buildConfiguration()));
    else if (EnvironmentPropertyValue* value = windowSetting(QStringLiteral("Environment/General/Solution Directory")))
        directory = value->value();
    const QString caption = QStringLiteral("Open Solution");
    const QString filter = QStringLiteral("Solution Files (*.qvProject *.qvArchive *.wqp)");
    QString file;
    if (fileChooser)
        file = fileChooser(this, caption, directory, filter, true).value(0);
    else
        file = QFileDialog::getOpenFileName(this, caption, directory, filter);
    if (!file.isEmpty())
        openSolution(file);
}

// The nearest group above the focus decides alone: the walk ends there even when its window is no
// editor, so an outer group is never touched.
void RezovoWindow::fileCloseClicked()
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        if (auto* group = qobject_cast<WindowGroup*>(widget)) {
            QWidget* shown = group->currentWindow();
            if (shown && editOf(shown))
                shown->close();
            return;
        }
    }
}

// Climbs from the proxy target, or from the focus if there is none, and acts on the first dock
// window or editor it meets: a dock window is hidden, an editor is closed.
void RezovoWindow::windowCloseFocused()
{
    QWidget* start = ProxyAction::proxyTarget();
    if (!start)
        start = QApplication::focusWidget();
    for (QWidget* widget = start; widget; widget = widget->parentWidget()) {
        if (auto* dock = qobject_cast<RezovoDockWindow*>(widget)) {
            // The dock's own hide action is preferred; hiding directly is the fallback for a dock
            // without one.
            if (RezovoAction* hide = dock->hideAction())
                hide->activate();
            else
                dock->hide();
            // The focus was inside the dock or near it, so it is handed to the current editor once
            // the dock is gone.
            if (WindowGroup* group = defaultEditorGroup()) {
                if (QWidget* editor = group->currentWindow())
                    focusWindow(editor);
            }
            return;
        }
        if (Edit* editor = editOf(widget)) {
            // Only the editor's own widget is closed. A child for which editOf() finds the same
            // editor is passed over, and the walk goes on to its parent.
            if (editor->editWidget() == widget) {
                widget->close();
                return;
            }
        }
        // This test comes last so that a floating dock, which is a window itself, is still handled
        // above before the walk stops.
        if (widget->isWindow())
            return;
    }
}

void RezovoWindow::fileSaveAllClicked()
{
    if (solutionLoaded())
        services().projectExplorer()->saveSolution();
    // The result is not used here: session and editors are brought up to date even if a file could
    // not be saved.
    saveAll();
    saveSession();
    refreshEditors();
}

void RezovoWindow::fileSaveAllAndExit()
{
    if (solutionLoaded())
        services().projectExplorer()->saveSolution();
    // The session is saved in either case, but a failed save keeps the window open so that unsaved
    // text is not lost.
    const bool saved = saveAll();
    saveSession();
    if (saved)
        close();
}

void RezovoWindow::findSymbolClicked()
{
    WindowGroup* group = defaultEditorGroup();
    if (QWidget* anchor = group ? group->currentWindow() : nullptr)
        services().dialogs()->goToSymbol(anchor, QString());
}

// The path is the text of the action that sent the signal, so a direct call, which has no sender,
// does nothing.
void RezovoWindow::openInFileExplorer()
{
    auto* action = qobject_cast<RezovoAction*>(sender());
    if (!action)
        return;
    MacroMap macros;
    ProjectElement* project = services().projectExplorer()->activeProjectElement();
    // Project macros need a loaded solution and an active project. Otherwise the map stays empty
    // and only the system table can resolve names.
    if (solutionLoaded() && project)
        macros = g_projectSystem->projectMacros(project, buildConfiguration());
    revealInFinder(Path(expandMacroReferences(systemMacroTable, macros, action->text(), true, true)));
}

void RezovoWindow::openInFileEditor()
{
    auto* action = qobject_cast<RezovoAction*>(sender());
    if (!action)
        return;
    // Unlike openInFileExplorer(), this expands the system macros only.
    openFile(Path(expandMacrosInText(systemMacroTable, action->text())));
}

// The nearest widget with a help() slot gets the request. Only if there is none are object names
// searched: "$name" gives the page and "#name" the place in it. Focus in "#filter" within "$find"
// opens html/find.htm#filter. Without a "$" name on the way up, nothing opens.
void RezovoWindow::helpHelpClicked()
{
    QWidget* focus = QApplication::focusWidget();
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        // The lookup needs the full signature with parentheses, the invocation below the bare
        // name.
        if (widget->metaObject()->indexOfSlot("help()") >= 0) {
            QMetaObject::invokeMethod(widget, "help");
            return;
        }
    }
    const QString folder = rezovoDir() + QStringLiteral("/html");
    QString anchor;
    for (QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        const QString name = widget->objectName();
        if (name.startsWith(QLatin1Char('$'))) {
            focusURL(folder + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor);
            updateBrowserActions();
            return;
        }
        // The innermost "#" name wins; those further out are ignored once one is found.
        if (name.startsWith(QLatin1Char('#')) && anchor.isEmpty())
            anchor = name;
    }
}

void RezovoWindow::webClearHistory()
{
    m_backHistory.clear();
    m_forwardHistory.clear();
    m_currentURL.clear();
    // The actions are updated last, after both histories and the current address are empty.
    updateBrowserActions();
}

QWidget* RezovoWindow::findFocusWidgetWithProperty(const char* property)
{
    for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
        const QMetaObject* meta = widget->metaObject();
        const int index = meta->indexOfProperty(property);
        // Only a property declared by the widget's own class counts. With an offset of 60, an
        // inherited property at index 3 is passed over and one at 62 matches; an unknown property
        // gives -1 and fails too.
        if (index >= meta->propertyOffset())
            return widget;
    }
    return nullptr;
}

QWidget* RezovoWindow::findFocusWidgetWithSlot(const char* slot)
{
    // Qt's SLOT() puts a code digit before the signature, and the lookup wants it without. The
    // test for an empty string keeps the step past that digit inside the text.
    return slot && *slot ? focusChainReceiver(QApplication::focusWidget(), slot + 1) : nullptr;
}

// A known target decides through its property alone. Without one, the action is disabled if no
// slot is given, and otherwise judged by enableActionBySlot().
void RezovoWindow::enableActionByTarget(Q3Action* action, QObject* target, const char* slot, const char* property)
{
    if (!action)
        return;
    if (target) {
        bool enabled = true;
        // A target that lacks the property leaves the action enabled.
        if (property && target->metaObject()->indexOfProperty(property) >= 0)
            enabled = target->property(property).toBool();
        action->setEnabled(enabled);
        return;
    }
    if (!slot || !*slot) {
        action->setEnabled(false);
        return;
    }
    enableActionBySlot(action, slot + 1, property);
}

void RezovoWindow::populateToolsMenu(ProjectElement* element)
{
    m_toolsLocation = Bookmark();
    if (RezovoPopupMenu* openWith = popupMenu(QStringLiteral("OpenWithMenu")))
        openWith->clear();
    const QString configuration = buildConfiguration();
    // The tools are gathered in a local copy, so appending the user's tools does not alter
    // m_builtinTools.
    QList<Tool*> tools = m_builtinTools;
    for (ExternalTool* tool : m_userTools)
        tools.append(tool);
    for (Tool* tool : tools) {
        // The target must be set first, since the question whether the tool is enabled is asked
        // without naming an element.
        tool->setTarget(element, configuration);
        tool->setEnabled(tool->isEnabledFor());
    }
}

// The first match in list order is returned, or null if no built-in tool is a formatter.
CodeFormatterTool* RezovoWindow::codeFormatter() const
{
    for (Tool* tool : m_builtinTools) {
        if (auto* formatter = qobject_cast<CodeFormatterTool*>(tool))
            return formatter;
    }
    return nullptr;
}

void RezovoWindow::populateToolsMenuForFile(const Bookmark& location)
{
    // This has to run first because it clears the Open With menu, which the next call fills.
    populateToolsMenu(nullptr);
    fillOpenWithMenu(location);
}

void RezovoWindow::addSearchProvidersTo(QWidget* menu)
{
    for (WebSearchTool* provider : m_searchProviders)
        provider->addTo(menu);
}
