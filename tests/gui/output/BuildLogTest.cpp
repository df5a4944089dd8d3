// The build log: its rows' counting, timing and texts, the log's groups,
// entries and navigation, the text page, and the banners by pixel probes.

#include "GuiTestSupport.h"
#include "TextRecorder.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/core/ToolkitHooks.h"
#include "gui/output/BuildLog.h"
#include "gui/output/BuildLogItem.h"
#include "gui/output/FileLineTracker.h"
#include "gui/output/OutputWindow.h"
#include "gui/style/RezovoLinearGradient.h"
#include "images/Pixmaps.h"
#include "project/builder/StandardDiagnosticParser.h"
#include "tests/gui/style/SchemePalettes.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Lines starting "noise" are dropped; "kind N: text" is a diagnostic of kind
// N in "/src/a.c" at line N + 10.
class BuildLogScriptedParser : public DiagnosticParser {
public:
    // An ignored line still reaches the text page; it only gets no row in the list.
    bool isIgnoredLine(const QString& line) override { return line.startsWith(QLatin1String("noise")); }
    bool parseLine(const QString& line, Bookmark& item, bool) override
    {
        if (!line.startsWith(QLatin1String("kind ")))
            return false;
        item.kind = line.mid(5, 1).toInt();
        item.title = line.mid(8);
        item.path = QStringLiteral("/src/a.c");
        item.line = item.kind + 10;
        item.column = 4;
        return true;
    }
};

// Makes a given log the main log while the object lives, which changes the log's end-of-list note
// and its context menu. It does not own the log, so the log must outlive it or at least not be
// asked for afterwards.
class BuildLogMainWindow : public MainWindowInterface {
public:
    explicit BuildLogMainWindow(BuildLogInterface* log) : mainLog(log) { setMainWindowInterface(this); }
    ~BuildLogMainWindow() override { setMainWindowInterface(nullptr); }
    BuildLogInterface* mainBuildLog() override { return mainLog; }
    BuildLogInterface* mainLog;
};

// Column 7 and length 3 are fixed, so a test can tell a position that was kept from one that was
// reset to -1.
Bookmark buildLogDiagnostic(const QString& path, int line, int kind, const QString& title)
{
    Bookmark b;
    b.path = path;
    b.line = line;
    b.column = 7;
    b.length = 3;
    b.kind = kind;
    b.title = title;
    return b;
}

// Every row, walked as the view's users walk it, with what it shows and
// keeps, then the counts and the text page.
std::string buildLogDump(BuildLog* l)
{
    // The result describes a log completely enough to compare two that were filled in different
    // ways. It expects BuildLogItem rows only, since the cast below is used without a check.
    QStringList lines;
    Q3ListView* list = l->listView();
    std::function<void(Q3ListViewItem*, int)> walk = [&](Q3ListViewItem* row, int depth) {
        for (; row; row = row->nextSibling()) {
            auto* item = dynamic_cast<BuildLogItem*>(row);
            // The icon is written as its cache key, or 0 for none, so two logs agree only when
            // their rows show the same shared pixmap and not merely a similar one.
            lines << QStringLiteral("%1%2 [%3] open=%4 entry=%5 icon=%6 flags=%7 done=%8 summary=%9 %10")
                         .arg(QString(depth * 2, QLatin1Char(' ')), item->text(), item->text(1))
                         .arg(int(item->isOpen()))
                         .arg(item->rtti())
                         .arg(item->pixmap(0) ? item->pixmap(0)->cacheKey() : 0)
                         .arg(item->flags())
                         .arg(int(item->isCompleted()))
                         .arg(item->summary(), list->isSelected(item) ? QStringLiteral("selected") : QString());
            // Asking for the first child also makes rows that a closed row has put off, so rows
            // from addClosedGroup appear in the dump as well. Siblings are handled by the loop and
            // only nesting recurses.
            walk(row->firstChild(), depth + 1);
        }
    };
    walk(list->firstChild(), 0);
    lines << QStringLiteral("entries %1 errors %2 warnings %3")
                 .arg(l->entryCount())
                 .arg(l->errorCount())
                 .arg(l->warningCount());
    for (int i = 0; i < l->textView()->lineCount(); ++i)
        lines << l->textView()->plainLineText(i);
    return lines.join(QLatin1Char('\n')).toStdString();
}

class BuildLogFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The log has no parent widget and belongs to the pointer, so a test may destroy it early
        // with reset().
        log = std::make_unique<BuildLog>(nullptr, "test-build-log");
        log->resize(600, 400);
        // The cycle mode is a toolkit-wide setting that some tests change. Setting it for each
        // test keeps the results independent of the order in which they run.
        setToolkitSetting(QStringLiteral("Text Editor/Diagnostic Cycle Mode"), QStringLiteral("By Severity"));
    }

    QStringList textLines() const
    {
        QStringList lines;
        for (int i = 0; i < log->textView()->lineCount(); ++i)
            lines.append(log->textView()->plainLineText(i));
        // Only empty lines at the end are dropped, so an empty line between two texts still shows
        // up in a comparison.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    // The entry indexes that successive locateNext calls reach (-1: none).
    QList<int> walkNext(int steps)
    {
        // Records where each step lands, the step past the end included, so a walk over two
        // entries can read 0, 1, -1, 0.
        QList<int> visited;
        for (int i = 0; i < steps; ++i) {
            log->locateNext();
            visited.append(log->currentEntry());
        }
        return visited;
    }

    std::unique_ptr<BuildLog> log;
};

TEST(BuildLogItemText, DurationsAndRates)
{
    // The times are cut, not rounded: 3456 ms gives "3.4s" and 9999 ms "9.9s". From ten seconds on
    // the tenth goes, from a minute on the form is m:ss, and 4500000 ms stays at 75 minutes since
    // there is no hour part.
    const struct {
        qint64 ms;
        const char* text;
    } cases[] = {{0, "0.0s"},    {3456, "3.4s"},   {9999, "9.9s"},    {10000, "10s"},
                 {59999, "59s"}, {60000, "1:00s"}, {125000, "2:05s"}, {4500000, "75:00s"}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildLogItem::formatDuration(c.ms).toStdString(), c.text) << c.ms;

    // A row that completes within the millisecond it started in: 1 ms.
    RezovoListView lv;
    bool checked = false;
    // The clock cannot be set, so the test tries until a row happens to start and end within one
    // millisecond. The limit of 200 keeps it from running on for ever on a slow machine.
    for (int attempt = 0; attempt < 200 && !checked; ++attempt) {
        auto* row = new BuildLogItem(&lv, nullptr);
        row->applyFlags(BuildLogItem::Timed | BuildLogItem::CountsFiles);
        row->setTotal(10);
        const QDateTime started = row->startTime();
        row->setCompleted();
        // The clock is read after the row has completed. If it still shows the start time, the
        // completion must lie in that same millisecond; otherwise this attempt proves nothing and
        // is dropped.
        if (QDateTime::currentDateTime() != started)
            continue;
        EXPECT_EQ(row->timeText().toStdString(), "0.0s");
        // 10 files in 1 ms are 10 * 1000 / 1 = 10000 per second. Without the minimum of 1 ms the
        // division would be by zero. setDone() was not called, so the count comes from the total.
        EXPECT_EQ(row->rateText().toStdString(), "10000 files/s");
        checked = true;
    }
    // Makes the test fail if no attempt hit the same millisecond, instead of passing without
    // having checked the texts.
    EXPECT_TRUE(checked);

    // done = total on a running row: no time left.
    auto* running = new BuildLogItem(&lv, nullptr);
    running->applyFlags(BuildLogItem::Timed | BuildLogItem::CountsBytes);
    running->setTotal(3);
    running->setDone(3);
    EXPECT_EQ(running->timeText().toStdString(), "0.0s");
    // A step beyond the total is not counted: done stays at 3 of 3, so the remaining time cannot
    // turn negative.
    running->step();
    EXPECT_EQ(running->done(), 3);

    // An untimed row keeps empty texts.
    auto* plain = new BuildLogItem(&lv, nullptr);
    // Total and done are set, yet without the Timed flag neither a time nor a rate is made from
    // them.
    plain->setTotal(5);
    plain->setDone(2);
    plain->setCompleted();
    EXPECT_TRUE(plain->timeText().isEmpty());
    EXPECT_TRUE(plain->rateText().isEmpty());
}

TEST(BuildLogItemText, EndingsDoNotUndoEachOther)
{
    RezovoListView lv;
    auto* completed = new BuildLogItem(&lv, nullptr);
    // The result tells whether the row had already ended, not whether the call worked: false the
    // first time and true when repeated below.
    EXPECT_FALSE(completed->setCompleted());
    // The first ending wins: terminating a completed row changes neither its state nor its status
    // text.
    completed->setTerminated();
    EXPECT_FALSE(completed->isTerminated());
    EXPECT_EQ(completed->status().toStdString(), "Completed");
    EXPECT_TRUE(completed->setCompleted());

    auto* terminated = new BuildLogItem(&lv, nullptr);
    terminated->setTerminated();
    EXPECT_TRUE(terminated->isTerminated());
    // The same holds the other way round. The call reports that the row had ended and leaves
    // "Terminated" in place.
    EXPECT_TRUE(terminated->setCompleted());
    EXPECT_EQ(terminated->status().toStdString(), "Terminated");
}

TEST(BuildLogItemText, BadgesCountOnlyGroupsWithChildren)
{
    RezovoListView lv;
    auto* group = new BuildLogItem(&lv, nullptr);
    // The kinds are counted at once, but the badges stay empty while the group has no child row.
    group->addKind(BookmarkError);
    group->addKind(BookmarkWarning);
    EXPECT_TRUE(group->badgeText(0, 0).isEmpty());
    // A summary is shown without any child, so only the counted badges depend on children.
    group->setSummary(QStringLiteral("done"));
    EXPECT_EQ(group->badgeText(0, 0).toStdString(), "done");
    group->setSummary(QString());
    // The new row attaches itself to the group by its constructor, and from here on the counts
    // gathered earlier become visible too.
    new BuildLogItem(group, nullptr);
    group->addKind(BookmarkFatal);
    group->addKind(BookmarkNote);
    // A fatal entry is counted among the errors: one error and one fatal make "2 Errors", while
    // fatalCount() tells the fatal one apart. A count of one uses the singular.
    EXPECT_EQ(group->badgeText(0, 0).toStdString(), "2 Errors");
    EXPECT_EQ(group->badgeText(0, 1).toStdString(), "1 Warning");
    EXPECT_EQ(group->badgeText(0, 2).toStdString(), "1 Note");
    // The first argument is the column: the badges belong to column 0, and column 1 has none.
    EXPECT_TRUE(group->badgeText(1, 0).isEmpty());
    EXPECT_EQ(group->fatalCount(), 1);
    // Unknown kinds are stored but counted nowhere.
    group->addKind(9);
    EXPECT_EQ(group->kind(), 9);
    // Two errors (the fatal one included), one warning, one note and no find make 4. The unknown
    // kind 9 changed kind() but none of the counters.
    EXPECT_EQ(group->errorCount() + group->warningCount() + group->noteCount() + group->findCount(), 4);
}

TEST_F(BuildLogFixture, CustomPixmapSurvivesCounting)
{
    BuildLogItem* group = log->beginGroup(QStringLiteral("Tool"), 0, -1);
    BuildLogItem* row = log->addMessage(0, group, QStringLiteral("step"), 0);
    QPixmap custom(8, 8);
    custom.fill(Qt::magenta);
    // Set before the kinds are added, because counting an error or a warning would otherwise
    // choose a new icon for the row.
    log->setPixmap(row, custom);
    row->addKind(BookmarkError);
    row->addKind(BookmarkWarning);
    ASSERT_NE(row->pixmap(0), nullptr);
    // Compares pixels rather than cache keys, so the check holds whether the row shares the pixmap
    // or keeps a copy.
    EXPECT_EQ(row->pixmap(0)->toImage(), custom.toImage());
    // Without a custom pixmap the counters choose the icon.
    BuildLogItem* other = log->addMessage(0, group, QStringLiteral("other"), 0);
    other->addKind(BookmarkWarning);
    EXPECT_EQ(other->pixmap(0)->toImage(), warningIcon()->toImage());
}

// Four lines take four paths: an ignored one, a diagnostic of kind 0, a real diagnostic and a line
// the parser does not know. They differ in whether a row and an entry are made, but not in whether
// the text is kept.
TEST_F(BuildLogFixture, IgnoredAndKindZeroLines)
{
    log->setDiagnosticParser(new BuildLogScriptedParser);
    log->beginGroup(QStringLiteral("Build"), 0);
    log->processOutput(QStringLiteral("noise: compiling"), false);
    log->processOutput(QStringLiteral("kind 0: remark"), true);
    log->processOutput(QStringLiteral("kind 4: broken"), true);
    log->processOutput(QStringLiteral("plain text"), false);
    // The text page holds each line in the order it came, whatever the parser made of it, and the
    // group's title stands first.
    EXPECT_EQ(textLines(),
              (QStringList{"Build", "noise: compiling", "kind 0: remark", "kind 4: broken", "plain text"}));
    BuildLogItem* group = log->groupItem();
    ASSERT_NE(group, nullptr);
    // Only the two lines that parsed became rows; the ignored one and the plain one did not.
    EXPECT_EQ(group->childCount(), 2);
    // The kind 0 line has a row but no entry, so "broken" is entry 0 although it is the group's
    // second row.
    ASSERT_EQ(log->entryCount(), 1);
    EXPECT_EQ(log->entry(0).title.toStdString(), "broken");
    EXPECT_EQ(log->entry(0).category.toStdString(), "Build Results");
    EXPECT_EQ(log->errorCount(), 1);
    // Rows know their entry: a diagnostic row's rtti is its entry index.
    EXPECT_EQ(log->entryItem(0)->rtti(), 0);
    // Without a parser a line reaches the text page only.
    EXPECT_EQ(log->processOutput(2, nullptr, group, QStringLiteral("kind 4: x"), true), nullptr);
    // The leading number 2 appears as the prefix "2> " on the text page, whereas the lines sent
    // without a number have none.
    EXPECT_EQ(textLines().last().toStdString(), "2> kind 4: x");
}

TEST_F(BuildLogFixture, MessagesCountIntoAncestors)
{
    // The two groups nest because beginGroup without a parent opens the new one inside the group
    // that is current.
    BuildLogItem* top = log->beginGroup(QStringLiteral("Solution"), 0, -1);
    BuildLogItem* project = log->beginGroup(QStringLiteral("Project"), 0, -1);
    log->addWarning(QStringLiteral("careful"));
    log->addError(QStringLiteral("broken"), 0);
    // With NotCounted the row keeps the error kind and still gets an entry, but neither the
    // project nor the solution counts it. That is why errorCount() is 1 and not 2 below.
    log->addMessage(0, project, QStringLiteral("quiet error"), BookmarkError | BuildLogItem::NotCounted);
    log->addNote(QStringLiteral("fyi"));
    // "%1" in the summary is replaced by the number of direct children: warning, error, quiet
    // error and note make "4 steps".
    log->endGroup(QStringLiteral("Done"), QStringLiteral("%1 steps"));
    EXPECT_EQ(project->warningCount(), 1);
    EXPECT_EQ(project->errorCount(), 1);
    // A count goes to the row's whole line of ancestors, so the outer group shows the error
    // although it was added to the inner one.
    EXPECT_EQ(top->errorCount(), 1);
    EXPECT_EQ(top->noteCount(), 1);
    EXPECT_EQ(project->summary().toStdString(), "4 steps");
    EXPECT_EQ(project->status().toStdString(), "Done");
    // With an error and a warning counted, the error icon wins.
    EXPECT_EQ(project->pixmap(0)->toImage(), errorIcon()->toImage());
    EXPECT_EQ(log->groupItem(), top);
    log->endGroup();
    EXPECT_EQ(log->groupItem(), nullptr);
    // Ending a group when none is open does nothing, so a surplus call is harmless.
    log->endGroup();
    EXPECT_EQ(log->groupItem(), nullptr);
    // Every message row has an entry, kind 0 included.
    EXPECT_EQ(log->entryCount(), 4);

    // "Idle" adds nothing.
    const int rows = project->childCount();
    // Returns the parent instead of null, so a caller still gets a row it can work with although
    // no child was added.
    EXPECT_EQ(log->addMessage(0, project, QStringLiteral("Idle"), 0), project);
    EXPECT_EQ(project->childCount(), rows);
}

TEST_F(BuildLogFixture, SummaryCountsDirectChildren)
{
    BuildLogItem* group = log->beginGroup(QStringLiteral("Files"), 0, -1);
    for (int i = 0; i < 12; ++i)
        log->addMessage(0, group, QStringLiteral("file %1").arg(i), 0);
    // The first argument is the status, left empty here; the second becomes the summary, with 12
    // put in for "%1".
    log->endGroup(QString(), QStringLiteral("%1 files"));
    EXPECT_EQ(group->summary().toStdString(), "12 files");
    // The summary takes the first badge. The messages have kind 0, so there are no counts that
    // could be shown instead.
    EXPECT_EQ(group->badgeText(0, 0).toStdString(), "12 files");
}

TEST_F(BuildLogFixture, NavigationAfterClearAndInListOrder)
{
    QSignalSpy notes(log.get(), &BuildLog::note);
    {
        // The note's wording depends on whether this log is the main log: "No more errors" while
        // the window exists, "No more tags" once the block has ended.
        BuildLogMainWindow window(log.get());
        log->clear();
        log->locateNext();
        ASSERT_EQ(notes.count(), 1);
        // Taking the note out empties the spy, so the next one is again the first.
        EXPECT_EQ(notes.takeFirst().at(0).toString().toStdString(), "No more errors");
        EXPECT_EQ(log->listView()->selectedItem(), nullptr);
    }
    log->locateNext();
    EXPECT_EQ(notes.takeFirst().at(0).toString().toStdString(), "No more tags");

    setToolkitSetting(QStringLiteral("Text Editor/Diagnostic Cycle Mode"), QStringLiteral("In List Order"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/a.c"), 3, BookmarkWarning, "w"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/a.c"), 4, BookmarkError, "e"));
    // In list order severity plays no part: the warning at 0 comes before the error at 1. The
    // third step runs off the end and gives -1, and the fourth starts again at 0.
    EXPECT_EQ(walkNext(4), (QList<int>{0, 1, -1, 0}));
    // Four steps gave one note, from the step past the end; successful steps are silent.
    EXPECT_EQ(notes.count(), 1);
    EXPECT_EQ(log->listView()->selectedItem(), log->entryItem(0));
}

// Rows that count their own deletion.
struct CountedRow : Q3ListViewItem {
    // The counter belongs to the test and must outlive the row, because the destructor writes to
    // it.
    CountedRow(Q3ListView* list, int* counter) : Q3ListViewItem(list, QStringLiteral("top")), freed(counter) {}
    CountedRow(Q3ListViewItem* parent, int* counter) : Q3ListViewItem(parent, QStringLiteral("child")), freed(counter)
    {
    }
    ~CountedRow() override { ++*freed; }
    int* freed;
};

// A clear empties the list at once and frees its rows over the next turns
// of the event loop, a group's children apart from it; rows still waiting
// go with the log.
TEST_F(BuildLogFixture, ClearEmptiesAtOnceAndFreesTheRowsAfterwards)
{
    int freed = 0;
    const auto fill = [&] {
        // One group with 3000 children and 10 more top-level rows make 3001 + 10 = 3011 rows, the
        // number the checks below wait for.
        auto* group = new CountedRow(log->listView(), &freed);
        for (int i = 0; i < 3000; ++i)
            new CountedRow(group, &freed);
        for (int i = 0; i < 10; ++i)
            new CountedRow(log->listView(), &freed);
        // The current and selected row lies inside the group, so the clear has to let go of both
        // before that row is freed.
        log->listView()->setCurrentItem(group->firstChild());
        log->listView()->setSelected(group->firstChild(), true);
    };
    fill();
    log->clear();
    EXPECT_EQ(log->listView()->childCount(), 0);
    EXPECT_EQ(log->listView()->currentItem(), nullptr);
    EXPECT_EQ(log->listView()->selectedItem(), nullptr);
    // Fewer than 3011 freed shows that clear() itself does not delete everything; with a large log
    // that would hold up the interface.
    EXPECT_LT(freed, 3011);
    // New rows may be added while old ones still wait to be freed, and they must not be swept away
    // with them.
    log->addMessage(0, nullptr, QStringLiteral("after the clear"), 0);
    EXPECT_EQ(log->listView()->childCount(), 1);
    // Bounded at 100 turns, so rows that are not freed lead to a failed check and not to a test
    // that hangs.
    for (int turn = 0; turn < 100 && freed < 3011; ++turn)
        QCoreApplication::processEvents();
    EXPECT_EQ(freed, 3011);

    freed = 0;
    fill();
    log->clear();
    // The log is destroyed before the event loop has run again, so its destructor has to free the
    // waiting rows. This has to happen here: the fixture would destroy the log only after the
    // local counter is gone.
    log.reset();
    EXPECT_EQ(freed, 3011);
}

// A row keeps its message itself: the tree's model, its search and the Qt3
// column form all read it, and a change reaches the view.
TEST_F(BuildLogFixture, RowTextReachesTheTreeModel)
{
    log->show();
    BuildLogItem* row = log->beginGroup(QStringLiteral("Build"), 0, -1);
    // Set before the spy exists, so this change is not among those counted below.
    row->setText(1, QStringLiteral("second column"));
    QAbstractItemModel* model = log->listView()->model();
    const QModelIndex index = model->index(0, 0);
    EXPECT_EQ(model->data(index, Qt::DisplayRole).toString().toStdString(), "Build");
    EXPECT_EQ(row->text(1).toStdString(), "second column");
    EXPECT_EQ(log->listView()->findItems(QStringLiteral("Build"), Qt::MatchExactly).size(), 1);

    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);
    row->setText(QStringLiteral("Rebuild"));
    // One change of text gives exactly one signal. A second would make the view update twice, and
    // none would leave the old text on screen.
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0).at(0).toModelIndex(), index);
    // The Qt3 form of column 0 is the message.
    row->setText(0, QStringLiteral("Clean"));
    EXPECT_EQ(row->text().toStdString(), "Clean");
    EXPECT_EQ(row->text(0).toStdString(), "Clean");
    EXPECT_EQ(model->data(index, Qt::DisplayRole).toString().toStdString(), "Clean");
    // The form with a column number went the same way and added a single signal; it leaves the
    // text of column 1 alone.
    EXPECT_EQ(changed.size(), 2);
    EXPECT_EQ(row->text(1).toStdString(), "second column");
}

TEST_F(BuildLogFixture, SeverityOrderVisitsFatalFirst)
{
    // The entries are numbered by position: 0 warning, 1 error, 2 fatal, 3 error, 4 note. Adding
    // the kind to 10 below only sets the line.
    const int kinds[] = {BookmarkWarning, BookmarkError, BookmarkFatal, BookmarkError, BookmarkNote};
    for (int kind : kinds)
        log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/b.c"), 10 + kind, kind, "d"));
    // An entry without a title is never visited.
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/b.c"), 30, BookmarkFatal, QString()));
    // The fatal entry comes first (2), then the errors in list order (1, 3), the warning (0) and
    // the note (4). The untitled fatal entry 5 is skipped, and the sixth step finds nothing.
    EXPECT_EQ(walkNext(6), (QList<int>{2, 1, 3, 0, 4, -1}));

    // Backwards without a current entry: fatal is searched from past the
    // end (nothing), then errors from the last entry down.
    QList<int> back;
    for (int i = 0; i < 3; ++i) {
        log->locatePrevious();
        back.append(log->currentEntry());
    }
    // Within one severity the direction is reversed, so 3 comes before 1, but the severities still
    // go from grave to mild, so the warning 0 follows the errors.
    EXPECT_EQ(back, (QList<int>{3, 1, 0}));
}

TEST_F(BuildLogFixture, SeverityOrderFromAnUnknownKindIsBounded)
{
    // Parsers may hand over any kind: stepping down from it must neither
    // recurse nor walk every kind below it.
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/c.c"), 2, 2000000000, "odd"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/c.c"), 3, BookmarkError, "e"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(QStringLiteral("/s/c.c"), 4, -7, "negative"));
    // The huge kind gets an entry and the negative one does not, so two of the three diagnostics
    // can be visited.
    EXPECT_EQ(log->entryCount(), 2);
    // A double click on a row makes its entry the current one. This puts the search at the odd
    // kind without having to walk there.
    emit log->listView()->doubleClicked(log->entryItem(0));
    EXPECT_EQ(log->currentEntry(), 0);
    // From kind 2000000000 the next step goes straight to the error at 1, and the one after that
    // ends the walk.
    EXPECT_EQ(walkNext(2), (QList<int>{1, -1}));
    log->listView()->setCurrentItem(log->entryItem(0));
    emit log->listView()->doubleClicked(log->entryItem(0));
    // Stepping back from entry 0 finds nothing more of its own kind and moves to the next lower
    // severity that exists, the error at 1.
    log->locatePrevious();
    EXPECT_EQ(log->currentEntry(), 1);
}

TEST_F(BuildLogFixture, LocatedLinesFollowEdits)
{
    QList<Bookmark> located;
    // Keeps a copy of each bookmark as it was sent, so that later edits to the log do not change
    // what is compared.
    QObject::connect(log.get(), &BuildLog::locateBookmark, [&](const Bookmark& b) { located.append(b); });
    setToolkitSetting(QStringLiteral("Text Editor/Diagnostic Cycle Mode"), QStringLiteral("In List Order"));
    const QString path = QStringLiteral("/src/moved.c");
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(path, 5, BookmarkError, "deleted"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(path, 20, BookmarkError, "moved"));
    log->addProcessedOutput(0, nullptr, buildLogDiagnostic(path, -1, BookmarkWarning, "no line"));
    log->fileLinesChanged(Path(path), 4, -3); // lines 4 to 6 deleted
    log->locateNext();
    log->locateNext();
    log->locateNext();
    ASSERT_EQ(located.size(), 3);
    EXPECT_EQ(located[0].line, 0);
    EXPECT_EQ(located[0].column, -1);
    EXPECT_EQ(located[0].length, -1);
    // 20 - 3 = 17; the column is kept, since only whole lines moved.
    EXPECT_EQ(located[1].line, 17);
    EXPECT_EQ(located[1].column, 7);
    // A diagnostic without a line (-1) is sent in the same form as one whose line was deleted.
    EXPECT_EQ(located[2].line, 0);
    EXPECT_EQ(located[2].column, -1);

    QString tip;
    EXPECT_TRUE(log->marginTipText(Path(path), 17, tip));
    EXPECT_EQ(tip.toStdString(), "moved");
    EXPECT_FALSE(log->marginTipText(Path(path), 5, tip));

    // Activation of the moved row sends its current line.
    located.clear();
    emit log->listView()->doubleClicked(log->entryItem(1));
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located[0].line, 17);
    EXPECT_EQ(log->currentEntry(), 1);
}

TEST(FileLineTrackerTest, TrackersStayInPathOrder)
{
    FileLineTracker tracker(nullptr, "t");
    // The path is tracked twice with different lines, but the second call joins the existing
    // tracker, so four calls leave three trackers.
    tracker.track(Path("/b/z.c"), 4);
    tracker.track(Path("/a/y.c"), 9);
    tracker.track(Path("/b/z.c"), 12);
    tracker.track(Path("/c/x.c"), 1);
    EXPECT_EQ(tracker.trackerCount(), 3);
    tracker.changed(Path("/b/z.c"), 1, 2);
    // A change to a file nobody tracks is ignored and creates no tracker.
    tracker.changed(Path("/nowhere.c"), 1, 2);
    // The question is put with the line given to track(), not with the current one, and the answer
    // is where that line is now.
    EXPECT_EQ(tracker.mappedLine(Path("/b/z.c"), 4), 6);
    EXPECT_EQ(tracker.mappedLine(Path("/b/z.c"), 12), 14);
    EXPECT_EQ(tracker.mappedLine(Path("/a/y.c"), 9), 9);
    EXPECT_EQ(tracker.mappedLine(Path("/b/z.c"), 5), -1);
    EXPECT_EQ(tracker.mappedLine(Path("/d.c"), 5), -1);
    tracker.clear();
    EXPECT_EQ(tracker.trackerCount(), 0);
    EXPECT_EQ(tracker.mappedLine(Path("/a/y.c"), 9), -1);
}

TEST_F(BuildLogFixture, InfoUnderLinkingOpensAncestors)
{
    BuildLogItem* top = log->beginGroup(QStringLiteral("Build"), 0, -1);
    BuildLogItem* project = log->beginGroup(QStringLiteral("Project"), 0, -1);
    BuildLogItem* link = log->beginGroup(QStringLiteral("Linking app.elf"), 0, -1);
    // The three rows are closed by hand, so a row found open later must have been opened by the
    // message.
    top->setOpen(false);
    project->setOpen(false);
    link->setOpen(false);
    log->addProcessedOutput(0, link,
                            buildLogDiagnostic(QString(), -1, BookmarkNone, QStringLiteral("info: lower case")));
    // The lower-case "info:" opens nothing; letter case matters for this rule.
    EXPECT_FALSE(top->isOpen());
    log->addProcessedOutput(0, link,
                            buildLogDiagnostic(QString(), -1, BookmarkNone, QStringLiteral("Info: memory use")));
    EXPECT_TRUE(top->isOpen());
    EXPECT_TRUE(project->isOpen());
    // Only the rows above the linking group are opened, so it comes into view while its own
    // details stay folded.
    EXPECT_FALSE(link->isOpen());
    // A kind-0 diagnostic gets a row but no entry.
    EXPECT_EQ(log->entryCount(), 0);
    // Both texts became rows; whether the ancestors open does not decide whether a row is added.
    EXPECT_EQ(link->childCount(), 2);
}

TEST_F(BuildLogFixture, SelectionFollowsTheNewestBannerOnlyFromTheLastRow)
{
    log->show();
    BuildLogItem* first = log->addMessage(0, nullptr, QStringLiteral("one"), 0);
    EXPECT_EQ(log->listView()->selectedItem(), first);
    BuildLogItem* second = log->addMessage(0, nullptr, QStringLiteral("two"), 0);
    // The selection was on the last row when this one was added, so it moves along.
    EXPECT_EQ(log->listView()->selectedItem(), second);
    log->listView()->setCurrentItem(first);
    log->addMessage(0, nullptr, QStringLiteral("three"), 0);
    // The user has gone back to an earlier row, and a new one must not pull the selection away
    // from it.
    EXPECT_EQ(log->listView()->selectedItem(), first);
}

// Rows added while the log is hidden do not scroll it one by one; showing
// it brings the newest row into view, and a shown log follows new rows.
TEST_F(BuildLogFixture, HiddenLogShowsItsNewestRowWhenShown)
{
    // 300 rows do not fit into a log 400 pixels high, so the first and the last cannot both be
    // visible.
    BuildLogItem* last = nullptr;
    for (int i = 0; i < 300; ++i)
        last = log->addMessage(0, nullptr, QStringLiteral("row %1").arg(i), 0);
    log->show();
    // The layout and the scrolling need the event loop; without this call the row positions asked
    // for below could be stale.
    QCoreApplication::processEvents();
    Q3ListView* list = log->listView();
    // A row counts as shown when its centre lies in the viewport, so one cut off at the edge by a
    // few pixels is judged by its larger part.
    const auto shown = [list](Q3ListViewItem* row) {
        return list->viewport()->rect().contains(list->visualItemRect(row).center());
    };
    EXPECT_TRUE(shown(last));
    // The first row must have left the viewport, which proves that the view really scrolled.
    EXPECT_FALSE(shown(list->firstChild()));
    BuildLogItem* more = log->addMessage(0, nullptr, QStringLiteral("one more"), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown(more));
}

TEST_F(BuildLogFixture, SelectionFollowsTheNewestBannerFromTheLastShownRowOfAnOpenBanner)
{
    log->show();
    BuildLogItem* banner = log->beginGroup(nullptr, QStringLiteral("Build"), 0, -1);
    BuildLogItem* child = log->addMessage(0, banner, QStringLiteral("child"), 0);
    BuildLogItem* hidden = log->addMessage(0, banner, QStringLiteral("hidden"), 0);
    banner->setOpen(true);
    // With the last child hidden, the child before it is the lowest row the user can see, and that
    // is the row the rule goes by.
    hidden->setVisible(false);
    log->listView()->setCurrentItem(child);
    BuildLogItem* next = log->addMessage(0, nullptr, QStringLiteral("next"), 0);
    EXPECT_EQ(log->listView()->selectedItem(), next);

    // The last child of a closed banner is not shown: the banner is the bottom row.
    BuildLogItem* closed = log->beginGroup(nullptr, QStringLiteral("Closed"), 0, -1);
    BuildLogItem* inside = log->addMessage(0, closed, QStringLiteral("inside"), 0);
    log->listView()->setCurrentItem(inside);
    // Closing the banner takes the current row out of view. It is no longer the bottom row, so the
    // selection stays where it is when the next banner arrives.
    closed->setOpen(false);
    log->addMessage(0, nullptr, QStringLiteral("after"), 0);
    EXPECT_EQ(log->listView()->selectedItem(), inside);
}

// Rows made while the log holds them join it when the hold ends: the same
// rows, texts, nesting, open rows, entries, plain text and selection as rows
// added one by one.
TEST_F(BuildLogFixture, HeldRowsJoinAsIfAddedOneByOne)
{
    using Script = std::function<void(BuildLog*)>;
    // Every group begun here is also ended, so the current group is the same before and after a
    // call, and scripts can add more rows without minding it.
    const auto probe = [](BuildLog* l, int i) {
        l->beginGroup(QStringLiteral("Probing %1").arg(i), BuildLogItem::Timed, -1);
        l->beginGroup(QStringLiteral("Updating %1").arg(i), 0, -1);
        l->endGroup(QString());
        l->endGroup(QString());
    };
    // "before" fills both logs in the plain way. "held" then runs on one log with a hold and on
    // the other without, so each case says what must not differ.
    const struct {
        const char* name;
        Script before;
        Script held;
    } cases[] = {
        {"the selection follows from an empty log", [](BuildLog*) {},
         [&](BuildLog* l) {
             for (int i = 0; i < 5; ++i)
                 probe(l, i);
         }},
        {"a row chosen earlier keeps the selection",
         [](BuildLog* l) {
             BuildLogItem* first = l->addMessage(0, nullptr, QStringLiteral("first"), 0);
             l->addMessage(0, nullptr, QStringLiteral("second"), 0);
             l->listView()->setCurrentItem(first);
         },
         [&](BuildLog* l) {
             probe(l, 0);
             probe(l, 1);
         }},
        {"an open row's last child is the bottom row", [](BuildLog*) {},
         [](BuildLog* l) {
             // OpenRow makes the row an open one, so the warning inside is on show and counts as
             // the bottom row when the next message decides about the selection.
             BuildLogItem* open = l->beginGroup(QStringLiteral("open"), BuildLogItem::OpenRow, -1);
             l->addWarning(QStringLiteral("inside"));
             l->endGroup(open, QStringLiteral("done"), QString());
             l->addMessage(0, nullptr, QStringLiteral("after the open row"), 0);
             l->addError(QStringLiteral("an error entry"), 0);
         }},
        {"rows under a shown row come at once, in order",
         [](BuildLog* l) { l->beginGroup(QStringLiteral("shown group"), 0, -1); },
         [&](BuildLog* l) {
             // The group was on show before the hold began, so its new child does not have to
             // wait. Only new top-level rows are held back.
             l->addMessage(QStringLiteral("under the shown group"), 0);
             BuildLogItem* shown = l->groupItem();
             l->endGroup(QString());
             probe(l, 0);
             // Names its parent directly, because the group was ended above and is no longer the
             // current one.
             l->addMessage(0, shown, QStringLiteral("late child"), 0);
             l->addProcessedOutput(0, nullptr,
                                   buildLogDiagnostic(QStringLiteral("/src/a.c"), 3, BookmarkWarning,
                                                      QStringLiteral("warning: top level")));
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildLog plain(nullptr, "plain-log");
        BuildLog held(nullptr, "held-log");
        for (BuildLog* l : {&plain, &held}) {
            // Both logs get the same size and are shown, since selection and scrolling depend on
            // what is visible.
            l->resize(600, 400);
            l->show();
            c.before(l);
        }
        c.held(&plain);
        const int before = held.listView()->topLevelItemCount();
        // Holds are counted: two calls need two releases, so a function that holds rows can be
        // called from another that does so too.
        held.holdRows();
        held.holdRows();
        c.held(&held);
        held.releaseRows();
        // Still held by the outer hold: no new top-level row yet.
        EXPECT_EQ(held.listView()->topLevelItemCount(), before);
        held.releaseRows();
        // Only asks for more rows than before, since the scripts add different numbers; the
        // comparison of the dumps checks the exact result.
        EXPECT_LT(before, held.listView()->topLevelItemCount());
        EXPECT_EQ(buildLogDump(&held), buildLogDump(&plain));
    }

    // Clearing drops held rows; the hold still ends cleanly.
    log->holdRows();
    probe(log.get(), 0);
    log->clear();
    // Made after the clear but still under the same hold, so this probe must survive while the
    // first one is gone.
    probe(log.get(), 1);
    log->releaseRows();
    ASSERT_EQ(log->listView()->topLevelItemCount(), 1);
    EXPECT_EQ(dynamic_cast<BuildLogItem*>(log->listView()->firstChild())->text(), QStringLiteral("Probing 1"));
}

TEST_F(BuildLogFixture, ClosedGroupsGiveTheRowsOfAGroupOpenedAndEnded)
{
    // Each script once with a group opened and ended, once with a closed
    // group: once walked, both logs hold the same rows and lines.
    using Closed = std::function<void(BuildLog*, const QString&, int)>;
    // The plain way, which makes the row at once. The other lambda does the same in one call that
    // leaves the log free to put the row off.
    const Closed opened = [](BuildLog* l, const QString& text, int flags) {
        l->beginGroup(text, flags, -1);
        l->endGroup(QString());
    };
    const Closed closed = [](BuildLog* l, const QString& text, int flags) { l->addClosedGroup(text, flags); };
    using Script = std::function<void(BuildLog*, const Closed&)>;
    const struct {
        const char* name;
        Script script;
    } cases[] = {
        {"under closed banners, with later rows after them",
         [](BuildLog* l, const Closed& add) {
             for (int i = 0; i < 3; ++i) {
                 // The group is not opened, so in the deferring log its "Updating" rows need not
                 // exist yet when it is ended.
                 l->beginGroup(QStringLiteral("Probing %1").arg(i), BuildLogItem::Timed, -1);
                 add(l, QStringLiteral("Updating %1").arg(i), 0);
                 add(l, QStringLiteral("Updating %1 again").arg(i), BuildLogItem::Bold);
                 // In the second round a real row follows the put-off ones. They have to be placed
                 // before it, or the order would differ from the plain log.
                 if (i == 1)
                     l->addWarning(QStringLiteral("a warning after them"));
                 // The summary counts rows that do not exist yet: "2 rows" in the first and third
                 // round, "3 rows" in the second because of the warning.
                 l->endGroup(QString(), QStringLiteral("%1 rows"));
             }
         }},
        {"at the top and under an open row",
         [](BuildLog* l, const Closed& add) {
             add(l, QStringLiteral("top level"), 0);
             l->beginGroup(QStringLiteral("open"), BuildLogItem::OpenRow, -1);
             add(l, QStringLiteral("inside the open row"), 0);
             l->endGroup(QString());
         }},
        {"timed and styled rows",
         [](BuildLog* l, const Closed& add) {
             l->beginGroup(QStringLiteral("outer"), 0, -1);
             add(l, QStringLiteral("timed"), BuildLogItem::Timed);
             add(l, QStringLiteral("styled"), BuildLogItem::SuccessStyle);
             l->endGroup(QString());
         }},
        {"while rows are held",
         [](BuildLog* l, const Closed& add) {
             // The hold is part of the script, so both logs hold rows, and the two ways of putting
             // a row off are combined in one of them.
             l->holdRows();
             l->beginGroup(QStringLiteral("held"), 0, -1);
             add(l, QStringLiteral("under the held row"), 0);
             l->endGroup(QString());
             l->releaseRows();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BuildLog plain(nullptr, "plain-log");
        BuildLog deferring(nullptr, "deferring-log");
        for (BuildLog* l : {&plain, &deferring}) {
            l->resize(600, 400);
            l->show();
        }
        c.script(&plain, opened);
        c.script(&deferring, closed);
        // The walk in the dump makes the missing rows, so the comparison covers what a user would
        // find after opening everything.
        EXPECT_EQ(buildLogDump(&deferring), buildLogDump(&plain));
    }

    // Under a closed row nothing is made until the row needs its rows; it
    // shows an expander meanwhile. Opening it, walking it and a banner
    // showing its last row each make them, once.
    const std::function<void(BuildLogItem*)> ways[] = {
        [](BuildLogItem* row) { row->setOpen(true); },
        [](BuildLogItem* row) { EXPECT_TRUE(row->firstChild()); },
        [](BuildLogItem* row) { EXPECT_EQ(row->bannerStatusLine(), QStringLiteral("second")); },
    };
    // Each way starts from a cleared log, because the rows of one round would already exist in the
    // next.
    for (const auto& way : ways) {
        log->clear();
        BuildLogItem* row = log->beginGroup(QStringLiteral("running"), 0, -1);
        log->addClosedGroup(QStringLiteral("first"), 0);
        log->addClosedGroup(QStringLiteral("second"), 0);
        // childCount() sees only rows that exist, while hasRows() and rowCount() include those
        // still to be made. Code that decides whether a group is empty should ask the latter two.
        EXPECT_EQ(row->childCount(), 0);
        EXPECT_TRUE(row->isExpandable());
        EXPECT_TRUE(row->hasRows());
        EXPECT_EQ(row->rowCount(), 2);
        way(row);
        ASSERT_EQ(row->childCount(), 2);
        // The rows appear in the order in which they were added.
        EXPECT_EQ(row->child(0)->text(0), QStringLiteral("first"));
        EXPECT_EQ(row->child(1)->text(0), QStringLiteral("second"));
        // Opening the row again must not make its rows a second time.
        row->setOpen(true);
        EXPECT_EQ(row->childCount(), 2);
        log->endGroup(QString());
    }
    // A row ended with a bookmark keeps it only without rows of its own.
    log->clear();
    BuildLogItem* located = log->beginGroup(QStringLiteral("located"), 0, -1);
    log->addClosedGroup(QStringLiteral("inside"), 0);
    log->endGroup(located, buildLogDiagnostic(QStringLiteral("/src/a.c"), 3, BookmarkWarning, QStringLiteral("w")));
    // The row inside has not been made yet but already counts as a row of the group, so the
    // bookmark is not kept.
    EXPECT_TRUE(located->bookmark().path.isEmpty());
}

TEST_F(BuildLogFixture, LeftPressNearTheEdgeTogglesABanner)
{
    log->show();
    BuildLogItem* banner = log->beginGroup(QStringLiteral("Build"), 0, -1);
    log->addMessage(QStringLiteral("child"), 0);
    banner->setOpen(true);
    BuildLogListView* lv = log->listView();
    // The cases mark out the limits: 29 still toggles and 30 does not, the button has to be the
    // left one, and the press must be in column 0.
    const struct {
        int button;
        int x;
        int column;
        bool toggles;
    } cases[] = {{Qt::LeftButton, 10, 0, true},
                 {Qt::LeftButton, 29, 0, true},
                 {Qt::LeftButton, 30, 0, false},
                 {Qt::RightButton, 10, 0, false},
                 {Qt::LeftButton, 10, 1, false}};
    for (const auto& c : cases) {
        // Read anew for each case, since a press that toggles leaves the banner in the other state
        // for the next one.
        const bool before = banner->isOpen();
        // The signal carries a screen position, so the offset from the log's left edge is
        // converted first; the log converts it back to judge the distance.
        emit lv->mouseButtonPressed(c.button, banner, log->mapToGlobal(QPoint(c.x, 5)), c.column);
        EXPECT_EQ(banner->isOpen() != before, c.toggles) << c.button << " " << c.x << " " << c.column;
    }
}

class BuildLogBusyWindow : public BuildLogMainWindow {
public:
    using BuildLogMainWindow::BuildLogMainWindow;
    // State 1 makes the log treat a build as running, which is what disables "Clea&r" in its menu.
    int environmentState() const override { return 1; }
};

// Runs the context menu of row, records its entries (separators as "-")
// and their enabled states, and chooses the entry whose text starts with
// choice (none: closes the menu).
QStringList buildLogMenuEntries(BuildLog& log, Q3ListViewItem* row, const QString& choice, QList<bool>* enabled)
{
    QStringList texts;
    // The request below returns only after the menu has closed, so the menu has to be handled from
    // inside its own event loop. A timer of 0 ms fires there once the menu is up.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        // Without an open menu the list stays empty, and the caller's comparison fails instead of
        // a null menu being used.
        if (!menu)
            return;
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
            if (enabled)
                enabled->append(action->isEnabled());
            if (!choice.isEmpty() && action->text().startsWith(choice))
                chosen = action;
        }
        // With nothing to choose, the menu has to be closed here, or the request would wait for
        // ever.
        if (!chosen) {
            menu->hide();
            return;
        }
        menu->setActiveAction(chosen);
        // The Return key triggers the active entry the way a user would and closes the menu with
        // it.
        QTest::keyClick(menu, Qt::Key_Return);
    });
    emit log.listView()->contextMenuRequested(row, QPoint(200, 200), 0);
    return texts;
}

TEST_F(BuildLogFixture, ContextMenuLocatesTheRow)
{
    log->show();
    log->beginGroup(QStringLiteral("Build"), 0);
    BuildLogItem* row =
        log->addProcessedOutput(0, log->groupItem(), buildLogDiagnostic(QStringLiteral("/src/main.c"), 3, 4, "broken"));
    // Line -1 means that only the file is known, which changes the text of the menu entry below.
    BuildLogItem* noLine =
        log->addProcessedOutput(0, log->groupItem(), buildLogDiagnostic(QStringLiteral("/src/util.c"), -1, 3, "w"));
    QList<Bookmark> located;
    QObject::connect(log.get(), &BuildLog::locateBookmark, [&](const Bookmark& b) { located.append(b); });

    EXPECT_EQ(buildLogMenuEntries(*log, row, QStringLiteral("&Locate"), nullptr),
              (QStringList{"&Copy Line", "Copy &All", "Clea&r", "-", "&Locate \"main.c\", line 3"}));
    // Choosing the entry sent the bookmark exactly once, as a double click on the row would.
    ASSERT_EQ(located.size(), 1);
    EXPECT_EQ(located[0].line, 3);
    // Without a line the entry names the file alone, and the file name appears without its
    // directory.
    EXPECT_EQ(buildLogMenuEntries(*log, noLine, QString(), nullptr),
              (QStringList{"&Copy Line", "Copy &All", "Clea&r", "-", "&Locate \"util.c\""}));
    // A click beside the rows offers only what concerns the whole log.
    EXPECT_EQ(buildLogMenuEntries(*log, nullptr, QString(), nullptr), (QStringList{"Copy &All", "Clea&r"}));

    // The main log adds its view actions after a separator (none are
    // registered here); while building, "Clea&r" is disabled.
    BuildLogBusyWindow window(log.get());
    QList<bool> enabled;
    EXPECT_EQ(buildLogMenuEntries(*log, nullptr, QString(), &enabled), (QStringList{"Copy &All", "Clea&r", "-"}));
    // The three states follow the entries: "Copy &All" enabled, "Clea&r" disabled, and the
    // separator, which counts as enabled.
    EXPECT_EQ(enabled, (QList<bool>{true, false, true}));
}

TEST_F(BuildLogFixture, OutputWindowPaneChoosesThePage)
{
    OutputWindow window(QStringLiteral("Output"), QIcon(), QStringLiteral("Output"));
    window.addPane(QStringLiteral("Build"), log.get());
    // View 1 is the text page and view 0 the list; the window passes the choice on to the log in
    // its pane.
    window.setView(1);
    EXPECT_EQ(log->currentWidget(), log->textView());
    window.setView(0);
    EXPECT_EQ(log->currentWidget(), log->listView());
    log->addMessage(QStringLiteral("row"), 0);
    // The action of the window reaches the log in the pane and clears it like clear() does.
    window.clearAllAction()->trigger();
    EXPECT_EQ(log->listView()->childCount(), 0);
    // The fixture owns the log, and the window is destroyed first at the end of the test, so the
    // log is taken out of it before that.
    window.removePane(QStringLiteral("Build"));
}

TEST_F(BuildLogFixture, CopyAllIndentsByDepth)
{
    log->beginGroup(QStringLiteral("Build"), 0);
    log->beginGroup(QStringLiteral("Project"), 0);
    log->addMessage(QStringLiteral("cc a.c"), 0);
    log->endGroup();
    log->endGroup();
    log->addMessage(QStringLiteral("Done"), 0);
    log->groupItem();
    // A closed group is copied with its contents, so the clipboard does not depend on what happens
    // to be unfolded.
    log->listView()->firstChild()->setOpen(false);
    log->copyAll();
    // Two blanks per level: the project at depth 1 gets two and the message at depth 2 gets four.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Build\n  Project\n    cc a.c\nDone");
    log->listView()->setSelected(log->listView()->lastItem(), true);
    // Unlike copyAll(), this takes only the selected row, without any indent.
    log->copy();
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "Done");
}

TEST_F(BuildLogFixture, ResultsAndTheInterfaceForm)
{
    BuildLogInterface* iface = log.get();
    iface->beginGroup(QStringLiteral("Find"), 0);
    Bookmark hit = buildLogDiagnostic(QStringLiteral("/src/a.c"), 12, BookmarkFind, QStringLiteral("needle here"));
    // The match is given as a range in the title, here 6 characters from 0, "needle". The row
    // shows the path in front of the title, so the range has to move with it.
    BuildLogItem* row = log->addResult(hit, BuildLogItem::NestedLook, 0, 6);
    EXPECT_EQ(row->text().toStdString(), "/src/a.c:needle here");
    // "/src/a.c:" has 9 characters, so a match at 0 in the title is at 9 in the row's text.
    EXPECT_EQ(row->markedStart(), 9);
    EXPECT_EQ(row->markedLength(), 6);
    EXPECT_EQ(row->markedColour(), QColor(0, 102, 204));
    EXPECT_EQ(log->groupItem()->findCount(), 1);
    iface->setGroupTotal(4);
    iface->setGroupDone(2);
    EXPECT_EQ(iface->groupTotal(), 4);
    EXPECT_EQ(iface->groupDone(), 2);
    iface->addSuccess(QStringLiteral("Finished"), 0, QDateTime::currentDateTime(), 3);
    iface->endGroup();
    EXPECT_FALSE(iface->hasGroup());
    // The result and the success message have an entry each; the group itself has none.
    EXPECT_EQ(log->entryCount(), 2);
    Bookmark b;
    // firstEntry() starts the walk and nextEntry() goes on from there; the latter returns false
    // after the last entry.
    ASSERT_TRUE(log->firstEntry(b));
    EXPECT_EQ(b.title.toStdString(), "needle here");
    ASSERT_TRUE(log->nextEntry(b));
    EXPECT_EQ(b.title.toStdString(), "Finished");
    EXPECT_FALSE(log->nextEntry(b));
    iface->showView(1);
    EXPECT_EQ(log->currentIndex(), 1);
    EXPECT_EQ(log->currentView(), 1);
    iface->clear();
    EXPECT_EQ(log->entryCount(), 0);
    EXPECT_EQ(log->listView()->childCount(), 0);
    // A cleared text page may still report one empty line, so both 0 and 1 are accepted.
    EXPECT_EQ(log->textView()->lineCount() <= 1, true);
    // Null rows are ignored.
    log->setItemDone(nullptr, 3);
    log->stepItem(nullptr);
    // The cast picks the overload that takes a row; a bare nullptr would not say which one is
    // meant.
    log->endGroup(static_cast<BuildLogItem*>(nullptr), QString(), QString());
    log->terminated(nullptr);
}

TEST_F(BuildLogFixture, ToolOutputOfARealCompile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The blank in the name is deliberate: the path must come out of the compiler's message in one
    // piece.
    const QString source = dir.filePath(QStringLiteral("bad file.c"));
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The undeclared name stands on the third line, the line the entry has to report.
    file.write("int main(void)\n{\n    return missing;\n}\n");
    file.close();
    QProcess gcc;
    gcc.setWorkingDirectory(dir.path());
    gcc.start(QStringLiteral("gcc"), {QStringLiteral("-fsyntax-only"), source});
    // Needs a gcc that can be started; without one the wait fails and the test stops here. The
    // long limit allows for a busy machine.
    ASSERT_TRUE(gcc.waitForFinished(30000));
    const QStringList lines = QString::fromUtf8(gcc.readAllStandardError()).split(QLatin1Char('\n'));

    log->setDiagnosticParser(new StandardDiagnosticParser);
    log->beginGroup(QStringLiteral("Compiling"), 0);
    // Feeds in everything gcc printed, quoted source and marker lines included. Only the message
    // itself may count as an error.
    for (const QString& line : lines)
        log->processOutput(line, true);
    log->endGroup();
    ASSERT_GE(log->entryCount(), 1);
    EXPECT_EQ(log->entry(0).line, 3);
    EXPECT_EQ(log->entry(0).kind, int(BookmarkError));
    EXPECT_EQ(log->errorCount(), 1);
    EXPECT_TRUE(log->entry(0).path.endsWith(QLatin1String("bad file.c")));
}

TEST_F(BuildLogFixture, HostileOutputIsShown)
{
    log->setDiagnosticParser(new StandardDiagnosticParser);
    log->beginGroup(QStringLiteral("Tool"), 0);
    // A line of 300000 characters must neither be refused nor stall the text page or the parser.
    const QString longLine = QStringLiteral("a.c:1:1: error: ") + QString(300000, QLatin1Char('x'));
    static const char invalidBytes[] = "a.c:2:1: warning: \xff\xfe\xc3 bad \x00 nul \x1b[31mred\x1b[0m";
    // The length is given explicitly because the text contains a zero byte, at which a plain C
    // string would end. The 1 taken off is the literal's own terminator.
    const QByteArray invalid(invalidBytes, int(sizeof(invalidBytes)) - 1);
    log->processOutput(longLine, true);
    // fromUtf8() puts replacement characters in place of the invalid bytes, while the control
    // characters pass through to the log.
    log->processOutput(QString::fromUtf8(invalid), true);
    log->processOutput(QStringLiteral("\x1b]0;title\x07"), false);
    EXPECT_GE(log->textView()->lineCount(), 3);
    // Each row in the group comes with an entry, so the escape sequence, which is no diagnostic,
    // made no row.
    EXPECT_EQ(log->groupItem()->childCount() + 0, log->entryCount());
    // Painting the rows after such text does not fail.
    log->show();
    QImage image(log->size(), QImage::Format_ARGB32);
    log->render(&image);
}

class BannerPaint : public BuildLogFixture {
protected:
    QImage paintCell(BuildLogItem* row, int column, int width)
    {
        // Magenta shows where the cell was not painted and cannot be mistaken for the bar's
        // outline or its green.
        QImage image(width, row->height(), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        QPainter painter(&image);
        painter.setFont(log->listView()->font());
        // Calls the row's own painting directly, so the picture does not depend on scrolling or on
        // the window being shown. Font and palette have to be passed in as the view would do it.
        row->paintCell(&painter, log->listView()->palette(), column, width, Qt::AlignLeft);
        return image;
    }

    static bool isBarOutline(QRgb pixel) { return QColor(pixel) == QColor(164, 191, 229); }

    // The bar's left edge and middle row in a column-1 image, or -1.
    static int barLeft(const QImage& image, int& middle)
    {
        // Goes row by row from the top, so the first hit is the bar's upper left corner. The row 7
        // pixels further down is the one to count in, well clear of the outline.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (isBarOutline(image.pixel(x, y))) {
                    middle = y + 7;
                    return x;
                }
        return -1;
    }

    static int greenPixels(const QImage& image, int left, int y)
    {
        int count = 0;
        // The 158 pixels right of the left outline are the inside of the bar. A pixel counts as
        // green when green leads both red and blue by more than 30, which allows for shades within
        // the fill.
        for (int x = left + 1; x <= left + 158; ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.green() > c.red() + 30 && c.green() > c.blue() + 30;
        }
        return count;
    }
};

TEST_F(BannerPaint, ProgressBarFillsByDone)
{
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display Progress Bar"), true);
    BuildLogItem* one = log->beginGroup(QStringLiteral("One step"), BuildLogItem::Timed, -1);
    one->setTotal(1);
    int middle = 0;
    // With a total of 1 there is nothing to show between start and end, so no bar is painted even
    // though the setting is on.
    EXPECT_EQ(barLeft(paintCell(one, 1, 180), middle), -1);
    log->endGroup();

    BuildLogItem* row = log->beginGroup(QStringLiteral("Four steps"), BuildLogItem::Timed, -1);
    row->setTotal(4);
    row->setDone(4);
    QImage full = paintCell(row, 1, 180);
    const int left = barLeft(full, middle);
    ASSERT_EQ(left, 10);
    // 4 of 4 fills the whole inside, which is 158 pixels.
    EXPECT_EQ(greenPixels(full, left, middle), 158);
    row->setDone(2);
    // 2 of 4 is one half: 158 * 2 / 4 = 79 green pixels in the same row.
    EXPECT_EQ(greenPixels(paintCell(row, 1, 180), left, middle), 79);
    // A completed banner shows no bar.
    log->endGroup();
    EXPECT_EQ(barLeft(paintCell(row, 1, 180), middle), -1);
    // Nor while the setting is off.
    BuildLogItem* off = log->beginGroup(QStringLiteral("Off"), BuildLogItem::Timed, -1);
    off->setTotal(4);
    // Turned off after the row was made, so the setting is read when painting and not kept in the
    // row.
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display Progress Bar"), false);
    EXPECT_EQ(barLeft(paintCell(off, 1, 180), middle), -1);
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display Progress Bar"), true);
}

TEST_F(BannerPaint, StatusLineAndIcons)
{
    BuildLogItem* timed = log->beginGroup(QStringLiteral("Timed"), BuildLogItem::Timed, -1);
    // The second line of a banner goes through stages: "Pending" at first, "Working" once there is
    // progress, then the text of its last row, and its own status after it has ended.
    EXPECT_EQ(timed->bannerStatusLine().toStdString(), "Pending");
    timed->setTotal(3);
    timed->setDone(1);
    EXPECT_EQ(timed->bannerStatusLine().toStdString(), "Working");
    log->addMessage(0, timed, QStringLiteral("cc main.c"), 0);
    EXPECT_EQ(timed->bannerStatusLine().toStdString(), "cc main.c");
    // The status given at the end replaces the last row's text, which would otherwise remain in
    // the banner.
    log->endGroup(timed, QStringLiteral("Built"), QString());
    EXPECT_EQ(timed->bannerStatusLine().toStdString(), "Built");

    // The last banner with an empty status shows the empty clipboard; once
    // another banner follows, the check.
    const auto iconOf = [&](BuildLogItem* row) {
        // Cuts out the spot at (7, 4) where the banner paints its icon; the size comes from the
        // first clipboard picture, and the other icons are compared at that size.
        return paintCell(row, 0, 300).copy(7, 4, clipboardWorking0Icon()->width(), clipboardWorking0Icon()->height());
    };
    const auto reference = [&](const QPixmap* icon) {
        QImage image(icon->size(), QImage::Format_ARGB32);
        // The icon is drawn on the list's base colour, as in the cell, so its transparent parts
        // match as well.
        image.fill(log->listView()->palette().color(QPalette::Base));
        QPainter painter(&image);
        painter.drawPixmap(0, 0, *icon);
        return image;
    };
    BuildLogItem* last = log->addMessage(0, nullptr, QStringLiteral("Message banner"), 0);
    EXPECT_TRUE(gui::imagesMatch(iconOf(last), reference(clipboardWorking0Icon()), QStringLiteral("empty-clipboard")));
    last->setStatus(QString());
    log->addMessage(0, nullptr, QStringLiteral("Next banner"), 0);
    last->setStatus(QStringLiteral("Done"));
    EXPECT_TRUE(gui::imagesMatch(iconOf(last), reference(clipboardSuccessIcon()), QStringLiteral("check")));
    BuildLogItem* failed = log->addMessage(0, nullptr, QStringLiteral("Failed"), BookmarkError);
    // A terminated row shows the cross, although no further banner follows it.
    failed->setTerminated();
    EXPECT_TRUE(gui::imagesMatch(iconOf(failed), reference(clipboardFailureIcon()), QStringLiteral("cross")));
}

// Banner lines longer than their cell end at its edge, cut with an ellipsis;
// the badge after the second line keeps its room and its whole text.
TEST_F(BannerPaint, LongLinesAreCutWithAnEllipsis)
{
    const QString title = QStringLiteral("Build Debug of a project whose name is longer than any cell");
    const QString line = QStringLiteral("a long diagnostic text that wraps onto more than one line when the message "
                                        "column is narrow enough to need it");
    BuildLogItem* banner = log->beginGroup(title, BuildLogItem::Timed, -1);
    log->addWarning(line);
    const auto paintText = [&](int width) {
        // The recorder stands in for an image and notes each text with its position and colours,
        // so the test needs no comparison of letter shapes.
        auto recorder = std::make_unique<TextRecorder>(QSize(width, banner->height()));
        QPainter painter(recorder.get());
        painter.setFont(log->listView()->font());
        banner->paintCell(&painter, log->listView()->palette(), 0, width, Qt::AlignLeft);
        return recorder;
    };
    for (const int width : {220, 400}) {
        SCOPED_TRACE(width);
        const auto running = paintText(width);
        // Exactly two texts are expected while the group runs: the title, and the warning as its
        // last row.
        ASSERT_EQ(running->texts().size(), 2);
        for (const RecordedText& text : running->texts()) {
            EXPECT_LE(text.right, width) << text.text.toStdString();
            EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << text.text.toStdString();
        }
        // Without the ellipsis the rest has to be the beginning of the message, so the text is cut
        // at its end and not in the middle.
        EXPECT_TRUE(line.startsWith(running->texts().at(1).text.chopped(1)));
    }
    log->endGroup(banner, QString(), QString());
    // The long text now comes from the status rather than from a child row, as the group has ended
    // and its badge is shown next to it.
    banner->setStatus(line);
    const auto done = paintText(300);
    const RecordedText* badge = done->find(QStringLiteral("1 Warning"));
    ASSERT_NE(badge, nullptr);
    EXPECT_LE(badge->right, 300);
    const RecordedText* status = done->find(QStringLiteral("a long"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->text.endsWith(QChar(0x2026)));
    // The status ends before the badge begins, so the text gives way and the count stays readable.
    EXPECT_LT(status->right, badge->left);
}

// Banner lines, their badges and the text of filled rows ("Passed", "Failed
// step") keep a contrast of at least 4.5 with what they are painted on, in
// the palette of every built-in colour scheme, also where the scheme's own
// text colour has less.
TEST_F(BannerPaint, TextIsReadableInEveryScheme)
{
    // The setting brings text into column 1 of the banner, which the second cell of the table
    // checks.
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display ETA"), true);
    BuildLogItem* banner = log->beginGroup(QStringLiteral("Build Debug"), BuildLogItem::Timed | 0x20000, -1);
    banner->setTotal(2);
    banner->setDone(2);
    log->addWarning(QStringLiteral("main.c:3: unused variable"));
    BuildLogItem* passed = log->addMessage(0, banner, QStringLiteral("Passed"), BuildLogItem::SuccessStyle);
    BuildLogItem* failed = log->addMessage(0, banner, QStringLiteral("Failed step"), BuildLogItem::FailureStyle);
    log->endGroup(QStringLiteral("Completed"), QString());
    const struct {
        BuildLogItem* row;
        int column;
    } cells[] = {{banner, 0}, {banner, 1}, {passed, 0}, {failed, 0}};
    for (const SchemePalette& scheme : schemePalettes()) {
        for (const auto& cell : cells) {
            TextRecorder recorder(QSize(300, cell.row->height()));
            QPainter painter(&recorder);
            painter.setFont(log->listView()->font());
            cell.row->paintCell(&painter, scheme.palette, cell.column, 300, Qt::AlignLeft);
            // The painter must finish before the recorder is read.
            painter.end();
            // Without any text the loop below would check nothing and pass, so an empty recording
            // is a failure.
            EXPECT_FALSE(recorder.texts().isEmpty());
            for (const RecordedText& text : recorder.texts()) {
                // Text recorded without a background of its own stands on the list's base colour.
                // Otherwise each of the recorded colours has to pass, which matters for a gradient
                // whose ends differ.
                const QVector<QColor> background =
                    text.background.isEmpty() ? QVector<QColor>{scheme.palette.color(QPalette::Base)} : text.background;
                for (const QColor& colour : background)
                    EXPECT_GE(contrastRatio(text.colour, colour), 4.5)
                        << scheme.name.toStdString() << " \"" << text.text.toStdString() << "\" "
                        << text.colour.name().toStdString() << " on " << colour.name().toStdString();
            }
        }
    }
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display ETA"), false);
}

TEST_F(BannerPaint, HeightsAndScreenshot)
{
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display ETA"), true);
    BuildLogItem* banner = log->beginGroup(QStringLiteral("Build Debug"), BuildLogItem::Timed | 0x20000, -1);
    banner->setTotal(12);
    banner->setDone(5);
    log->addWarning(QStringLiteral("main.c:3: unused variable"));
    BuildLogItem* nested = log->beginGroup(banner, QStringLiteral("Compiling"), 0);
    const int fontHeight = QFontMetrics(log->listView()->font()).height();
    // Two lines of text and 8 pixels for the space around them.
    EXPECT_EQ(banner->height(), 2 * fontHeight + 8);
    // A group inside another is drawn as an ordinary row and so needs less height than a banner.
    EXPECT_LT(nested->height(), banner->height());
    BuildLogItem* flat = log->addMessage(0, nullptr, QStringLiteral("Flat"), BuildLogItem::NestedLook);
    // NestedLook gives a top-level row the lower form too, so the height follows the look and not
    // only the depth.
    EXPECT_LT(flat->height(), banner->height());
    log->endGroup(QStringLiteral("Failed"), QString());
    BuildLogItem* ok =
        log->beginGroup(QStringLiteral("Build Release"), BuildLogItem::Timed | BuildLogItem::SuccessStyle, -1);
    ok->setTotal(3);
    ok->setDone(3);
    log->endGroup(QStringLiteral("Completed"), QString());
    BuildLogItem* running = log->beginGroup(QStringLiteral("Build All"), BuildLogItem::Timed | 0x20000, -1);
    running->setTotal(10);
    running->setDone(4);
    log->addError(QStringLiteral("link failed"));
    log->addMessage(QStringLiteral("Passed"), BuildLogItem::SuccessStyle);
    log->addMessage(QStringLiteral("Failed step"), BuildLogItem::FailureStyle);
    log->addProcessedOutput(
        0, running,
        buildLogDiagnostic(QStringLiteral("/src/long.c"), 9, BookmarkWarning,
                           QStringLiteral("a long diagnostic text that wraps onto more than one line "
                                          "when the message column is narrow enough to need it")));
    log->show();
    // Unfolds everything so that the nested rows are in the picture.
    log->listView()->expandAll();
    QApplication::processEvents();
    // Only checks that the picture was written; an empty name would mean failure. The picture
    // itself is there to be looked at and is not compared.
    EXPECT_FALSE(gui::saveScreenshot(log.get(), QStringLiteral("banners")).isEmpty());
    // The setting is shared by the whole process and is turned off again for the tests that
    // follow.
    setToolkitBoolSetting(QStringLiteral("Environment/Build/Display ETA"), false);
}

TEST(BuildLogStyles, ErrorStyleAndProgressFill)
{
    RezovoLinearGradient error(0xF10);
    // The gradient is asked at its two ends, 0 and 1, and has to get darker from the first to the
    // second.
    EXPECT_EQ(error.colorAt(0), QColor(214, 36, 48));
    EXPECT_EQ(error.colorAt(1), QColor(170, 29, 36));
    EXPECT_EQ(error.leftColor(), QColor(102, 18, 23));
    EXPECT_TRUE(error.hasUniformEdge());
    EXPECT_EQ(error.textColor(), QColor(Qt::white));
    // 0xF10 is 16 with the bits 0xF00 added. The plain 16 has no edge colour, so the edge comes
    // with those bits.
    EXPECT_FALSE(RezovoLinearGradient(16).leftColor().isValid());
    RezovoLinearGradient fill(58 | 0xF00);
    // The same bits on 58 give no top edge colour, so callers have to check isValid() before
    // drawing an edge.
    EXPECT_FALSE(fill.topColor().isValid());
    EXPECT_EQ(fill.colorStops().size(), 4);
}

} // namespace
