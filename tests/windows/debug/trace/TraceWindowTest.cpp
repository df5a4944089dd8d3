// The trace rows, durations and statistics, the trace window and the
// execution count window on the real main window over a scripted trace
// source; python3's statistics module is the oracle of the statistics.

#include "FakeTraceSource.h"
#include "MainWindowTestSupport.h"

#include "app/mainwindow/StartUp.h"
#include "app/services/DebugViewsService.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoComboBoxQt4.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "windows/debug/trace/ExecutionCountWindow.h"
#include "windows/debug/trace/TraceWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDomDocument>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QWidgetAction>

using windowtest::MainWindowTest;

namespace {

// Drives the trace window, the execution count window and their menus over a fake trace source
// inside a real main window. The fixtures install a window factory, build the main window through
// it and put the tool windows on top. A test fills the source's entries, symbols, lines or counts,
// calls update() and then reads the rows, menus or clipboard back, so data flows from the source
// through the window to the expectations. Slots are reached by name through
// QMetaObject::invokeMethod. Each fixture clears the factory again in TearDown, so later tests do
// not get its window type.
class TraceWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        // The order matters: the factory has to be in place before makeWindow(), because the
        // static_cast below is valid only if the window it built is a FakeTraceWindow.
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new FakeTraceWindow; });
        makeWindow(false);
        target = static_cast<FakeTraceWindow*>(window.get());
        trace = new TraceWindow(QStringLiteral("Trace"), window.get(), "TraceTest");
    }
    void TearDown() override
    {
        // Deleted while its parent window still exists. Left to the parent it would be destroyed
        // by the base TearDown instead, and a delete after that would be a second one.
        delete trace;
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    FakeTraceSource& src() { return target->source; }
    std::vector<TListViewItem*> rows() const
    {
        // Walks the top-level rows in list order. The list owns the items, so the tests call this
        // again after an update instead of keeping the old pointers. An item of another type would
        // come back as null.
        std::vector<TListViewItem*> result;
        for (Q3ListViewItem* row = trace->list()->firstChild(); row; row = row->nextSibling())
            result.push_back(dynamic_cast<TListViewItem*>(row));
        return result;
    }
    // The table's cells, row by row, as text.
    std::vector<QStringList> table() const
    {
        std::vector<QStringList> cells;
        QMenu* menu = trace->statisticsMenu();
        // Three shapes come back: nothing for an empty menu, a single one-cell row with the
        // action's text when the menu holds a plain item such as "(No data)", and otherwise the
        // header followed by one line per exception.
        if (menu->actions().isEmpty())
            return cells;
        auto* action = qobject_cast<QWidgetAction*>(menu->actions().first());
        if (!action)
            return {{menu->actions().first()->text()}};
        auto* grid = qobject_cast<QGridLayout*>(action->defaultWidget()->layout());
        for (int r = 0; r < grid->rowCount(); ++r) {
            // Grid row 1 is left out, so grid row 0 becomes cells[0] and grid row 2 becomes
            // cells[1]. tableButton() takes raw grid rows, so there the first exception is row 2.
            if (r == 1)
                continue;
            QStringList line;
            for (int c = 0; c < grid->columnCount(); ++c) {
                QLayoutItem* item = grid->itemAtPosition(r, c);
                // Empty grid positions and widgets that are neither label nor tool button add no
                // cell, so a line can be shorter than the column count.
                QWidget* w = item ? item->widget() : nullptr;
                if (auto* label = qobject_cast<QLabel*>(w))
                    line << label->text();
                else if (auto* button = qobject_cast<QToolButton*>(w))
                    line << button->text();
            }
            cells.push_back(line);
        }
        return cells;
    }
    TraceFocusButton* tableButton(int row, int column) const
    {
        // Assumes the menu holds the table and the position is filled; only the last cast can
        // yield null for the caller to check. Call it after an update that produced at least one
        // pair.
        auto* action = qobject_cast<QWidgetAction*>(trace->statisticsMenu()->actions().first());
        auto* grid = qobject_cast<QGridLayout*>(action->defaultWidget()->layout());
        return qobject_cast<TraceFocusButton*>(grid->itemAtPosition(row, column)->widget());
    }

    FakeTraceWindow* target = nullptr;
    TraceWindow* trace = nullptr;
};

// The default address 0xFFFFFFFF stands for a row without one: such rows show no address or symbol
// text and cause no symbol look-up, as the stepping test checks.
FakeTraceEntry entry(quint32 kind, quint64 timestamp, const char* description, quint32 address = 0xFFFFFFFF)
{
    return FakeTraceEntry{kind, address, timestamp, QString::fromLatin1(description)};
}

} // namespace

TEST_F(TraceWindowTest, ExceptionPairsGiveDurationsAndStatistics)
{
    // The call between entry and exit does not break the pair: 1250 - 1000 gives 250 ticks, shown
    // on the exit row only. The name is the first word of the description, so "IRQ5 entry" and
    // "IRQ5 exit" belong together.
    src().entries = {entry(TraceExceptionEntry, 1000, "IRQ5 entry"), entry(TraceCall, 1100, "call"),
                     entry(TraceExceptionExit, 1250, "IRQ5 exit")};
    trace->update();
    auto list = rows();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2]->badgeText(1, 0), QStringLiteral("250 ticks"));
    EXPECT_EQ(list[0]->badgeText(1, 0), QString());
    EXPECT_EQ(list[0]->text(0), QStringLiteral("1,000"));
    EXPECT_EQ(list[2]->text(4), QStringLiteral("2 "));
    const auto cells = table();
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], (QStringList{"Name", "Min", "Max", "Entries", "Mean", "SD"}));
    // With a single pair, minimum, maximum and mean are all 250 and the deviation is 0.
    EXPECT_EQ(cells[1], (QStringList{"IRQ5", "250", "250", "1", "250", "0"}));

    // Wrapping timestamps, an error between entry and exit, exits without
    // an entry or a timestamp, intervals and odd descriptions.
    const QString longText(65536, QLatin1Char('x'));
    // 0x100000010 - 0xFFFFFFF0 is 0x20, hence 32 for row 1 although the low 32 bits pass through
    // zero. The error row drops the open IRQ2 entry, so its exit gets 0 rather than 20.
    src().entries = {entry(TraceExceptionEntry, 0xFFFFFFF0ull, "IRQ1"),
                     entry(TraceExceptionExit, 0x100000010ull, "IRQ1 x"),
                     entry(TraceExceptionEntry, 500, "IRQ2"),
                     entry(TraceError, 510, "overflow"),
                     entry(TraceExceptionExit, 520, "IRQ2"),
                     entry(TraceExceptionExit, 530, "NEVER"),
                     entry(TraceExceptionEntry, 540, ""),
                     entry(TraceExceptionExit, 0, ""),
                     entry(TraceInterval, 100, "i"),
                     entry(TraceInterval, 250, "i"),
                     entry(TraceInterval, 400, "i"),
                     FakeTraceEntry{TraceExceptionEntry, 0xFFFFFFFF, 600, longText},
                     FakeTraceEntry{TraceExceptionExit, 0xFFFFFFFF, 700, longText},
                     entry(8192, 800, "unknown kind")};
    trace->update();
    list = rows();
    ASSERT_EQ(list.size(), 14u);
    // One duration per entry above. The first interval has no predecessor and gets 0, the next two
    // get 250 - 100 and 400 - 250. Row 12 is the exit of the 65536-character name, 700 - 600.
    const std::vector<quint32> durations = {0, 32, 0, 0, 0, 0, 0, 0, 0, 150, 150, 0, 100, 0};
    for (size_t i = 0; i < list.size(); ++i)
        EXPECT_EQ(list[i]->duration(), durations[i]) << i;
    // The header plus two names, IRQ1 and the long one. IRQ2, NEVER and the empty description
    // completed no pair, and intervals do not enter the exception statistics.
    EXPECT_EQ(table().size(), 3u);
    EXPECT_EQ(trace->statistics().count(QStringLiteral("IRQ1")), 1);
    EXPECT_EQ(trace->statistics().count(longText), 1);

    // No pairs: the single disabled item.
    src().entries = {entry(TraceCall, 1, "main")};
    trace->update();
    ASSERT_EQ(trace->statisticsMenu()->actions().size(), 1);
    EXPECT_EQ(trace->statisticsMenu()->actions().first()->text(), QStringLiteral("(No data)"));
    EXPECT_FALSE(trace->statisticsMenu()->actions().first()->isEnabled());
}

TEST_F(TraceWindowTest, StatisticsMatchPythonOverRandomPairs)
{
    // A fixed seed makes the durations the same on every run, so a failure can be repeated.
    QRandomGenerator random(95);
    std::vector<quint32> durations;
    // Starts at 1 because a timestamp of 0 counts as none. The time then grows by the duration
    // plus a gap of 1 to 99, so pairs never overlap; bounded() excludes its upper limit, which
    // keeps durations within 1 to 4999.
    quint64 time = 1;
    for (int i = 0; i < 1000; ++i) {
        const quint32 d = random.bounded(1u, 5000u);
        durations.push_back(d);
        src().entries.push_back(entry(TraceExceptionEntry, time, "SysTick"));
        src().entries.push_back(entry(TraceExceptionExit, time + d, "SysTick"));
        time += d + random.bounded(1u, 100u);
    }
    // The 1000 pairs make 2000 rows, so a display count of 5000 leaves room for the whole trace in
    // the statistics.
    trace->displayField()->setText(QStringLiteral("5000"));
    trace->update();
    const ExceptionStats s = trace->statistics().value(QStringLiteral("SysTick"));
    quint64 sum = 0;
    for (quint32 d : durations)
        sum += d;
    EXPECT_EQ(s.count, 1000u);
    EXPECT_EQ(s.min, *std::min_element(durations.begin(), durations.end()));
    EXPECT_EQ(s.max, *std::max_element(durations.begin(), durations.end()));
    // The mean is the integer quotient with its fraction dropped, so the expected value is
    // computed with integer division too.
    EXPECT_EQ(s.meanValue(), quint32(sum / 1000));

    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("d.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (quint32 d : durations)
        file.write(QByteArray::number(d) + '\n');
    // Closing flushes the buffered numbers to disk before python opens the file by name.
    file.close();
    QProcess python;
    python.start(QStringLiteral("python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import statistics,sys; print(statistics.pstdev([int(l) for l in "
                                 "open(sys.argv[1])]))"),
                  file.fileName()});
    ASSERT_TRUE(python.waitForFinished(30000));
    // pstdev is the population deviation, dividing by n and not n - 1. The tolerance of 1.0 in the
    // comparison leaves room for a whole-number result from the window.
    const double sd = python.readAllStandardOutput().trimmed().toDouble();
    EXPECT_NEAR(double(s.standardDeviation()), sd, 1.0);

    // The Max button leads to the row of the longest duration and closes
    // nothing when its row is gone.
    const auto cells = table();
    ASSERT_EQ(cells.size(), 2u);
    // Grid row 2 is the first exception and column 2 is Max, following Name and Min.
    TraceFocusButton* maxButton = tableButton(2, 2);
    ASSERT_NE(maxButton, nullptr);
    maxButton->click();
    auto* current = dynamic_cast<TListViewItem*>(trace->list()->currentItem());
    ASSERT_NE(current, nullptr);
    // Compares durations and not rows, since several pairs may share the longest duration.
    EXPECT_EQ(current->duration(), s.max);
    QMetaObject::invokeMethod(trace, "reset");
    // The button outlives the reset but its row does not, so it has to answer null instead of a
    // stale pointer. The click afterwards checks that it copes with that.
    EXPECT_EQ(maxButton->row(), nullptr);
    maxButton->click();
}

TEST_F(TraceWindowTest, PagingFilterGroupsAndSession)
{
    for (int i = 0; i < 1000; ++i)
        src().entries.push_back(entry(TraceInstruction, quint64(i + 1), "insn", 0x100 + 2 * i));
    // A negative start counts back from the end: 1000 - 100 gives 900, which is written back into
    // the field and passed to the source as the seek position. That leaves exactly 100 rows to
    // show.
    trace->startAtField()->setText(QStringLiteral("-100"));
    trace->update();
    EXPECT_EQ(trace->startAtField()->text(), QStringLiteral("900"));
    EXPECT_EQ(src().seekStart, 900u);
    EXPECT_EQ(rows().size(), 100u);
    EXPECT_EQ(trace->countLabel()->text(), QStringLiteral("of 1000"));
    EXPECT_FALSE(trace->slider()->isEnabled());
    // A start beyond the 1000 entries falls back to 0.
    trace->startAtField()->setText(QStringLiteral("5000"));
    trace->displayField()->setText(QStringLiteral("500"));
    trace->update();
    EXPECT_EQ(trace->startAtField()->text(), QStringLiteral("0"));
    EXPECT_TRUE(trace->slider()->isEnabled());
    // With 500 of 1000 rows displayed the last full page starts at 500, which is where position
    // 100 ends up. Position 50 gives 500 as well, half of the 1000 rows.
    trace->slider()->setValue(100);
    EXPECT_EQ(trace->startAtField()->text(), QStringLiteral("500"));
    trace->slider()->setValue(50);
    EXPECT_EQ(trace->startAtField()->text(), QStringLiteral("500"));

    // No sources: the single item "Trace".
    EXPECT_EQ(src().source, QStringLiteral("Trace"));
    // The empty part between the two semicolons is dropped, and clearing the text hands the source
    // an empty symbol list.
    trace->filterBox()->lineEdit()->setText(QStringLiteral("main;;isr"));
    trace->update();
    EXPECT_EQ(src().filterSymbols, (QStringList{"main", "isr"}));
    trace->filterBox()->lineEdit()->setText(QString());
    trace->update();
    EXPECT_TRUE(src().filterSymbols.isEmpty());

    // "Show Calls" off and on again.
    QMetaObject::invokeMethod(trace, "callsActivated");
    // Switching calls off clears bits 5 and 6 of the mask, 0x60, and leaves the others set. The
    // source's last mask shows that the slot itself fetched the trace again, with no update() from
    // the test.
    EXPECT_EQ(trace->kindMask(), 0xFFFFFF9Fu);
    EXPECT_EQ(src().lastMask, 0xFFFFFF9Fu);
    EXPECT_FALSE(trace->optionsMenu()->isItemChecked(trace->groupItemId(0)));
    QMetaObject::invokeMethod(trace, "callsActivated");
    EXPECT_EQ(trace->kindMask(), 0xFFFFFFFFu);

    // The session keeps "Yes" exactly; mutated elements are harmless.
    struct Case {
        const char* xml;
        bool before, after;
    };
    // An attribute that is present but not exactly "Yes", including the empty string, switches the
    // setting off. An absent attribute leaves it as it was, as the fourth case shows by starting
    // from true.
    const Case cases[] = {
        {"<s><Trace enabled=\"yes\"/></s>", true, false},
        {"<s><Trace enabled=\"Yes\"/></s>", false, true},
        {"<s/>", false, false},
        {"<s><Trace/></s>", true, true},
        {"<s><Other enabled=\"No\"/><Trace enabled=\"\"/></s>", true, false},
    };
    for (const Case& c : cases) {
        QDomDocument doc;
        ASSERT_TRUE(doc.setContent(QString::fromLatin1(c.xml)));
        QDomElement top = doc.documentElement();
        // Brings the setting to the case's starting value through restoreSession itself, and only
        // when it differs, so each case is independent of the one before.
        if (trace->traceEnabledSetting() != c.before) {
            QDomDocument set;
            set.setContent(QStringLiteral("<s><Trace enabled=\"%1\"/></s>").arg(c.before ? "Yes" : "No"));
            QDomElement e = set.documentElement();
            trace->restoreSession(set, e, QString());
        }
        trace->restoreSession(doc, top, QString());
        EXPECT_EQ(trace->traceEnabledSetting(), c.after) << c.xml;
    }
    QDomDocument out;
    QDomElement root = out.createElement(QStringLiteral("s"));
    trace->saveSession(out, root, QString());
    EXPECT_EQ(root.firstChildElement(QStringLiteral("Trace")).attribute(QStringLiteral("enabled")),
              trace->traceEnabledSetting() ? QStringLiteral("Yes") : QStringLiteral("No"));

    src().enabled = false;
    trace->update();
    EXPECT_EQ(trace->list()->emptyText(), QStringLiteral("Trace disabled"));
}

TEST_F(TraceWindowTest, SourceAndInstructionStepping)
{
    // Lines 10 and 11 cover [0x100, 0x108) and [0x108, 0x110).
    src().lines = {{0x100, 0x108, 10}, {0x108, 0x110, 11}};
    src().symbols = {{QStringLiteral("main"), 0x100, 0x20}, {QStringLiteral("counter"), 0x20000000, 4}};
    src().entries = {entry(TraceInstruction, 1, "i", 0x100), entry(TraceInstruction, 2, "i", 0x102),
                     entry(TraceCall, 3, "c", 0x104),        entry(TraceInstruction, 4, "i", 0x106),
                     entry(TraceInstruction, 5, "i", 0x108), entry(TraceDataTraceA, 6, "w", 0x20000000),
                     entry(TraceInstruction, 7, "i", 0x10A)};
    trace->update();
    auto list = rows();
    ASSERT_EQ(list.size(), 7u);
    // Stepping starts from the selected row, and after an update that is the first one.
    ASSERT_TRUE(list[0]->isSelected());
    QMetaObject::invokeMethod(trace, "nextPressed");
    EXPECT_TRUE(list[4]->isSelected());
    QMetaObject::invokeMethod(trace, "prevPressed");
    EXPECT_TRUE(list[3]->isSelected());
    QMetaObject::invokeMethod(trace, "nextIPressed");
    EXPECT_TRUE(list[4]->isSelected());
    // Instruction stepping passes over the data trace in row 5 and goes from row 4 to row 6.
    QMetaObject::invokeMethod(trace, "nextIPressed");
    EXPECT_TRUE(list[6]->isSelected());
    // At the last line there is nothing further.
    QMetaObject::invokeMethod(trace, "nextPressed");
    EXPECT_TRUE(list[6]->isSelected());

    // Texts: the address and symbol of an instruction; a data object's name
    // once, with no address; no look-up for rows without an address.
    EXPECT_EQ(list[0]->text(3), QStringLiteral("main"));
    EXPECT_EQ(list[0]->text(2), QStringLiteral("0x00000100"));
    EXPECT_EQ(list[5]->text(3), QStringLiteral("counter"));
    // Row 5's name has been read once by now. Reading its cells again must not raise the counter,
    // so the window has to keep the result with the row.
    const int before = src().symbolLookups;
    EXPECT_EQ(list[5]->text(2), QString());
    EXPECT_EQ(list[5]->text(3), QStringLiteral("counter"));
    EXPECT_EQ(src().symbolLookups, before);
    src().entries = {entry(TraceCall, 1, "x")};
    trace->update();
    EXPECT_EQ(rows()[0]->text(2), QString());
    EXPECT_EQ(rows()[0]->text(3), QString());
    EXPECT_EQ(src().symbolLookups, before);
}

namespace {

class ExecutionCountTest : public TraceWindowTest {
protected:
    void SetUp() override
    {
        TraceWindowTest::SetUp();
        counts = new ExecutionCountWindow(QStringLiteral("Execution Counts"), window.get(), "CountsTest");
    }
    void TearDown() override
    {
        // Goes before the base TearDown, which deletes the trace window and then takes down the
        // main window that is the parent of both.
        delete counts;
        TraceWindowTest::TearDown();
    }
    ExecutionCountWindow* counts = nullptr;
};

} // namespace

TEST_F(ExecutionCountTest, FunctionTotalsPercentagesAndBars)
{
    // 1234 of 10000 is 12.34 percent, cut to 12. 4 of 10000 is below one percent and gets no
    // percentage, and neither does a total of 0, where there is nothing to divide by.
    EXPECT_EQ(executionCountText(1234, 10000), QStringLiteral("1,234 (12%)"));
    EXPECT_EQ(executionCountText(4, 10000), QStringLiteral("4"));
    EXPECT_EQ(executionCountText(4, 0), QStringLiteral("4"));

    src().symbols = {{QStringLiteral("busy"), 0x1000, 0x100},
                     {QStringLiteral("idle"), 0x2000, 0x40},
                     {QStringLiteral("rare"), 0x3000, 0x10}};
    // The two busy addresses come in descending order to check the sorting, and add up to 300 +
    // 200 = 500. No symbol covers 0x5000, so that count is listed under its address. The counts
    // together make the total of 558.
    src().counts = {{0x1010, 300}, {0x1004, 200}, {0x2000, 50}, {0x3004, 1}, {0x5000, 7}};
    src().total = 558;
    counts->update();
    std::map<QString, int> totals;
    for (Q3ListViewItem* row = counts->list()->firstChild(); row; row = row->nextSibling()) {
        auto* function = dynamic_cast<TopLevelCountItem*>(row);
        ASSERT_NE(function, nullptr);
        totals[function->text(2)] = function->total();
        // Addresses ascending within a function.
        quint32 previous = 0;
        for (Q3ListViewItem* child = row->firstChild(); child; child = child->nextSibling()) {
            auto* address = dynamic_cast<EListViewItem*>(child);
            // The comparison is strict, so a duplicate address within a function fails too.
            EXPECT_GT(address->address(), previous);
            previous = address->address();
        }
    }
    EXPECT_EQ(totals, (std::map<QString, int>{{"busy", 500}, {"idle", 50}, {"rare", 1}, {"0x00005000", 7}}));
    auto* first = dynamic_cast<TopLevelCountItem*>(counts->list()->firstChild());
    EXPECT_EQ(first->text(2), QStringLiteral("busy"));
    // 500 of 558 is 89.6 percent, and the fraction is dropped.
    EXPECT_EQ(first->text(0), QStringLiteral("500 (89%)"));
    EXPECT_EQ(counts->highestFunctionTotal(), 500);
    // Bars: the busiest spans the cell less 4 pixels, a tenth a tenth of
    // that, a tiny total still 1 pixel.
    EXPECT_EQ(first->barWidth(204), 200);
    for (Q3ListViewItem* row = counts->list()->firstChild(); row; row = row->nextSibling()) {
        auto* function = static_cast<TopLevelCountItem*>(row);
        if (function->text(2) == QLatin1String("idle")) {
            EXPECT_EQ(function->barWidth(204), 20);
        }
        if (function->text(2) == QLatin1String("rare")) {
            EXPECT_EQ(function->barWidth(204), 1);
        }
    }
    // The painted bar: the base colour left of x 2 and right of its width,
    // the bar in between, at mid height of the cell.
    for (Q3ListViewItem* row = counts->list()->firstChild(); row; row = row->nextSibling()) {
        auto* function = static_cast<TopLevelCountItem*>(row);
        QImage cell(204, qMax(function->height(), 8), QImage::Format_RGB32);
        // Black differs from the white base, so a pixel that paintCell leaves untouched is taken
        // for part of the bar and shows up in the scan below.
        cell.fill(Qt::black);
        QPalette palette;
        palette.setColor(QPalette::Base, Qt::white);
        QPainter painter(&cell);
        function->paintCell(&painter, palette, 1, cell.width(), 0);
        painter.end();
        int from = -1;
        int to = -1;
        for (int x = 0; x < cell.width(); ++x) {
            if (cell.pixel(x, cell.height() / 2) != qRgb(255, 255, 255)) {
                from = from < 0 ? x : from;
                to = x;
            }
        }
        const int width = function->barWidth(cell.width());
        EXPECT_EQ(from, 2) << qPrintable(function->text(2));
        // The bar starts at x 2, so its last pixel is 2 + width - 1; one pixel of tolerance covers
        // the edge.
        EXPECT_NEAR(to, 1 + width, 1) << qPrintable(function->text(2));
    }

    // Clear empties the list and the debugger's counts.
    QMetaObject::invokeMethod(counts, "clear");
    EXPECT_EQ(counts->list()->childCount(), 0);
    EXPECT_EQ(src().countClears, 1);

    src().enabled = false;
    counts->update();
    EXPECT_EQ(counts->list()->emptyText(), QStringLiteral("Trace disabled"));
}

TEST_F(ExecutionCountTest, AutoRefreshRunsOnlyWhileRunningAndVisible)
{
    src().symbols = {{QStringLiteral("f"), 0x1000, 0x100}};
    src().counts = {{0x1000, 1}};
    src().total = 1;
    EXPECT_FALSE(counts->refreshTimer()->isActive());
    counts->start(nullptr, QString());
    // Starting the debugger does not start the timer by itself; auto refresh has to be switched on
    // first.
    EXPECT_FALSE(counts->refreshTimer()->isActive());
    QMetaObject::invokeMethod(counts, "autoRefresh");
    EXPECT_TRUE(counts->refreshTimer()->isActive());
    EXPECT_EQ(counts->refreshTimer()->interval(), 1000);

    window->show();
    window->setState(RezovoWindow::Stopped);
    counts->show();
    // Read after show(), because showing the window may fetch counts itself. The comparisons then
    // measure timerUpdate() alone, which is called directly so that the test need not wait for the
    // timer.
    const int shown = src().prepares;
    counts->timerUpdate();
    EXPECT_EQ(src().prepares, shown);
    // The other half of the condition: now the target runs but the window is hidden, and still
    // nothing is fetched. Only with both met does the count below go up by one.
    window->setState(RezovoWindow::Running);
    counts->hide();
    counts->timerUpdate();
    EXPECT_EQ(src().prepares, shown);
    counts->show();
    const int reshown = src().prepares;
    counts->timerUpdate();
    EXPECT_EQ(src().prepares, reshown + 1);
    EXPECT_EQ(counts->list()->childCount(), 1);

    counts->reset();
    EXPECT_FALSE(counts->refreshTimer()->isActive());
    EXPECT_EQ(counts->list()->childCount(), 0);
}

namespace {

// The windows' context menus at hand.
class MenuTrace : public TraceWindow {
public:
    using TraceWindow::addContextMenuItems;
    using TraceWindow::TraceWindow;
};

// The using-declarations make the menu method callable from a test and inherit the constructors;
// the window's behaviour stays as it is.
class MenuCounts : public ExecutionCountWindow {
public:
    using ExecutionCountWindow::addContextMenuItems;
    using ExecutionCountWindow::ExecutionCountWindow;
};

// Records the addresses the windows locate.
class Locations : public DebugViewsService {
public:
    // Only notes the address. Returning null means no document is opened, so the code under test
    // has to accept a null result.
    CodeDocument* locateAddress(unsigned address, bool) override
    {
        located.push_back(address);
        return nullptr;
    }
    std::vector<unsigned> located;
};

// Lists the menu in order without separators and marks checked entries with a trailing "+", so one
// comparison covers both texts and check states.
QStringList entries(QMenu& menu)
{
    QStringList texts;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            texts << action->text() + (action->isChecked() ? "+" : "");
    return texts;
}

// Matches the full text including any "&" mnemonic. The callers trigger the result unchecked, so a
// renamed entry ends in a null dereference and not in a failed expectation.
QAction* entryNamed(QMenu& menu, const char* text)
{
    for (QAction* action : menu.actions())
        if (action->text() == QLatin1String(text))
            return action;
    return nullptr;
}

} // namespace

TEST_F(ExecutionCountTest, MenusLocateAndCopy)
{
    Locations views;
    services().setDebugViews(&views);
    src().symbols = {{QStringLiteral("main"), 0x100, 0x20}};
    src().entries = {entry(TraceInstruction, 1, "i", 0x104), entry(TraceCall, 2, "c")};
    src().counts = {{0x108, 3}};
    src().total = 3;
    src().enabled = true;
    MenuTrace traced(QStringLiteral("Trace 2"), window.get(), "MenuTrace");

    // Enabled shows the debugger's state and switches it; the next debug
    // start applies the choice; Reset empties the trace.
    QMenu menu;
    traced.addContextMenuItems(&menu);
    EXPECT_EQ(entries(menu), (QStringList{"Enabled+", "Reset"}));
    entryNamed(menu, "Enabled")->trigger();
    EXPECT_FALSE(src().enabled);
    // Sets the debugger's state behind the window's back, as a new debug session might.
    // applyTraceEnabled() then imposes the choice remembered from the menu, which is off.
    src().enabled = true;
    traced.applyTraceEnabled();
    EXPECT_FALSE(src().enabled);
    entryNamed(menu, "Enabled")->trigger();
    EXPECT_TRUE(src().enabled);
    traced.update();
    ASSERT_EQ(traced.list()->childCount(), 2);

    // Go to source of a row with an address locates it; a row without one
    // does nothing.
    Q3ListViewItem* first = traced.list()->firstChild();
    // The row without an address goes first; the single located address afterwards proves that it
    // added nothing.
    QMetaObject::invokeMethod(&traced, "gotoSource", Q_ARG(Q3ListViewItem*, first->nextSibling()));
    QMetaObject::invokeMethod(&traced, "gotoSource", Q_ARG(Q3ListViewItem*, first));
    EXPECT_EQ(views.located, std::vector<unsigned>{0x104});
    EXPECT_EQ(traced.list()->currentItem(), first);

    // Copy puts one line per row on the clipboard; an empty list leaves it.
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QStringLiteral("kept"));
    QMetaObject::invokeMethod(&traced, "copyToClipboard");
    const QString copied = clipboard->text();
    const QStringList copiedLines = copied.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(copiedLines.size(), 2) << qPrintable(copied);
    // The cells are timestamp, description, address, symbol and index. simplified() collapses the
    // padding between them, so the call row, with no address or symbol, reduces to three words.
    EXPECT_EQ(copiedLines[0].simplified(), QStringLiteral("1 i 0x00000104 main 0"));
    EXPECT_EQ(copiedLines[1].simplified(), QStringLiteral("2 c 1"));
    entryNamed(menu, "Reset")->trigger();
    EXPECT_EQ(src().resets, 1);
    EXPECT_EQ(traced.list()->childCount(), 0);
    // The Reset above emptied the list, so this copy has no rows and must not overwrite the
    // clipboard.
    clipboard->setText(QStringLiteral("kept"));
    QMetaObject::invokeMethod(&traced, "copyToClipboard");
    EXPECT_EQ(clipboard->text(), QStringLiteral("kept"));

    // Execution counts: Auto Refresh and Clear from the menu; going to an
    // address row locates it, a function row does nothing.
    MenuCounts counted(QStringLiteral("Counts 2"), window.get(), "MenuCounts");
    counted.update();
    QMenu countsMenu;
    counted.addContextMenuItems(&countsMenu);
    EXPECT_EQ(entries(countsMenu), (QStringList{"&Auto Refresh", "Clear"}));
    Q3ListViewItem* function = counted.list()->firstChild();
    ASSERT_TRUE(function && function->firstChild());
    views.located.clear();
    QMetaObject::invokeMethod(&counted, "gotoSource", Q_ARG(Q3ListViewItem*, function));
    QMetaObject::invokeMethod(&counted, "gotoSource", Q_ARG(Q3ListViewItem*, function->firstChild()));
    EXPECT_EQ(views.located, std::vector<unsigned>{0x108});
    entryNamed(countsMenu, "&Auto Refresh")->trigger();
    // A fresh menu is built because the check mark is read from the one filled after the switch;
    // the first menu is still used for Clear.
    QMenu again;
    counted.addContextMenuItems(&again);
    EXPECT_EQ(entries(again), (QStringList{"&Auto Refresh+", "Clear"}));
    entryNamed(countsMenu, "Clear")->trigger();
    EXPECT_EQ(counted.list()->childCount(), 0);
    EXPECT_EQ(src().countClears, 1);
}

namespace {

// A main window that keeps the text documents it is asked to open.
class ExportingWindow : public FakeTraceWindow {
public:
    // Keeps the name and lines for the test in place of opening a document, and returns null.
    QWidget* newTextDocument(const QString& name, const QStringList& lines) override
    {
        exported.push_back({name, lines});
        return nullptr;
    }
    std::vector<std::pair<QString, QStringList>> exported;
};

// Separate from the trace fixture because the factory has to build an ExportingWindow. The trace
// window itself is a local of the test, so it is gone before TearDown takes down its parent.
class TraceExportTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        StartUp::setWindowFactory([] { return new ExportingWindow; });
        makeWindow(false);
    }
    void TearDown() override
    {
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
};

} // namespace

TEST_F(TraceExportTest, ExportOpensTheRowsAsTextOnlyWhenThereAreRows)
{
    auto* host = static_cast<ExportingWindow*>(window.get());
    TraceWindow trace(QStringLiteral("Trace"), window.get(), "ExportTrace");
    // With no rows the export must not open an empty document.
    QMetaObject::invokeMethod(&trace, "exportAsText");
    EXPECT_TRUE(host->exported.empty());
    host->source.entries = {entry(TraceInstruction, 1, "i", 0x104), entry(TraceCall, 2, "c")};
    host->source.symbols = {{QStringLiteral("main"), 0x100, 0x20}};
    trace.update();
    QMetaObject::invokeMethod(&trace, "exportAsText");
    ASSERT_EQ(host->exported.size(), 1u);
    EXPECT_TRUE(host->exported[0].first.endsWith(QLatin1String(".txt")));
    const QStringList& lines = host->exported[0].second;
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].simplified(), QStringLiteral("1 i 0x00000104 main 0"));
}
