// Symbol lookup of the DWARF evaluator: scopes, names, members, registers
// and the symbol table, against stops of the fixture programs under qemu (gdb
// gives the registers, RAM and its own answers) and against crafted DWARF.
#include "DwarfBytes.h"
#include "DwarfFixtures.h"
#include "DwarfOracles.h"
#include "GdbSnapshot.h"
#include "ImageEvaluator.h"
#include "Tools.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfFile.h"
#include "dwarf/expression/ParserException.h"
#include "objfile/ElfFile.h"
#include "tests/objfile/ElfBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

using dwarffixtures::LoadedProgram;
using dwarffixtures::Program;

// A stop of a fixture under qemu: the registers, the frame's call frame
// address, the RAM and gdb's "output" of each expression asked.
struct LookupStop {
    // Empty when the stop was reached. Otherwise it holds the reason, the other fields keep their
    // defaults, and the tests that use the stop skip with this text.
    std::string error;
    // Indexed by register number: the tests take the pc from element 15 and the sp from element
    // 13.
    std::array<quint32, 16> registers{};
    quint32 cfa = 0;
    std::vector<unsigned char> ram;
    // Keyed by the text of the expression exactly as it was asked, so a test has to spell it the
    // same way to find the answer.
    std::map<std::string, std::string> outputs;

    // Turns gdb's printed answer into a number. An expression that was not asked gives all ones
    // rather than 0, so that a mistyped key does not pass as a null address or a zero value.
    uint64_t number(const std::string& expression) const
    {
        const auto found = outputs.find(expression);
        if (found == outputs.end())
            return ~0ull;
        // "(int *) 0x2000ffc8" and "0x20000000 <N::C::count>" alike.
        std::string text = found->second;
        // Drops a leading cast: in "(int *) 0x2000ffc8" the ") " is at index 6, so the text from
        // index 8 on, "0x2000ffc8", is kept.
        const size_t close = text.find(") ");
        if (text.compare(0, 1, "(") == 0 && close != std::string::npos)
            text = text.substr(close + 2);
        // Base 0 takes both gdb's 0x addresses and its decimal values, and parsing ends at the
        // first character that is no digit, which leaves out a trailing "<N::C::count>". A
        // negative value wraps to 64 bits, and a cast to qint64 brings it back.
        return std::strtoull(text.c_str(), nullptr, 0);
    }
};

// Runs the program to the breakpoint under gdb and qemu, once per breakpoint.
const LookupStop& stopAt(const Program& program, const std::string& breakpoint,
                         const std::vector<std::string>& expressions)
{
    // Lives as long as the test process, so tests that share a stop share one run of qemu. The
    // expressions are not part of the key: the first caller's list is the one answered, and all
    // callers for one breakpoint must pass the same list. References into a std::map stay valid
    // when later stops are added.
    static std::map<std::string, LookupStop> stops;
    const std::string key = program.name + "@" + breakpoint;
    const auto known = stops.find(key);
    if (known != stops.end())
        return known->second;
    // The entry is made before anything can fail, so a failure is remembered too, and the next
    // test with this stop skips at once instead of starting the tools again.
    LookupStop& stop = stops[key];
    stop.error = gdbsnapshot::missingTools();
    if (!stop.error.empty())
        return stop;
    gdbsnapshot::Stop asked;
    asked.breakpoint = breakpoint;
    asked.expressions = expressions;
    const gdbsnapshot::Session session = gdbsnapshot::run(program.elf(), {}, {asked});
    if (!session.error.empty()) {
        stop.error = session.error;
        return stop;
    }
    const gdbsnapshot::Stop& reached = session.stops.front();
    // The answers are kept in a map by expression, so this also fails when a question stands in
    // the list twice. Checking here gives one clear reason instead of many comparisons against the
    // all-ones value of number().
    if (reached.outputs.size() != expressions.size()) {
        stop.error = "gdb answered " + std::to_string(reached.outputs.size()) + " of the " +
                     std::to_string(expressions.size()) + " expressions at " + breakpoint;
        return stop;
    }
    stop.registers = reached.registers;
    stop.cfa = reached.frameAddress;
    stop.ram = reached.ram;
    stop.outputs = reached.outputs;
    return stop;
}

// The evaluator over the program, stopped where the stop is.
std::unique_ptr<ImageEvaluator> stoppedEvaluator(const Program& program, const LookupStop& stop)
{
    // The evaluator gets plain pointers into this shared program, so the program has to outlive
    // it. The tests also compare entries by pointer, which works because the same loaded tree is
    // handed out here and to them.
    const LoadedProgram& program_ = dwarffixtures::sharedProgram(program);
    auto evaluator = std::make_unique<ImageEvaluator>(program_.elf.get(), program_.dwarf.get());
    // The RAM captured at the stop has to be added for locals and changed globals to read as gdb
    // saw them; the program file has at most their initial values.
    evaluator->addRam(gdbsnapshot::ramStart, stop.ram);
    evaluator->stopAt(stop.registers, stop.cfa);
    return evaluator;
}

// The cast is unchecked: whatever the evaluator returns is taken to be a VarInfo. A failed lookup
// does not come back as a result but as a ParserException, which lookupError turns into text.
VarInfo* lookup(DwarfExpressionEvaluator& evaluator, const QString& name)
{
    return static_cast<VarInfo*>(evaluator.lookupSymbol(name));
}

VarInfo* lookupScoped(DwarfExpressionEvaluator& evaluator, const QStringList& parts)
{
    return static_cast<VarInfo*>(evaluator.lookupScopedSymbol(parts));
}

// Runs the action and returns the parser's message, so that a test can compare the exact wording.
// An action that does not throw gives a text that matches none of the expected messages, and an
// exception of another type passes through to the test framework.
std::string lookupError(const std::function<void()>& action)
{
    try {
        action();
    } catch (const ParserException& e) {
        return e.message().toStdString();
    }
    return "(no exception)";
}

// The little-endian word at the address, as the evaluator's target reads it.
quint32 wordAt(ImageEvaluator& evaluator, quint64 address)
{
    unsigned char bytes[4];
    // VarInfo holds 64-bit addresses while the target has 32-bit ones, hence the narrowing.
    evaluator.read(quint32(address), 4, bytes);
    // Put together byte by byte, so the result does not depend on the byte order of the host. Each
    // byte is widened to unsigned before its shift, since a byte of 0x80 or more shifted by 24
    // would overflow an int.
    return quint32(bytes[0]) | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
}

std::string typeName(ImageEvaluator& evaluator, const VarInfo* info)
{
    return evaluator.dwarfFile->typeName(info->type, 0).toStdString();
}

// A plain name asks gdb for the value and the same name with & for the address; the lookups are
// checked against both. For records the address alone is compared.
const std::vector<std::string> shadowingQuestions = {
    "shadow", "&shadow", "count", "&count", "result", "&result", "&records", "&file_static", "file_static",
};

// The test needs this line to lie in a lexical block of the function shadowing that declares its
// own variable shadow, and it asserts that the scope found there is a block and not the function.
const char* const shadowingStop = "eval.c:84";

} // namespace

// Checks the order in which a name is resolved: the innermost block at the pc first, then the
// function, the unit and the globals. It then shows that a source position can override the stop,
// and that without either the global is found.
TEST(EvaluatorLookup, InnerBlockLocalHidesParameterAndGlobal)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
    const LookupStop& stop = stopAt(dwarffixtures::eval, shadowingStop, shadowingQuestions);
    if (!stop.error.empty())
        GTEST_SKIP() << stop.error;
    auto evaluator = stoppedEvaluator(dwarffixtures::eval, stop);

    DwarfScope scope(evaluator->dwarfFile);
    ASSERT_TRUE(scope.find(stop.registers[15]));
    EXPECT_EQ(scope.functionName(), QStringLiteral("shadowing"));
    EXPECT_TRUE(scope.unitName().endsWith(QStringLiteral("eval.c")));
    // Guards the premise of the test: if the compiler placed this line outside the inner block,
    // the name would hide nothing and the cases below would prove little.
    ASSERT_NE(scope.block, scope.function);
    EXPECT_EQ(scope.block->tag, int32_t(DW_TAG_lexical_block));

    // The block's local, the parameter it hides elsewhere, the function's own
    // local, a global and a file-static variable of the unit.
    struct Case {
        // The name is what the evaluator looks up; value and address are the questions whose
        // answers stop.number() fetches.
        const char* name;
        const char* value;
        const char* address;
    };
    const Case cases[] = {
        {"shadow", "shadow", "&shadow"},
        {"count", "count", "&count"},
        {"result", "result", "&result"},
        {"file_static", "file_static", "&file_static"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VarInfo* info = lookup(*evaluator, QString::fromLatin1(c.name));
        ASSERT_NE(info, nullptr);
        // The kinds as the tests of this file pin them down: 3 has a memory address in address, 4
        // a register number, and 5 a constant or, when there is nothing to locate, the debug entry
        // itself in type.
        EXPECT_EQ(info->kind, 3u);
        // The place of a variable is the sum of address and offset. For a plain variable the
        // offset must be 0, which the next check pins and which lets wordAt use the address alone.
        EXPECT_EQ(info->address + info->offset, stop.number(c.address));
        EXPECT_EQ(info->offset, 0u);
        EXPECT_EQ(typeName(*evaluator, info), "int");
        EXPECT_EQ(wordAt(*evaluator, info->address), stop.number(c.value));
    }
    EXPECT_EQ(lookup(*evaluator, QStringLiteral("records"))->address, stop.number("&records"));

    // A source position names the declaration at that line; with none there
    // the stop decides.
    const quint64 globalAddress = evaluator->elfFile->findSymbol(QStringLiteral("shadow"))->value();
    evaluator->sourceFile = Path(std::string(dwarffixtures::fixtureSourceDir()) + "/eval.c");
    const std::pair<int32_t, quint64> positions[] = {
        {65, globalAddress}, {80, stop.number("&shadow")}, {66, stop.number("&shadow")}};
    for (const auto& position : positions) {
        evaluator->sourceLine = position.first;
        EXPECT_EQ(lookup(*evaluator, QStringLiteral("shadow"))->address, position.second) << position.first;
    }
    evaluator->sourceFile = Path();

    // Without a stop the global of that name answers.
    ImageEvaluator global(evaluator->elfFile, evaluator->dwarfFile);
    // This evaluator was given neither a stop nor RAM, so the 100 read below comes from the
    // program file and not from the run under qemu.
    VarInfo* outer = lookup(global, QStringLiteral("shadow"));
    EXPECT_EQ(outer->address, globalAddress);
    EXPECT_EQ(wordAt(global, outer->address), 100u);
    // result is a local of shadowing, so with no pc there is no scope that could reach it, and
    // neither the globals nor the symbol table know the name.
    EXPECT_EQ(lookupError([&] { lookup(global, QStringLiteral("result")); }), "result symbol not found");
}

// Pins down that a pc equal to the high end still counts as inside a block, although DWARF's high
// pc is the first address past it. The block's low and high pc select the block, and 2 bytes
// outside either end select the function around it.
TEST(EvaluatorLookup, ScopeEndsAreInclusive)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::eval);
    DwarfDebuggingInformationEntry* function =
        program.dwarf->findQualifiedName(QStringList(QStringLiteral("shadowing")));
    ASSERT_NE(function, nullptr);
    DwarfDebuggingInformationEntry* block = function->firstChild;
    // Looks among the direct children of the function alone, so the block found has the function
    // as its parent, which the two outer cases below rely on.
    while (block && block->tag != int32_t(DW_TAG_lexical_block))
        block = block->nextSibling;
    ASSERT_NE(block, nullptr);
    const uint32_t low = block->lowPc();
    const uint32_t high = block->highPc();
    ASSERT_LT(low, high);
    // Steps of 2 bytes are the smallest Thumb instruction size. Both outer addresses must still
    // belong to the function, or find would fail instead of giving the function as the scope.
    const std::pair<uint32_t, DwarfDebuggingInformationEntry*> cases[] = {
        {low, block}, {high, block}, {low - 2, function}, {high + 2, function}};
    for (const auto& c : cases) {
        SCOPED_TRACE(hex(c.first));
        DwarfScope scope(program.dwarf.get());
        ASSERT_TRUE(scope.find(c.first));
        EXPECT_EQ(scope.block, c.second);
    }
    DwarfScope outside(program.dwarf.get());
    // An address in no function: find reports false, and the accessors must cope with the null
    // function and give empty names.
    EXPECT_FALSE(outside.find(0x3FFF0));
    EXPECT_EQ(outside.function, nullptr);
    EXPECT_EQ(outside.functionName(), QString());
    EXPECT_EQ(outside.unitName(), QString());
}

// The -O2 program's blocks split into ranges: gcc writes the pairs of shapes.c
// and vectors.c from their unit's low pc and those of main.c, whose unit has
// ranges of its own, as addresses. A pc inside a pair makes the innermost block that the
// dumper says holds it the scope, at the program's own address and loaded
// higher.
TEST(EvaluatorLookup, BlocksSplitIntoRangesNarrowAsTheDumperSays)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::optimised);
    if (!haveProgram("llvm-dwarfdump-14"))
        GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
    const std::string elf = dwarffixtures::optimised.elf();
    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::optimised);
    const DwarfFile& tree = *program.dwarf;

    // The dumper's [begin, end) pairs of every lexical block, by .debug_info offset.
    using Pairs = std::vector<std::pair<uint64_t, uint64_t>>;
    // The pairs of each block are keyed by its offset in .debug_info, the one identity that the
    // dumper's text and the loaded tree have in common. ranged lists the blocks that have a range
    // list, from which the stops are made.
    std::map<uint32_t, Pairs> pairs;
    std::vector<uint32_t> ranged;
    // Matches one half-open pair as the dumper prints it, such as "[0x00008010, 0x00008024)", and
    // captures both numbers.
    const std::regex pairText(R"(\[(0x[0-9a-f]+), (0x[0-9a-f]+)\))");
    for (const dwarforacles::OracleUnit& unit : dwarforacles::entryOracle(elf)) {
        for (const dwarforacles::OracleEntry& entry : unit.entries) {
            if (entry.tag != "DW_TAG_lexical_block")
                continue;
            // The entry is created even for a block without any addresses, so the pairs.at() calls
            // below find a key for each block taken from this map.
            Pairs& each = pairs[entry.offset];
            // Kept in a named string because the regex iterators point into it; a temporary would
            // be gone before the loop runs.
            const std::string list = dwarforacles::attributeValue(entry, "DW_AT_ranges");
            for (std::sregex_iterator it(list.begin(), list.end(), pairText), end; it != end; ++it)
                each.emplace_back(dwarforacles::number((*it)[1]), dwarforacles::number((*it)[2]));
            if (!list.empty())
                ranged.push_back(entry.offset);
            // Goes through the attributes one by one because the form is needed as well as the
            // value: with DW_FORM_addr the high pc is the end address, with other forms a length.
            // A low pc of 0x8000 and a length of 0x20 give the end 0x8020.
            for (const dwarforacles::OracleAttribute& high : entry.attributes) {
                if (high.name != "DW_AT_high_pc")
                    continue;
                const uint64_t low = dwarforacles::number(dwarforacles::attributeValue(entry, "DW_AT_low_pc"));
                const uint64_t value = dwarforacles::number(high.value);
                each.emplace_back(low, high.form == "DW_FORM_addr" ? value : low + value);
            }
        }
    }
    // The offset of an entry counts from its unit, so the unit's own offset is added to reach the
    // dumper's numbering.
    const auto infoOffset = [](const DwarfDebuggingInformationEntry* entry) {
        return entry->unit->offset + entry->offset;
    };
    // Number of lexical blocks between an entry and its function: 0 for the function itself, 1 for
    // a block directly in it. The result is -1 when the way up meets anything else first, such as
    // an inlined call.
    const auto depth = [](const DwarfDebuggingInformationEntry* entry) {
        int levels = 0;
        for (; entry->parent && entry->tag == int32_t(DW_TAG_lexical_block); entry = entry->parent)
            ++levels;
        return entry->tag == int32_t(DW_TAG_subprogram) ? levels : -1;
    };

    // A pc 2 bytes into each pair of 4 bytes or more that starts or ends no
    // pair of the function's blocks, and the deepest block holding it.
    struct Stop {
        // Function and block are .debug_info offsets and not pointers, because the stops are
        // checked against trees that are loaded afresh for each bias and have entries of their
        // own.
        uint32_t pc;
        uint32_t function;
        uint32_t block;
    };
    std::vector<Stop> stops;
    std::set<std::string> units;
    for (const uint32_t offset : ranged) {
        const DwarfDebuggingInformationEntry* block = tree.entryAtInfoOffset(offset);
        ASSERT_NE(block, nullptr) << hex(offset);
        if (depth(block) < 0)
            continue; // inside an inlined call, which scopes do not enter
        const DwarfDebuggingInformationEntry* function = block;
        // Needs no test for a missing parent: depth() was not negative, so a subprogram lies above
        // this block.
        while (function->tag != int32_t(DW_TAG_subprogram))
            function = function->parent;
        std::vector<const DwarfDebuggingInformationEntry*> blocks;
        // Collects the blocks of the same function that can be reached through lexical blocks
        // alone, with a range list or a plain low and high pc. These are the candidates for the
        // innermost block at a pc.
        for (const auto& known : pairs) {
            const DwarfDebuggingInformationEntry* other = tree.entryAtInfoOffset(known.first);
            ASSERT_NE(other, nullptr) << hex(known.first);
            const DwarfDebuggingInformationEntry* up = other;
            while (up && up != function && up->tag == int32_t(DW_TAG_lexical_block))
                up = up->parent;
            if (up == function)
                blocks.push_back(other);
        }
        for (const auto& pair : pairs.at(offset)) {
            const uint64_t pc = pair.first + 2;
            // With fewer than 4 bytes the chosen pc would lie too close to the end: in 0x100-0x102
            // it would be the end itself, while in 0x100-0x104 it is 0x102, strictly inside.
            if (pair.second - pair.first < 4)
                continue;
            bool boundary = false;
            const DwarfDebuggingInformationEntry* innermost = function;
            for (const DwarfDebuggingInformationEntry* other : blocks) {
                for (const auto& otherPair : pairs.at(infoOffset(other))) {
                    // Scopes count the high end as inside while the dumper's pairs leave it out,
                    // so at a boundary the two may rightly disagree. Such a pc is not used as a
                    // stop.
                    boundary = boundary || pc == otherPair.first || pc == otherPair.second;
                    // Starts from the function at depth 0 and moves to a deeper block whenever one
                    // holds the pc, so the order in which the blocks are visited does not matter.
                    if (otherPair.first < pc && pc < otherPair.second && depth(other) > depth(innermost))
                        innermost = other;
                }
            }
            if (!boundary) {
                stops.push_back({uint32_t(pc), infoOffset(function), infoOffset(innermost)});
                units.insert(dwarforacles::fileStem(function->unit->root()->name().toStdString()));
            }
        }
    }
    // Pairs of both units, and blocks inside a block of ranges.
    EXPECT_EQ(units, (std::set<std::string>{"main", "shapes", "vectors"}));
    // Keeps the test from passing on an almost empty list, should the filters above drop too much
    // after a change of compiler or fixture.
    EXPECT_GE(stops.size(), 10u);
    // At least one stop must need two steps of narrowing through split blocks, where the parent of
    // the block found has a range list as well. The parent's attribute is what is asked for here,
    // not that of the block.
    EXPECT_TRUE(std::any_of(stops.begin(), stops.end(), [&](const Stop& stop) {
        const DwarfDebuggingInformationEntry* block = tree.entryAtInfoOffset(stop.block);
        DwarfAttributeValue ranges;
        return block->parent->findAttribute(DW_AT_ranges, ranges, false);
    }));

    // The tree is loaded again for each bias. The stops keep the program's own addresses, so the
    // bias is added to the pc that find receives, while the .debug_info offsets hold for both
    // loads.
    for (const uint32_t bias : {0u, 0x10000u}) {
        RecordingDwarfFile dwarf(0);
        dwarf.keepTraces = false;
        dwarf.load(*program.elf, bias, false, false);
        for (const Stop& stop : stops) {
            SCOPED_TRACE(hex(stop.pc) + " bias " + hex(bias));
            DwarfScope scope(&dwarf);
            ASSERT_TRUE(scope.find(stop.pc + bias));
            EXPECT_EQ(scope.function, dwarf.entryAtInfoOffset(stop.function));
            // Compared as hex text so that a failure shows offsets that can be looked up in the
            // dumper's output.
            EXPECT_EQ(hex(infoOffset(scope.block)), hex(stop.block));
        }
    }
}

// For names without debug information the evaluator has an address and a size from the symbol
// table and must supply a type itself. The sizes and addresses are checked against nm, the
// contents against the known initial values.
TEST(EvaluatorLookup, DataKnownOnlyToTheSymbolTable)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::eval);
    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());

    // nm -S: address and size of each symbol.
    std::map<std::string, std::pair<quint32, quint32>> nm;
    for (const std::string& line :
         lines(commandOutput("arm-none-eabi-nm -S " + shellQuote(dwarffixtures::eval.elf()) + " 2>/dev/null"))) {
        // Each width in the scan is one less than its buffer, which leaves room for the
        // terminating null.
        char address[16], size[16], kind[4], name[64];
        if (std::sscanf(line.c_str(), "%15s %15s %3s %63s", address, size, kind, name) == 4)
            nm[name] = {quint32(std::strtoul(address, nullptr, 16)), quint32(std::strtoul(size, nullptr, 16))};
    }
    // The lookups in nm below use operator[], which would create a zero entry for a missing name
    // and so hide the fact that nm did not run.
    ASSERT_TRUE(nm.count("raw_words") && nm.count("raw_word")) << "arm-none-eabi-nm gave no sizes";

    VarInfo* words = lookup(evaluator, QStringLiteral("raw_words"));
    EXPECT_EQ(words->kind, 3u);
    EXPECT_EQ(words->address, nm["raw_words"].first);
    EXPECT_EQ(quint32(words->size), nm["raw_words"].second);
    // The symbol table has no types, so a symbol larger than one word is presented as an array of
    // unsigned int, with the bound on a child entry as in real debug information.
    ASSERT_EQ(words->type->tag, int32_t(DW_TAG_array_type));
    ASSERT_NE(words->type->firstChild, nullptr);
    DwarfAttributeValue bound;
    ASSERT_TRUE(words->type->firstChild->ownAttribute(DW_AT_upper_bound, bound));
    EXPECT_EQ(bound.form, uint32_t(DW_FORM_data4));
    // The upper bound is the last index and not the count: 3 stands for the four words read below,
    // 0x11111111 to 0x44444444.
    EXPECT_EQ(bound.value, 3u);
    EXPECT_EQ(evaluator.targetType(words->type)->name(), QStringLiteral("unsigned int"));
    for (quint32 i = 0; i < 4; ++i)
        EXPECT_EQ(wordAt(evaluator, words->address + 4 * i), 0x11111111u * (i + 1));

    VarInfo* word = lookup(evaluator, QStringLiteral("raw_word"));
    EXPECT_EQ(word->kind, 3u);
    EXPECT_EQ(word->address, nm["raw_word"].first);
    EXPECT_EQ(word->size, 4);
    // One word gives the plain unsigned int type and not an array of one. The pointers are
    // compared, so it must be the evaluator's own type entry.
    EXPECT_EQ(word->type, evaluator.unsignedIntType);
    EXPECT_EQ(wordAt(evaluator, word->address), 0xcafef00du);

    // A function the debug information knows: its code as a constant.
    VarInfo* function = lookup(evaluator, QStringLiteral("sum_list"));
    EXPECT_EQ(function->kind, 5u);
    // Bit 0 of a Thumb function's symbol marks the instruction set and is no part of the address.
    // The mask makes the expected value even whichever way nm prints it.
    EXPECT_EQ(function->address, nm["sum_list"].first & ~1u);
    EXPECT_EQ(quint32(function->size), nm["sum_list"].second);
    EXPECT_EQ(function->type->tag, int32_t(DW_TAG_subprogram));

    EXPECT_EQ(lookupError([&] { lookup(evaluator, QStringLiteral("nonesuch")); }), "nonesuch symbol not found");
    // With neither an ELF file nor debug information, lookups must still end in the usual message
    // and the two name questions in false, without touching the null pointers.
    ImageEvaluator bare(nullptr, nullptr);
    EXPECT_EQ(lookupError([&] { lookup(bare, QStringLiteral("raw_word")); }), "raw_word symbol not found");
    EXPECT_EQ(lookupError([&] {
                  lookupScoped(bare, {QStringLiteral("N"), QStringLiteral("x")});
              }),
              "N::x symbol not found");
    EXPECT_FALSE(bare.isTypeName(QStringLiteral("int")));
    EXPECT_FALSE(bare.isTemplateName(QStringLiteral("N")));
}

// A register lookup gives the number of the register in address and not its contents, so no stop
// is needed. sp and pc are other names for 13 and 15.
TEST(EvaluatorLookup, Registers)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::eval);
    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::eval);
    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());
    const std::pair<const char*, quint64> known[] = {{"r0", 0}, {"r12", 12}, {"sp", 13}, {"pc", 15}};
    for (const auto& c : known) {
        VarInfo* info = static_cast<VarInfo*>(evaluator.lookupRegister(QString::fromLatin1(c.first)));
        EXPECT_EQ(info->kind, 4u) << c.first;
        EXPECT_EQ(info->address, c.second) << c.first;
        EXPECT_EQ(info->type, evaluator.unsignedIntType) << c.first;
        EXPECT_EQ(info->size, 4) << c.first;
    }
    // Near misses: one past the last register, the wrong letter, an empty name, and a number with
    // a leading zero, which must not be taken for r1.
    for (const char* name : {"r16", "x0", "", "r01"})
        EXPECT_EQ(lookupError([&] { evaluator.lookupRegister(QString::fromLatin1(name)); }), "unknown register")
            << name;
}

namespace {

// Serves two tests that share one cached stop, so it has to hold the questions of both: the
// addresses and values for the lookups, and whole expressions such as the last one for the
// evaluation test. It must not contain a question twice.
const std::vector<std::string> updateQuestions = {
    "&member", "member",           "&N::C::count", "N::C::count", "this",
    "delta",   "&delta",           "&base_value",  "base_value",  "C::member",
    "count",   "Base::base_value", "this->member", "pair[1]",     "delta + this->member * 2",
};

// The tests need this line to lie in a member function of N::C that has a parameter or local named
// delta, so that this, the class and its base can all be reached from the pc.
const char* const updateStop = "evalcxx.cpp:20";

// The low pc of the concrete function whose specification has the linkage name.
uint32_t functionStart(const LoadedProgram& program, const char* linkageName)
{
    for (DwarfCompilationUnit* unit : program.dwarf->units()) {
        for (DwarfDebuggingInformationEntry* function : unit->subprograms()) {
            DwarfAttributeValue value;
            // Entries with a low pc of 0 are passed over, so declarations without code do not
            // match and a result of 0 can only mean that nothing was found. The text is tested for
            // null before a std::string is made from it.
            if (function->lowPc() && function->findAttribute(DW_AT_linkage_name, value, false) && value.text() &&
                std::string(value.text()) == linkageName)
                return function->lowPc();
        }
    }
    return 0;
}

} // namespace

// Compares the ways to name a member inside a method: unqualified, static, through the class, and
// through the base class. A non-static member is found in two steps, first its debug entry and
// then, through this, its place in the object.
TEST(EvaluatorLookup, MembersInsideAMemberFunction)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::evalCxx);
    const LookupStop& stop = stopAt(dwarffixtures::evalCxx, updateStop, updateQuestions);
    if (!stop.error.empty())
        GTEST_SKIP() << stop.error;
    auto evaluator = stoppedEvaluator(dwarffixtures::evalCxx, stop);

    VarInfo* delta = lookup(*evaluator, QStringLiteral("delta"));
    EXPECT_EQ(delta->address, stop.number("&delta"));
    EXPECT_EQ(wordAt(*evaluator, delta->address), stop.number("delta"));
    VarInfo* self = lookup(*evaluator, QStringLiteral("this"));
    // The address is that of the pointer variable, so the word stored there is the address of the
    // object.
    EXPECT_EQ(wordAt(*evaluator, self->address), stop.number("this"));

    // An unqualified member is the lazy member of *this.
    for (const char* name : {"member", "base_value"}) {
        SCOPED_TRACE(name);
        // At this point the result only names the member: kind 5 with the member's entry as its
        // type, and no place in memory. thisMember then reads this and turns it into a memory
        // operand.
        VarInfo* lazy = lookup(*evaluator, QString::fromLatin1(name));
        EXPECT_EQ(lazy->kind, 5u);
        ASSERT_EQ(lazy->type->tag, int32_t(DW_TAG_member));
        EXPECT_EQ(lazy->type->name(), QString::fromLatin1(name));
        VarInfo* member = evaluator->thisMember(lazy);
        EXPECT_EQ(member->kind, 3u);
        // The member's place may be split between address and offset, so the sum is compared with
        // gdb's address.
        EXPECT_EQ(member->address + member->offset, stop.number(std::string("&") + name));
        EXPECT_EQ(wordAt(*evaluator, member->address + member->offset), stop.number(name));
        EXPECT_EQ(typeName(*evaluator, member), "int");
    }

    // The static member, without qualification and with it.
    const QStringList qualified = {QStringLiteral("N"), QStringLiteral("C"), QStringLiteral("count")};
    // A static member has a fixed address and does not need this, so both spellings give a memory
    // operand at once.
    for (VarInfo* count : {lookup(*evaluator, QStringLiteral("count")), lookupScoped(*evaluator, qualified)}) {
        EXPECT_EQ(count->kind, 3u);
        EXPECT_EQ(count->address, stop.number("&N::C::count"));
        EXPECT_EQ(wordAt(*evaluator, count->address), stop.number("N::C::count"));
    }

    // Scoped names: C:: and a base class walked from the method's class.
    VarInfo* scopedMember = lookupScoped(*evaluator, {QStringLiteral("C"), QStringLiteral("member")});
    EXPECT_EQ(scopedMember->type->tag, int32_t(DW_TAG_member));
    EXPECT_EQ(scopedMember->type->name(), QStringLiteral("member"));
    VarInfo* baseMember = lookupScoped(*evaluator, {QStringLiteral("Base"), QStringLiteral("base_value")});
    EXPECT_EQ(baseMember->type->name(), QStringLiteral("base_value"));
    EXPECT_EQ(lookupError([&] {
                  lookupScoped(*evaluator, {QStringLiteral("C"), QStringLiteral("nonesuch")});
              }),
              "C::nonesuch symbol not found");

    // Outside a member function there is no this.
    ImageEvaluator plain(evaluator->elfFile, evaluator->dwarfFile);
    // The member is looked up by the evaluator that has a stop and then handed to one that has
    // none. The failure below is therefore about the missing this and not about the name member.
    VarInfo* lazy = lookup(*evaluator, QStringLiteral("member"));
    EXPECT_EQ(lookupError([&] { plain.thisMember(lazy); }), "this symbol not found");
}

// The same scoped name can succeed or fail depending on the class whose method the pc is in. Just
// the pc is set here, since the lookups give debug entries and no frame variable is read.
TEST(EvaluatorLookup, ScopedNamesStartAtTheMethodsClass)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::evalCxx);
    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::evalCxx);
    // Linkage names are used because the plain name kind is the same in both classes and could not
    // tell the two methods apart.
    const uint32_t ofC = functionStart(program, "_ZNK1N1C4kindEv");
    const uint32_t ofBase = functionStart(program, "_ZNK1N4Base4kindEv");
    ASSERT_TRUE(ofC && ofBase);
    const QStringList cMember = {QStringLiteral("C"), QStringLiteral("member")};

    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());
    // Without a context the first part is a type.
    EXPECT_EQ(lookupScoped(evaluator, cMember)->type->name(), QStringLiteral("member"));

    std::array<quint32, 16> registers{};
    registers[15] = ofC;
    evaluator.stopAt(registers, 0);
    DwarfScope scope(evaluator.dwarfFile);
    ASSERT_TRUE(scope.find(ofC));
    // The function has to come from a successful find first. classOfFunction then gives the class
    // that the scoped walk starts from.
    DwarfDebuggingInformationEntry* owner = evaluator.classOfFunction(scope.function);
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(owner->name(), QStringLiteral("C"));
    EXPECT_EQ(lookupScoped(evaluator, cMember)->type->name(), QStringLiteral("member"));

    // In a method of Base the walk starts at Base and fails on "C".
    registers[15] = ofBase;
    evaluator.stopAt(registers, 0);
    EXPECT_EQ(lookupError([&] { lookupScoped(evaluator, cMember); }), "C::member symbol not found");
    EXPECT_EQ(lookupScoped(evaluator, {QStringLiteral("Base"), QStringLiteral("base_value")})->type->name(),
              QStringLiteral("base_value"));

    EXPECT_TRUE(evaluator.isTypeName(QStringLiteral("int")));
    EXPECT_FALSE(evaluator.isTypeName(QStringLiteral("nonesuch")));
    // Going by these two checks, the question is true for N, the outer qualifier of N::C, and
    // false for the class C inside it.
    EXPECT_TRUE(evaluator.isTemplateName(QStringLiteral("N")));
    EXPECT_FALSE(evaluator.isTemplateName(QStringLiteral("C")));
}

namespace {

// A unit with globals at DW_OP_addr 0, constants, a location list, a function
// with nested blocks and one with a block of address ranges, and cycles.
struct Crafted {
    // All these blocks are nested in each other, so a walk that used a stack frame for each level
    // would need 20000 of them.
    static constexpr uint32_t depth = 20000;

    // Declared before dwarf, which is loaded from it, so that it is destroyed after it.
    std::unique_ptr<ElfFile> elf;
    std::unique_ptr<RecordingDwarfFile> dwarf;
    // One offset serves as a DW_FORM_ref4 reference, which counts from the unit, and as a
    // .debug_info offset in entry(). This holds because the single unit starts at the beginning of
    // the section; a second unit would need its own offset added.
    std::map<std::string, uint32_t> offsets; // of the named entries
    uint32_t innermost = 0;
    uint32_t ranged = 0;
    // Initialised before the constructor body writes it into the unit, and read again by the test
    // that compares the bytes found.
    std::vector<uint8_t> constantBlock = {1, 2, 3};

    // The bias goes to the loader alone. The image is the same for each bias, so differences in
    // the results come from the loading and not from the input.
    explicit Crafted(uint32_t bias = 0)
    {
        // Numbering starts at 1 because an abbreviation code of 0 ends a list of children.
        enum : uint32_t {
            Unit = 1,
            Located,
            Constant,
            SignedConstant,
            BlockConstant,
            Function,
            Block,
            RangedBlock,
            Listed,
            Looping,
            Structure,
            Anonymous,
            Inheritance,
            Member,
            BaseType,
            Code,
        };
        // The writes below must follow these attributes in order and form, since nothing in the
        // unit's bytes marks where one value ends. The flag after the tag says whether the entry
        // has children; each entry written with one needs a closing zero byte.
        const std::string abbrev = abbreviationTable({
            {Unit, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}}},
            {Located,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_type, DW_FORM_ref4},
              {DW_AT_external, DW_FORM_flag_present},
              {DW_AT_location, DW_FORM_exprloc}}},
            {Constant, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_const_value, DW_FORM_data4}}},
            {SignedConstant,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_const_value, DW_FORM_sdata}}},
            {BlockConstant,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_const_value, DW_FORM_block1}}},
            {Function,
             DW_TAG_subprogram,
             true,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
            {Block, DW_TAG_lexical_block, true, {{DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
            {RangedBlock, DW_TAG_lexical_block, true, {{DW_AT_ranges, DW_FORM_sec_offset}}},
            {Listed,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_location, DW_FORM_sec_offset}}},
            {Looping,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_abstract_origin, DW_FORM_ref4},
              {DW_AT_specification, DW_FORM_ref4}}},
            {Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {Anonymous, DW_TAG_member, false, {{DW_AT_type, DW_FORM_ref4}}},
            {Inheritance, DW_TAG_inheritance, false, {{DW_AT_type, DW_FORM_ref4}}},
            {Member,
             DW_TAG_member,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}, {DW_AT_data_member_location, DW_FORM_data1}}},
            {BaseType,
             DW_TAG_base_type,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}, {DW_AT_encoding, DW_FORM_data1}}},
            {Code,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag_present}, {DW_AT_low_pc, DW_FORM_addr}}},
        });

        UnitWriter unit;
        // The low pc of 0x1000 matters beyond this entry: the location list and the first range
        // pair count from it.
        unit.uleb(Unit).str("crafted.c").u32(0x1000);
        // The type is written first so that its offset is known when the variables refer to it.
        const uint32_t intAt = unit.here();
        unit.uleb(BaseType).str("int").u8(4).u8(DW_ATE_signed);
        // The expression is 5 bytes long, the opcode and a 4-byte address. DW_AT_external takes no
        // bytes in the flag_present form, so nothing is written for it.
        const auto located = [&](const char* name, uint32_t address) {
            offsets[name] = unit.here();
            unit.uleb(Located).str(name).u32(intAt).uleb(5).u8(DW_OP_addr).u32(address);
        };
        // Both variables at address 0 look like globals that the linker discarded. They differ in
        // the symbol table, which has an entry for dropped and none for gone, while kept has a
        // real address inside .data.
        located("dropped", 0);
        located("gone", 0);
        located("kept", 0x2004);
        offsets["removed"] = unit.here();
        unit.uleb(Code).str("removed").u32(0);
        offsets["answer"] = unit.here();
        unit.uleb(Constant).str("answer").u32(42);
        offsets["negative"] = unit.here();
        unit.uleb(SignedConstant).str("negative").sleb(-5);
        offsets["bytes"] = unit.here();
        unit.uleb(BlockConstant).str("bytes").u8(uint32_t(constantBlock.size()));
        for (uint8_t byte : constantBlock)
            unit.u8(byte);
        offsets["listed"] = unit.here();
        unit.uleb(Listed).str("listed").u32(intAt).u32(0);
        offsets["loop"] = unit.here();
        // Both references of this entry point back to itself, so following either one leads
        // nowhere new.
        unit.uleb(Looping).str("loop").u32(offsets["loop"]).u32(offsets["loop"]);

        // A structure that holds itself anonymously and derives from itself.
        offsets["Knot"] = unit.here();
        unit.uleb(Structure).str("Knot").u8(8);
        unit.uleb(Anonymous).u32(offsets["Knot"]);
        unit.uleb(Inheritance).u32(offsets["Knot"]);
        unit.uleb(Anonymous).u32(offsets["Knot"]);
        // The real member comes after all three references to the structure itself, so a search in
        // order has to get past the cycles before it finds it.
        unit.uleb(Member).str("inner").u32(intAt).u8(4);
        unit.u8(0);

        offsets["nested"] = unit.here();
        unit.uleb(Function).str("nested").u32(0x1000).u32(0x100);
        // The blocks all cover the same addresses, so the pc cannot tell them apart and narrowing
        // has to go on to the last one. innermost is overwritten in each round and ends as the
        // offset of that block.
        for (uint32_t i = 0; i < depth; ++i) {
            innermost = unit.here();
            unit.uleb(Block).u32(0x1000).u32(0x100);
        }
        // One zero more than there are blocks: the last one closes the children of the function.
        for (uint32_t i = 0; i <= depth; ++i)
            unit.u8(0);

        offsets["spread"] = unit.here();
        unit.uleb(Function).str("spread").u32(0x1100).u32(0x100);
        ranged = unit.here();
        unit.uleb(RangedBlock).u32(0);
        unit.u8(0);
        unit.uleb(RangedBlock).u32(0x1000); // past the section's end
        unit.u8(0);
        // This zero closes spread and the next one the unit; the two blocks have already closed
        // their own empty lists.
        unit.u8(0);
        unit.u8(0);

        // From the unit's low pc (0x1000), then from a base address of 0x1100.
        DwarfBytes ranges;
        // The first pair gives 0x1110-0x1120. The entry that starts with 0xffffffff sets a new
        // base of 0x1100, from which 0x80-0xA0 gives 0x1180-0x11A0, and the two zeros end the
        // list.
        ranges.u32(0x110).u32(0x120).u32(0xffffffff).u32(0x1100).u32(0x80).u32(0xA0).u32(0).u32(0);
        // Relative to the unit's low pc: r3, then memory at 0x3000.
        DwarfBytes locations;
        // Each entry has its bounds, the length of the expression in 2 bytes, and the expression.
        // With the unit's base this one covers 0x1010-0x1020 and the next 0x1020-0x1030.
        locations.u32(0x10).u32(0x20).u16(1).u8(DW_OP_reg3);
        locations.u32(0x20).u32(0x30).u16(5).u8(DW_OP_addr).u32(0x3000);
        locations.u32(0).u32(0);

        // One range over both functions, for the scope of a stop.
        DwarfBytes aranges;
        const size_t length = aranges.beginLength();
        // The last word is padding: the header takes 12 bytes with its length field, and the
        // address pairs of 8 bytes have to start at a multiple of 8, here 16.
        aranges.u16(2).u32(0).u8(4).u8(0).u32(0);
        aranges.u32(0x1000).u32(0x1200).u32(0).u32(0);
        aranges.endLength(length);

        ElfBuilder builder;
        ElfBuilder::Section data(".data", 1, 3, 0x2000);
        data.data = std::string(16, '\0');
        builder.sections.push_back(data);
        const std::map<std::string, std::string> debug = {{".debug_abbrev", abbrev},
                                                          {".debug_info", unit.finish()},
                                                          {".debug_loc", locations.bytes},
                                                          {".debug_aranges", aranges.bytes},
                                                          {".debug_ranges", ranges.bytes}};
        for (const auto& section : debug) {
            ElfBuilder::Section added(section.first);
            added.data = section.second;
            builder.sections.push_back(added);
        }
        // dropped is a data symbol inside .data. removed is a code symbol at an odd address, so
        // the lookup has a Thumb bit to clear. There is deliberately no symbol named gone, which
        // leaves that lookup without any answer.
        builder.symbols = {
            {"dropped", 0x2008, 4, 0x11, 1},
            {"removed", 0x2001, 4, 0x12, 1},
        };
        const std::vector<uint8_t> image = builder.build();
        auto bytes = std::make_unique<uint8_t[]>(image.size());
        std::copy(image.begin(), image.end(), bytes.get());
        elf = std::make_unique<ElfFile>(false);
        // The parser takes over the buffer, which is why the image is copied into a heap array of
        // its own.
        elf->parse(std::move(bytes), uint32_t(image.size()));
        dwarf = std::make_unique<RecordingDwarfFile>(0);
        dwarf->keepTraces = false;
        dwarf->load(*elf, bias, false, false);
    }

    DwarfDebuggingInformationEntry* entry(const std::string& name) const
    {
        return dwarf->entryAtInfoOffset(offsets.at(name));
    }
};

// Uses the fatal checks of the framework, which need a function without a result. A failure leaves
// this helper and not the test that called it.
void checkDiscarded(const Crafted& crafted, ImageEvaluator& evaluator)
{
    ASSERT_TRUE(evaluator.isDiscarded(crafted.entry("removed")));
    ASSERT_FALSE(evaluator.isDiscarded(crafted.entry("kept")));

    VarInfo* dropped = lookup(evaluator, QStringLiteral("dropped"));
    EXPECT_EQ(dropped->kind, 3u);
    EXPECT_EQ(dropped->address, 0x2008u);
    // The debug information says int, so unsigned int shows that the answer was made from the
    // symbol and not from the discarded entry.
    EXPECT_EQ(dropped->type, evaluator.unsignedIntType);
    // A code symbol: its address, Thumb bit cleared, as a constant.
    VarInfo* removed = lookup(evaluator, QStringLiteral("removed"));
    EXPECT_EQ(removed->kind, 5u);
    EXPECT_EQ(removed->address, 0x2000u);
    EXPECT_EQ(removed->size, 4);
    EXPECT_EQ(removed->type, evaluator.unsignedIntType);
    // Without a symbol to replace it, the discarded entry must not be offered at address 0; the
    // name counts as unknown.
    EXPECT_EQ(lookupError([&] { lookup(evaluator, QStringLiteral("gone")); }), "gone symbol not found");

    VarInfo* kept = lookup(evaluator, QStringLiteral("kept"));
    EXPECT_EQ(kept->kind, 3u);
    EXPECT_EQ(kept->address, 0x2004u);
    // An entry that was not discarded keeps its place over the symbol table, and with it its own
    // type.
    EXPECT_EQ(kept->type->name(), QStringLiteral("int"));
}

} // namespace

TEST(EvaluatorLookup, DiscardedGlobalsGiveWayToTheSymbolTable)
{
    Crafted crafted;
    ASSERT_TRUE(crafted.dwarf->errors.empty()) << crafted.dwarf->errors.front();
    ImageEvaluator evaluator(crafted.elf.get(), crafted.dwarf.get());
    ASSERT_TRUE(evaluator.isDiscarded(crafted.entry("dropped")));
    // The round without a stop comes first because the evaluator is shared and keeps its stop once
    // it has one. The pc 0x1010 lies in the function nested, so the second round searches from a
    // scope within the unit.
    for (int stopped = 0; stopped < 2; ++stopped) {
        SCOPED_TRACE(stopped ? "stopped in a function of the unit" : "without a stop");
        std::array<quint32, 16> registers{};
        registers[15] = 0x1010;
        if (stopped)
            evaluator.stopAt(registers, 0);
        checkDiscarded(crafted, evaluator);
    }
}

// Turns entries into operands directly, without a search by name, and checks each way a value can
// be given: a constant, a block of bytes, a location list, a function, and nothing at all.
TEST(EvaluatorLookup, ConstantsAndLocationLists)
{
    for (const uint32_t bias : {0u, 0x100u}) {
        SCOPED_TRACE(bias);
        Crafted crafted(bias);
        ImageEvaluator evaluator(crafted.elf.get(), crafted.dwarf.get());

        VarInfo* answer = evaluator.makeVarInfo(crafted.entry("answer"));
        EXPECT_EQ(answer->kind, 5u);
        EXPECT_EQ(answer->address, 42u);
        EXPECT_EQ(answer->size, 4);
        // The entry has no type attribute, so the evaluator falls back to unsigned int.
        EXPECT_EQ(answer->type, evaluator.unsignedIntType);
        VarInfo* negative = evaluator.makeVarInfo(crafted.entry("negative"));
        // The signed form has to be extended to all 64 bits, or -5 would come back as a large
        // positive number.
        EXPECT_EQ(qint64(negative->address), -5);
        VarInfo* bytes = evaluator.makeVarInfo(crafted.entry("bytes"));
        EXPECT_EQ(bytes->kind, 5u);
        // A negative size marks a block of bytes: -3 stands for three bytes. The address is then a
        // pointer in the memory of the test process and not an address on the target, so it is
        // read directly.
        EXPECT_EQ(bytes->size, -3);
        EXPECT_EQ(std::vector<uint8_t>(reinterpret_cast<const uint8_t*>(bytes->address),
                                       reinterpret_cast<const uint8_t*>(bytes->address) + 3),
                  crafted.constantBlock);

        // The list's addresses count from the unit's low pc (0x1000), past the bias.
        struct Case {
            uint32_t pc;
            quint32 kind;
            quint64 address;
        };
        DwarfDebuggingInformationEntry* listed = crafted.entry("listed");
        // Location ranges leave out their end, unlike scopes: 0x101F still gives register 3,
        // 0x1020 already the memory at 0x3000, and 0x1030 is past the list and gives the entry
        // itself. The memory address stays 0x3000 under either bias.
        for (const Case& c : {Case{0x1010, 4, 3}, Case{0x101F, 4, 3}, Case{0x1020, 3, 0x3000}, Case{0x1030, 5, 0}}) {
            SCOPED_TRACE(hex(c.pc));
            // Sets the pc directly instead of through stopAt. The bias is added here because the
            // table above holds the addresses as the program has them.
            evaluator.registers[15] = c.pc + bias;
            VarInfo* info = evaluator.makeVarInfo(listed);
            EXPECT_EQ(info->kind, c.kind);
            EXPECT_EQ(info->address, c.address);
            EXPECT_EQ(info->type, c.kind == 5 ? listed : evaluator.targetType(listed));
        }
        // A function: its code, with the bias.
        VarInfo* code = evaluator.makeVarInfo(crafted.entry("nested"));
        EXPECT_EQ(code->kind, 5u);
        EXPECT_EQ(code->address, 0x1000u + bias);
        // The size comes from the high pc, which is written as a length in this unit.
        EXPECT_EQ(code->size, 0x100);
        EXPECT_EQ(code->type, crafted.entry("nested"));
        // No location: the entry itself.
        VarInfo* structure = evaluator.makeVarInfo(crafted.entry("Knot"));
        EXPECT_EQ(structure->kind, 5u);
        EXPECT_EQ(structure->type, crafted.entry("Knot"));
    }
}

TEST(EvaluatorLookup, NestedBlocksAndRangesNarrowTheScope)
{
    Crafted crafted;
    const auto start = std::chrono::steady_clock::now();
    DwarfScope deep(crafted.dwarf.get());
    // The scope is set by hand so that the measured time covers narrow and not the search for the
    // function. The clock starts after the unit has been built and loaded.
    deep.function = deep.block = crafted.entry("nested");
    // The last address of the range that the function and all its blocks have in common.
    deep.narrow(0x10FF, deep.function);
    EXPECT_EQ(deep.block, crafted.dwarf->entryAtInfoOffset(crafted.innermost));
    // A generous limit for a walk that visits each block once; one that starts over at each of the
    // 20000 levels would have far more to do.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));

    // The block's pairs are 0x1110-0x1120 and 0x1180-0x11A0, both ends in.
    struct Case {
        uint32_t pc;
        bool inBlock;
    };
    // 0x1108 lies in spread before the first pair, 0x1150 between the pairs, and 0x11A1 just past
    // the inclusive end. These give the function, which also shows that the second block, whose
    // range list cannot be read, does not match any pc.
    const Case cases[] = {{0x1110, true}, {0x1120, true},  {0x1180, true},  {0x1190, true},
                          {0x11A0, true}, {0x1150, false}, {0x11A1, false}, {0x1108, false}};
    for (const uint32_t bias : {0u, 0x100000u}) {
        Crafted loaded(bias);
        DwarfDebuggingInformationEntry* spread = loaded.entry("spread");
        DwarfDebuggingInformationEntry* ranged = loaded.dwarf->entryAtInfoOffset(loaded.ranged);
        for (const Case& c : cases) {
            SCOPED_TRACE(hex(c.pc) + " bias " + hex(bias));
            // narrow takes the pc without the bias, find with it.
            DwarfScope narrowed(loaded.dwarf.get());
            narrowed.function = narrowed.block = spread;
            // narrow starts from the block already set and leaves it alone when no child holds the
            // pc, so the function stays the scope in the negative cases.
            narrowed.narrow(c.pc, spread);
            EXPECT_EQ(narrowed.block, c.inBlock ? ranged : spread);
            DwarfScope found(loaded.dwarf.get());
            ASSERT_TRUE(found.find(c.pc + bias));
            EXPECT_EQ(found.function, spread);
            EXPECT_EQ(found.block, c.inBlock ? ranged : spread);
        }
    }
}

// Debug information that refers to itself must end in a plain answer, and quickly. The time limit
// matters as much as the results, since a search bounded by depth alone would still end, but far
// too late.
TEST(EvaluatorLookup, CyclicOriginsAndMembersEnd)
{
    Crafted crafted;
    ImageEvaluator evaluator(crafted.elf.get(), crafted.dwarf.get());
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(evaluator.classOfFunction(crafted.entry("loop")), nullptr);
    DwarfDebuggingInformationEntry* knot = crafted.entry("Knot");
    // A name that does not exist forces a full search. Knot leads back to itself three times per
    // visit, so a depth limit of 100 by itself would leave some 3^100 paths.
    EXPECT_EQ(evaluator.findMember(knot, QStringLiteral("missing"), true, 0), nullptr);
    DwarfDebuggingInformationEntry* inner = evaluator.findMember(knot, QStringLiteral("inner"), true, 0);
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->name(), QStringLiteral("inner"));
    // The structure's own name gives the structure itself and not one of its members; scoped names
    // need this when the first part is the class they start from.
    EXPECT_EQ(evaluator.findMember(knot, QStringLiteral("Knot"), false, 0), knot);
    // The last argument is the depth reached so far. Beyond the limit the search gives null even
    // for a member that exists.
    EXPECT_EQ(evaluator.findMember(knot, QStringLiteral("inner"), true, 101), nullptr);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST(EvaluatorLookup, NamesInExpressionsInsideAMemberFunction)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::evalCxx);
    const LookupStop& stop = stopAt(dwarffixtures::evalCxx, updateStop, updateQuestions);
    if (!stop.error.empty())
        GTEST_SKIP() << stop.error;
    auto evaluator = stoppedEvaluator(dwarffixtures::evalCxx, stop);
    // Each as gdb evaluates it at the same stop.
    for (const char* text : {"member", "count", "N::C::count", "C::member", "Base::base_value", "this->member",
                             "pair[1]", "delta + this->member * 2", "delta"}) {
        SCOPED_TRACE(text);
        try {
            const ExpressionValue value = evaluator->evaluate(QString::fromLatin1(text));
            // A name gives a marker, which stands for a place whose value has yet to be read,
            // while arithmetic gives a number. Both are brought to a number before the comparison
            // with gdb.
            const ExpressionValue number =
                value.kind() == ExpressionValue::Marker ? evaluator->markerValue(value.marker()) : value;
            EXPECT_EQ(number.toLong(), qint64(stop.number(text)));
        } catch (const ParserException& e) {
            // Recorded as a failure without leaving the loop, so one expression that does not
            // parse does not hide the results of the others.
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    ExpressionValue sp = evaluator->evaluate(QStringLiteral("@sp"));
    // Replaces the marker by the contents of the register, which the lookup alone does not read.
    sp.resolveMarker();
    EXPECT_EQ(quint32(sp.rawBits()), stop.registers[13]);
    EXPECT_EQ(lookupError([&] { evaluator->evaluate(QStringLiteral("nonesuch + 1")); }), "nonesuch symbol not found");
    EXPECT_EQ(lookupError([&] { evaluator->evaluate(QStringLiteral("@x9")); }), "unknown register");
}

TEST(EvaluatorLookup, LocationListsOfAnOptimisedProgram)
{
    REQUIRE_DWARF_FIXTURE(dwarffixtures::optimised);
    // gdb reads the ranges from the program file, so neither qemu nor a stop is needed.
    if (!missingProgram({"gdb-multiarch"}).empty())
        GTEST_SKIP() << missingProgram({"gdb-multiarch"});
    // gdb's ranges of each variable of checksum: a register or a constant.
    struct Range {
        // Low is inside the range and high is the first address past it. Kind and value are what
        // VarInfo should hold in kind and address: 4 with a register number, or 5 with a constant.
        std::string name;
        uint32_t low;
        uint32_t high;
        quint32 kind;
        quint64 value;
    };
    std::vector<Range> ranges;
    // Holds the ranges of bytes in whatever form gdb describes them, even those that ranges leaves
    // out. Otherwise a range with another kind of location would look like a gap.
    std::vector<std::pair<uint32_t, uint32_t>> covered; // every range of bytes
    std::string symbol;
    // The -nx option keeps the user's gdb settings out, and the error output is joined in so that
    // the assertions below can show what gdb said.
    const std::string scope = commandOutput("timeout 60 gdb-multiarch -nx -batch -ex 'info scope checksum' " +
                                            shellQuote(dwarffixtures::optimised.elf()) + " 2>&1");
    for (const std::string& line : lines(scope)) {
        char name[64];
        unsigned low = 0, high = 0, number = 0;
        int consumed = 0;
        // The name is remembered for the Range lines that follow, which do not repeat it.
        if (std::sscanf(line.c_str(), "Symbol %63s is multi-location:", name) == 1)
            symbol = name;
        else if (std::sscanf(line.c_str(), " Range 0x%x-0x%x: %n", &low, &high, &consumed) == 2 && low < high) {
            // The %n in the scan stores how many characters were read and is not counted in its
            // result, hence the 2. It marks where the description after the colon begins.
            const char* what = line.c_str() + consumed;
            if (std::sscanf(what, "a variable in $r%u", &number) == 1)
                ranges.push_back({symbol, low, high, 4, number});
            else if (std::sscanf(what, "the constant %u", &number) == 1)
                ranges.push_back({symbol, low, high, 5, number});
            if (symbol == "bytes")
                covered.emplace_back(low, high);
        }
    }
    // Fails with gdb's full answer if the text has changed so much that the patterns no longer
    // match, instead of passing with nothing checked.
    ASSERT_GE(ranges.size(), 4u) << scope;

    const LoadedProgram& program = dwarffixtures::sharedProgram(dwarffixtures::optimised);
    ImageEvaluator evaluator(program.elf.get(), program.dwarf.get());
    std::array<quint32, 16> registers{};
    for (const Range& range : ranges) {
        // Both ends of the range are tried: its first address and the last halfword in it, since
        // high itself is already outside.
        for (const uint32_t pc : {range.low, range.high - 2}) {
            SCOPED_TRACE(range.name + " at " + hex(pc));
            registers[15] = pc;
            evaluator.stopAt(registers, 0);
            VarInfo* info = lookup(evaluator, QString::fromStdString(range.name));
            EXPECT_EQ(info->kind, range.kind);
            EXPECT_EQ(info->address, range.value);
            EXPECT_EQ(typeName(evaluator, info), range.name == "bytes" ? "const unsigned char*" : "unsigned int");
        }
    }
    // Between two of its ranges a variable has no location: the entry itself.
    std::sort(covered.begin(), covered.end());
    uint32_t gap = 0;
    // After sorting, a gap is where one range ends before the next begins. The end of a range is
    // not part of it, so that address is the first without a location; 0 means none was found.
    for (size_t i = 0; i + 1 < covered.size() && !gap; ++i) {
        if (covered[i].second < covered[i + 1].first)
            gap = covered[i].second;
    }
    ASSERT_NE(gap, 0u) << scope;
    registers[15] = gap;
    evaluator.stopAt(registers, 0);
    // The variable is still found by name, since the pc stays in its function, but there is no
    // place to read it from. The operand is then its formal parameter entry, as in the crafted
    // list.
    VarInfo* nowhere = lookup(evaluator, QStringLiteral("bytes"));
    EXPECT_EQ(nowhere->kind, 5u);
    EXPECT_EQ(nowhere->type->tag, int32_t(DW_TAG_formal_parameter));
}
