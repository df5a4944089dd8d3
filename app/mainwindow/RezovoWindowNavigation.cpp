// Navigation commands of the main window: find commands and tag searches,
// waypoints and going to bookmarks, the environment search, header and
// source switching, the two editor groups, the file browser, the clipboard,
// favourites, located items, the project chooser, the Open With menus and
// the user's tools file.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "gui/commands/ProxyAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/GUIBuilder.h"
#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/WindowGroup.h"
#include "gui/output/BuildTools.h"
#include "gui/output/Tool.h"
#include "gui/output/ToolDefinitions.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/AtomicSave.h"
#include "qtx/FindParameters.h"
#include "qtx/RunCommand.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>

#include <QDialog>
#include <algorithm>

namespace {

// These numbers are assigned straight to FindParameters::scope, so they are a contract with the
// search service. 1 is not used here, and the values must not be renumbered to close that gap.
enum FindScope { ScopeDocument = 0, ScopeProject = 2, ScopeSolution = 3 };

// Read again for each search, so a changed setting takes effect with the next find command.
bool searchDependencies()
{
    return windowBoolSetting(QStringLiteral("Find In Files/Search Dependencies"), false);
}

// A setting that does not exist gives an empty list rather than a null to test for.
QStringList tagList(const char* key)
{
    EnvironmentPropertyValue* value = windowSetting(QString::fromLatin1(key));
    return value ? value->valueOrDefault(false) : QStringList();
}

const char* const kSnapPointCategory = "Snap Point";

} // namespace

// Find commands.

CodeDocument* RezovoWindow::findTargetEditor() const
{
    // The proxy target comes first because a command started from a menu or tool bar may have
    // moved the focus away from the editor it was meant for. After it come the current code editor
    // and then the active edit. The last cast gives null when the active edit holds no code, so
    // callers must test the result.
    QWidget* proxy = ProxyAction::proxyTarget();
    if (proxy && proxy->inherits("CodeEdit"))
        if (CodeDocument* code = codeDocumentOf(proxy))
            return code;
    if (CodeDocument* current = currentCodeEdit())
        return current;
    return dynamic_cast<CodeDocument*>(activeEdit(false));
}

void RezovoWindow::findInFiles()
{
    // The dialog is created on first use and kept in m_findFilesDialog. findUnderCaret and
    // findTags create it in the same way, so whichever command runs first makes the one that all
    // of them share.
    if (!m_findFilesDialog)
        m_findFilesDialog = services().search()->createFindFilesDialog(this);
    if (!m_findFilesDialog)
        return;
    // An editor is optional here: without one, or with nothing under the caret, the dialog still
    // opens but with no text handed to it.
    if (CodeDocument* code = findTargetEditor()) {
        const QString text = code->selectedTextOrWord(nullptr);
        if (!text.isEmpty())
            services().search()->prepareFindInFiles(m_findFilesDialog, text);
    }
    services().search()->runFindInFilesDialog(m_findFilesDialog);
}

// Searches at once, without showing the dialog for input. The text is the selection or, failing
// that, the word at the caret, and the search is dropped if both are empty.
void RezovoWindow::findUnderCaret(int scope)
{
    CodeDocument* code = findTargetEditor();
    if (!code)
        return;
    bool tookWord = false;
    const QString text = code->selectedTextOrWord(&tookWord);
    if (text.isEmpty())
        return;
    FindParameters parameters;
    parameters.searchText = text;
    // Whole-word matching applies when the text was taken as a word, not when it was selected.
    // With the caret in count, counter is not found; with count selected, it is.
    parameters.flags = FindMatchCase | (tookWord ? FindWholeWord : 0);
    parameters.scope = scope;
    // File types and dependencies have meaning only for a search across files, so a document
    // search leaves both at their defaults.
    if (scope != ScopeDocument) {
        parameters.fileTypes = QStringLiteral("*.*");
        if (searchDependencies())
            parameters.flags |= FindDependencies;
    }
    if (!m_findFilesDialog)
        m_findFilesDialog = services().search()->createFindFilesDialog(this);
    services().search()->runFindInFiles(m_findFilesDialog, parameters);
}

void RezovoWindow::findInDocument()
{
    findUnderCaret(ScopeDocument);
}

void RezovoWindow::findInProject()
{
    findUnderCaret(ScopeProject);
}

void RezovoWindow::findInSolution()
{
    findUnderCaret(ScopeSolution);
}

QString RezovoWindow::tagPattern(const QStringList& tags)
{
    // Builds a regular expression for a comment opener followed directly by one of the tags. For
    // the tags AAA and BBB the tail is (AAA|BBB) between word boundaries, so "// AAA fix" matches
    // while "// AAAS" and "// see AAA" do not.
    return QStringLiteral("(//|/\\*)\\s*\\b(") + tags.join(QLatin1Char('|')) + QStringLiteral(")\\b");
}

void RezovoWindow::findTags(const QStringList& tags)
{
    FindParameters parameters;
    parameters.searchText = tagPattern(tags);
    // FindRegExp is required because tagPattern returns an expression, not plain text. Case is
    // matched, so a tag written in lower case in the source is not found by an upper case setting.
    parameters.flags = FindRegExp | FindMatchCase | (searchDependencies() ? FindDependencies : 0);
    parameters.scope = ScopeSolution;
    parameters.fileTypes = QStringLiteral("*.*");
    if (!m_findFilesDialog)
        m_findFilesDialog = services().search()->createFindFilesDialog(this);
    services().search()->runFindInFiles(m_findFilesDialog, parameters);
}

void RezovoWindow::findFixmeTags()
{
    findTags(tagList("Text Editor/FIXME Tags"));
}

void RezovoWindow::findAttentionTags()
{
    findTags(tagList("Text Editor/ATTENTION Tags"));
}

void RezovoWindow::findLintTags()
{
    findTags(tagList("Text Editor/LINT Tags"));
}

// Waypoints and bookmarks.

Bookmark RezovoWindow::currentWaypoint() const
{
    // The window keeps the uuid of the current waypoint, not a copy of it. If that waypoint has
    // since left the list, the lookup fails and an empty bookmark comes back; callers recognise
    // this by its empty path.
    if (!g_waypoints || m_currentWaypoint.isNull())
        return Bookmark();
    for (const Bookmark& waypoint : g_waypoints->items()) {
        if (const_cast<Bookmark&>(waypoint).uuid() == m_currentWaypoint)
            return waypoint;
    }
    return Bookmark();
}

// Finds the nearest waypoint before (negative direction) or after the current one by sequence
// number. With 3, 5 and 9 stored and 5 current, back gives 3 and forward gives 9. An empty
// bookmark means there is nowhere to go.
Bookmark RezovoWindow::neighbourWaypoint(int direction) const
{
    if (!g_waypoints)
        return Bookmark();
    QList<Bookmark> trail = g_waypoints->items();
    // Both scans below take the first match, which is the nearest one only if the list is in
    // sequence order.
    std::sort(trail.begin(), trail.end(),
              [](const Bookmark& a, const Bookmark& b) { return a.sequenceNumber < b.sequenceNumber; });
    const Bookmark current = currentWaypoint();
    // With no current waypoint, going back starts at the newest entry, and there is nothing to go
    // forward to.
    if (current.path.isEmpty())
        return direction < 0 && !trail.isEmpty() ? trail.last() : Bookmark();
    if (direction < 0) {
        for (int i = trail.size() - 1; i >= 0; --i) {
            if (trail[i].sequenceNumber < current.sequenceNumber)
                return trail[i];
        }
    } else {
        for (const Bookmark& waypoint : trail) {
            if (waypoint.sequenceNumber > current.sequenceNumber)
                return waypoint;
        }
    }
    return Bookmark();
}

// Records the caret position as the newest waypoint and makes it current. It has to run before a
// jump, since it reads the caret where the user still is.
void RezovoWindow::waypointSnapPoint()
{
    // The editor with the focus is preferred, then the current code editor, then whatever the
    // default group shows. If none of them is a code document, no waypoint is made.
    CodeDocument* code = codeDocumentOf(QApplication::focusWidget());
    if (!code)
        code = currentCodeEdit();
    if (!code)
        code =
            dynamic_cast<CodeDocument*>(editOf(defaultEditorGroup() ? defaultEditorGroup()->currentWindow() : nullptr));
    if (!code || !g_waypoints)
        return;
    const Bookmark current = currentWaypoint();
    if (!current.path.isEmpty()) {
        for (Bookmark& waypoint : g_waypoints->items()) {
            // A new snap point cuts off the trail from the current waypoint on, as a browser does
            // with its forward pages. With 3, 5 and 9 stored and 5 current, 5 and 9 go and the new
            // one follows 3.
            if (waypoint.sequenceNumber >= current.sequenceNumber)
                g_waypoints->remove(waypoint.uuid());
        }
    }
    // The path is filled in when the caret bookmark has none, because an empty path means "no
    // waypoint" everywhere else in this code.
    Bookmark snap = code->caretBookmark();
    if (snap.path.isEmpty())
        snap.path = code->path().toString();
    snap.category = QString::fromLatin1(kSnapPointCategory);
    g_waypoints->storeItem(snap);
    m_currentWaypoint = snap.uuid();
    services().help()->selectWaypoint(snap);
}

void RezovoWindow::walkWaypoints(int direction)
{
    // A target with a path also proves that g_waypoints is not null, since neighbourWaypoint
    // returns an empty bookmark without it. The calls below rely on that.
    Bookmark target = neighbourWaypoint(direction);
    if (target.path.isEmpty()) {
        if (m_statusBar)
            m_statusBar->showMessage(direction < 0 ? QStringLiteral("No previous waypoints")
                                                   : QStringLiteral("No more waypoints"));
        return;
    }
    // The waypoint list is disabled for the length of the jump and enabled again at the end. There
    // must be no early return in between, or it would stay disabled.
    g_waypoints->setEnabled(false);
    locateBookmark(target);
    // Set after the jump, so that the target ends up current whatever locating it did to this
    // field.
    m_currentWaypoint = target.uuid();
    services().help()->selectWaypoint(target);
    g_waypoints->setEnabled(true);
}

void RezovoWindow::waypointBack()
{
    walkWaypoints(-1);
}

void RezovoWindow::waypointForward()
{
    walkWaypoints(1);
}

// The snap point must come before the jump: afterwards the caret would be at the destination and
// the way back would be lost. The browser actions are refreshed last, when the trail has its new
// shape.
void RezovoWindow::goToBookmarkWithSnapback(const Bookmark& mark)
{
    waypointSnapPoint();
    goToBookmark(mark);
    updateBrowserActions();
}

void RezovoWindow::goToBookmarkWithSnapback(const Bookmark& mark, const QString& text)
{
    waypointSnapPoint();
    goToBookmark(mark, text);
    updateBrowserActions();
}

void RezovoWindow::goToBookmark(const Bookmark& pos, bool center)
{
    (void)center;
    // The QString argument selects the overload that takes a text; the centring request has no
    // effect.
    goToBookmark(pos, QString());
}

void RezovoWindow::goToBookmark(const Bookmark& pos, const QString& text)
{
    // Opens the file if needed. When it cannot be opened as code, the command ends without moving
    // anything.
    CodeDocument* code = openTextFile(Path(pos.path), Edit::Editable, QString(), QPixmap(), nullptr);
    if (!code)
        return;
    code->gotoLine(pos.line, pos.column, text);
    services().codeEditor()->hideTipLabel();
}

// Collects hits from every object in the window that implements SpotlightInterface and shows them
// as a list in an editor tab. The search box is emptied afterwards, even if the query was blank.
void RezovoWindow::searchRezovo()
{
    if (!m_searchBox)
        return;
    // simplified() trims the ends and reduces inner runs of white space to one space, so a query
    // of blanks counts as empty.
    const QString query = m_searchBox->currentText().simplified();
    if (!query.isEmpty()) {
        auto* results = new HistoryManager(QString(), HistoryManager::SamePathAndTitle);
        QList<QObject*> objects = findChildren<QObject*>();
        // findChildren returns the descendants but not the window itself, which may be searchable
        // too and is therefore added in front.
        objects.prepend(this);
        for (QObject* object : objects) {
            if (auto* searchable = dynamic_cast<SpotlightInterface*>(object))
                searchable->spotlight(query, results);
        }
        QWidget* view = services().help()->createHistoryListView(this, results, QStringLiteral("Search"));
        if (view) {
            // Ownership of the results passes to the view, which deletes them when it goes.
            // Without a view nobody else would, hence the delete in the other branch.
            results->setParent(view);
            if (Edit* edit = editOf(view))
                addEditor(edit, nullptr);
        } else {
            delete results;
        }
    }
    if (QLineEdit* line = m_searchBox->lineEdit()) {
        // Signals are blocked so that clearing the text does not look like typing to whoever
        // listens to the line edit. The previous blocking state is put back, not simply switched
        // off.
        const bool blocked = line->blockSignals(true);
        line->clear();
        line->blockSignals(blocked);
    }
}

// Header and source, editor groups, file browser, clipboard, favourites.

CodeDocument* RezovoWindow::goToHeader(WindowGroup* wg)
{
    // Looks for a file with the same base name and a counterpart extension in the same directory,
    // and opens the first that exists in the given group. Null means no editor was opened.
    CodeDocument* code = findTargetEditor();
    if (code) {
        const Path path = code->path();
        // Lower case lets a file named MAIN.CPP be recognised. The candidates are still built with
        // lower case extensions.
        const QString extension = QFileInfo(path.toString()).suffix().toLower();
        static const QStringList headers{"h", "hpp", "hxx", "hh", "i", "inc"};
        static const QStringList sources{"c", "cpp", "cxx", "cc", "s", "asm"};
        QStringList counterparts;
        // The order is the preference: from main.h, main.c is tried before main.cpp. An extension
        // in neither list leaves no candidates, and the search ends in the status message.
        if (headers.contains(extension))
            counterparts = QStringList{".c", ".cpp", ".s", ".asm"};
        else if (sources.contains(extension))
            counterparts = QStringList{".h", ".hpp"};
        const QFileInfo file(path.toString());
        const QString stem = file.path() + QLatin1Char('/') + path.baseName(false);
        for (const QString& counterpart : counterparts) {
            const QString candidate = stem + counterpart;
            if (QFileInfo(candidate).isFile())
                return openTextFile(Path(candidate), Edit::Editable, QString(), QPixmap(), wg);
        }
    }
    if (m_statusBar)
        m_statusBar->showMessage(currentGUIBuilder
                                     ? currentGUIBuilder->message(QStringLiteral("messages.rezovo.cant_find_header"))
                                     : QString());
    return nullptr;
}

void RezovoWindow::goToHeader()
{
    CodeDocument* code = findTargetEditor();
    // Passing the editor's own group asks for the counterpart to open next to the file it belongs
    // to.
    goToHeader(code ? WindowGroup::groupOf(code->editWidget()) : nullptr);
}

WindowGroup* RezovoWindow::oppositeEditorGroup() const
{
    WindowGroup* focused = WindowGroup::groupOf(QApplication::focusWidget());
    // Focus in the left group gives the right one. Focus anywhere else, including in a tool window
    // or nowhere, gives the left one.
    return focused == m_groups[EditLeft] ? m_groups[EditRight] : m_groups[EditLeft];
}

void RezovoWindow::goToHeaderOpposite()
{
    // Decided before the counterpart is opened, because opening it can move the focus and so
    // change what counts as opposite.
    WindowGroup* target = oppositeEditorGroup();
    CodeDocument* code = goToHeader(target);
    if (!code || !code->editWidget())
        return;
    // A file that was already open may come back in the group it was in before, so it is moved to
    // the target when the two differ.
    if (WindowGroup::groupOf(code->editWidget()) != target) {
        target->addWindow(code->editWidget(), WindowGroup::ShowFocus);
        focusWindow(code->editWidget());
    }
}

// Acts on the focused code editor only, with no fallback to the current one, since the opposite
// side is worked out from the focus as well.
void RezovoWindow::windowMoveOpposite()
{
    QWidget* focus = QApplication::focusWidget();
    CodeDocument* code = codeDocumentOf(focus);
    if (!code || !code->editWidget())
        return;
    WindowGroup* target = oppositeEditorGroup();
    target->addWindow(code->editWidget(), WindowGroup::ShowFocus);
    focusWindow(code->editWidget());
}

void RezovoWindow::selectInFileExplorer()
{
    Edit* edit = activeEdit(false);
    // A document without a path has no file that could be shown.
    if (edit && !edit->path().toString().isEmpty())
        revealInFinder(edit->path());
}

void RezovoWindow::copyFullPath()
{
    Edit* edit = activeEdit(false);
    if (!edit)
        return;
    const QString text = edit->path().text();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text, QClipboard::Clipboard);
}

void RezovoWindow::addToFavorites()
{
    WindowGroup* group = WindowGroup::groupOf(QApplication::focusWidget());
    // The cast tests whether the shown window can give a location. It yields null for a null
    // window as well, so one check below covers both cases.
    auto* located = dynamic_cast<URLInterface*>(group ? group->currentWindow() : nullptr);
    if (!located || !g_browserFavorites)
        return;
    Bookmark location = located->url();
    g_browserFavorites->addItem(location);
}

void RezovoWindow::locateNext()
{
    if (LocateInterface* target = locateTarget())
        target->locateNext();
}

void RezovoWindow::locatePrevious()
{
    if (LocateInterface* target = locateTarget())
        target->locatePrevious();
}

void RezovoWindow::findProject()
{
    // The chooser is anchored to the window shown in the left editor group, or to the main window
    // when that group is missing or empty.
    QWidget* anchor = m_groups[EditLeft] ? m_groups[EditLeft]->currentWindow() : nullptr;
    services().search()->chooseProject(anchor ? anchor : this);
}

// Open With menus and the user's tools file.

void RezovoWindow::fillOpenWithMenu(const Bookmark& location)
{
    // The location is remembered as well as given to each tool, so it is still known after the
    // menu has been built.
    m_toolsLocation = location;
    RezovoPopupMenu* menu = popupMenu(QStringLiteral("OpenWithMenu"));
    if (menu)
        menu->clear();
    QList<Tool*> tools = m_builtinTools;
    for (ExternalTool* tool : qAsConst(m_userTools))
        tools.append(tool);
    for (Tool* tool : qAsConst(tools)) {
        // Every tool gets the location, even when there is no menu to fill. It is set before
        // isEnabled is asked, so that the answer concerns this location and not the one before.
        tool->setLocation(location);
        if (menu && tool->isEnabled())
            menu->addAction(tool);
    }
}

// Appends to a menu that the caller owns and does not clear it first. The tools are the same
// objects that fillOpenWithMenu uses, so the latest call decides what they act on.
void RezovoWindow::addToolsForItem(QMenu* menu, ProjectElement* item, const QString& configuration)
{
    QList<Tool*> tools = m_builtinTools;
    for (ExternalTool* tool : qAsConst(m_userTools))
        tools.append(tool);
    for (Tool* tool : qAsConst(tools)) {
        tool->setTarget(item, configuration);
        if (menu && tool->isEnabled())
            menu->addAction(tool);
    }
}

void RezovoWindow::openToolsDotXML()
{
    const QString path = userToolsFilePath();
    // The tools file is created with default text the first time it is opened. An existing file is
    // never overwritten, and if writing fails the reason is shown and no editor opens.
    if (!QFileInfo::exists(path)) {
        QDir().mkpath(QFileInfo(path).path());
        QString reason;
        if (!saveFileAtomically(path, defaultUserToolsText().toUtf8(), SaveBackup::None, &reason)) {
            showError(QStringLiteral("Cannot write ") + path + QStringLiteral(": ") + reason);
            return;
        }
    }
    openFile(Path(path));
    updateEditInfo(activeEdit(false));
}

void RezovoWindow::openWithMenuAboutToShow() {}

void RezovoWindow::deviceChange(int deviceType, int deviceEvent)
{
    (void)deviceType;
    (void)deviceEvent;
}
