/*
 * Feeds a build's output into two pages, a tree of rows and a plain text view, and lets the user
 * step through what was found. Groups, messages and raw tool lines are written to the text as they
 * arrive; rows go under the current group or a given parent, and their kinds are counted up
 * through the ancestors. Messages, results and parsed diagnostics also join a flat list that pairs
 * a Bookmark with its row, which the next and previous commands and the margin tips read. Recorded
 * line numbers stay as they were, and the tracker turns them into present ones when a place is
 * located. Between holdRows() and the matching releaseRows(), new top-level rows wait outside the
 * tree and then join it in one insertion.
 */
#include "BuildLog.h"

#include "FileLineTracker.h"
#include "OutputWindow.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Icons.h"
#include "images/Pixmaps.h"
#include "project/builder/DiagnosticParser.h"
#include "qtx/q3/Q3Action.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QDataStream>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QScrollBar>
#include <QTimer>

namespace {

// The local time now, converted once per millisecond: a build adds its
// entries in bursts, and each conversion asks the time zone again.
QDateTime localTimeNow()
{
    // No clock reading of today equals -1, so the first call converts.
    static qint64 convertedAt = -1;
    static QDateTime converted;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (now != convertedAt) {
        converted = QDateTime::fromMSecsSinceEpoch(now, Qt::LocalTime);
        convertedAt = now;
    }
    return converted;
}

const int kBuildLogStatusWidth = 180;

// Rows out of a list cannot be opened: a held row opens when it joins,
// when its flags open it.
bool buildLogRowOpen(const QTreeWidgetItem* row)
{
    if (row->treeWidget())
        return row->isExpanded();
    const auto* item = dynamic_cast<const BuildLogItem*>(row);
    return item && (item->flags() & BuildLogItem::OpenRow);
}

// The lowest row shown under row: the last child of each open row down from
// it. Walking the tree, not the rows below in the view, needs no layout of
// the thousands of rows a build adds.
Q3ListViewItem* buildLogBottomRowBelow(QTreeWidgetItem* row)
{
    // The walk ends at a closed row, or at one whose children are hidden or absent. With A open
    // over B and C, and C hidden, the answer for A is B, or the bottom row under B if B is open.
    while (row && buildLogRowOpen(row)) {
        int last = row->childCount() - 1;
        while (last >= 0 && row->child(last)->isHidden())
            --last;
        if (last < 0)
            break;
        row = row->child(last);
    }
    return dynamic_cast<Q3ListViewItem*>(row);
}

// The lowest row shown under the last top-level row.
Q3ListViewItem* buildLogBottomRow(Q3ListView* lv)
{
    return buildLogBottomRowBelow(lastTopLevelItem(lv));
}

// Runs after the rows are in the tree, because a row outside a tree has no expansion state to set.
// A parent is opened before its children are visited.
void buildLogOpenJoinedRows(QTreeWidgetItem* row)
{
    auto* item = dynamic_cast<BuildLogItem*>(row);
    if (item && (item->flags() & BuildLogItem::OpenRow))
        item->setOpen(true);
    for (int i = 0; i < row->childCount(); ++i)
        buildLogOpenJoinedRows(row->child(i));
}

// Single selection: the row alone (the others go off in the same change), or
// nothing.
void buildLogSelect(Q3ListView* lv, Q3ListViewItem* row, bool select)
{
    // Without select the present selection stays as it is; with select and a null row it is
    // cleared.
    if (!select)
        return;
    if (row)
        lv->setSelected(row, true);
    else
        lv->clearSelection();
}

// Siblings are walked by the loop and children by recursion, so the call depth is the nesting
// depth. Each level indents by two spaces, and the status column is left out.
void buildLogCopyRows(Q3ListViewItem* row, int depth, QStringList& lines)
{
    for (; row; row = row->nextSibling()) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + row->text(0));
        buildLogCopyRows(row->firstChild(), depth + 1, lines);
    }
}

} // namespace

BuildLogListView::BuildLogListView(QWidget* parent, const char* name) : RezovoListView(parent, name) {}

const char* BuildLogListView::bookmarkMimeType()
{
    return "x-dravon/dravon-bookmark-item";
}

QMimeData* BuildLogListView::dragObject()
{
    // Null means there is nothing to drag: no row is selected, or its kind is 0 or below. The
    // stream holds the version number first and the bookmark after it, so a reader must take them
    // in that order. The caller owns the returned object.
    BuildLogItem* row = dynamic_cast<BuildLogItem*>(selectedItem());
    if (!row || row->kind() <= 0)
        return nullptr;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << qint32(Bookmark::streamVersion);
    row->bookmarkRef().writeTo(stream);
    auto* payload = new QMimeData;
    payload->setData(QLatin1String(bookmarkMimeType()), bytes);
    return payload;
}

BuildLog::BuildLog(QWidget* parent, const char* name) : QStackedWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    tracker = new FileLineTracker(this, "output-log-file-line-tracker", false);

    list = new BuildLogListView(this, "build-log-list-view");
    // The filter watches for the list's Show event, on which a scroll put off while it was hidden
    // is made.
    list->installEventFilter(this);
    list->addColumn(QStringLiteral("Message"));
    list->addColumn(QStringLiteral("Status"));
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setColumnWidthMode(1, Q3ListView::Manual);
    list->setColumnWidth(1, kBuildLogStatusWidth);
    list->header()->hide();
    // No sorting: rows stay in the order they were added, which finding the last top-level row and
    // the bottom row relies on.
    list->setSorting(-1);
    list->setRootIsDecorated(false);
    list->setAllColumnsShowFocus(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setGridLines(0);
    connect(list, qOverload<Q3ListViewItem*>(&Q3ListView::doubleClicked), this, &BuildLog::taskDoubleClicked);
    connect(list, &Q3ListView::returnPressed, this, &BuildLog::taskDoubleClicked);
    connect(list, &Q3ListView::contextMenuRequested, this, &BuildLog::taskContextMenuRequested);
    connect(list, &Q3ListView::mouseButtonPressed, this, &BuildLog::taskMouseButtonPressed);

    text = new OutputLog(this);
    text->setObjectName(QStringLiteral("build-log-text-view"));
    // The order fixes the page numbers showView() uses: 0 is the tree, 1 the text.
    addWidget(list);
    addWidget(text);
    setCurrentIndex(0);
}

BuildLog::~BuildLog()
{
    // Held and retired rows belong to no tree, so no widget would delete them; rows still in the
    // list go with it.
    qDeleteAll(heldRows);
    qDeleteAll(retiredRows);
    delete parser;
}

// Takes ownership of the parser. Passing the one already set must not delete it, hence the
// comparison. After a null parser, lines given to processOutput() without a parser of their own
// reach the text view but make no rows.
void BuildLog::setDiagnosticParser(DiagnosticParser* newParser)
{
    if (newParser != parser)
        delete parser;
    parser = newParser;
}

bool BuildLog::isMainLog() const
{
    MainWindowInterface* window = mainWindowInterface();
    // The cast turns this into its BuildLogInterface part, so that pointers of the same type are
    // compared.
    return window && window->mainBuildLog() == static_cast<const BuildLogInterface*>(this);
}

// The one place where rows are made. With a parent the row goes under it and the selection is not
// touched; without one it is held back while a hold is open, or else put at the end of the list.
// With follow, a new top-level row takes the selection if nothing or the bottom row was selected,
// so a user who picked an earlier row keeps it.
BuildLogItem* BuildLog::createItem(BuildLogItem* parent, bool follow)
{
    if (parent) {
        // After the rows the parent still has to make.
        parent->makeDeferredChildrenNow();
        auto* row = new BuildLogItem(parent, parent->lastChild());
        // Under a held row: out of the list, which numbers the rows it has.
        if (!row->treeWidget())
            row->entryIndex = entryCount();
        return row;
    }
    if (rowHolds > 0) {
        // The selection moves as it would with each row in the list: to a
        // new row when nothing is selected or the bottom row is.
        auto* row = new BuildLogItem(static_cast<Q3ListViewItem*>(nullptr), nullptr);
        // Taken before the caller adds an entry for this row, since the list cannot number a row
        // it does not have.
        row->entryIndex = entryCount();
        bool select = false;
        // The first held row starts from the list's real selection; later ones go by heldSelected,
        // which stands for what would be selected by now. If the list's bottom row is selected,
        // held rows A and B move it to A and then to B. If a row further up is selected,
        // heldSelected stays on that row, heldSelection stays null, and releasing changes nothing.
        if (heldRows.isEmpty()) {
            Q3ListViewItem* bottom = buildLogBottomRow(list);
            heldSelected = list->selectedItem();
            select = !heldSelected || (bottom && list->isSelected(bottom));
        } else {
            select = !heldSelected || buildLogBottomRowBelow(heldRows.last()) == heldSelected;
        }
        if (follow && select)
            heldSelected = heldSelection = row;
        heldRows.append(row);
        return row;
    }
    if (!follow)
        return new BuildLogItem(list, lastTopLevelItem(list));
    // The bottom row has to be found before the new row exists, because afterwards the new row
    // itself would be at the bottom.
    Q3ListViewItem* bottom = buildLogBottomRow(list);
    const bool select = !list->selectionModel()->hasSelection() || (bottom && list->isSelected(bottom));
    auto* row = new BuildLogItem(list, lastTopLevelItem(list));
    buildLogSelect(list, row, select);
    return row;
}

BuildLogItem* BuildLog::newItem()
{
    return createItem(group);
}

void BuildLog::holdRows()
{
    // Holds nest: after two calls, the first releaseRows() only lowers the count and the second
    // one inserts the rows.
    ++rowHolds;
}

void BuildLog::releaseRows()
{
    // A release without a hold is ignored, so the count cannot go below zero.
    if (rowHolds == 0 || --rowHolds > 0)
        return;
    // The held state is copied and reset before the early return, so the next hold starts clean
    // even when no rows were made.
    BuildLogItem* select = heldSelection;
    const bool scroll = heldScroll;
    heldSelected = nullptr;
    heldSelection = nullptr;
    heldScroll = false;
    if (heldRows.isEmpty())
        return;
    QList<QTreeWidgetItem*> rows;
    // The swap empties heldRows as the list takes the rows over, so no row has two owners.
    // Opening, selecting and scrolling come after the insertion, since they need the rows to be in
    // the tree.
    rows.swap(heldRows);
    list->insertTopLevelItems(list->topLevelItemCount(), rows);
    for (QTreeWidgetItem* row : rows)
        buildLogOpenJoinedRows(row);
    buildLogSelect(list, select, select != nullptr);
    if (scroll)
        autoScroll(dynamic_cast<BuildLogItem*>(rows.last()));
}

// Brings a new top-level row into view if the user is at the bottom; nested rows never scroll. The
// scroll itself is put off to a timer.
void BuildLog::autoScroll(BuildLogItem* row)
{
    if (!row || row->parent())
        return;
    // A held row scrolls when it joins the list.
    if (!row->treeWidget()) {
        heldScroll = true;
        return;
    }
    // A visible bar that is not at its end means the user has scrolled up to read, so the view
    // stays there: value 120 of a maximum of 300 returns here.
    QScrollBar* bar = list->verticalScrollBar();
    if (bar->isVisible() && bar->value() != bar->maximum())
        return;
    // Scrolling lays out the whole list: a hidden one waits to be shown.
    if (!list->isVisible()) {
        scrollWhenShown = true;
        return;
    }
    // Later rows overwrite pendingScroll while the timer waits, so a burst of rows costs one
    // scroll, to the newest of them.
    pendingScroll = row;
    if (!scrollTimer) {
        scrollTimer = new QTimer(this);
        scrollTimer->setSingleShot(true);
        connect(scrollTimer, &QTimer::timeout, this, &BuildLog::scrollToPendingRow);
    }
    if (!scrollTimer->isActive())
        scrollTimer->start(0);
}

bool BuildLog::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list && event->type() == QEvent::Show && scrollWhenShown) {
        // Cleared before the call, because autoScroll() sets it again if the list still counts as
        // hidden.
        scrollWhenShown = false;
        // Rows came while hidden: the newest comes into view.
        autoScroll(dynamic_cast<BuildLogItem*>(lastTopLevelItem(list)));
    }
    return QStackedWidget::eventFilter(watched, event);
}

void BuildLog::scrollToPendingRow()
{
    // Null when clear() ran after the timer was started; the row it pointed to has left the list
    // by then.
    if (BuildLogItem* row = pendingScroll) {
        pendingScroll = nullptr;
        list->ensureItemVisible(row);
    }
}

void BuildLog::addPlainOutput(int builderIndex, const QString& line)
{
    // Builder 2 printing "main.cpp" gives "2> main.cpp". An index of 0 or -1 gives the line
    // without a prefix.
    if (builderIndex >= 1)
        text->append(QString::number(builderIndex) + QLatin1String("> ") + line + QLatin1Char('\n'));
    else
        text->appendLine(line);
}

BuildLogItem* BuildLog::beginGroup(const QString& title, int flags, int builderIndex)
{
    addPlainOutput(builderIndex, title);
    BuildLogItem* row = createItem(group);
    // The new row becomes the current group, so later calls without a parent nest under it until
    // endGroup() goes back to its parent.
    group = row;
    row->setText(title);
    row->applyFlags(flags);
    row->setPixmap(0, *greenDotIcon());
    if (flags & BuildLogItem::SuccessStyle)
        row->setGradient(RezovoLinearGradient(35));
    else if (flags & BuildLogItem::FailureStyle)
        row->setGradient(RezovoLinearGradient(37));
    autoScroll(row);
    return row;
}

void BuildLog::beginGroup(const QString& title, int flags)
{
    beginGroup(title, flags, -1);
}

// Leaves the current group alone. The caller keeps the returned row, adds to it by passing it as
// parent, and closes it with an endGroup() that takes a row.
BuildLogItem* BuildLog::beginGroup(BuildLogItem* parent, const QString& title, int flags, int builderIndex)
{
    addPlainOutput(builderIndex, title);
    BuildLogItem* row = createItem(parent);
    row->setText(title);
    row->applyFlags(flags);
    row->setPixmap(0, *greenDotIcon());
    autoScroll(row);
    return row;
}

void BuildLog::addClosedGroup(const QString& title, int flags)
{
    // Timed, opening and styled rows take their look when made.
    const int made =
        BuildLogItem::Timed | BuildLogItem::OpenRow | BuildLogItem::SuccessStyle | BuildLogItem::FailureStyle;
    // Under a closed group the row could not be seen, so only its title, flags and entry number
    // are stored with the group. createItem() has such rows made before it adds a further child,
    // which keeps them in order.
    if (group && !(flags & made) && !buildLogRowOpen(group)) {
        addPlainOutput(-1, title);
        group->deferClosedRow(title, flags, entryCount());
        return;
    }
    beginGroup(title, flags, -1);
    // Null strings: no status is shown and no summary is set.
    endGroup(QString(), QString());
}

void BuildLog::endGroup(const QString& status, const QString& summary)
{
    BuildLogItem* row = group;
    endGroup(row, status, summary);
    // The parent of a top-level row is null, which leaves no current group, so the next group
    // starts at the top level.
    if (row)
        group = dynamic_cast<BuildLogItem*>(row->parent());
}

void BuildLog::endGroup(BuildLogItem* row, const Bookmark& located)
{
    if (!row)
        return;
    endGroup(row, QString(), QString());
    // A group that got no rows carries the place itself, so activating its row can still locate
    // something.
    if (!row->hasRows())
        row->setBookmark(located);
}

void BuildLog::endGroup(BuildLogItem* row, const QString& status, const QString& summary)
{
    if (!row)
        return;
    row->setCompleted();
    if (!status.isEmpty()) {
        row->setStatus(status);
        text->append(status + QLatin1Char('\n'));
    }
    // Only a null summary means none; an empty one that is not null is still set. With a row count
    // of 3, "%1 files" becomes "3 files".
    if (!summary.isNull())
        row->setSummary(QString(summary).replace(QLatin1String("%1"), QString::number(row->rowCount())));
    // A nested row takes the icon of the gravest kind counted in it: two warnings and one error
    // give the error icon. Top-level rows keep their icon, and so does a row given an image
    // through setPixmap().
    if (row->parent() && row->customPixmap().isNull()) {
        const QPixmap* icon = greenDotIcon();
        if (row->fatalCount() > 0 || row->errorCount() > 0)
            icon = errorIcon();
        else if (row->warningCount() > 0)
            icon = warningIcon();
        else if (row->noteCount() > 0)
            icon = noteBubbleIcon();
        row->setPixmap(0, *icon);
    }
    row->repaint();
}

BuildLogItem* BuildLog::addMessage(int builderIndex, BuildLogItem* parent, const QString& line, int flags)
{
    // "Idle" is a sign of life and not output: it animates the parent and adds neither text, row
    // nor entry. The return value is then the parent, which may be null, so callers test it.
    if (line == QLatin1String("Idle")) {
        if (parent)
            parent->animate();
        return parent;
    }
    addPlainOutput(builderIndex, line);
    BuildLogItem* row = createItem(parent);
    row->setText(line);
    row->applyFlags(flags);
    // The kind travels inside the flags; the remaining bits choose the look and the counting.
    const int kind = flags & BuildLogItem::KindMask;
    switch (kind) {
    case BookmarkNone:
        row->setPixmap(0, (flags & BuildLogItem::AlternateFont) ? *alignLeftIcon() : *greenDotIcon());
        break;
    case BookmarkNote:
        row->setPixmap(0, *noteBubbleIcon());
        break;
    case BookmarkWarning:
        row->setPixmap(0, *warningIcon());
        break;
    case BookmarkError:
    case BookmarkFatal:
        row->setPixmap(0, *errorIcon());
        break;
    default:
        break;
    }
    if (!(flags & BuildLogItem::NotCounted))
        for (Q3ListViewItem* up = parent; up; up = up->parent())
            if (BuildLogItem* ancestor = dynamic_cast<BuildLogItem*>(up))
                ancestor->addKind(kind);
    if (flags & BuildLogItem::CompletedAtOnce)
        row->setCompleted();
    if (flags & BuildLogItem::SuccessStyle)
        row->setGradient(RezovoLinearGradient(35));
    else if (flags & BuildLogItem::FailureStyle)
        row->setGradient(RezovoLinearGradient(37));
    // The entry has no path, so stepping to it selects the row but names no file. Messages of kind
    // BookmarkNone get an entry too.
    Bookmark entry;
    entry.category = QStringLiteral("Build Results");
    entry.title = line;
    entry.published = localTimeNow();
    entry.kind = kind;
    addEntry(entry, row);
    autoScroll(row);
    return row;
}

void BuildLog::addMessage(const QString& line, int flags)
{
    addMessage(0, group, line, flags);
}

BuildLogItem* BuildLog::addError(BuildLogItem* parent, const QString& line, int flags)
{
    // The kind is or-ed into the flags, so flags must not bring a kind of its own, or the two
    // would mix into another value. addWarning() and addNote() work the same way.
    BuildLogItem* row = addMessage(0, parent, line, flags | BookmarkError);
    if (row)
        row->setCompleted();
    return row;
}

BuildLogItem* BuildLog::addError(const QString& line, int flags)
{
    return addError(group, line, flags);
}

void BuildLog::addError(const QString& line)
{
    addError(group, line, 0);
}

BuildLogItem* BuildLog::addWarning(const QString& line, int flags)
{
    BuildLogItem* row = addMessage(0, group, line, flags | BookmarkWarning);
    if (row)
        row->setCompleted();
    return row;
}

BuildLogItem* BuildLog::addWarning(const QString& line)
{
    return addWarning(line, 0);
}

BuildLogItem* BuildLog::addNote(const QString& line, int flags)
{
    BuildLogItem* row = addMessage(0, group, line, flags | BookmarkNote);
    if (row)
        row->setCompleted();
    return row;
}

BuildLogItem* BuildLog::addNote(const QString& line)
{
    return addNote(line, 0);
}

BuildLogItem* BuildLog::addSuccess(const QString& line, int flags)
{
    // No kind is added, so the row counts as BookmarkNone unless flags says otherwise, and a
    // success look has to come from flags as well.
    BuildLogItem* row = addMessage(0, group, line, flags);
    if (row)
        row->setCompleted();
    return row;
}

BuildLogItem* BuildLog::addSuccess(const QString& line)
{
    return addSuccess(line, 0);
}

void BuildLog::addSuccess(const QString& line, int flags, const QDateTime& start, int steps)
{
    BuildLogItem* row = addMessage(0, group, line, flags);
    if (!row)
        return;
    row->setStartTime(start);
    // Total and done get the same number, so the row reads as finished at once: 12 steps show as
    // 12 of 12.
    row->setTotal(steps);
    row->setDone(steps);
    row->setCompleted();
}

BuildLogItem* BuildLog::processOutput(int builderIndex, DiagnosticParser* lineParser, BuildLogItem* parent,
                                      const QString& line, bool fromStandardError)
{
    // The raw line reaches the text view whatever the parser makes of it. A null result means that
    // no row was made: there was no parser, the line is ignored, or it is no diagnostic.
    addPlainOutput(builderIndex, line);
    if (!lineParser || lineParser->isIgnoredLine(line))
        return nullptr;
    Bookmark diagnostic;
    if (!lineParser->parseLine(line, diagnostic, fromStandardError))
        return nullptr;
    return addProcessedOutput(0, parent, diagnostic);
}

void BuildLog::processOutput(const QString& line, bool fromStandardError)
{
    processOutput(0, parser, group, line, fromStandardError);
}

BuildLogItem* BuildLog::addProcessedOutput(int, BuildLogItem* parent, const Bookmark& given)
{
    // Without follow, so a burst of diagnostics does not move the user's selection.
    BuildLogItem* row = createItem(parent, false);
    // An "Info:" line under a "Linking" row opens the rows above that parent, but not the parent
    // itself.
    if (parent && given.title.startsWith(QLatin1String("Info:")) && parent->text().startsWith(QLatin1String("Linking")))
        for (Q3ListViewItem* up = parent->parent(); up; up = up->parent())
            up->setOpen(true);
    // Wrapping first, so the text is measured once.
    row->setWordWrap(true);
    Bookmark diagnostic = given;
    diagnostic.category = QStringLiteral("Build Results");
    diagnostic.published = localTimeNow();
    row->setText(diagnostic.title);
    row->setBookmark(diagnostic);
    // Starts at the row itself, so the row's own counts include its kind as well as those of its
    // ancestors.
    for (Q3ListViewItem* up = row; up; up = up->parent())
        if (BuildLogItem* counted = dynamic_cast<BuildLogItem*>(up))
            counted->addKind(diagnostic.kind);
    // Only a diagnostic with a file, a line above 0 and a kind of at least 1 has a position worth
    // following through edits.
    if (!diagnostic.path.isEmpty() && diagnostic.kind >= 1 && diagnostic.line > 0)
        tracker->track(Path(diagnostic.path), diagnostic.line);
    // Rows of kind 0 get no entry, so the next and previous commands pass them by.
    if (diagnostic.kind > 0)
        addEntry(diagnostic, row);
    return row;
}

BuildLogItem* BuildLog::addResult(const Bookmark& result, int flags)
{
    // A start of -1 with length 0 stands for no marked part.
    return addResult(group, result, flags, -1, 0);
}

BuildLogItem* BuildLog::addResult(const Bookmark& result, int flags, int start, int length)
{
    return addResult(group, result, flags, start, length);
}

BuildLogItem* BuildLog::addResult(BuildLogItem* parent, const Bookmark& result, int flags, int start, int length)
{
    BuildLogItem* row = createItem(parent);
    row->setBookmark(result);
    QString title = result.title;
    // The path goes in front of the title, so the marked range has to move with it. With the path
    // "a/b.cpp", 7 characters long, a start of 3 becomes 3 + 7 + 1 = 11; a start of -1 stays -1.
    if (flags & BuildLogItem::NestedLook) {
        const QString pathText = Path(result.path).toString();
        title = pathText + QLatin1Char(':') + result.title;
        if (start >= 0)
            start += pathText.length() + 1;
    }
    row->setText(title);
    row->applyFlags(flags);
    const QColor colour(0, 102, 204);
    if (row->markedStart() != start || row->markedLength() != length || row->markedColour() != colour)
        row->setMarkedRange(start, length, colour);
    autoScroll(row);
    tracker->track(Path(result.path), result.line);
    for (Q3ListViewItem* up = row; up; up = up->parent())
        if (BuildLogItem* counted = dynamic_cast<BuildLogItem*>(up))
            counted->addKind(result.kind);
    addEntry(result, row);
    return row;
}

void BuildLog::addEntry(const Bookmark& bookmark, BuildLogItem* row)
{
    // The row pointer is not owned. clear() empties the entries in the same call that takes the
    // rows out, before the timer deletes them, so no entry outlives its row.
    entries.emplace_back(bookmark, row);
}

void BuildLog::terminated(BuildLogItem* row)
{
    if (row)
        row->setTerminated();
}

void BuildLog::setGradient(BuildLogItem* row, const RezovoLinearGradient& style)
{
    if (row)
        row->setGradient(style);
}

// Empties both pages and the entries at once but leaves the deletion of the tree's rows to a
// timer, so that clearing a large log does not block. An open hold stays open and still needs its
// releaseRows().
void BuildLog::clear()
{
    tracker->clear();
    // The pointers to rows are dropped before the rows go, so that neither the next message nor a
    // waiting scroll reaches a removed one.
    group = nullptr;
    pendingScroll = nullptr;
    scrollWhenShown = false;
    qDeleteAll(heldRows);
    heldRows.clear();
    heldSelected = nullptr;
    heldSelection = nullptr;
    heldScroll = false;
    retiredRows += list->takeAllItems();
    if (!retiredRows.isEmpty()) {
        if (!retireTimer) {
            retireTimer = new QTimer(this);
            retireTimer->setSingleShot(true);
            connect(retireTimer, &QTimer::timeout, this, &BuildLog::deleteRetiredRows);
        }
        if (!retireTimer->isActive())
            retireTimer->start(0);
    }
    text->clear();
    entries.clear();
    cursor = 0;
    currentEntryIndex = -1;
    // Sent last, so that receivers find the log already empty.
    emit cleared();
}

// Frees up to 256 rows a turn and restarts the timer for the rest, which lets the event loop run
// in between. A group of 1000 children makes 1001 rows and is gone after four turns, with 745, 489
// and 233 rows left after the first three.
void BuildLog::deleteRetiredRows()
{
    // Children leave their rows first, so that no single delete frees a
    // whole group.
    for (int freed = 0; freed < 256 && !retiredRows.isEmpty(); ++freed) {
        QTreeWidgetItem* row = retiredRows.takeLast();
        if (row->childCount())
            retiredRows += row->takeChildren();
        delete row;
    }
    if (!retiredRows.isEmpty())
        retireTimer->start(0);
}

void BuildLog::setPixmap(BuildLogItem* row, const QPixmap& image)
{
    if (!row)
        return;
    // Remembered apart from the shown icon, so that endGroup() does not replace it. A null image
    // forgets it but leaves the present icon until something else sets one.
    row->setCustomPixmap(image);
    if (!image.isNull())
        row->setPixmap(0, image);
}

void BuildLog::fileLinesChanged(const Path& path, int line, int delta)
{
    // The entries are not rewritten; mappedLine() applies the edits when a place is looked up.
    tracker->changed(path, line, delta);
}

// Reads the first top-level row, whose count takes in the rows below it because kinds are added up
// through the ancestors. An empty list gives 0.
int BuildLog::errorCount() const
{
    auto* first = dynamic_cast<BuildLogItem*>(list->firstChild());
    return first ? first->errorCount() : 0;
}

int BuildLog::warningCount() const
{
    auto* first = dynamic_cast<BuildLogItem*>(list->firstChild());
    return first ? first->warningCount() : 0;
}

int BuildLog::noteCount() const
{
    auto* first = dynamic_cast<BuildLogItem*>(list->firstChild());
    return first ? first->noteCount() : 0;
}

bool BuildLog::firstEntry(Bookmark& bookmark)
{
    // This cursor serves the firstEntry() and nextEntry() walk alone and is separate from
    // currentEntryIndex, so reading the entries does not disturb the user's place. On false the
    // bookmark is left untouched.
    cursor = 0;
    if (entries.empty())
        return false;
    bookmark = entries.front().first;
    cursor = 1;
    return true;
}

bool BuildLog::nextEntry(Bookmark& bookmark)
{
    if (cursor >= int(entries.size()))
        return false;
    bookmark = entries[size_t(cursor)].first;
    ++cursor;
    return true;
}

void BuildLog::setItemTotal(BuildLogItem* row, int total)
{
    if (row)
        row->changeTotal(total);
}

void BuildLog::resetItemProgress(BuildLogItem* row, int total)
{
    if (row)
        row->setTotal(total);
}

void BuildLog::setItemDone(BuildLogItem* row, int done)
{
    if (row)
        row->setDone(done);
}

void BuildLog::stepItem(BuildLogItem* row)
{
    if (row)
        row->step();
}

int BuildLog::groupTotal() const
{
    return group ? group->total() : 0;
}

void BuildLog::setGroupTotal(int total)
{
    setItemTotal(group, total);
}

int BuildLog::groupDone() const
{
    return group ? group->done() : 0;
}

void BuildLog::setGroupDone(int done)
{
    setItemDone(group, done);
}

void BuildLog::showTop()
{
    if (Q3ListViewItem* first = list->firstChild()) {
        list->ensureItemVisible(first);
        buildLogSelect(list, first, true);
    }
    text->setContentsPos(0, 0);
}

void BuildLog::showView(int page)
{
    view = page;
    // Any number but 1 shows the tree, while view keeps the number as given.
    setCurrentIndex(page == 1 ? 1 : 0);
}

bool BuildLog::cyclesBySeverity() const
{
    const QString mode = toolkitSetting(QStringLiteral("Text Editor/Diagnostic Cycle Mode"));
    // An unset mode counts as by severity. The setting is read on each call, so a change applies
    // to the next step.
    return mode.isEmpty() || mode == QLatin1String("By Severity") || mode == QLatin1String("0");
}

// Makes entry i the current one, selects its row and sends its place out. An i outside the
// entries, such as -1 at the end of a walk, is still stored and sends an empty bookmark.
void BuildLog::locateEntry(int i)
{
    currentEntryIndex = i;
    Bookmark copy;
    if (i >= 0 && i < int(entries.size())) {
        copy = entries[size_t(i)].first;
        BuildLogItem* row = entries[size_t(i)].second;
        buildLogSelect(list, row, true);
        list->setCurrentItem(row);
        list->ensureItemVisible(row);
    }
    const int mapped = copy.line > 0 ? tracker->mappedLine(Path(copy.path), copy.line) : -1;
    if (mapped > 0) {
        copy.line = mapped;
    } else {
        copy.line = 0;
        copy.column = -1;
        copy.length = -1;
    }
    emit locateBookmark(copy);
}

bool BuildLog::entryShown(int i) const
{
    // The index must be valid. An entry without a row counts as shown.
    const BuildLogItem* row = entries[size_t(i)].second;
    return !row || row->isVisible();
}

// Looks for the given kind from the given index on, then for each lower kind from the start, and
// gives -1 after kind 0. For entries of kinds 2, 3, 2, kind 3 from 0 finds index 1; kind 3 from 2
// finds none and falls to kind 2, giving index 0. Untitled and hidden entries are skipped.
int BuildLog::findNextEntry(int kind, int from) const
{
    for (;;) {
        for (int i = std::max(0, from); i < int(entries.size()); ++i)
            if (entries[size_t(i)].first.kind == kind && !entries[size_t(i)].first.title.isEmpty() && entryShown(i))
                return i;
        if (kind <= 0)
            return -1;
        kind = kind > BookmarkFatal ? int(BookmarkFatal) : kind - 1;
        from = 0;
    }
}

// Runs backwards through the entries, yet still from higher kinds to lower: when a kind is used
// up, the next lower one is searched from the last entry.
int BuildLog::findPreviousEntry(int kind, int from) const
{
    const int count = int(entries.size());
    for (;;) {
        for (int i = from; i >= 0 && i < count; --i)
            if (entries[size_t(i)].first.kind == kind && !entries[size_t(i)].first.title.isEmpty() && entryShown(i))
                return i;
        if (kind <= 0)
            return -1;
        kind = kind > BookmarkFatal ? int(BookmarkFatal) : kind - 1;
        from = count - 1;
    }
}

void BuildLog::locateNext()
{
    int n = currentEntryIndex;
    if (entries.empty()) {
        locateEntry(n);
    } else if (!cyclesBySeverity()) {
        // Steps at least once and then past hidden entries: from 4, with 5 hidden, it stops at 6.
        do
            ++n;
        while (n < int(entries.size()) && !entryShown(n));
        if (n >= int(entries.size()))
            n = -1;
        locateEntry(n);
    } else {
        // Goes on with the kind of the current entry. With no current entry it begins at the
        // gravest kind, from index 0.
        const int kind = currentEntryIndex >= 0 && currentEntryIndex < int(entries.size())
                             ? entries[size_t(currentEntryIndex)].first.kind
                             : BookmarkFatal;
        n = findNextEntry(kind, currentEntryIndex + 1);
        locateEntry(n);
    }
    // Here -1 has become the current index, so the next call starts again from the beginning.
    if (n < 0) {
        emit note(isMainLog() ? QStringLiteral("No more errors") : QStringLiteral("No more tags"));
        if (Q3ListViewItem* selected = list->selectedItem())
            list->setSelected(selected, false);
    }
}

void BuildLog::locatePrevious()
{
    const int count = int(entries.size());
    Q3ListViewItem* selected = list->selectedItem();
    // Starts from the selected row, whose rtti() is used as an entry index, and not from
    // currentEntryIndex.
    int n = selected ? selected->rtti() : count - 1;
    if (entries.empty()) {
        locateEntry(n);
    } else if (!cyclesBySeverity()) {
        n = n >= 0 ? n - 1 : count - 1;
        while (n >= 0 && !entryShown(n))
            --n;
        locateEntry(n);
    } else {
        int kind = BookmarkFatal;
        int start = n + 1;
        if (currentEntryIndex >= 0 && currentEntryIndex < count) {
            kind = entries[size_t(currentEntryIndex)].first.kind;
            start = n - 1;
        }
        n = findPreviousEntry(kind, start);
        locateEntry(n);
    }
    if (n < 0) {
        emit note(isMainLog() ? QStringLiteral("No previous errors") : QStringLiteral("No previous tags"));
        if (Q3ListViewItem* row = list->selectedItem())
            list->setSelected(row, false);
    }
}

void BuildLog::activateItem(Q3ListViewItem* item)
{
    BuildLogItem* row = dynamic_cast<BuildLogItem*>(item);
    if (!row || row->bookmarkRef().path.isEmpty())
        return;
    // Moves the current entry to this row, so that next goes on from the place the user opened. A
    // row without an entry leaves it unchanged.
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].second == row) {
            currentEntryIndex = int(i);
            break;
        }
    Bookmark copy = row->bookmark();
    if (copy.line > 0) {
        const int mapped = tracker->mappedLine(Path(copy.path), copy.line);
        // Softer than locateEntry(): the position is dropped only for -1 on a row of kind above 0.
        // In the other cases without a mapped line, the recorded one is kept.
        if (mapped > 0) {
            copy.line = mapped;
        } else if (mapped == -1 && copy.kind > 0) {
            copy.line = 0;
            copy.column = -1;
            copy.length = -1;
        }
    }
    emit locateBookmark(copy);
}

void BuildLog::copy()
{
    if (Q3ListViewItem* row = list->selectedItem())
        QApplication::clipboard()->setText(row->text(0));
}

void BuildLog::copyAll()
{
    QStringList lines;
    buildLogCopyRows(list->firstChild(), 0, lines);
    QApplication::clipboard()->setText(lines.join(QLatin1Char('\n')));
}

QList<Q3Action*> BuildLog::viewActions()
{
    // Looked up each time: the registry's actions go with the window that
    // made them, and a later window makes new ones.
    QList<Q3Action*> actions;
    if (Actions* registry = Actions::instance()) {
        // The order matters: the context menu picks these by index as 0, 2, 1. An action that is
        // not found may leave a null in the list, which the menu tests for.
        for (const char* name : {"BuildShowCommandLinesOn", "BuildShowRawErrorOutput", "BuildShowBuildInformation"})
            actions.append(registry->findAction(QLatin1String(name)));
    }
    return actions;
}

bool BuildLog::marginTipText(const Path& path, int line, QString& tip) const
{
    tip.clear();
    for (const auto& entry : entries) {
        const Bookmark& bookmark = entry.first;
        if (!(Path(bookmark.path) == path))
            continue;
        const int current = bookmark.line >= 0 ? tracker->mappedLine(path, bookmark.line) : bookmark.line;
        if (current != line)
            continue;
        if (!tip.isEmpty())
            tip += QLatin1Char('\n');
        tip += bookmark.title;
    }
    return !tip.isEmpty();
}

void BuildLog::taskDoubleClicked(Q3ListViewItem* item)
{
    activateItem(item);
}

void BuildLog::taskMouseButtonPressed(int button, Q3ListViewItem* item, const QPoint& point, int column)
{
    if (button != Qt::LeftButton || column != 0)
        return;
    BuildLogItem* row = dynamic_cast<BuildLogItem*>(item);
    // The list draws no expanders for top-level rows, so a left click within 30 pixels of the
    // pane's left edge opens or closes a group: x = 12 does, x = 30 does not.
    if (!row || row->parent() || !row->hasRows())
        return;
    if (mapFromGlobal(point).x() < 30)
        row->setOpen(!row->isOpen());
}

void BuildLog::taskContextMenuRequested(Q3ListViewItem* item, const QPoint& point, int)
{
    RezovoPopupMenu menu(this);
    if (item)
        menu.insertItem(*copyIcon(), QStringLiteral("&Copy Line"), this, SLOT(copy()));
    menu.insertItem(QStringLiteral("Copy &All"), this, SLOT(copyAll()));
    const int clearId = menu.insertItem(QStringLiteral("Clea&r"), this, SLOT(clear()));
    MainWindowInterface* window = mainWindowInterface();
    if (window && window->environmentState() == 1)
        menu.setItemEnabled(clearId, false);
    // Locating needs the clicked item, so this entry has an id in place of a slot and is carried
    // out after the menu closes.
    const int locateId = 1;
    BuildLogItem* row = dynamic_cast<BuildLogItem*>(item);
    if (row && !row->bookmarkRef().path.isEmpty()) {
        const Bookmark& bookmark = row->bookmarkRef();
        QString label = QStringLiteral("&Locate \"") + QFileInfo(bookmark.path).fileName() + QLatin1Char('"');
        if (bookmark.line >= 1)
            label += QStringLiteral(", line ") + QString::number(bookmark.line);
        menu.insertSeparator();
        menu.insertItem(label, locateId);
    }
    if (isMainLog()) {
        const QList<Q3Action*> actions = viewActions();
        menu.insertSeparator();
        for (int i : {0, 2, 1})
            if (i < actions.size() && actions[i])
                actions[i]->addTo(&menu);
    }
    const int chosen = execPopupMenu(&menu, point, -1);
    // The id is tested before the row is touched, because Clear, chosen from the same menu, takes
    // the rows out of the list.
    if (chosen == locateId && row && !row->bookmarkRef().path.isEmpty())
        activateItem(item);
}

void BuildLog::resizeEvent(QResizeEvent* event)
{
    QStackedWidget::resizeEvent(event);
    // A new width or height can push the current row out of sight, so it is brought back.
    if (Q3ListViewItem* current = list->currentItem())
        list->ensureItemVisible(current);
}
