// The base code of the debugger interface through a back end that reads the
// fixture's image as memory: the disassembly window and its listing against
// objdump, the listing cache and the memory reads it saves, the analysis of
// breakpoint conditions through the DWARF evaluator, and the start-up
// breakpoints.
#include "DebuggerFixtures.h"
#include "ImageDebugger.h"

#include "tests/dwarf/ImageEvaluator.h"

#include "dwarf/expression/ExpressionTree.h"

#include "tests/support/ZqPaths.h"
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace debuggerfixtures;

namespace {

uint32_t symbolValue(ImageDebugger& debugger, const char* name)
{
    const ElfSymbol* symbol = debugger.file()->elf()->findSymbol(QString::fromLatin1(name));
    return symbol ? symbol->value() : 0;
}

// The instruction lines of the listing with their addresses and lengths.
struct ListedInstruction {
    int line;
    uint32_t address;
    uint32_t length;
    QString text;
};

std::vector<ListedInstruction> listedInstructions(ImageDebugger& debugger, const QStringList& lines)
{
    std::vector<ListedInstruction> listed;
    for (int line = 1; line <= lines.size(); ++line) {
        const quint32 address = debugger.addressOfLine(line);
        if (address == 0xFFFFFFFF)
            continue;
        const int next = debugger.lineOfAddress(address);
        EXPECT_EQ(next, line);
        listed.push_back({line, address, 0, lines[line - 1]});
    }
    for (size_t i = 0; i + 1 < listed.size(); ++i)
        listed[i].length = listed[i + 1].address - listed[i].address;
    return listed;
}

} // namespace

TEST(DebuggerInterface, AddressArithmeticAndTheWindowStayInsideTheAddressSpace)
{
    const struct {
        quint32 address;
        quint32 count;
        quint32 after;
        quint32 before;
    } cases[] = {
        {0xFFFFFF00, 0x200, 0xFFFFFFFF, 0xFFFFFD00}, {0x80, 0x100, 0x180, 0},  {0, 0, 0, 0},
        {0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFE},     {0x100, 0x100, 0x200, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SymbolicDebuggerInterface::addressAfter(c.address, c.count), c.after) << c.address;
        EXPECT_EQ(SymbolicDebuggerInterface::addressBefore(c.address, c.count), c.before) << c.address;
    }
    ImageDebugger debugger;
    const struct {
        quint32 address;
        quint32 start;
        quint32 end;
    } windows[] = {{0x100, 0, 0x200}, {0x80, 0, 0x180}, {0xFFFFFFF0, 0xFFFFFEF0, 0xFFFFFFFF}, {0x8000, 0x7F00, 0x8100}};
    for (const auto& w : windows) {
        debugger.setDisassemblyWindow(w.address);
        EXPECT_EQ(debugger.windowStart(), w.start) << w.address;
        EXPECT_EQ(debugger.windowEnd(), w.end) << w.address;
    }
    debugger.setDisassemblyWindow(0x80);
    EXPECT_EQ(debugger.extendDisassemblyWindow(true), 0u);
    EXPECT_EQ(debugger.extendDisassemblyWindow(false), 0x280u);
    debugger.setDisassemblyWindow(0xFFFFFFF0);
    EXPECT_EQ(debugger.extendDisassemblyWindow(false), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.addressOfLine(1), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.lineOfAddress(0x1234), -1);
}

// The window around main, listed with labels: every instruction line has
// objdump's address, length and mnemonic, each function that starts in the
// window has its label, and lines and addresses map to each other.
TEST(DebuggerInterface, ListingOfMainsWindowMatchesObjdump)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    const uint32_t main = symbolValue(debugger, "main");
    debugger.setDisassemblyWindow(main);
    QStringList lines;
    debugger.disassemblyLines(lines);
    ASSERT_FALSE(lines.isEmpty());

    const std::map<uint32_t, ObjdumpInstruction> objdump = objdumpInstructions(program());
    const std::vector<ListedInstruction> listed = listedInstructions(debugger, lines);
    int compared = 0;
    for (size_t i = 0; i + 1 < listed.size(); ++i) {
        const ListedInstruction& instruction = listed[i];
        const auto expected = objdump.find(instruction.address);
        if (expected == objdump.end())
            continue; // the vector table and the zeros before the image
        SCOPED_TRACE(QString::asprintf("0x%x ", instruction.address).toStdString() + instruction.text.toStdString());
        EXPECT_EQ(instruction.length, expected->second.length);
        const QString text = instruction.text.trimmed();
        const std::string mnemonic =
            text.left(text.indexOf(QRegularExpression(QStringLiteral("[\\t ]")))).toStdString();
        EXPECT_EQ(baseMnemonic(mnemonic), baseMnemonic(expected->second.mnemonic));
        EXPECT_TRUE(instruction.text.startsWith(QStringLiteral("    ")));
        ++compared;
    }
    EXPECT_GT(compared, 100);

    // Labels stand on their own line before each function's first instruction.
    for (const char* function : {"SysTick_Handler", "main", "shape_area"}) {
        const uint32_t address = symbolValue(debugger, function);
        const int line = debugger.lineOfAddress(address);
        ASSERT_GT(line, 1) << function;
        EXPECT_EQ(lines[line - 2], QStringLiteral("<%1>").arg(QLatin1String(function)));
    }
    // A call names its target.
    EXPECT_TRUE(lines.filter(QRegularExpression(QStringLiteral("^    bl\\t#0x[0-9a-f]+ <shape_area>$"))).size() >= 2)
        << lines.join(QLatin1Char('\n')).toStdString();
    // Inside a 32-bit instruction the line is the instruction's.
    for (const ListedInstruction& instruction : listed) {
        if (instruction.length == 4 && instruction.address >= main) {
            EXPECT_EQ(debugger.lineOfAddress(instruction.address + 2), instruction.line);
            break;
        }
    }
}

// With source lines: a header names the file and the first line shown, at
// most four earlier lines come before a line, none twice, none empty.
TEST(DebuggerInterface, ListingInterleavesTheSourceLines)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    debugger.source = true;
    const uint32_t main = symbolValue(debugger, "main");
    debugger.setDisassemblyWindow(main);
    QStringList lines;
    debugger.disassemblyLines(lines);

    const QRegularExpression header(QStringLiteral("^--- (\\S+) -- (\\d+) -+$"));
    int headers = 0;
    int sourceRun = 0;
    for (const QString& line : lines) {
        EXPECT_FALSE(line.trimmed().isEmpty());
        if (header.match(line).hasMatch()) {
            EXPECT_EQ(line.size(), 60) << line.toStdString();
            ++headers;
            sourceRun = 0;
        } else if (!line.startsWith(QStringLiteral("    ")) && !line.startsWith(QLatin1Char('<'))) {
            EXPECT_LE(++sourceRun, 5) << line.toStdString();
        } else {
            sourceRun = 0;
        }
    }
    EXPECT_GT(headers, 3);

    // main's first row is line 37, the "{" after "int main(void)": the
    // lines of main.c from the header's line to it, skipping empty ones.
    const int first = debugger.lineOfAddress(main);
    ASSERT_GT(first, 3);
    EXPECT_EQ(lines[first - 2], QStringLiteral("{"));
    EXPECT_EQ(lines[first - 3], QStringLiteral("int main(void)"));
    int headerLine = first - 2;
    while (headerLine >= 0 && !header.match(lines[headerLine]).hasMatch())
        --headerLine;
    ASSERT_GE(headerLine, 0);
    const QRegularExpressionMatch match = header.match(lines[headerLine]);
    EXPECT_EQ(match.captured(1), QStringLiteral("main.c"));
    QStringList expected;
    const Path mainFile(QString::fromStdString(ZQ_DWARF_FIXTURE_SOURCE_DIR) + QStringLiteral("/main.c"));
    for (int line = match.captured(2).toInt(); line <= 37; ++line) {
        const QString text = debugger.sourceLineText(mainFile, line).simplified();
        if (!text.isEmpty())
            expected << text;
    }
    EXPECT_EQ(lines.mid(headerLine + 1, first - 2 - headerLine), expected);
    EXPECT_LE(expected.size(), 5);
    EXPECT_GE(match.captured(2).toInt(), 33);
}

TEST(DebuggerInterface, TheCacheKeepsListingsAndTheirMemory)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    const uint32_t main = symbolValue(debugger, "main");
    debugger.setDisassemblyWindow(main);
    QStringList first;
    debugger.disassemblyLines(first);
    EXPECT_EQ(debugger.memoryReads, 1);

    // Moving inside the cached range only moves the window.
    debugger.locateDisassemblyRange(main + 0x40);
    EXPECT_EQ(debugger.windowStart(), main - 256);
    QStringList again;
    debugger.disassemblyLines(again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(debugger.memoryReads, 1);
    EXPECT_EQ(debugger.lineOfAddress(main + 0x40), debugger.lineOfAddress(main + 0x40));
    EXPECT_EQ(debugger.memoryReads, 1);

    // A longer window reads its memory once and goes before the shorter
    // range, which it does not replace; listing a window again replaces the
    // range that covers it.
    debugger.extendDisassemblyWindow(false);
    QStringList longer;
    debugger.disassemblyLines(longer);
    EXPECT_EQ(debugger.memoryReads, 2);
    EXPECT_GT(longer.size(), first.size());
    EXPECT_EQ(longer.mid(0, first.size() - 2), first.mid(0, first.size() - 2));
    ASSERT_NE(debugger.findRange(main - 256, main + 256), nullptr);
    EXPECT_EQ(debugger.findRangeContaining(main)->end, main + 512);
    debugger.findRange(main - 256, main + 512)->lines = QStringList{QStringLiteral("stale")};
    debugger.disassembleRange();
    EXPECT_EQ(debugger.memoryReads, 2);
    EXPECT_EQ(debugger.findRange(main - 256, main + 512)->lines, longer);
    EXPECT_NE(debugger.findRange(main - 256, main + 256), nullptr);

    // A window elsewhere is read and listed anew.
    debugger.locateDisassemblyRange(0x10000);
    EXPECT_EQ(debugger.windowStart(), 0x10000u - 256);
    QStringList elsewhere;
    debugger.disassemblyLines(elsewhere);
    EXPECT_EQ(debugger.memoryReads, 3);
    debugger.locateDisassemblyRange(main);
    EXPECT_EQ(debugger.windowEnd(), main + 512);

    debugger.clearRegisterDescriptions(false);
    EXPECT_EQ(debugger.addressOfLine(3), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.findRangeContaining(main), nullptr);
    debugger.setDisassemblyWindow(main);
    debugger.disassemblyLines(again);
    EXPECT_EQ(again, first);
    EXPECT_EQ(debugger.memoryReads, 4);
}

// Widened at either end, with or without labels and source lines, the
// window lists only its new bytes and its listing equals that window's
// listed anew; a refresh reads the target again, and the cache keeps the
// newest listings only.
TEST(DebuggerInterface, AWidenedWindowListsItsNewBytesOnlyAndEqualsItListedAnew)
{
    REQUIRE_DEBUGGER_FIXTURE();
    const bool earlier[] = {false, true, false, false, true, true, false, true};
    for (const auto& [labels, source] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
        SCOPED_TRACE(labels * 2 + source);
        ImageDebugger debugger(program());
        debugger.labels = labels;
        debugger.source = source;
        const uint32_t main = symbolValue(debugger, "main");
        debugger.setDisassemblyWindow(main);
        QStringList lines;
        debugger.disassemblyLines(lines);
        for (size_t step = 1; step <= sizeof earlier; ++step) {
            debugger.extendDisassemblyWindow(earlier[step - 1]);
            const quint64 read = debugger.bytesRead;
            const int decodes = debugger.decodes;
            const int before = lines.size();
            debugger.disassemblyLines(lines);
            EXPECT_EQ(debugger.bytesRead - read, 256u) << step;
            // Far fewer decodes than lines: only the new bytes, and those of
            // the old listing up to where both walks meet.
            EXPECT_LT(debugger.decodes - decodes, (lines.size() - before) * 2) << step;

            ImageDebugger anew(program());
            anew.labels = labels;
            anew.source = source;
            anew.setDisassemblyWindow(main);
            for (size_t widened = 0; widened < step; ++widened)
                anew.extendDisassemblyWindow(earlier[widened]);
            QStringList expected;
            anew.disassemblyLines(expected);
            ASSERT_EQ(lines, expected) << step;
            for (int line = 1; line <= lines.size(); ++line) {
                const quint32 address = anew.addressOfLine(line);
                ASSERT_EQ(debugger.addressOfLine(line), address) << step << " " << line;
                if (address != 0xFFFFFFFF) {
                    ASSERT_EQ(debugger.lineOfAddress(address), line) << step;
                }
            }
        }
    }

    ImageDebugger debugger(program());
    const uint32_t main = symbolValue(debugger, "main");
    debugger.setDisassemblyWindow(main);
    QStringList lines;
    debugger.disassemblyLines(lines);
    const int line = debugger.lineOfAddress(main);
    debugger.memory[main] = 0x00;
    debugger.memory[main + 1] = 0xBF;
    debugger.clearDisassemblyCache();
    debugger.disassemblyLines(lines);
    EXPECT_EQ(lines.at(line - 1), QStringLiteral("    nop"));

    // Each widening keeps the narrower listing; only the newest stay.
    for (int step = 0; step < 20; ++step) {
        debugger.extendDisassemblyWindow(step % 2 == 0);
        debugger.disassemblyLines(lines);
    }
    EXPECT_EQ(debugger.findRange(main - 256, main + 256), nullptr);
    EXPECT_NE(debugger.findRange(main - 256 * 11, main + 256 * 11), nullptr);
}

TEST(DebuggerInterface, TheMemoryCacheKeepsWhatCoversARange)
{
    ImageDebugger debugger;
    debugger.memory[0x8010] = 0x5A;
    debugger.fillMemoryCache(0x8000, 0x100);
    debugger.fillMemoryCache(0x8010, 0x10);
    EXPECT_EQ(debugger.memoryReads, 1);
    EXPECT_TRUE(debugger.memoryCacheCovers(0x80F0, 0x10));
    EXPECT_FALSE(debugger.memoryCacheCovers(0x80F8, 0x10));
    EXPECT_FALSE(debugger.memoryCacheCovers(0x7FFF, 1));

    // A failed read leaves the cache as it was.
    debugger.failReads = true;
    EXPECT_THROW(debugger.fillMemoryCache(0x80F8, 0x10), MemoryAccessException);
    EXPECT_TRUE(debugger.memoryCacheCovers(0x8000, 0x100));
    debugger.failReads = false;

    // Given bytes go into a buffer that covers them, else replace it.
    const uint8_t bytes[] = {1, 2, 3, 4};
    debugger.setMemoryCache(0x8004, 4, bytes);
    EXPECT_TRUE(debugger.memoryCacheCovers(0x8000, 0x100));
    debugger.setMemoryCache(0xFFFFFFFC, 4, bytes);
    EXPECT_TRUE(debugger.memoryCacheCovers(0xFFFFFFFC, 4));
    EXPECT_FALSE(debugger.memoryCacheCovers(0x8000, 1));
    // The failed read is the only other.
    EXPECT_EQ(debugger.memoryReads, 2);
}

// Memory that ends within the window's reach (flash starting just before the
// pc, the end of RAM) shrinks the window to what reads, instead of failing
// the listing; an unreadable middle still fails.
TEST(DebuggerInterface, TheWindowShrinksToTheMemoryThatReads)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    const uint32_t main = symbolValue(debugger, "main");
    const struct {
        uint64_t from;
        uint64_t to;
    } limits[] = {{main - 40, uint64_t(1) << 32}, {0, main + 30}, {main - 2, main + 6}};
    for (const auto& limit : limits) {
        debugger.clearDisassemblyCache();
        debugger.readableFrom = limit.from;
        debugger.readableTo = limit.to;
        debugger.setDisassemblyWindow(main);
        QStringList lines;
        ASSERT_NO_THROW(debugger.disassemblyLines(lines)) << std::hex << limit.from << "-" << limit.to;
        EXPECT_EQ(debugger.windowStart(), std::max<uint64_t>(limit.from, main - 256));
        EXPECT_EQ(debugger.windowEnd(), std::min<uint64_t>(limit.to, main + 256));
        EXPECT_GE(debugger.lineOfAddress(main), 0);
    }
    debugger.clearDisassemblyCache();
    debugger.readableFrom = main + 2;
    debugger.readableTo = uint64_t(1) << 32;
    debugger.setDisassemblyWindow(main);
    QStringList lines;
    EXPECT_THROW(debugger.disassemblyLines(lines), MemoryAccessException);
}

TEST(DebuggerInterface, TheListingEndsWhereNothingDecodes)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    const uint32_t main = symbolValue(debugger, "main");
    debugger.stopAt.insert(main);
    debugger.setDisassemblyWindow(main);
    QStringList lines;
    debugger.disassemblyLines(lines);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), QStringLiteral("<main>"));
    EXPECT_EQ(debugger.lineOfAddress(main), -1);
    EXPECT_EQ(debugger.lineOfAddress(main - 2), lines.size() - 1);
}

// Conditions parsed by the DWARF evaluator over the fixture: the terms the
// comparators need, and the messages for what they cannot take.
TEST(DebuggerInterface, BreakpointConditionsBecomeComparisonTerms)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ImageDebugger debugger(program());
    ImageEvaluator evaluator(debugger.file()->elf(), debugger.file()->dwarf());
    std::map<std::string, NmSymbol> nm;
    for (const NmSymbol& symbol : nmSymbols(program()))
        nm[symbol.name] = symbol;
    const NmSymbol tick = nm["tick_count"];
    const NmSymbol grid = nm["grid"];

    struct Term {
        quint32 op;
        bool inRegister;
        quint32 address;
        quint32 size;
        quint32 value;
        quint32 mask;
    };
    const struct {
        const char* condition;
        std::vector<Term> terms;
        const char* failure;
    } cases[] = {
        {"(tick_count & 0xF0) == 0x20", {{2, false, tick.value, tick.size, 0x20, 0xF0}}, ""},
        {"tick_count != 7", {{3, false, tick.value, 4, 7, 0xFFFFFFFF}}, ""},
        {"!tick_count", {{1, false, tick.value, 4, 0, 0xFFFFFFFF}}, ""},
        {"tick_count", {{0, false, tick.value, 4, 0, 0xFFFFFFFF}}, ""},
        {"0x20000000", {{0, false, 0x20000000, 1, 0, 0xFFFFFFFF}}, ""},
        {"tick_count >= 3 && grid[2][1] < 5 || !tick_count",
         {{4, false, tick.value, 4, 3, 0xFFFFFFFF},
          {7, false, grid.value + (2 * 4 + 1) * 4, 4, 5, 0xFFFFFFFF},
          {1, false, tick.value, 4, 0, 0xFFFFFFFF}},
         ""},
        {"@r3 <= 9 && tick_count > 1", {{5, true, 3, 4, 9, 0xFFFFFFFF}, {6, false, tick.value, 4, 1, 0xFFFFFFFF}}, ""},
        {"!(tick_count == 1)", {}, "! only applicable to range expressions"},
        {"(tick_count & tick_count) == 1", {}, "Constant required for rhs of mask"},
        {"tick_count == tick_count", {}, "Constant required for rhs"},
        {"1 == 2", {}, "Symbol required for lhs"},
        {"\"text\"", {}, "Expression has no address"},
        // Ranges that pass the top of the address space are refused, never
        // wrapped to low memory.
        {"*(char*)0xFFFFFFFF == 1", {{2, false, 0xFFFFFFFF, 1, 1, 0xFFFFFFFF}}, ""},
        {"0xFFFFFFFF", {{0, false, 0xFFFFFFFF, 1, 0, 0xFFFFFFFF}}, ""},
        {"*(int*)0xFFFFFFFE == 1", {}, "Address range passes the end of the address space"},
        {"0x100000000", {}, "Address range passes the end of the address space"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        std::unique_ptr<Expression> expression(evaluator.parse(QString::fromLatin1(c.condition)));
        ASSERT_NE(expression, nullptr);
        QList<BreakpointConditionTerm> terms;
        try {
            debugger.analyzeBreakpointCondition(expression.get(), terms);
            EXPECT_STREQ(c.failure, "");
        } catch (const DebuggerBreakpointFailure& failure) {
            EXPECT_EQ(failure.message.toStdString(), c.failure);
            continue;
        } catch (const ParserException& error) {
            ADD_FAILURE() << error.message().toStdString();
            continue;
        }
        ASSERT_EQ(size_t(terms.size()), c.terms.size());
        for (size_t i = 0; i < c.terms.size(); ++i) {
            const BreakpointConditionTerm& t = terms[int(i)];
            const Term& e = c.terms[i];
            EXPECT_EQ(std::tie(t.op, t.inRegister, t.address, t.size, t.value, t.mask),
                      std::tie(e.op, e.inRegister, e.address, e.size, e.value, e.mask))
                << i;
        }
    }
}

TEST(DebuggerInterface, StartupBreakpointsAreDeletedWhenReached)
{
    DebuggerBreakpoint startup;
    DebuggerBreakpoint initial;
    DebuggerBreakpoint user;
    startup.placed = initial.placed = user.placed = 1;
    const struct {
        const char* name;
        DebuggerBreakpoint* startup;
        DebuggerBreakpoint* initial;
        QList<DebuggerBreakpoint*> hits;
        bool result;
        std::vector<DebuggerBreakpoint*> deleted;
        int changes;
    } cases[] = {
        {"startup alone", &startup, &initial, {&startup}, true, {&startup}, 1},
        {"startup with another", &startup, &initial, {&startup, &user}, false, {&startup}, 1},
        {"startup that is also the initial one", &startup, &startup, {&startup}, false, {&startup}, 1},
        {"initial", &startup, &initial, {&initial}, false, {&initial}, 0},
        {"both", &startup, &initial, {&initial, &startup}, false, {&startup, &initial}, 1},
        {"neither", &startup, &initial, {&user}, false, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageDebugger debugger;
        debugger.setStartupCompletionBreakpoint(c.startup);
        debugger.setInitialBreakpoint(c.initial);
        EXPECT_EQ(c.startup->placed, 0);
        debugger.hits = c.hits;
        EXPECT_EQ(debugger.checkStartupBreakpoints(), c.result);
        EXPECT_EQ(debugger.deleted, c.deleted);
        EXPECT_EQ(debugger.breakpointChanges, c.changes);
        // What was reached is forgotten: a second stop there deletes nothing.
        debugger.deleted.clear();
        EXPECT_FALSE(debugger.checkStartupBreakpoints() && c.hits.contains(c.startup));
        for (DebuggerBreakpoint* again : debugger.deleted)
            EXPECT_FALSE(c.hits.contains(again));
    }
    // A session's end forgets them.
    ImageDebugger debugger;
    debugger.setStartupCompletionBreakpoint(&startup);
    debugger.clearRegisterDescriptions(true);
    debugger.hits = {&startup};
    EXPECT_FALSE(debugger.checkStartupBreakpoints());
    EXPECT_TRUE(debugger.deleted.empty());
}

// What a back end that overrides nothing answers.
TEST(DebuggerInterface, DefaultsAndForwardedNames)
{
    ImageDebugger debugger;
    EXPECT_EQ(debugger.defaultBreakpointKind(), QStringLiteral("Execute"));
    EXPECT_EQ(debugger.programCounterName(), QStringLiteral("PC"));
    EXPECT_EQ(debugger.stackPointerName(), QStringLiteral("SP"));
    EXPECT_EQ(debugger.intSize(), debugger.wordSize());
    EXPECT_TRUE(debugger.canSetInterrupts());
    EXPECT_TRUE(debugger.canWriteData());
    EXPECT_TRUE(debugger.isValidPointer(4));
    EXPECT_FALSE(debugger.isValidPointer(0));
    EXPECT_EQ(debugger.lineAddress(QString(), Path("/x.c"), 3), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.sourceLineOfAddress(0x8000), -1);
    EXPECT_EQ(debugger.setNextStatement(Path("/x.c"), 3), 0);
    EXPECT_EQ(debugger.insertSourceBreakpoint(QString(), Path("/x.c"), 3, 0, 1, 1, QString(), QString()), nullptr);
    EXPECT_EQ(debugger.traceRecordCount(0xFF), 0u);
    EXPECT_EQ(debugger.executionCountTotal(), 0u);
    EXPECT_TRUE(debugger.traceSources().isEmpty());
    EXPECT_TRUE(debugger.stoppedException().isNull());
    debugger.deleteBreakpoint(nullptr);
    EXPECT_EQ(debugger.callFrameCount(), 0);
    EXPECT_EQ(debugger.frame(0), nullptr);
    EXPECT_EQ(debugger.memoryMapRegisterGroups(), QStringList());
    QString name;
    EXPECT_FALSE(debugger.functionNameAt(0x8000, name));
}
