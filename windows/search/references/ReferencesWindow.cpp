/*
 * Searches the project's source files for uses of a symbol, lists them by file, and lets the user
 * filter, visit and replace them. startSearch collects the files and next() handles one per timer
 * shot, so events are served between files, until finish() closes the groups. Starting or clearing
 * raises m_generation, and a step that finds it changed gives up without touching the new state.
 * After the search each result row's Bookmark is all that replacing relies on, both for the place
 * and for whether it was already replaced.
 */
#include "ReferencesWindow.h"

#include "editor/CodeEdit.h"
#include "editor/clang/ClangInterface.h"
#include "editor/language/LanguageSupport.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ProjectExplorerService.h"
#include "app/services/Services.h"
#include "gui/core/DisplayHelpers.h"
#include "gui/output/BuildLog.h"
#include "gui/style/RezovoLinearGradient.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/builder/Bookmark.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "toolchains/DravonGCCProjectSystem.h"
#include "toolchains/GCCProjectSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const int kEmptyStyle = 3873;
const int kFileGroupFlags = BuildLogItem::OpenRow;
const int kResultFlags = BuildLogItem::AlternateFont;
const int kClosingFlags = BuildLogItem::Bold;

// The next row in list order, the rows of closed groups included.
Q3ListViewItem* nextRow(Q3ListViewItem* item)
{
    if (Q3ListViewItem* child = item->firstChild())
        return child;
    // Climbs until some ancestor has a sibling, so the last result of one file leads to the next
    // file's group. Null comes after the last row of the list.
    for (; item; item = item->parent())
        if (Q3ListViewItem* sibling = item->nextSibling())
            return sibling;
    return nullptr;
}

// Result rows sit under a file group.
BuildLogItem* resultRow(Q3ListViewItem* item)
{
    auto* row = dynamic_cast<BuildLogItem*>(item);
    // File groups and the closing line have no parent and are therefore no results.
    return row && row->parent() ? row : nullptr;
}

// The replaced mark of a result row's bookmark.
bool isReplaced(const Bookmark& mark)
{
    // The hit count serves as a flag here: replaceRow sets it to 1.
    return mark.hits != 0;
}

bool indexUsable()
{
    return isClangSupported() && languageClangInterface();
}

QString searchConfiguration()
{
    return g_rezovoWindow ? g_rezovoWindow->buildConfiguration() : QString();
}

} // namespace

ReferencesWindow::ReferencesWindow(const QString& caption, const QIcon& icon, const QString& windowName,
                                   QWidget* parent, const char* name, unsigned flags)
    : RezovoDockWindow(caption, icon, windowName, parent, name, flags)
{
    auto* box = new QVBoxLayout;
    box->setContentsMargins(4, 4, 4, 4);
    box->setSpacing(2);

    // The refine box filters the results and also shows the search's progress and its cancel
    // button.
    m_refine = new SearchBox(this, "refine-results-line-edit:flat", 2);
    m_refine->setDescription(QStringLiteral("Search within results"));
    m_refine->lineEdit()->setHintShownWithFocus(true);
    m_refine->setButtonMode(2);
    connect(m_refine->lineEdit(), &QLineEdit::textChanged, this, &ReferencesWindow::filterResults);
    connect(m_refine, &SearchBox::cancelClicked, this, &ReferencesWindow::stopFind);
    box->addWidget(m_refine);

    m_replaceField = new RezovoLineEdit(this, "references-replace");
    m_replaceField->setDescription(QStringLiteral("Replace"));
    connect(m_replaceField, &QLineEdit::textChanged, this, &ReferencesWindow::updateButtons);
    box->addWidget(m_replaceField);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_replaceAll = new QPushButton(QStringLiteral("Replace All"), this);
    m_previous = new QPushButton(QStringLiteral("< Prev"), this);
    m_next = new QPushButton(QStringLiteral("Next >"), this);
    m_replace = new QPushButton(QStringLiteral("Replace"), this);
    // The replace field starts empty, and both buttons need a text; updateButtons turns them on.
    m_replaceAll->setEnabled(false);
    m_replace->setEnabled(false);
    for (QPushButton* button : {m_replaceAll, m_previous, m_next, m_replace})
        buttons->addWidget(button);
    connect(m_replaceAll, &QPushButton::clicked, this, &ReferencesWindow::replaceAllClicked);
    connect(m_previous, &QPushButton::clicked, this, &ReferencesWindow::findPrevClicked);
    connect(m_next, &QPushButton::clicked, this, &ReferencesWindow::findNextClicked);
    connect(m_replace, &QPushButton::clicked, this, &ReferencesWindow::replaceClicked);
    box->addLayout(buttons);

    m_log = new BuildLog(this, "references-results");
    // Only column 0 is left, the one that the refine box and filterResults read.
    if (m_log->listView()->columns() > 1)
        m_log->listView()->removeColumn(1);
    m_log->listView()->setEmptyText(indexUsable() ? QStringLiteral("No results") : QStringLiteral("No indexer"),
                                    kEmptyStyle);
    connect(m_log->listView(), qOverload<Q3ListViewItem*>(&Q3ListView::selectionChanged), this,
            &ReferencesWindow::selectionChanged);
    connect(m_log, &BuildLog::locateBookmark, this, &ReferencesWindow::locateBookmark);
    m_refine->setListView(m_log->listView(), 0);
    box->addWidget(m_log, 100);

    boxLayout()->addLayout(box);
}

ReferencesWindow::~ReferencesWindow()
{
    // The list clears its selection while it is deleted, after the fields.
    m_log->listView()->disconnect(this);
}

QString ReferencesWindow::defaultDockSite(const QString& perspective)
{
    (void)perspective;
    return QStringLiteral("DockLeftMiddle");
}

void ReferencesWindow::locateNext()
{
    m_log->locateNext();
}

void ReferencesWindow::locatePrevious()
{
    m_log->locatePrevious();
}

void ReferencesWindow::startSearch(const QString& usr, const QString& name)
{
    // Raised before anything else changes, so that a step of an earlier search, waiting in the
    // timer or still on the stack, knows it is out of date.
    ++m_generation;
    m_usr = usr;
    m_name = name;
    m_log->listView()->setEmptyText(QStringLiteral("Searching..."), kEmptyStyle);
    m_log->clear();
    // The records point at group rows of the log, so they have to go whenever the log is cleared.
    m_records.clear();
    m_matches = 0;
    m_filesWithMatches = 0;
    if (g_rezovoWindow)
        g_rezovoWindow->showWindow(this, false);
    m_refine->lineEdit()->setProgress(0);
    m_refine->setButtonMode(3);
    m_refine->setDescription(QStringLiteral("Searching..."));

    // Kept for the whole search, so all files are parsed with one configuration even if the main
    // window switches meanwhile.
    m_configuration = searchConfiguration();
    ProjectExplorerService* explorer = services().projectExplorer();
    ProjectElement* project = explorer ? explorer->activeProjectElement() : nullptr;
    // Without a project system or an active project the list is empty, and the search ends at once
    // in clearResults.
    m_files = g_projectSystem && project
                  ? GCCProjectSystem::indexedSourceFiles(g_projectSystem, project, m_configuration)
                  : QList<ProjectElement*>();
    m_stopRequested = false;
    m_fileCount = m_files.size();
    if (m_fileCount > 0) {
        m_filesDone = 0;
        m_nextFile = 0;
        m_searching = true;
        scheduleNext();
    } else {
        clearResults();
    }
}

void ReferencesWindow::clearResults()
{
    // Makes a running step drop what it has found. Unlike finish(), this path writes no closing
    // line.
    ++m_generation;
    m_stopRequested = true;
    m_searching = false;
    m_files.clear();
    m_refine->setDescription(QStringLiteral("Search within results"));
    m_refine->lineEdit()->setProgress(0);
    m_refine->setButtonMode(2);
    m_log->listView()->setEmptyText(QStringLiteral("No results"), kEmptyStyle);
    m_log->clear();
    m_records.clear();
    updateButtons();
}

void ReferencesWindow::stopFind()
{
    // Only a request: the file in hand is still completed and its results are listed, then
    // finish() writes "Find interrupted". Set while nothing runs, the flag has no effect, as
    // startSearch resets it.
    m_stopRequested = true;
}

void ReferencesWindow::scheduleNext()
{
    const unsigned generation = m_generation;
    // A delay of 0 returns to the event loop first, so clicks and repaints get their turn. With
    // this as the context the call is dropped if the window is deleted.
    QTimer::singleShot(0, this, [this, generation] {
        // A step of a search that was replaced or cleared is dropped.
        if (generation == m_generation && m_searching)
            next();
    });
}

void ReferencesWindow::next()
{
    if (!m_searching)
        return;
    if (m_stopRequested || m_nextFile >= m_files.size()) {
        finish();
        return;
    }
    ClangInterface* clang = languageClangInterface();
    // The index can go away between two steps, and the search then ends as interrupted.
    if (!clang) {
        m_stopRequested = true;
        finish();
        return;
    }
    // The lock is tried only when the index is idle; otherwise the same file is tried again in a
    // later step. Once taken, it is held until unlock() below, so no return may be put in between.
    if (clang->isBusy() || !clang->tryLock()) {
        scheduleNext();
        return;
    }

    // Calls to the code index may take events, and with them a new search
    // or a clearing: after each one the step ends quietly when that happened.
    const unsigned generation = m_generation;
    ProjectElement* element = m_files.at(m_nextFile);
    // Must come first, since resolvedPath() is read right after it.
    element->resolveFilePath(m_configuration);
    const QString path = element->resolvedPath().toString();
    QStringList arguments = g_projectSystem->languageOptions(element, m_configuration);
    const QString resourceDir = rezovoConfiguration()->setting(QStringLiteral("clang-resource-dir"), QString());
    if (!resourceDir.isEmpty())
        arguments << QStringLiteral("-resource-dir") << resourceDir;
    // The working directory lets relative paths in the options be resolved from the project's
    // directory. The source file is the last argument.
    arguments << QStringLiteral("-working-directory=") + g_projectSystem->owningProjectDirectory(element) << path;

    QList<ClangLocation> found;
    bool stale = false;
    CXTranslationUnit tu = clang->parseTranslationUnit(nullptr, 0, arguments, true, false, false);
    stale = generation != m_generation;
    if (tu && !stale) {
        // Starts the listing for the symbol; nextLocation() then hands out one place at a time
        // until it returns null.
        clang->findReferences(tu, m_usr);
        stale = generation != m_generation;
        while (!stale) {
            const ClangLocation* location = clang->nextLocation();
            stale = generation != m_generation;
            if (!location)
                break;
            // Copied, so that the places can still be used after the translation unit has been
            // disposed of.
            found << *location;
        }
    }
    // A stale step comes through here as well: the unit and the lock must be released whatever
    // happened, the unit while the lock is still held.
    if (tu)
        clang->disposeTranslationUnit(tu);
    clang->unlock();
    // A stale step leaves at once, because the file list, the counters and the log now belong to
    // another search.
    if (stale || generation != m_generation)
        return;

    // Rows are added only after the last stale test, so an old search cannot write into a new
    // one's list.
    for (const ClangLocation& location : found)
        if (!location.file.isEmpty())
            addLocation(location.file, location.line, location.column);

    // m_fileCount is above 0, as startSearch schedules no step without files. With 4 files the
    // steps report 0, 0.25, 0.5 and 0.75, and finish() then resets the bar.
    m_refine->lineEdit()->setProgress(double(m_filesDone) / m_fileCount);
    ++m_filesDone;
    ++m_nextFile;
    if (m_nextFile < m_files.size())
        scheduleNext();
    else
        finish();
}

void ReferencesWindow::addLocation(const QString& file, int line, int byteColumn)
{
    // The cleaned absolute path is the key, so "src/../a.h" and "a.h" in one directory share a
    // group.
    const QString path = QDir::cleanPath(QFileInfo(file).absoluteFilePath());
    const QPair<int, int> position(line, byteColumn);
    auto record = m_records.find(path);
    if (record != m_records.end()) {
        // A header is parsed again with each source file that includes it and reports the same
        // places; each is listed once.
        if (record->reported.contains(position))
            return;
        record->reported << position;
    } else {
        FileRecord created;
        // The group is made with the first place found, so files without matches get no row.
        created.group = m_log->beginGroup(static_cast<BuildLogItem*>(nullptr),
                                          abbreviatePath(QDir::toNativeSeparators(path), 0, 40), kFileGroupFlags, -1);
        created.reported << position;
        // Read once and kept in the record, as each further place in the file needs its line's
        // text.
        created.lines = readReferenceLines(path);
        // insert() returns the stored record, so the code below works on that one and not on the
        // local copy.
        record = m_records.insert(path, created);
        ++m_filesWithMatches;
    }
    const ReferenceRow row = makeReferenceRow(record->lines, line, byteColumn, m_name.size());
    // The bookmark takes the column worked out for the row, while duplicates are told apart by the
    // byte column as reported.
    const Bookmark mark(path, line, row.column, row.text, BookmarkFind, 0, 0, QString(), row.highlightLength);
    m_log->addResult(record->group, mark, kResultFlags, row.highlightStart, row.highlightLength);
    ++m_matches;
}

void ReferencesWindow::finish()
{
    m_searching = false;
    // Groups stay open until now because a later source file can still add places to a header
    // listed earlier.
    for (const FileRecord& record : qAsConst(m_records))
        m_log->endGroup(record.group, QString(), QStringLiteral("%1 references"));
    m_log->listView()->setEmptyText(QStringLiteral("No results"), kEmptyStyle);
    // The closing line is a top-level row of its own without results beneath it, so resultRow()
    // does not take it for one.
    BuildLogItem* closing = m_log->beginGroup(
        static_cast<BuildLogItem*>(nullptr),
        m_stopRequested ? QStringLiteral("Find interrupted") : QStringLiteral("Find complete"), kClosingFlags, -1);
    m_log->endGroup(closing, QString(), QString());
    m_log->setGradient(closing, RezovoLinearGradient(m_stopRequested ? 37 : 35));
    if (m_log->listView()->firstChild())
        m_log->showTop();
    // Dropped only after the loop above has closed the groups. The rows keep their own bookmarks,
    // so the file texts are no longer needed.
    m_records.clear();
    m_files.clear();
    m_refine->lineEdit()->setProgress(0);
    m_refine->setButtonMode(2);
    // The idle refine box shows the symbol's name, which tells whose references are listed.
    m_refine->setDescription(m_name);
}

void ReferencesWindow::filterResults()
{
    if (!indexUsable())
        return;
    m_hiddenRows = 0;
    // The filter and the row texts are both lower-cased, so letter case does not matter.
    const QString filter = m_refine->text().simplified().toLower();
    int shown = 0;
    Q3ListViewItem* group = nullptr;
    bool groupShown = false;
    // A group comes before its results, so whether it is shown is known only when the next
    // top-level row is reached; the last one is settled after the loop.
    for (Q3ListViewItem* item = m_log->listView()->firstChild(); item; item = nextRow(item)) {
        if (item->parent()) {
            const bool visible = filter.isEmpty() || item->text(0).toLower().contains(filter);
            item->setVisible(visible);
            if (visible) {
                ++shown;
                groupShown = true;
            } else {
                ++m_hiddenRows;
            }
            continue;
        }
        if (group)
            group->setVisible(groupShown);
        group = item;
        groupShown = false;
    }
    if (group)
        group->setVisible(groupShown);
    // A filter that keeps 3 rows shows "3 submatches", and one that hides all of them shows "No
    // match". An empty filter or an empty list clears the badge.
    if (!filter.isEmpty() && shown > 0)
        m_refine->setBadgeText(QStringLiteral("%1 submatches").arg(shown));
    else if (!filter.isEmpty() && m_hiddenRows > 0)
        m_refine->setBadge(QStringLiteral("No match"), RezovoLinearGradient(3841));
    else
        m_refine->setBadgeText(QString());
}

bool ReferencesWindow::replaceRow(BuildLogItem* row)
{
    Bookmark copy = row->bookmark();
    // Replacing twice would overwrite text that is no longer the symbol, so a marked row is
    // refused.
    if (isReplaced(copy) || !g_rezovoWindow)
        return false;
    // Brings up the file at the place and gives its editor; a null or other kind of editor ends
    // the replacement with the row unmarked.
    auto* code = dynamic_cast<CodeEdit*>(g_rezovoWindow->locateTextEditor(Path(copy.path), copy.column, copy.line));
    if (!code)
        return false;
    const QString text = m_replaceField->text();
    const int line = copy.line - 1;
    const int column = copy.column - 1;
    code->setSelection(
        CodeEditSelection(CodeBufferPosition(line, column), CodeBufferPosition(line, column + copy.length)), true);
    code->replaceSelection(text);
    // Marked only once the text has been replaced. The bookmark is a copy, so it must be written
    // back to the row.
    copy.hits = 1;
    row->setBookmark(copy);

    // Later places on the same line move with the replaced text.
    const int shift = text.size() - copy.length;
    // Replacing "foo" by "count" gives a shift of 2, so a place at column 20 of the same line
    // moves to 22. Places further left, on other lines or already replaced keep their columns.
    if (shift != 0 && row->parent()) {
        for (Q3ListViewItem* item = row->parent()->firstChild(); item; item = item->nextSibling()) {
            auto* other = dynamic_cast<BuildLogItem*>(item);
            if (!other || other == row)
                continue;
            Bookmark mark = other->bookmark();
            if (isReplaced(mark) || mark.path != copy.path || mark.line != copy.line || mark.column <= copy.column)
                continue;
            mark.column += shift;
            other->setBookmark(mark);
        }
    }
    return true;
}

void ReferencesWindow::replaceAllClicked()
{
    QList<BuildLogItem*> rows;
    QList<ReferencePlace> places;
    // Both lists are filled before the first replacement and in step, so an index into places is
    // also one into rows.
    for (Q3ListViewItem* item = m_log->listView()->firstChild(); item; item = nextRow(item)) {
        if (BuildLogItem* row = resultRow(item)) {
            const Bookmark& mark = row->bookmarkRef();
            rows << row;
            places << ReferencePlace{mark.path, mark.line, mark.column};
        }
    }
    // replaceRow reads each row's bookmark afresh, so columns moved by an earlier replacement are
    // taken into account.
    for (int index : replacementOrder(places))
        replaceRow(rows.at(index));
    updateButtons();
}

void ReferencesWindow::findPrevClicked()
{
    locatePrevious();
}

void ReferencesWindow::findNextClicked()
{
    locateNext();
}

void ReferencesWindow::replaceClicked()
{
    // With a file group or nothing selected there is no replacement, but the step to the next
    // result is still made.
    if (BuildLogItem* row = resultRow(m_log->listView()->currentItem()))
        replaceRow(row);
    m_log->locateNext();
    updateButtons();
}

// Replace All needs only a replacement text, while Replace also needs a result row that has not
// been replaced. The row may be null, as resultRow() then gives null and the bookmark is not read.
void ReferencesWindow::selectionChanged(Q3ListViewItem* row)
{
    const bool canReplace = !m_replaceField->text().isEmpty();
    m_replaceAll->setEnabled(canReplace);
    BuildLogItem* result = resultRow(row);
    m_replace->setEnabled(canReplace && result && !isReplaced(result->bookmarkRef()));
}

void ReferencesWindow::updateButtons()
{
    // Goes through the selection's own slot, so that typing, replacing and selecting follow one
    // rule.
    selectionChanged(m_log->listView()->currentItem());
}
