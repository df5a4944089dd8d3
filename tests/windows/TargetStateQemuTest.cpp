// The threads window on a FreeRTOS program halted on qemu, with the tests'
// FreeRTOS threads script; gdb-multiarch walking the kernel's lists on a
// qemu of its own is the oracle.

#include "tests/debugger/QemuSession.h"

#include "FakeTraceSource.h"
#include "MainWindowTestSupport.h"

#include "tests/windows/debug/threads/RtosProgram.h"

#include "app/mainwindow/StartUp.h"
#include "dwarf/expression/ExpressionValue.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "script/host/ScriptEnvironment.h"
#include "windows/debug/registers/RegistersWindowRows.h"
#include "windows/debug/stack/CallsWindow.h"
#include "windows/debug/threads/ThreadsWindow.h"
#include "windows/debug/trace/ExecutionCountWindow.h"
#include "windows/debug/trace/TraceWindow.h"
#include "windows/debug/variables/LocalsWindows.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <map>
#include <set>

namespace {

using rtosprogram::RtosWindow;
using rtosprogram::ScriptDebuggerWindow;
using rtosprogram::stopLine;

QString rtosSource()
{
    return QString::fromStdString(std::string(ZQ_RTOS_SOURCE));
}

// Shared state for the tests below. SetUp only builds the window. Each test starts the qemu
// session itself with startSession and must assert its result, because the debugger exists only
// from then on.
class ThreadsQemuTest : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        // Both skips leave before the base SetUp runs. Googletest still calls TearDown after a
        // skip, so TearDown has to cope with a window that was never made.
        if (!QFile::exists(QString::fromStdString(std::string(ZQ_RTOS_PROGRAM))))
            GTEST_SKIP() << "the FreeRTOS program was not built";
        const std::string missing = qemusession::missingTools();
        if (!missing.empty())
            GTEST_SKIP() << missing;
        MainWindowTest::SetUp();
        // The factory has to be in place before makeWindow. The static_casts to RtosWindow in this
        // file rely on the window having come from it.
        StartUp::setWindowFactory([] { return new RtosWindow; });
        makeWindow(false);
        // Message boxes are recorded as heading, newline, text and answered with 1, so no test
        // waits for a click. The lambda holds this fixture, which is why TearDown clears the hook
        // first.
        setMessageBoxTestHook([this](const QString& heading, const QString& text) {
            reports << heading + QLatin1Char('\n') + text;
            return 1;
        });
    }
    void TearDown() override
    {
        setMessageBoxTestHook({});
        scriptMainWindow = nullptr;
        delete threads;
        // The window and the script window hold plain pointers to the debugger that the session
        // owns. The window's pointer is cleared before the session is destroyed, so nothing
        // reached through the window can use a dead debugger. The threads window goes earlier
        // still, while its parent and the debugger both exist.
        if (window)
            static_cast<RtosWindow*>(window.get())->target = nullptr;
        session.reset();
        StartUp::setWindowFactory(nullptr);
        MainWindowTest::TearDown();
    }
    // Runs the program to main, then on to the marked source line, and only then hands the
    // debugger to the windows. An early false means no target was set. A false at the end means
    // the windows are connected but the stop was not seen.
    bool startSession()
    {
        session = std::make_unique<qemusession::Session>();
        if (!session->start(ZQ_RTOS_PROGRAM).empty() || !session->runToMain())
            return false;
        DebuggerBreakpoint* stop = session->debugger->setSourceBreakpoint(QString(), Path(rtosSource()), stopLine(), 0,
                                                                          false, false, QString(), QString());
        session->debugger->go();
        const bool stopped = session->waitForStop();
        // The breakpoint is removed whether or not the wait succeeded, and the pointer must not be
        // used afterwards.
        session->debugger->deleteBreakpoint(stop);
        static_cast<RtosWindow*>(window.get())->target = session->debugger.get();
        scriptWindow.target = session->debugger.get();
        scriptWindow.open(QString::fromStdString(std::string(ZQ_RTOS_PROGRAM)));
        scriptMainWindow = &scriptWindow;
        // State and frame come last, when the target behind them is already set.
        window->setState(RezovoWindow::Stopped);
        window->setCurrentFrame(0);
        return stopped;
    }

    std::unique_ptr<qemusession::Session> session;
    // Created by the test that needs it and deleted in TearDown; it stays null in the others,
    // where the delete does nothing.
    ThreadsWindow* threads = nullptr;
    ScriptDebuggerWindow scriptWindow;
    // What the message box hook collected; an empty list means no box was raised.
    QStringList reports;
};

// Names of the saved registers in the threads script's order.
const char* const savedRegisterNames[] = {"r0", "r1",  "r2",  "r3",  "r4", "r5", "r6", "r7",  "r8",
                                          "r9", "r10", "r11", "r12", "sp", "lr", "pc", "xpsr"};

// gdb's bt of the stop after loading the registers, and info locals of
// frame 1 there.
std::map<std::string, std::string> oracleFrame(const std::vector<qint32>& saved)
{
    std::vector<std::string> commands = {"break stop_here", "continue"};
    // Values are matched to names by position, so index 13 goes to sp and 15 to pc, and the
    // shorter of the two lists ends the loop. The cast to unsigned keeps the bit pattern: a saved
    // -2 is sent as 4294967294. With sp, lr and pc replaced, gdb unwinds the blocked task instead
    // of the running one.
    for (size_t i = 0; i < std::size(savedRegisterNames) && i < saved.size(); ++i)
        commands.push_back(std::string("set $") + savedRegisterNames[i] + " = " + std::to_string(quint32(saved[i])));
    // Marks divide gdb's output into named sections, which the caller looks up as "bt" and
    // "locals". The line that "frame 1" prints also lands in the locals section, and the caller's
    // pattern has to pass over it.
    commands.push_back(qemusession::Reference::mark("bt"));
    commands.push_back("bt");
    commands.push_back(qemusession::Reference::mark("locals"));
    commands.push_back("frame 1");
    commands.push_back("info locals");
    return qemusession::Reference(ZQ_RTOS_PROGRAM).run(commands);
}

// "name priority state" lines of gdb walking the same lists.
std::multiset<std::string> oracleTasks()
{
    qemusession::Reference reference(ZQ_RTOS_PROGRAM);
    QTemporaryDir dir;
    const QString walkFile = dir.filePath(QStringLiteral("walk.gdb"));
    // An empty set stands for failure here and below; the test asserts that it is not empty, so
    // two empty results can't pass as a match.
    if (!rtosprogram::writeWalkCommand(walkFile))
        return {};
    std::vector<std::string> commands = {
        "break stop_here",
        "continue",
        "source " + walkFile.toStdString(),
        qemusession::Reference::mark("tasks"),
    };
    for (const std::string& walk : rtosprogram::walkCommands())
        commands.push_back(walk);
    // A multiset, so two tasks with the same name, priority and state still count as two.
    std::multiset<std::string> tasks;
    const auto sections = reference.run(commands);
    const auto it = sections.find("tasks");
    if (it == sections.end())
        return tasks;
    // Lines opening with a bracket are gdb's own notices, not tasks.
    for (const QString& line : QString::fromStdString(it->second).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        if (!line.startsWith(QLatin1Char('[')))
            tasks.insert(line.trimmed().toStdString());
    return tasks;
}

} // namespace

TEST_F(ThreadsQemuTest, TasksMatchTheKernelListsAndBlockedTaskShowsItsFrame)
{
    ASSERT_TRUE(startSession());
    threads = new ThreadsWindow(QStringLiteral("Threads"), window.get(), "RtosThreads");
    threads->setScriptPath(Path(QString::fromStdString(std::string(ZQ_THREADS_SCRIPT))));
    threads->setMaximumThreads(25);
    // Fills the list, so the script path and the thread limit have to be set before it. Trouble
    // raised as a message box would turn up in reports.
    threads->switched(nullptr, QString());
    EXPECT_TRUE(reports.isEmpty()) << reports.join(QLatin1Char('\n')).toStdString();

    std::multiset<std::string> shown;
    ThreadsWindowListViewItem* blocked = nullptr;
    // Visits siblings in the loop and children by recursion, which needs a std::function so that
    // the lambda can name itself. Rows of another type are not collected, but their children are
    // still searched.
    std::function<void(Q3ListViewItem*)> walk = [&](Q3ListViewItem* row) {
        for (; row; row = row->nextSibling()) {
            if (auto* t = dynamic_cast<ThreadsWindowListViewItem*>(row)) {
                // The first three columns joined by spaces give the same "name priority state"
                // form that oracleTasks returns.
                shown.insert(
                    (t->text(0) + QLatin1Char(' ') + t->text(1) + QLatin1Char(' ') + t->text(2)).toStdString());
                if (t->text(0) == QLatin1String("Recv"))
                    blocked = t;
            }
            walk(row->firstChild());
        }
    };
    walk(threads->mainListView()->firstChild());
    const std::multiset<std::string> expected = oracleTasks();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(shown.size(), 5u);
    ASSERT_NE(blocked, nullptr);

    // The blocked task: its saved registers, asked for once, put the
    // debugger's innermost frame into the queue receive.
    threads->mainListView()->setCurrentItem(blocked);
    // The slot takes no argument and works on the current row, so the row is selected first. The
    // registers it leaves in the item are what oracleFrame loads into gdb further down.
    QMetaObject::invokeMethod(threads, "switchToThread");
    EXPECT_FALSE(blocked->savedRegisters.empty());
    SymbolicDebuggerInterface* debugger = session->debugger.get();
    QString function;
    quint32 functionAddress = 0;
    bool inReceive = false;
    // Eight frames are enough to reach the queue call, and the limit keeps a runaway unwind short.
    for (int frame = 0; frame < qMin(debugger->frameCount(), 8); ++frame) {
        debugger->functionNameAt(debugger->frameAddress(frame), function, functionAddress);
        if (function.contains(QLatin1String("xQueue")) || function == QLatin1String("receiver"))
            inReceive = true;
    }
    EXPECT_TRUE(inReceive);

    // The call stack and locals windows show the frames and variables gdb
    // shows with the same registers loaded.
    const auto gdb = oracleFrame(blocked->savedRegisters);
    ASSERT_TRUE(gdb.count("bt") && gdb.count("locals")) << (gdb.count("error") ? gdb.at("error") : "");
    // The settings decide the order and the text of the rows, so they are made before the window
    // is built and refreshed.
    setting("Environment/Call Stack/Most Recent At Top")->setBoolValue(true);
    setting("Environment/Call Stack/Show Call Location")->setBoolValue(true);
    for (const char* hidden :
         {"Show Stack Pointer", "Show Stack Usage", "Show Call Address", "Show Cumulative Stack Usage"})
        setting((QStringLiteral("Environment/Call Stack/") + QLatin1String(hidden)).toLatin1().constData())
            ->setBoolValue(false);
    CallsWindow calls(QStringLiteral("Call Stack"), window.get(), "CallStack");
    QMetaObject::invokeMethod(&calls, "refresh");
    QStringList functions, lines;
    // The function is the text before the first parenthesis, and the line number is the last word
    // of column 1. For example, "receiver(args)" gives "receiver" and "main.c 42" gives "42".
    for (Q3ListViewItem* item = calls.frameList()->firstChild(); item; item = item->nextSibling()) {
        functions << item->text(0).section(QLatin1Char('('), 0, 0);
        lines << item->text(1).section(QLatin1Char(' '), -1);
    }
    // The address is optional because gdb leaves it out when the pc is at the start of a line. A
    // row such as "#1  0x00001234 in work (p=0x0) at main.c:42" yields 1, work and 42. Frames
    // without a source line don't match and are left out of both lists.
    const QRegularExpression frameLine(QStringLiteral("^#(\\d+)\\s+(?:0x[0-9a-f]+ in )?(\\w+) \\(.*\\) at \\S+:(\\d+)"),
                                       QRegularExpression::MultilineOption);
    QStringList gdbFunctions, gdbLines;
    for (auto found = frameLine.globalMatch(QString::fromStdString(gdb.at("bt"))); found.hasNext();) {
        const auto match = found.next();
        gdbFunctions << match.captured(2);
        gdbLines << match.captured(3);
    }
    // Out to the task's function; past it gdb takes the return address into
    // prvTaskExitError for a frame of the function before it.
    const int task = int(gdbFunctions.indexOf(QStringLiteral("receiver")));
    ASSERT_GE(task, 1) << gdb.at("bt");
    EXPECT_EQ(gdbFunctions.mid(0, task + 1), (QStringList{"vPortYield", "xQueueGenericReceive", "receiver"}))
        << gdb.at("bt");
    EXPECT_EQ(functions.mid(0, task + 1), gdbFunctions.mid(0, task + 1))
        << qPrintable(functions.join(',')) << " against " << gdb.at("bt");
    // The loop below indexes lines up to and including task, so this has to stop the test rather
    // than merely report.
    ASSERT_GT(lines.size(), task);
    // Every frame's line is gdb's, a caller's that of its call.
    for (int i = 0; i <= task; ++i)
        EXPECT_EQ(lines[i], gdbLines[i]) << "frame " << i;

    // The queue receive's locals, in frame 1.
    setting("Environment/Debugger/Default Variable Display Mode")->setValue(QStringLiteral("Decimal"));
    window->setCurrentFrame(1);
    LocalsWindow locals(QStringLiteral("Locals"), window.get(), "Locals");
    QMetaObject::invokeMethod(&locals, "refresh");
    QMap<QString, QString> shownLocals;
    for (Q3ListViewItem* item = locals.view()->firstChild(); item; item = item->nextSibling())
        shownLocals.insert(item->text(0), item->text(1).trimmed());
    const QString gdbLocals = QString::fromStdString(gdb.at("locals"));
    // Only "name = value" lines match, which drops the frame line at the head of the section.
    const QRegularExpression local(QStringLiteral("^(\\w+) = (.*)$"), QRegularExpression::MultilineOption);
    int named = 0;
    for (auto found = local.globalMatch(gdbLocals); found.hasNext(); ++named) {
        const auto match = found.next();
        ASSERT_TRUE(shownLocals.contains(match.captured(1)))
            << qPrintable(match.captured(1)) << " not in " << qPrintable(QStringList(shownLocals.keys()).join(','));
        // Every local that gdb names must be listed, but values are compared only when gdb prints
        // a plain integer. A pointer such as 0x20000a10 fails this pattern, so only its presence
        // is checked.
        if (QRegularExpression(QStringLiteral("^-?\\d+$")).match(match.captured(2)).hasMatch()) {
            EXPECT_EQ(shownLocals.value(match.captured(1)), match.captured(2)) << qPrintable(match.captured(1));
        }
    }
    // Without this, a section with no locals would pass with nothing compared.
    EXPECT_GE(named, 1) << qPrintable(gdbLocals);

    // The executing task returns to the target's registers.
    ThreadsWindowListViewItem* executing = nullptr;
    // Only top-level rows are searched here, unlike the recursive walk above.
    for (Q3ListViewItem* row = threads->mainListView()->firstChild(); row; row = row->nextSibling())
        if (row->text(0) == QLatin1String("Work"))
            executing = dynamic_cast<ThreadsWindowListViewItem*>(row);
    ASSERT_NE(executing, nullptr);
    threads->mainListView()->setCurrentItem(executing);
    QMetaObject::invokeMethod(threads, "switchToThread");
    // Frame 0 must be the breakpoint's function again, which shows that the blocked task's
    // registers no longer replace the live ones.
    debugger->functionNameAt(debugger->frameAddress(0), function, functionAddress);
    EXPECT_EQ(function, QStringLiteral("stop_here"));
}

TEST_F(ThreadsQemuTest, RegisterRowsReadAndWriteTheSystemControlBlock)
{
    ASSERT_TRUE(startSession());
    RegistersWindowListView view(nullptr);
    RegisterGroupListItem* scb = view.groupItem(QStringLiteral("SCB"));
    // The two numbers after the null are lowest bit and width. From 0x410FC231, bits 24 to 31 give
    // 0x41, the twelve bits from 4 give 0xC23 and the low four give 1, the values expected below.
    const BitFieldListView::FieldDescription cpuidFields[] = {
        {"IMPLEMENTER", nullptr, 24, 8, 0, 0, 0, nullptr},
        {"PARTNO", nullptr, 4, 12, 0, 0, 0, nullptr},
        {"REVISION", nullptr, 0, 4, 0, 0, 0, nullptr},
    };
    // The address parameter is an int, so 0xE000ED00 wraps to a negative number with the same
    // bits. The count before the array has to equal its length, 3 here and 1 for the RAM row.
    BitFieldListViewItem* cpuid = view.addRegister(scb, int(0xE000ED00), QStringLiteral("CPUID"),
                                                   BitFieldListViewItemBase::ReadOnly, 4, 3, cpuidFields);
    // qemu's GDB stub does not write device registers, so the writable
    // register is a word of RAM, the program's "received".
    ExpressionValue address;
    ASSERT_TRUE(session->debugger->evaluateValue(EvaluationContext(), QStringLiteral("&received"), address));
    const quint32 received = quint32(address.rawBits());
    // Stops the test before it writes to an address outside RAM.
    ASSERT_GE(received, 0x20000000u);
    // The field is two bits wide, but 2 has no choice of its own.
    static const BitFieldControllerListItem::Choice speeds[] = {{"Off", 0}, {"Slow", 1}, {"Fast", 3}};
    const BitFieldListView::FieldDescription ramFields[] = {{"Speed", nullptr, 2, 2, 0, 0, 3, speeds}};
    BitFieldListViewItem* ram = view.addRegister(scb, int(received), QStringLiteral("RAM"),
                                                 BitFieldListViewItemBase::ReadWrite, 4, 1, ramFields);
    view.refreshAll();

    qemusession::Reference reference(ZQ_RTOS_PROGRAM);
    const auto sections = reference.run({qemusession::Reference::mark("cpuid"), "x/wx 0xE000ED00"});
    // A missing section becomes an empty string, so the check below fails with a message instead
    // of at() throwing.
    const std::string oracle = sections.count("cpuid") ? sections.at("cpuid") : std::string();
    EXPECT_NE(oracle.find("0x410fc231"), std::string::npos) << oracle;
    EXPECT_EQ(cpuid->value(), 0x410FC231u);
    QMap<QString, QString> fields;
    for (Q3ListViewItem* row = cpuid->firstChild(); row; row = row->nextSibling())
        fields.insert(row->text(0), row->text(1));
    EXPECT_EQ(fields.value("IMPLEMENTER"), QStringLiteral("0x41"));
    EXPECT_EQ(fields.value("PARTNO"), QStringLiteral("0xc23"));
    EXPECT_EQ(fields.value("REVISION"), QStringLiteral("0x1"));

    // Choosing Fast writes 3 into bits 2 and 3; the row reads it back.
    auto* speed = dynamic_cast<BitFieldControllerListItem*>(ram->firstChild());
    ASSERT_NE(speed, nullptr);
    speed->writeFieldValue(3);
    quint8 bytes[4] = {};
    // Reads memory through the debugger and not through the view, so it proves that the write
    // reached the target. The field lies in the lowest byte, which comes first on this
    // little-endian program: 3 shifted left by 2 is 0xC.
    ASSERT_EQ(session->debugger->readMemory(QString(), received, 4, bytes), 4u);
    EXPECT_EQ(quint32(bytes[0]) & 0xC, 0xCu);
    EXPECT_EQ(ram->value() & 0xC, 0xCu);
    EXPECT_EQ(speed->text(1), QStringLiteral("3"));
}

namespace {

// The scripted trace source with the real debugger's symbols and lines.
class ProgramTraceSource : public FakeTraceSource {
public:
    // Only the symbol and line lookups go to the real debugger; entries and counts still come from
    // the fake.
    bool sourceLineOfAddress(quint32 address, QString& fileName, Path& file, int& line, quint32& start,
                             quint32& end) override
    {
        return real->sourceLineOfAddress(address, fileName, file, line, start, end);
    }
    void symbolAtAddress(quint32 address, QString& name, quint32& value) override
    {
        real->symbolAtAddress(address, name, value);
    }
    QString callAddressText(quint32 address) override { return real->callAddressText(address); }
    // Not owned, and used unchecked by the overrides, so it has to be set before a window asks for
    // a name or line.
    SymbolicDebuggerInterface* real = nullptr;
};

// Function symbols of the program with their extents, from nm -S.
std::map<QString, std::pair<quint32, quint32>> functionRanges()
{
    std::map<QString, std::pair<quint32, quint32>> ranges;
    QProcess nm;
    nm.start(QStringLiteral("arm-none-eabi-nm"), {QStringLiteral("-S"), QString::fromStdString(ZQ_RTOS_PROGRAM)});
    // Also false when nm could not be started; the empty map then fails the caller's assertion.
    if (!nm.waitForFinished(30000))
        return ranges;
    for (const QString& line : QString::fromLatin1(nm.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList parts = line.simplified().split(QLatin1Char(' '));
        // Symbols with a size have four columns, so "000001a5 00000030 T work" is kept and one
        // without a size is dropped. T is a global function and t a static one. Clearing bit 0,
        // the Thumb marker, turns 0x1a5 into 0x1a4, an even start for stepping by halfwords.
        if (parts.size() == 4 && (parts[2] == QLatin1String("T") || parts[2] == QLatin1String("t")))
            ranges[parts[3]] = {parts[0].toUInt(nullptr, 16) & ~1u, parts[1].toUInt(nullptr, 16)};
    }
    return ranges;
}

} // namespace

TEST_F(ThreadsQemuTest, TraceAndCountsOverTheProgramsAddresses)
{
    ASSERT_TRUE(startSession());
    const auto ranges = functionRanges();
    ASSERT_TRUE(ranges.count(QStringLiteral("stop_here")) && ranges.count(QStringLiteral("work")));
    ProgramTraceSource source;
    source.real = session->debugger.get();
    // The source is a local of this test, so the window is given the session's debugger back at
    // the end. If an assertion leaves early, TearDown clears the pointer instead.
    static_cast<RtosWindow*>(window.get())->target = &source;

    // Instruction entries over every halfword of work() and stop_here().
    std::vector<quint32> pcs;
    for (const char* function : {"work", "stop_here"}) {
        const auto range = ranges.at(QString::fromLatin1(function));
        // Thumb instructions start on halfwords, so a step of 2 misses none, though it also lands
        // inside the four-byte ones. A function of 16 bytes adds 8 entries.
        for (quint32 pc = range.first; pc < range.first + range.second; pc += 2)
            pcs.push_back(pc);
    }
    for (size_t i = 0; i < pcs.size(); ++i)
        source.entries.push_back({TraceInstruction, pcs[i], quint64(i + 1), QStringLiteral("insn")});
    TraceWindow trace(QStringLiteral("Trace"), window.get(), "RtosTrace");
    trace.update();
    std::vector<quint32> shown;
    for (Q3ListViewItem* row = trace.list()->firstChild(); row; row = row->nextSibling())
        shown.push_back(static_cast<TListViewItem*>(row)->address());
    // Comparing vectors checks the order and number of the rows as well as their addresses.
    EXPECT_EQ(shown, pcs);

    // Next Source Entry stops at the first instruction outside the first
    // row's line.
    QString fileName;
    Path file;
    int line = 0;
    quint32 start = 0, end = 0;
    ASSERT_TRUE(session->debugger->sourceLineOfAddress(pcs[0], fileName, file, line, start, end));
    // The line's range is half open: start belongs to it, end does not. The search runs in trace
    // order, so it finds the row that the button should reach.
    const auto outside = std::find_if(pcs.begin(), pcs.end(), [&](quint32 pc) { return pc < start || pc >= end; });
    ASSERT_NE(outside, pcs.end());
    QMetaObject::invokeMethod(&trace, "nextPressed");
    auto* selected = static_cast<TListViewItem*>(trace.list()->currentItem());
    ASSERT_NE(selected, nullptr);
    EXPECT_EQ(selected->address(), *outside);
    EXPECT_EQ(static_cast<TListViewItem*>(trace.list()->firstChild())->text(3), QStringLiteral("work"));

    // Execution counts: per-function totals are the sums over nm's extents.
    std::map<QString, quint64> expected;
    quint64 total = 0;
    quint64 n = 1;
    for (const auto& [name, range] : ranges) {
        if (name != QLatin1String("work") && name != QLatin1String("low") && name != QLatin1String("receiver"))
            continue;
        // The count n rises with each address and carries on from one function to the next. If the
        // first function has 16 bytes, offsets 0, 6 and 12 get 1, 2 and 3, a total of 6. Since the
        // counts differ, a count credited to the wrong function changes the totals.
        for (quint32 pc = range.first; pc < range.first + range.second; pc += 6, ++n) {
            source.counts[pc] = n;
            expected[name] += n;
            total += n;
        }
    }
    source.total = total;
    ExecutionCountWindow counts(QStringLiteral("Counts"), window.get(), "RtosCounts");
    counts.update();
    std::map<QString, quint64> totals;
    for (Q3ListViewItem* row = counts.list()->firstChild(); row; row = row->nextSibling())
        totals[row->text(2)] = quint64(static_cast<TopLevelCountItem*>(row)->total());
    // Equal maps also mean that no row appears for a function without counts.
    EXPECT_EQ(totals, expected);
    static_cast<RtosWindow*>(window.get())->target = session->debugger.get();
}
