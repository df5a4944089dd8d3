// The fixtures' address ranges, public names and types, macros and location
// lists against readelf, gcc -E -dM and llvm-dwarfdump.
#include "DwarfOracles.h"

#include "dwarf/DwarfConstants.h"
#include "dwarf/DwarfNames.h"

#include <algorithm>
#include <set>
#include <tuple>

using namespace dwarffixtures;
using namespace dwarforacles;

namespace {

// Carries no state of its own; the parameter is a pointer to the fixture program, and one test
// case runs for each pointer of the list it is instantiated with.
class RangeOracle : public ::testing::TestWithParam<const Program*> {};

// Compares the whole table with readelf's rows first, then asks find() for both ends of each
// range, so loading and lookup are checked apart.
TEST_P(RangeOracle, addressRangesAreReadelfsAranges)
{
    REQUIRE_DWARF_FIXTURE(*GetParam());
    const std::string elf = GetParam()->elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    std::vector<std::tuple<uint32_t, uint32_t, uint32_t>> expected, found;
    for (const AddressRange& range : addressRanges(elf)) {
        // The table is expected to hold neither ranges at address 0 nor empty ones, so readelf's
        // rows are filtered the same way. Without the filter the vectors would differ in size, and
        // the last-address sum below would fall before an empty range.
        if (range.address && range.length)
            expected.emplace_back(range.address, range.length, range.unitOffset);
    }
    for (const auto& range : loaded.dwarf->addressRanges().ranges())
        found.emplace_back(range->address, range->length, range->cuOffset);
    ASSERT_FALSE(expected.empty());
    // Only readelf's side is sorted. The other vector stays in table order, so the comparison also
    // fails if the table itself is out of order.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(found, expected); // sorted by start address already
    for (const auto& [address, length, unit] : expected) {
        // The end is exclusive: a range at 0x1000 of length 0x10 is looked up at 0x1000 and at
        // 0x100f.
        for (const uint32_t inside : {address, address + length - 1}) {
            const DwarfAddressRange* range = loaded.dwarf->addressRanges().find(inside);
            ASSERT_NE(range, nullptr) << std::hex << inside;
            EXPECT_EQ(range->cuOffset, unit);
        }
    }
}

const Program* const rangePrograms[] = {&m3, &bigEndian, &optimised, &freertosOs};

std::string tableProgramName(const ::testing::TestParamInfo<const Program*>& info)
{
    // GoogleTest accepts only letters, digits and underscores in a parameter's name, so a-b
    // becomes a_b. Names that differ only in that character would clash.
    std::string name = info.param->name;
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RangeOracle, ::testing::ValuesIn(rangePrograms), tableProgramName);

// Each name of .debug_pubnames and .debug_pubtypes finds an entry readelf
// lists under it, and that entry carries the name.
TEST(NameTableOracle, eachPublicNameAndTypeFindsTheEntryReadelfGives)
{
    REQUIRE_DWARF_FIXTURE(optimised);
    const std::string elf = optimised.elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    // The tables belong to the loaded program, so these pointers hold only as long as it does.
    const std::pair<const char*, const DwarfNameTable*> tables[] = {{"pubnames", &loaded.dwarf->pubnames()},
                                                                    {"pubtypes", &loaded.dwarf->pubtypes()}};
    for (const auto& [section, table] : tables) {
        const std::vector<PublicName> expected = publicNames(elf, section);
        ASSERT_FALSE(expected.empty()) << section;
        // Counts repeated names separately. The lookups below could not notice a lost duplicate,
        // since find() returns one entry per name.
        EXPECT_EQ(table->entries().size(), expected.size()) << section;
        for (const PublicName& name : expected) {
            const DwarfNameTableEntry* entry = table->find(QString::fromStdString(name.name));
            ASSERT_NE(entry, nullptr) << section << " " << name.name;
            // Repeated names: the entry is one of readelf's for that name.
            const bool listed = std::any_of(expected.begin(), expected.end(), [&](const PublicName& other) {
                return other.name == name.name && other.unitOffset == entry->cuOffset &&
                       other.entryOffset == entry->dieOffset;
            });
            EXPECT_TRUE(listed) << section << " " << name.name;
            // The table stores an entry's offset from the start of its unit, while this lookup
            // takes an offset into the whole .debug_info, hence the sum.
            DwarfDebuggingInformationEntry* die = loaded.dwarf->entryAtInfoOffset(entry->cuOffset + entry->dieOffset);
            ASSERT_NE(die, nullptr) << section << " " << name.name;
            EXPECT_EQ(die->name().toStdString(), name.name);
        }
        // Equal neighbours are allowed because a name may occur more than once.
        for (size_t i = 1; i < table->entries().size(); ++i)
            EXPECT_LE(table->entries()[i - 1]->name, table->entries()[i]->name);
    }
    EXPECT_EQ(loaded.dwarf->pubnames().find("no_such_name"), nullptr);
}

// Without .debug_pubnames the table holds the external functions and
// variables (a definition through its declaration), sorted by name.
TEST(NameTableOracle, withoutPubnamesTheTableHoldsTheExternalFunctionsAndVariables)
{
    REQUIRE_DWARF_FIXTURE(m3);
    const std::string elf = m3.elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    // Multisets leave the order among equal names open but still count duplicates; the order by
    // name is checked separately at the end.
    std::multiset<std::tuple<std::string, uint32_t, uint32_t>> expected, found;
    for (const OracleUnit& unit : entryOracle(elf)) {
        // Filled completely before the second pass, because a definition may refer to an entry on
        // either side of it. The pointers lead into unit.entries, which must not change meanwhile.
        std::map<uint32_t, const OracleEntry*> byOffset;
        for (const OracleEntry& entry : unit.entries)
            byOffset[entry.offset] = &entry;
        for (const OracleEntry& entry : unit.entries) {
            if (entry.tag != "DW_TAG_subprogram" && entry.tag != "DW_TAG_variable")
                continue;
            std::string name;
            bool external = false;
            // Walks from a definition to its declaration. The first name found is kept, and
            // external counts wherever on the way it appears: a definition that has only
            // DW_AT_specification takes both from the declaration.
            for (const OracleEntry* from = &entry; from;) {
                const OracleEntry* next = nullptr;
                // The specification reads "cu + 0x...", an offset within the unit, so the unit's
                // own offset is added to match the map's keys; the 5 skips "cu + ". An offset
                // without an entry gives a null pointer, which ends the walk.
                for (const OracleAttribute& attribute : from->attributes) {
                    if (attribute.name == "DW_AT_external")
                        external = true;
                    else if (attribute.name == "DW_AT_name" && name.empty())
                        name = quotedText(attribute.value);
                    else if (attribute.name == "DW_AT_specification")
                        next = byOffset[unit.offset +
                                        uint32_t(number(wordAt(attribute.value, attribute.value.find("cu + ") + 5)))];
                }
                // An entry that names itself ends the walk instead of repeating it.
                from = next == from ? nullptr : next;
            }
            // The offset recorded is that of the entry the walk began at, not of the declaration,
            // and relative to its unit: an entry at 0x2f8 in a unit at 0x2b3 is recorded as 0x45.
            if (external)
                expected.emplace(name, unit.offset, entry.offset - unit.offset);
        }
    }
    // Without this, two empty sets would compare equal and the test would pass on nothing.
    ASSERT_FALSE(expected.empty());
    const DwarfNameTable& table = loaded.dwarf->pubnames();
    for (const auto& entry : table.entries())
        found.emplace(entry->name.toStdString(), entry->cuOffset, entry->dieOffset);
    EXPECT_EQ(found, expected);
    for (size_t i = 1; i < table.entries().size(); ++i)
        EXPECT_LE(table.entries()[i - 1]->name, table.entries()[i]->name);
    EXPECT_NE(table.find("main"), nullptr);
    EXPECT_EQ(table.find("accumulate"), nullptr); // static
}

// The names of the source files' #undef lines.
std::set<std::string> undefinedNames(const std::vector<std::string>& sources)
{
    std::set<std::string> names;
    for (const std::string& source : sources) {
        for (const std::string& line : lines(readFile(source))) {
            // Matches only lines that begin with exactly this text, so an indented #undef is not
            // collected. The 7 is the length of "#undef ".
            if (startsWith(line, "#undef "))
                names.insert(wordAt(line, 7));
        }
    }
    return names;
}

// Each object-like macro gcc -E -dM lists for a file, and that the sources
// never undefine, has its text there ("1" when empty).
TEST(MacroOracle, eachObjectLikeMacroOfGccHasItsText)
{
    REQUIRE_DWARF_FIXTURE(m3);
    const LoadedProgram loaded = loadProgram(m3.elf());
    ASSERT_EQ(loaded.error, "");
    const std::vector<std::string> sources = programSources();
    const std::set<std::string> undefined = undefinedNames(sources);
    // These names are left out of the comparison below, so the set is pinned: a further #undef in
    // the sources fails here instead of quietly narrowing the test.
    EXPECT_EQ(undefined, (std::set<std::string>{"LOCAL_LIMIT", "TEMPORARY"}));
    size_t compared = 0;
    for (const std::string& source : sources) {
        const std::string stem = fileStem(source);
        const std::map<std::string, std::string> macros = definedMacros(m3.file(stem + ".dM"));
        // gcc lists its predefined macros too, so even a small source gives more than a hundred;
        // fewer means the listing is missing or cut.
        ASSERT_GT(macros.size(), 100u) << stem;
        for (const auto& [name, text] : macros) {
            // gcc -E -dM shows the definitions in force at the end of the file, but
            // macroDefinition() answers with the first one. For a name defined again after #undef,
            // the two differ.
            if (undefined.count(name))
                continue;
            EXPECT_EQ(loaded.dwarf->macroDefinition(QString::fromStdString(name), Path(source)).toStdString(),
                      text.empty() ? "1" : text)
                << source << ": " << name;
            ++compared;
        }
        // Function-like macros and unknown names have none.
        EXPECT_EQ(loaded.dwarf->macroDefinition("NO_SUCH_MACRO", Path(source)), QString());
    }
    // The indices rely on the order in which programSources() returns the files. QString() also
    // compares equal to an empty string, so either form of "no definition" passes.
    EXPECT_EQ(loaded.dwarf->macroDefinition("SQUARE", Path(sources[1])), QString());
    EXPECT_EQ(loaded.dwarf->macroDefinition("GRID_ROWS", Path(sources[1])), "3");
    EXPECT_EQ(loaded.dwarf->macroDefinition("EMPTY_MARK", Path(sources[0])), "1");
    EXPECT_EQ(loaded.dwarf->macroDefinition("VERSION_TEXT", Path(sources[0])), "\"1.2\"");
    // The first definition wins: LOCAL_LIMIT is 100, then undefined and 200.
    EXPECT_EQ(loaded.dwarf->macroDefinition("LOCAL_LIMIT", Path(sources[1])), "100");
    // A definition is looked up per source file: the name that gives "3" for sources[1] gives
    // nothing for a path that is no source of the program.
    EXPECT_EQ(loaded.dwarf->macroDefinition("GRID_ROWS", Path("/not/a/source.c")), QString());
    EXPECT_GT(compared, 300u);
}

// The operation names of an expression, the nested ones of an entry value
// included; operands are skipped by their encodings.
std::vector<std::string> operationNames(const uint8_t* bytes, uint32_t length)
{
    std::vector<std::string> names;
    // The byte order passed here makes no difference: fixed-size operands are read only to step
    // over them, and the one value used, a block's size, is LEB128.
    ByteReader reader(bytes, length, false);
    ByteCursor cursor;
    while (!reader.atEnd(cursor)) {
        const uint8_t op = reader.readU8(cursor);
        names.push_back(dwarfOperationName(op));
        // The 32 based-register operations share one operand, a signed offset, so a range test
        // replaces 32 cases.
        if (op >= DW_OP_breg0 && op <= DW_OP_breg31) {
            reader.readSLEB128(cursor);
            continue;
        }
        switch (op) {
        case DW_OP_addr:
        case DW_OP_const4u:
        case DW_OP_const4s:
            reader.readU32(cursor);
            break;
        case DW_OP_deref_size:
        case DW_OP_const1u:
        case DW_OP_const1s:
        case DW_OP_pick:
            reader.readU8(cursor);
            break;
        case DW_OP_const2u:
        case DW_OP_const2s:
        case DW_OP_skip:
        case DW_OP_bra:
            reader.readU16(cursor);
            break;
        case DW_OP_constu:
        case DW_OP_plus_uconst:
        case DW_OP_regx:
        case DW_OP_piece:
            reader.readULEB128(cursor);
            break;
        case DW_OP_consts:
        case DW_OP_fbreg:
            reader.readSLEB128(cursor);
            break;
        case DW_OP_bregx:
            reader.readULEB128(cursor);
            reader.readSLEB128(cursor);
            break;
        case DW_OP_entry_value:
        case DW_OP_GNU_entry_value: {
            // The nested names follow the outer one, as in llvm-dwarfdump's text. The bytes entry
            // value, 1, reg0, stack value give the names of the entry value, reg0 and the stack
            // value. A size that runs past the bytes is not entered, which keeps the recursion
            // inside the buffer.
            const uint32_t size = uint32_t(reader.readULEB128(cursor));
            if (reader.isValidRange(cursor.offset(), size)) {
                const std::vector<std::string> nested = operationNames(bytes + cursor.offset(), size);
                names.insert(names.end(), nested.begin(), nested.end());
                cursor = ByteCursor(cursor.offset() + size);
            }
            break;
        }
        // Anything not listed is taken to have no operands, as with the reg and lit operations. An
        // operation with operands needs its own case, or its operand bytes are read as operations.
        default:
            break;
        }
    }
    return names;
}

// The operation names of llvm-dwarfdump's text of one location.
std::vector<std::string> operationNames(const std::string& text)
{
    std::vector<std::string> names;
    // The brackets count as separators, so "DW_OP_GNU_entry_value(DW_OP_reg0 R0),
    // DW_OP_stack_value" gives three names, in the same order as the overload for bytes.
    for (size_t at = text.find("DW_OP_"); at != std::string::npos; at = text.find("DW_OP_", at + 1))
        names.push_back(wordAt(text, at, " ,()"));
    return names;
}

// For each location list of the -O2 build, the expression found at the first
// and the last address of each of its ranges is the one llvm-dwarfdump shows.
// The lists hold addresses relative to their unit's base address (its
// DW_AT_low_pc), which the lookup takes as they are stored.
TEST(LocationListOracle, theExpressionAtEachRangesEndsIsLlvmDwarfdumps)
{
    REQUIRE_DWARF_FIXTURE(optimised);
    const std::string elf = optimised.elf();
    const LoadedProgram loaded = loadProgram(elf);
    ASSERT_EQ(loaded.error, "");
    size_t lists = 0, ranges = 0;
    for (const OracleUnit& unit : entryOracle(elf)) {
        // The unit's own entry comes first in its list, and its low_pc is what llvm-dwarfdump has
        // added to the addresses it shows.
        const uint32_t base = uint32_t(number(attributeValue(unit.entries.at(0), "DW_AT_low_pc")));
        for (const OracleEntry& entry : unit.entries) {
            for (const OracleAttribute& attribute : entry.attributes) {
                // A location with another form holds its expression in place and has no list to
                // look up.
                if (attribute.name != "DW_AT_location" || attribute.form != "DW_FORM_sec_offset")
                    continue;
                // "0x00000004: \n [0x0800022c, 0x0800024a): DW_OP_reg0 R0\n ..."
                const uint32_t offset = uint32_t(number(wordAt(attribute.value, 0, ":")));
                ++lists;
                // The first line holds just the list's offset; without a "[0x" it is passed over
                // below.
                for (const std::string& line : lines(attribute.value)) {
                    const size_t open = line.find("[0x");
                    const size_t close = line.find("): ");
                    if (open == std::string::npos || close == std::string::npos)
                        continue;
                    const uint32_t low = uint32_t(number(wordAt(line, open + 1, ",")));
                    const uint32_t high = uint32_t(number(wordAt(line, line.find(", ", open) + 2, ")")));
                    // An empty range, [a, a), holds a view only: no address.
                    if (low == high)
                        continue;
                    const std::vector<std::string> expected = operationNames(line.substr(close + 3));
                    // The shown end is exclusive. For the sample above, the addresses are
                    // 0x0800022c and 0x08000249, each less the unit's base.
                    for (const uint32_t address : {low, high - 1}) {
                        uint32_t length = 0;
                        const uint8_t* expression =
                            loaded.dwarf->locationLists().find(offset, address - base, length, unit.version);
                        ASSERT_NE(expression, nullptr) << std::hex << offset << " at " << address;
                        EXPECT_EQ(operationNames(expression, length), expected)
                            << std::hex << offset << " at " << address;
                    }
                    uint32_t length = 0;
                    ++ranges;
                    // Past the range another entry may apply, never this one's bytes past the end.
                    const uint8_t* after =
                        loaded.dwarf->locationLists().find(offset, high - base, length, unit.version);
                    if (after) {
                        EXPECT_GT(length, 0u);
                    }
                }
            }
        }
    }
    EXPECT_GT(lists, 10u);
    // More ranges than lists means that some list has several, so the lookup has to get past a
    // first entry.
    EXPECT_GT(ranges, lists);
}

} // namespace
