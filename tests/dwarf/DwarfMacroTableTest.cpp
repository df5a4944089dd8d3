/*
 * Builds .debug_macro and .debug_str bytes by hand and checks what DwarfMacroTable finds and
 * prints in them, then checks it against gcc's own macro listings. A hand-made test writes units
 * through MacroWriter, keeps the offsets it returns, turns the bytes into a table and searches
 * from one of those offsets. Damaged, cyclic and overlapping units check that a search ends and
 * gives null when the name is not found. The last test compiles a small program, takes the unit
 * offsets from dwarfdump and expects the table's answers to equal the preprocessor's.
 */
#include "DwarfBytes.h"
#include "ToolchainPrograms.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfMacroTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace toolchainprograms;

namespace {

// Writes .debug_macro units; offsets of .debug_str texts come from strings().
class MacroWriter {
public:
    // Both sections take the same byte order; table() has to be given that order again, since it
    // does not read it from here.
    explicit MacroWriter(bool bigEndian = false) : section(bigEndian), strings(bigEndian) {}

    // Starts a unit; its offset.
    uint32_t unit(bool withLineOffset = false)
    {
        const uint32_t offset = static_cast<uint32_t>(section.size());
        // The header is three bytes: a two-byte version and the flags. Flag 0x02 announces a
        // four-byte line offset after them, which makes it seven.
        section.u16(4).u8(withLineOffset ? 0x02 : 0x00);
        if (withLineOffset)
            section.u32(0x1234);
        return offset;
    }
    MacroWriter& define(const std::string& text, uint32_t line = 1)
    {
        section.u8(DW_MACRO_define).uleb(line).str(text);
        return *this;
    }
    // The line number is fixed at 2, and the indirect forms use 3 and 4, so the expected dump can
    // tell the kinds of entry apart.
    MacroWriter& undef(const std::string& text)
    {
        section.u8(DW_MACRO_undef).uleb(2).str(text);
        return *this;
    }
    MacroWriter& defineIndirect(const std::string& text)
    {
        section.u8(DW_MACRO_define_strp).uleb(3).u32(stringOffset(text));
        return *this;
    }
    MacroWriter& undefIndirect(const std::string& text)
    {
        section.u8(DW_MACRO_undef_strp).uleb(4).u32(stringOffset(text));
        return *this;
    }
    // The offset goes in as a plain four-byte number and is not checked, so a test can name its
    // own unit, a later one or none at all.
    MacroWriter& import(uint32_t offset)
    {
        section.u8(DW_MACRO_import).u32(offset);
        return *this;
    }
    // A zero opcode ends a unit. Without it a reader would run on into the header of the next one.
    MacroWriter& end()
    {
        section.u8(0);
        return *this;
    }

    // Call this after the last write or patch, as it hands over the views of both sections taken
    // at that moment.
    DwarfMacroTable table(bool bigEndian = false) const
    {
        DwarfMacroTable macros(bigEndian);
        macros.section = section.view();
        macros.strings = strings.view();
        return macros;
    }

    // Public so that tests can add raw opcodes, padded numbers and cut-off texts that the methods
    // above do not write.
    CraftedSection section;
    CraftedSection strings;

private:
    // Takes the offset before appending, so it names the text's first byte. Equal texts are not
    // shared: "INDIRECT 2" at 0 takes 11 bytes with its NUL, and a text added next starts at 11.
    uint32_t stringOffset(const std::string& text)
    {
        const uint32_t offset = static_cast<uint32_t>(strings.size());
        strings.str(text);
        return offset;
    }
};

// Comparing as std::string compares the characters rather than the pointers, and it gives a null
// result a printable form.
std::string orNone(const char* text)
{
    return text ? text : "(none)";
}

} // namespace

TEST(DwarfMacroTable, FindsTheFirstObjectLikeDefinition)
{
    for (bool bigEndian : {false, true}) {
        for (bool withLineOffset : {false, true}) {
            SCOPED_TRACE(std::string(bigEndian ? "big-endian" : "little-endian") +
                         (withLineOffset ? ", line offset" : ""));
            MacroWriter writer(bigEndian);
            // A unit in front of the searched one: its ELSEWHERE must stay unfound, which shows
            // that a search stays within the unit at the given offset.
            writer.unit();
            writer.define("ELSEWHERE 9").end();
            const uint32_t unit = writer.unit(withLineOffset);
            // The operands 0 and 1 have to be skipped as numbers. Taken as an opcode, the 0 would
            // end the unit before its first definition.
            writer.section.u8(DW_MACRO_start_file).uleb(0).uleb(1);
            // DEBUGGING stands before DEBUG, so a match on the leading characters alone would give
            // "2" for DEBUG.
            writer.define("DEBUGGING 2").define("DEBUG 1").define("ALONE").define("SQUARE(x) ((x) * (x))");
            writer.define("SPACED   value  ").define("FIRST 1").undef("FIRST").define("FIRST 2");
            writer.undefIndirect("LATER").defineIndirect("INDIRECT 0x10").defineIndirect("BARE");
            writer.section.u8(DW_MACRO_end_file);
            writer.define("LATER late").end();
            const DwarfMacroTable macros = writer.table(bigEndian);

            // A definition without a value gives "1", a function-like one gives null, and blanks
            // before a value are dropped while those after it stay. FIRST keeps "1" although it is
            // undefined and defined again as 2, and the #undef of LATER ahead of its definition
            // does not hide it.
            const std::pair<const char*, const char*> lookups[] = {
                {"DEBUG", "1"},      {"DEBUGGING", "2"},     {"DEBU", nullptr},    {"DEBUGG", nullptr},  {"ALONE", "1"},
                {"SQUARE", nullptr}, {"SPACED", "value  "},  {"FIRST", "1"},       {"INDIRECT", "0x10"}, {"BARE", "1"},
                {"LATER", "late"},   {"ELSEWHERE", nullptr}, {"MISSING", nullptr},
            };
            for (const auto& lookup : lookups)
                EXPECT_EQ(orNone(macros.findDefinition(unit, lookup.first)), orNone(lookup.second)) << lookup.first;
            EXPECT_EQ(macros.findDefinition(unit, nullptr), nullptr);
        }
    }
}

// Line and file numbers padded to more bytes than they need are read to
// their last byte: the entries after them are read as written.
TEST(DwarfMacroTable, OverLongNumbersAreReadToTheirLastByte)
{
    MacroWriter writer(false);
    const uint32_t unit = writer.unit();
    writer.section.u8(DW_MACRO_start_file).paddedLeb(0, 10).paddedLeb(1, 10);
    // Five bytes are enough for any 32-bit number, so paddings of 6, 7 and 10 all go beyond that.
    // A reader that stopped at five would take the remaining bytes for text or opcodes.
    writer.section.u8(DW_MACRO_undef).paddedLeb(2, 7).str("GONE");
    writer.section.u8(DW_MACRO_define).paddedLeb(3, 6).str("PADDED 1");
    writer.section.u8(DW_MACRO_end_file);
    writer.define("AFTER 2").end();
    const DwarfMacroTable macros = writer.table();
    EXPECT_EQ(orNone(macros.findDefinition(unit, "PADDED")), "1");
    EXPECT_EQ(orNone(macros.findDefinition(unit, "AFTER")), "2");
    // A lookup does not return line numbers, so the dump is what shows that the padded values
    // themselves were read correctly.
    const std::string dumped = dumpText([&](FILE* f) { macros.dump(f); });
    EXPECT_NE(dumped.find("DW_MACRO_start_file lineno 0 filenum 1\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("DW_MACRO_define lineno 3 macro PADDED 1\n"), std::string::npos) << dumped;
    EXPECT_NE(dumped.find("DW_MACRO_define lineno 1 macro AFTER 2\n"), std::string::npos) << dumped;
}

TEST(DwarfMacroTable, SearchesImportedUnits)
{
    MacroWriter writer;
    // This unit sits at offset 0 and really defines ZERO, so the last check fails if import(0) is
    // followed.
    writer.unit();
    writer.define("ZERO 0").end();
    const uint32_t imported = writer.unit();
    writer.define("IMPORTED 5").define("LOCAL 2").end();
    const uint32_t top = writer.unit(true);
    // LOCAL comes before the import, so its 1 wins over the imported 2. AFTER is found only if the
    // search returns to this unit once the import is done.
    writer.define("LOCAL 1").import(0).import(imported).define("AFTER 3").end();
    const DwarfMacroTable macros = writer.table();
    EXPECT_EQ(orNone(macros.findDefinition(top, "IMPORTED")), "5");
    EXPECT_EQ(orNone(macros.findDefinition(top, "LOCAL")), "1");
    EXPECT_EQ(orNone(macros.findDefinition(top, "AFTER")), "3");
    EXPECT_EQ(orNone(macros.findDefinition(top, "ZERO")), "(none)") << "an import of offset 0 is not followed";
}

TEST(DwarfMacroTable, MalformedUnitsGiveNone)
{
    struct Case {
        const char* what;
        std::function<uint32_t(MacroWriter&)> write; // the unit to search
    };
    const Case cases[] = {
        {"a string offset past .debug_str ends the search",
         [](MacroWriter& w) {
             const uint32_t unit = w.unit();
             w.section.u8(DW_MACRO_define_strp).uleb(1).u32(0x1000);
             // A good definition after the bad entry: the null result shows that the search stops
             // there instead of skipping the entry.
             w.define("NAME direct").end();
             return unit;
         }},
        {"a .debug_str text without its NUL",
         [](MacroWriter& w) {
             w.strings.raw({'N', 'A', 'M', 'E', ' ', '1'});
             const uint32_t unit = w.unit();
             w.section.u8(DW_MACRO_define_strp).uleb(1).u32(0);
             w.end();
             return unit;
         }},
        {"a unit whose header would pass the section's end",
         [](MacroWriter& w) {
             w.unit();
             w.define("NAME 1").end();
             return static_cast<uint32_t>(w.section.size() - 6);
         }},
        {"an offset far past the section",
         [](MacroWriter& w) {
             w.unit();
             w.end();
             // Adding a three-byte header to this offset in 32 bits wraps round to 1, so a bounds
             // check done that way would pass.
             return 0xfffffffeu;
         }},
        {"a define whose text has no NUL",
         [](MacroWriter& w) {
             const uint32_t unit = w.unit();
             w.section.u8(DW_MACRO_define).uleb(1).raw({'N', 'A', 'M', 'E', ' ', '1'});
             return unit;
         }},
        {"an opcode this reader does not know",
         [](MacroWriter& w) {
             const uint32_t unit = w.unit();
             w.section.u8(DW_MACRO_define_strx).uleb(1).uleb(0);
             w.define("NAME 1").end();
             return unit;
         }},
        {"a unit that runs into the section's end",
         [](MacroWriter& w) {
             const uint32_t unit = w.unit();
             // start_file takes two numbers, and the section ends after the first.
             w.define("OTHER 1").section.u8(DW_MACRO_start_file).uleb(1);
             return unit;
         }},
        {"the end of the unit before the name",
         [](MacroWriter& w) {
             const uint32_t unit = w.unit();
             w.end().define("NAME 1").end();
             return unit;
         }},
    };
    // A new writer for each case keeps bytes of one case out of the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MacroWriter writer;
        const uint32_t unit = c.write(writer);
        EXPECT_EQ(writer.table().findDefinition(unit, "NAME"), nullptr);
    }
    DwarfMacroTable absent(0);
    EXPECT_EQ(absent.findDefinition(0, "NAME"), nullptr);
}

TEST(DwarfMacroTable, ImportCyclesAndDeepChainsEnd)
{
    // Every unit imports itself, then the next one twice; the last unit's
    // next is the first. Walked naively that is 2^40 visits.
    const int chainLength = 40;
    MacroWriter writer;
    writer.unit(); // offset 0, which no import can name
    writer.end();
    std::vector<uint32_t> starts;
    std::vector<size_t> nextImports;
    for (int i = 0; i < chainLength; ++i) {
        starts.push_back(writer.unit());
        writer.import(starts.back());
        for (int twice = 0; twice < 2; ++twice) {
            // The position of the import's operand, one byte past its opcode, kept for patching
            // because the next unit's offset is not known yet.
            nextImports.push_back(writer.section.size() + 1);
            writer.import(0);
        }
        // The definition follows the imports, so a search goes down the chain before it sees this
        // unit's own name.
        writer.define("U" + std::to_string(i) + " " + std::to_string(i)).import(starts.back()).end();
    }
    // Entries 2k and 2k+1 belong to unit k and get the start of unit k+1: 4 and 5 give unit 3,
    // while 78 and 79 give (39 + 1) % 40, unit 0.
    for (int i = 0; i < 2 * chainLength; ++i)
        writer.section.patch32(nextImports[i], starts[(i / 2 + 1) % chainLength]);
    const DwarfMacroTable macros = writer.table();

    EXPECT_EQ(macros.findDefinition(starts[0], "MISSING"), nullptr);
    EXPECT_EQ(orNone(macros.findDefinition(starts[5], "U5")), "5");
    // From unit 30 it takes ten imports to come round to unit 0 and one more to reach unit 1, well
    // within the nesting limit.
    EXPECT_EQ(orNone(macros.findDefinition(starts[30], "U1")), "1") << "reached around the cycle";
    // Imports nest 32 deep at most.
    EXPECT_EQ(orNone(macros.findDefinition(starts[0], "U32")), "32");
    EXPECT_EQ(macros.findDefinition(starts[0], "U33"), nullptr);
}

TEST(DwarfMacroTable, OverlappingUnitsAreWalkedWithinABudget)
{
    // 200,000 end_file entries and a unit importing 20,000 units that start
    // inside them: walked in full that is four billion entries.
    MacroWriter writer;
    writer.section.bytes.assign(200000, DW_MACRO_end_file);
    const uint32_t top = writer.unit();
    // Starts at 1 because an import of offset 0 is not followed.
    for (uint32_t start = 1; start <= 20000; ++start)
        writer.import(start);
    writer.end();
    const DwarfMacroTable macros = writer.table();
    const double start = threadCpuMs();
    EXPECT_EQ(macros.findDefinition(top, "MISSING"), nullptr);
    // The time is the real check: a full walk would also give null, as no entry defines MISSING.
    EXPECT_LT(threadCpuMs() - start, 1000.0);
}

TEST(DwarfMacroTable, DumpsEveryUnit)
{
    MacroWriter writer(true);
    writer.unit(true);
    writer.section.u8(DW_MACRO_start_file).uleb(0).uleb(1);
    writer.define("DEBUG 1", 3).undef("DEBUG").defineIndirect("INDIRECT 2").undefIndirect("INDIRECT");
    // The two indirect texts fill only 20 bytes of .debug_str, so 0x1000 lies outside. The dump
    // prints a note in place of the text and goes on with the next entry.
    writer.section.u8(DW_MACRO_define_strp).uleb(7).u32(0x1000);
    // The opcode 0xe0 leaves no line in the dump, and the entry right behind it is still read.
    writer.section.u8(DW_MACRO_end_file).u8(0xe0);
    // No unit starts at 0x30. The dump prints the operand and does not follow it.
    writer.import(0x30).end();
    writer.unit();
    writer.define("LAST", 300).end();
    writer.unit();
    // The text runs to the section's end without a NUL, so the last unit shows its header and no
    // entry.
    writer.section.u8(DW_MACRO_define).uleb(1).raw({'C', 'U', 'T'});
    const DwarfMacroTable macros = writer.table(true);
    EXPECT_EQ(dumpText([&](FILE* f) { macros.dump(f); }),
              "\noffset 0x0 version 0x4 flags 0x02\n"
              "debug_line offset 0x1234\n"
              "DW_MACRO_start_file lineno 0 filenum 1\n"
              "DW_MACRO_define lineno 3 macro DEBUG 1\n"
              "DW_MACRO_undef lineno 2 macro DEBUG\n"
              "DW_MACRO_define_indirect lineno 3 macro INDIRECT 2\n"
              "DW_MACRO_undef_indirect lineno 4 macro INDIRECT\n"
              "DW_MACRO_define_indirect lineno 7 macro <.debug_str offset 0x1000 outside the section>\n"
              "DW_MACRO_end_file\n"
              "DW_MACRO_transparent_include offset 0x30\n"
              "\noffset 0x36 version 0x4 flags 0x00\n"
              "DW_MACRO_define lineno 300 macro LAST\n"
              "\noffset 0x42 version 0x4 flags 0x00\n");
    EXPECT_EQ(dumpText([&](FILE* f) { DwarfMacroTable(0).dump(f); }), "");
}

namespace {

// Holds one of each kind the comparison treats differently: plain values, a value in parentheses,
// a quoted text, a macro without a value and a function-like one.
const char* const configHeader = R"(#ifndef CONFIG_H
#define CONFIG_H
#include <stdint.h>
#define BUFFER_SIZE 64
#define BUFFER_MASK (BUFFER_SIZE - 1)
#define VERSION_TEXT "1.2"
#define HAS_LOGGING
#define TRACE(x) ((void)(x))
#endif
)";

// RING_STEP is defined, undefined and defined again, so its first value, 1, differs from the one
// left at the end, 2.
const char* const ringSource = "#include \"config.h\"\n"
                               R"(
#define RING_STEP 1
#undef RING_STEP
#define RING_STEP 2
static uint8_t ring[BUFFER_SIZE];
uint32_t head;
void push(uint8_t value)
{
    TRACE(value);
    ring[head & BUFFER_MASK] = value;
    head += RING_STEP;
}
)";

const char* const mainSource = "#include \"config.h\"\n"
                               R"(
#define LIMIT 10u
extern void push(uint8_t value);
int main(void)
{
    for (unsigned i = 0; i < LIMIT; ++i)
        push((uint8_t)i);
    return 0;
}
)";

// The offset stays 0 when dwarfdump shows no macro attribute for the unit.
struct MacroUnit {
    std::string name;
    uint32_t macros;
};

// The name and DW_AT_GNU_macros offset of each DWARF 4 unit.
std::vector<MacroUnit> dwarfdumpMacroUnits(const Program& program)
{
    std::vector<MacroUnit> units;
    // Tells whether the lines belong to a DWARF 4 unit. Lines of other units are passed over, and
    // units.back() is reached only after an entry has been added.
    bool version4 = false;
    for (const std::string& line : lines(program.dwarfdump("--debug-info"))) {
        if (line.find(": Compile Unit:") != std::string::npos) {
            version4 = numberAfter(line, "version = ") == 4;
            if (version4)
                units.push_back({"", 0});
        } else if (version4 && units.back().name.empty() && line.find("DW_AT_name\t(\"") != std::string::npos) {
            // Takes the text between the first and last quote. Only the first name after a unit's
            // header is the unit's own, so later ones are ignored once this is set.
            const size_t open = line.find('"');
            units.back().name = line.substr(open + 1, line.rfind('"') - open - 1);
        } else if (version4 && line.find("DW_AT_GNU_macros\t(") != std::string::npos) {
            units.back().macros = static_cast<uint32_t>(numberAfter(line, "DW_AT_GNU_macros\t("));
        }
    }
    return units;
}

} // namespace

TEST(DwarfMacroTableOnGcc, DefinitionsEqualThePreprocessors)
{
    const std::vector<SourceFile> sources = {
        {"config.h", configHeader}, {"ring.c", ringSource}, {"main.c", mainSource}};
    for (const char* target : {"-mcpu=cortex-m3 -mthumb", "-mcpu=cortex-r4 -marm -mbig-endian"}) {
        SCOPED_TRACE(target);
        // -g3 makes gcc record macros, and -gdwarf-4 makes it refer to them through
        // DW_AT_GNU_macros, the attribute read above.
        const Program program(sources, std::string(target) + " -O0 -g3 -gdwarf-4");
        REQUIRE_PROGRAM(program);
        DwarfMacroTable macros(program.bigEndian());
        macros.section = program.section(".debug_macro");
        macros.strings = program.section(".debug_str");
        const std::vector<MacroUnit> units = dwarfdumpMacroUnits(program);
        ASSERT_EQ(units.size(), 2u);
        // The first unit's macros may start at offset 0, but the second's cannot, so 0 here would
        // mean the attribute was not found.
        EXPECT_NE(units[1].macros, 0u);

        for (const std::string& source : program.sources()) {
            const std::string base = source.substr(source.rfind('/') + 1);
            SCOPED_TRACE(base);
            auto unit = std::find_if(units.begin(), units.end(),
                                     [&](const MacroUnit& u) { return u.name.find(base) != std::string::npos; });
            ASSERT_NE(unit, units.end());
            // Names undefined anywhere in the source. The table gives the first definition and -dM
            // the last, so for these the two may rightly differ.
            std::set<std::string> undefined;
            for (const std::string& line : lines(program.preprocess(source, "-dD")))
                if (line.compare(0, 7, "#undef ") == 0)
                    undefined.insert(line.substr(7));
            int checked = 0;
            for (const std::string& line : lines(program.preprocess(source, "-dM"))) {
                if (line.compare(0, 8, "#define ") != 0)
                    continue;
                // The name starts at 8, after "#define ". For "#define TRACE(x) ..." the first hit
                // is the parenthesis, so the macro is function-like and skipped; for "#define
                // BUFFER_MASK (BUFFER_SIZE - 1)" it is the space, and the rest is the value.
                const size_t nameEnd = line.find_first_of(" (", 8);
                if (nameEnd == std::string::npos || line[nameEnd] == '(')
                    continue;
                const std::string name = line.substr(8, nameEnd - 8);
                if (undefined.count(name))
                    continue;
                const std::string value = line.substr(nameEnd + 1);
                // The preprocessor prints a macro without a value with nothing after the space,
                // where the table answers "1".
                EXPECT_EQ(orNone(macros.findDefinition(unit->macros, name.c_str())), value.empty() ? "1" : value)
                    << name;
                ++checked;
            }
            // Keeps the test from passing on an empty or badly split listing; the compiler's
            // predefined macros make up most of the count.
            EXPECT_GE(checked, 300);
            // The loop skips function-like macros, so this is where the real compiler's form of
            // one is checked.
            EXPECT_EQ(orNone(macros.findDefinition(unit->macros, "TRACE")), "(none)");
            EXPECT_EQ(orNone(macros.findDefinition(unit->macros, "HAS_LOGGING")), "1");
        }
        // Picks the unit by name, so the check does not depend on the order of the units in the
        // program.
        const MacroUnit& ring = units[0].name.find("ring.c") != std::string::npos ? units[0] : units[1];
        EXPECT_EQ(orNone(macros.findDefinition(ring.macros, "RING_STEP")), "1") << "the first definition wins";
    }
}
