// Every entry of the fixtures' DWARF 4 units against llvm-dwarfdump's
// verbose dump (offsets, tags, attributes, forms, texts and references) and
// readelf's raw values (numbers, blocks).
#include "DwarfOracles.h"

#include "dwarf/DwarfConstants.h"

#include <algorithm>
#include <cstring>

using namespace dwarffixtures;
using namespace dwarforacles;

namespace {

// The value's difference from the dumps, empty when it agrees.
std::string valueDifference(const DwarfAttributeValue& value, const OracleAttribute& oracle,
                            const DwarfCompilationUnit* unit, bool bigEndian, bool relocatable)
{
    // The form alone decides which dump is the authority: texts, references and section offsets
    // come from llvm-dwarfdump's value, while numbers and blocks come from readelf's raw column.
    // Each case returns at once, with a description on disagreement and an empty string otherwise.
    switch (value.form) {
    case DW_FORM_strp:
    case DW_FORM_string: {
        const std::string expected = quotedText(oracle.value);
        // The null test has to come before the comparison below, because building or comparing a
        // std::string with a null pointer is undefined.
        if (value.kind != DwarfValueKind::String || !value.text())
            return "no text, expected \"" + expected + "\"";
        if (value.text() != expected)
            return "text \"" + std::string(value.text()) + "\", expected \"" + expected + "\"";
        // An inline string counts its terminating NUL and a .debug_str text does not: "ab" has
        // length 3 as DW_FORM_string and 2 as DW_FORM_strp.
        const uint32_t length = uint32_t(expected.size()) + (value.form == DW_FORM_string ? 1 : 0);
        if (value.value != length)
            return "length " + std::to_string(value.value) + ", expected " + std::to_string(length);
        return std::string();
    }
    case DW_FORM_ref1:
    case DW_FORM_ref2:
    case DW_FORM_ref4:
    case DW_FORM_ref_udata: {
        // (cu + 0x0059 => {0x00000059} "signed char")
        const size_t plus = oracle.value.find("cu + ");
        // The 5 skips "cu + " itself, so the example above yields 0x59. A value lacking that
        // marker expects ~0ull, which no 32-bit offset equals, and so ends up as a reported
        // difference.
        const uint64_t expected = plus == std::string::npos ? ~0ull : number(wordAt(oracle.value, plus + 5));
        // A unit-relative reference also carries its unit in data. The same offset attached to
        // another unit would name a different entry, so both are compared.
        if (value.kind != DwarfValueKind::Reference || value.data != unit || value.value != expected)
            return "reference " + hex(value.value) + ", expected " + hex(expected);
        return std::string();
    }
    case DW_FORM_ref_addr: {
        // This form counts from the start of the section, so the number is compared as it stands
        // and the data pointer is left unchecked.
        const uint64_t expected = number(wordAt(oracle.value, 0));
        if (value.kind != DwarfValueKind::Reference || value.value != expected)
            return "reference " + hex(value.value) + ", expected " + hex(expected);
        return std::string();
    }
    case DW_FORM_block1:
    case DW_FORM_block2:
    case DW_FORM_block4:
    case DW_FORM_block:
    case DW_FORM_exprloc: {
        std::vector<uint8_t> expected = blockBytes(oracle.raw);
        // The dumps apply an object's relocations, which the reader does not:
        // a relocated DW_OP_addr operand is taken as the file holds it.
        if (relocatable && expected.size() == 5 && expected[0] == DW_OP_addr && value.value == 5 && value.bytes())
            std::copy(value.bytes() + 1, value.bytes() + 5, expected.begin() + 1);
        // The size test must precede memcmp, which would otherwise read past the shorter of the
        // two blocks. For a relocated address the opcode is still compared here; its four operand
        // bytes were just copied from the reader and agree by construction.
        if (value.kind != DwarfValueKind::Block || value.value != expected.size() || !value.bytes() ||
            std::memcmp(value.bytes(), expected.data(), expected.size()) != 0)
            return "block of " + std::to_string(value.value) + " bytes differs from readelf's " + oracle.raw;
        return std::string();
    }
    case DW_FORM_data8: {
        const uint64_t expected = number(wordAt(oracle.raw, 0));
        uint64_t decoded = 0;
        // Eight-byte data stays a raw block in the file's byte order, so the number is assembled
        // here. Byte 0 is shifted by 56 in a big-endian file and by 0 in a little-endian one.
        // Without bytes the result stays 0, and the kind or the number then has to expose the
        // problem.
        for (uint32_t i = 0; value.bytes() && i < 8; ++i)
            decoded |= uint64_t(value.bytes()[i]) << (bigEndian ? 8 * (7 - i) : 8 * i);
        if (value.kind != DwarfValueKind::Block || value.value != 8 || decoded != expected)
            return "data8 " + hex(decoded) + ", expected " + hex(expected);
        return std::string();
    }
    case DW_FORM_sdata: {
        // Base 0 lets strtoll take a sign and either decimal or 0x notation. The reader's 32 bits
        // are sign-extended before the comparison, so 0xffffffff matches -1, and a constant that
        // needs more than 32 bits shows up as a difference.
        const int64_t expected = std::strtoll(oracle.raw.c_str(), nullptr, 0);
        if (value.kind != DwarfValueKind::SignedConstant || int64_t(int32_t(value.value)) != expected)
            return "signed " + std::to_string(int32_t(value.value)) + ", expected " + std::to_string(expected);
        return std::string();
    }
    case DW_FORM_sec_offset: {
        // "(0x00000004: [...] ...)" for a location list.
        const uint64_t expected = number(wordAt(oracle.value, 0, ":"));
        // A section offset belongs to no unit, so data must be null. That is what tells it from a
        // unit-relative reference, which has the same kind.
        if (value.kind != DwarfValueKind::Reference || value.data || value.value != expected)
            return "section offset " + hex(value.value) + ", expected " + hex(expected);
        return std::string();
    }
    case DW_FORM_flag_present:
        // This form takes no bytes in the entry; its presence is the value, hence the fixed 1.
        if (value.kind != DwarfValueKind::Constant || value.value != 1)
            return "flag_present gives " + hex(value.value);
        return std::string();
    default: {
        // addr, data1/2/4, udata, flag: readelf's raw number, and
        // llvm-dwarfdump's where it shows one (not for names of constants).
        const uint64_t expected = number(wordAt(oracle.raw, 0));
        if (value.kind != DwarfValueKind::Constant || value.value != expected)
            return "constant " + hex(value.value) + ", expected " + hex(expected) + " (readelf: " + oracle.raw + ")";
        // Here the two dumps are checked against each other. A value shown as a name, such as
        // DW_ATE_signed, does not begin with 0x and passes on readelf's number alone.
        if (startsWith(oracle.value, "0x") && number(wordAt(oracle.value, 0, ":")) != expected)
            return "readelf and llvm-dwarfdump disagree: " + oracle.raw + " / " + oracle.value;
        return std::string();
    }
    }
}

// The reader's name of a code against llvm-dwarfdump's: the same text, but
// for the older names the reader keeps for attributes that DWARF 5 renamed
// (the other three of its six older names have no DWARF 5 name at all), and
// for codes the reader has no name for.
bool sameName(const char* ours, const std::string& llvms)
{
    // Keys are llvm-dwarfdump's names and values are the reader's: a dump saying DW_AT_byte_stride
    // expects DW_AT_stride from the reader.
    static const std::map<std::string, std::string> older = {
        {"DW_AT_bit_stride", "DW_AT_stride_size"},
        {"DW_AT_byte_stride", "DW_AT_stride"},
        {"DW_AT_data_bit_offset", "DW_AT_main_data_bit_offset"},
    };
    const auto renamed = older.find(llvms);
    // The "unexpected " placeholder is accepted for whatever name the dump shows. compareUnit
    // compares the numeric code as well, so a wrong code is still caught.
    return startsWith(ours, "unexpected ") || ours == (renamed == older.end() ? llvms : renamed->second);
}

// Running result for one program, passed to compareUnit for each of its version 4 units. The
// counts let the test notice a run that compared next to nothing.
struct Comparison {
    size_t entries = 0;
    size_t attributes = 0;
    std::vector<std::string> differences;
};

// Compares the unit's whole tree with the dump; at most 20 differences kept.
void compareUnit(DwarfCompilationUnit* unit, const OracleUnit& expected, bool bigEndian, bool relocatable,
                 Comparison& result)
{
    // The limit covers the whole program and not one unit, since the units share one Comparison.
    // Only the texts stop at 20; counting goes on.
    auto differ = [&](const std::string& text) {
        if (result.differences.size() < 20)
            result.differences.push_back(text);
    };
    // A fatal assertion leaves just this function, which must return void for that. The calling
    // test goes on to its next statement.
    ASSERT_NE(unit->entries(), nullptr) << "unit " << hex(expected.offset);
    const std::vector<DwarfDebuggingInformationEntry*>& entries = unit->entryList();
    if (entries.size() != expected.entries.size())
        differ("unit " + hex(expected.offset) + ": " + std::to_string(entries.size()) + " entries, expected " +
               std::to_string(expected.entries.size()));
    // Differing entry counts are reported above but do not end the comparison: the common part is
    // still walked, and both bounds keep the indexing valid.
    for (size_t i = 0; i < entries.size() && i < expected.entries.size(); ++i) {
        const DwarfDebuggingInformationEntry& entry = *entries[i];
        const OracleEntry& oracle = expected.entries[i];
        const std::string where = "entry " + hex(oracle.offset) + " " + oracle.tag;
        ++result.entries;
        // The dump counts offsets from the start of the section and the reader from the start of
        // the unit: with a unit at 0x100, the dump's 0x10b must be 0xb here. Once an offset is
        // wrong the two lists are out of step, so the rest of the entry is not compared.
        if (entry.offset != oracle.offset - expected.offset) {
            differ(where + ": unit-relative offset " + hex(entry.offset) + ", expected " +
                   hex(oracle.offset - expected.offset));
            continue;
        }
        // The number and the name are checked separately, so an error in the reader's name table
        // shows even when the tag was decoded correctly.
        if (entry.tag != codeOf(oracle.tag) || !sameName(dwarfTagName(uint32_t(entry.tag)), oracle.tag))
            differ(where + ": tag " + hex(uint32_t(entry.tag)) + " " + dwarfTagName(uint32_t(entry.tag)));
        if (entry.unit != unit)
            differ(where + ": not owned by its unit");
        // Attributes are paired by position, so equal counts are a precondition of the loop below,
        // which indexes entry.attributes up to the dump's size.
        if (entry.attributes.size() != oracle.attributes.size()) {
            differ(where + ": " + std::to_string(entry.attributes.size()) + " attributes, expected " +
                   std::to_string(oracle.attributes.size()));
            continue;
        }
        for (size_t a = 0; a < oracle.attributes.size(); ++a) {
            const DwarfAttributeValue& value = entry.attributes[a];
            const OracleAttribute& attribute = oracle.attributes[a];
            ++result.attributes;
            // valueDifference picks its rule by the reader's form. With a wrong form the wrong
            // rule would run, so the value is compared only after code, form and names agree.
            if (value.attribute != codeOf(attribute.name) || value.form != codeOf(attribute.form) ||
                !sameName(dwarfAttributeName(value.attribute), attribute.name) ||
                !sameName(dwarfFormName(value.form), attribute.form)) {
                differ(where + ": attribute " + hex(value.attribute) + " form " + hex(value.form) + ", expected " +
                       attribute.name + " " + attribute.form);
                continue;
            }
            const std::string difference = valueDifference(value, attribute, unit, bigEndian, relocatable);
            if (!difference.empty())
                differ(where + " " + attribute.name + ": " + difference);
        }
    }
}

// The tree's links agree with the offsets: every child lies after its parent
// and inside the unit, and the siblings are in offset order.
void checkLinks(DwarfCompilationUnit* unit)
{
    for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
        // Top-level entries have no parent, so null is accepted here.
        if (entry->parent) {
            ASSERT_LT(entry->parent->offset, entry->offset);
        }
        if (entry->nextSibling) {
            ASSERT_LT(entry->offset, entry->nextSibling->offset);
            // Equal parents along the sibling chain, together with the first child's check below,
            // carry the parent check to all children of an entry without walking them separately.
            ASSERT_EQ(entry->nextSibling->parent, entry->parent);
        }
        if (entry->firstChild) {
            ASSERT_EQ(entry->firstChild->parent, entry);
        }
        // Both numbers are unit-relative, so the comparison needs no unit offset.
        ASSERT_LT(entry->offset, unit->size());
    }
}

struct ProgramCase {
    const Program* program;
    const char* file; // program.elf, or an object of the folder
};

// GoogleTest finds this overload through the argument's namespace, so it has to stay beside
// ProgramCase. Failure messages then show the program and file in place of raw bytes.
void PrintTo(const ProgramCase& programCase, std::ostream* out)
{
    *out << programCase.program->name << "/" << programCase.file;
}

class EntryOracle : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(EntryOracle, everyEntryOfTheDwarf4UnitsIsTheOneTheDumpsShow)
{
    REQUIRE_DWARF_FIXTURE(*GetParam().program);
    const std::string path = GetParam().program->file(GetParam().file);
    const LoadedProgram loaded = loadProgram(path);
    ASSERT_EQ(loaded.error, "");
    const std::vector<OracleUnit> expected = entryOracle(path);
    // With an empty oracle the loop below would check nothing.
    ASSERT_FALSE(expected.empty());

    Comparison comparison;
    size_t version4 = 0;
    for (const OracleUnit& oracle : expected) {
        DwarfCompilationUnit* unit = loaded.dwarf->unitAtOffset(oracle.offset);
        if (oracle.version != 4)
            continue;
        ++version4;
        ASSERT_NE(unit, nullptr) << "no unit at " << hex(oracle.offset);
        EXPECT_EQ(unit->version, 4u);
        EXPECT_EQ(unit->addressSize, 4u);
        // The root must be asserted before the next line dereferences it.
        ASSERT_NE(unit->root(), nullptr);
        EXPECT_EQ(unit->root()->tag, DW_TAG_compile_unit);
        // A relocatable object is where the dumps and the file's own bytes may differ in address
        // operands, so the ELF type is passed down to valueDifference.
        compareUnit(unit, oracle, loaded.elf->isBigEndian(), loaded.elf->header()->e_type == 1 /* ET_REL */,
                    comparison);
        checkLinks(unit);
        // Every entry is found again by its offsets.
        for (DwarfDebuggingInformationEntry* entry : unit->entryList()) {
            ASSERT_EQ(unit->entryAtOffset(entry->offset), entry);
            // A section-wide offset is the unit's offset plus the entry's: 0x100 and 0xb give
            // 0x10b. Comparing pointers proves that both lookups return the entry itself and not
            // an equal copy.
            ASSERT_EQ(loaded.dwarf->entryAtInfoOffset(unit->offset + entry->offset), entry);
        }
    }
    // Guards against a fixture in which no unit qualified. The next check asks for more than one
    // attribute per entry on average, which fails if many entries were skipped before their
    // attributes.
    EXPECT_GT(version4, 0u);
    EXPECT_GT(comparison.attributes, comparison.entries);
    for (const std::string& difference : comparison.differences)
        ADD_FAILURE() << difference;
    // The error list need not be empty, because skipped units and line programs report there too.
    // Just the messages about forms and abbreviations would mean that entries were decoded
    // wrongly.
    for (const std::string& error : loaded.dwarf->errors) {
        EXPECT_EQ(error.find("DW_FORM"), std::string::npos) << error;
        EXPECT_EQ(error.find("abbreviation"), std::string::npos) << error;
    }
}

const ProgramCase programCases[] = {
    {&m3, "program.elf"}, {&bigEndian, "program.elf"},  {&optimised, "program.elf"},
    {&cxx, "library.o"},  {&freertosOs, "program.elf"}, {&freertosO0, "program.elf"},
};

// GoogleTest requires suffixes that are unique and made of letters, digits and underscores. The
// file is not part of the name, so two rows with the same program would collide.
std::string entryProgramName(const ::testing::TestParamInfo<ProgramCase>& info)
{
    std::string name = info.param.program->name;
    for (char& c : name) {
        // The cast matters because std::isalnum is undefined for a negative char.
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, EntryOracle, ::testing::ValuesIn(programCases), entryProgramName);

// The C++ object's namespaces, template instances, classes and qualified
// names, as library.cpp declares them.
TEST(CxxObject, namespacesTemplatesClassesAndQualifiedNamesAreFound)
{
    REQUIRE_DWARF_FIXTURE(cxx);
    const LoadedProgram loaded = loadProgram(cxx.file("library.o"));
    ASSERT_EQ(loaded.error, "");
    RecordingDwarfFile& dwarf = *loaded.dwarf;
    EXPECT_TRUE(dwarf.isNamespaceName("geometry"));
    EXPECT_TRUE(dwarf.isNamespaceName("detail"));
    EXPECT_FALSE(dwarf.isNamespaceName("Vector"));
    EXPECT_TRUE(dwarf.isTemplateName("Buffer"));
    EXPECT_FALSE(dwarf.isTemplateName("Vector"));
    // Names are compared whole, template arguments included, so the text must be spelled as the
    // debug information spells it.
    for (const char* type : {"Vector", "Shape", "Square", "Buffer<short int, 4>"}) {
        DwarfDebuggingInformationEntry* entry = dwarf.findType(type, 0);
        ASSERT_NE(entry, nullptr) << type;
        EXPECT_EQ(entry->name(), type);
    }
    DwarfDebuggingInformationEntry* counter = dwarf.findQualifiedName({"geometry", "detail", "counter"});
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->tag, DW_TAG_variable);
    // A path has to start at the outermost namespace; leaving out "geometry" finds nothing,
    // although the rest is right.
    EXPECT_EQ(dwarf.findQualifiedName({"detail", "counter"}), nullptr);
    DwarfDebuggingInformationEntry* measure = dwarf.findQualifiedName({"measure"});
    ASSERT_NE(measure, nullptr);
    EXPECT_EQ(measure->tag, DW_TAG_subprogram);
    // Members are named through their declarations, inside their classes.
    const std::vector<DwarfDebuggingInformationEntry*>& functions = measure->unit->subprograms();
    // The test for "dot" allows a longer name around it. An entry outside any structure gives a
    // null containingStructure(), which is therefore tested before its name is read.
    const bool dotFound = std::any_of(functions.begin(), functions.end(), [](DwarfDebuggingInformationEntry* entry) {
        return entry->name().contains("dot") && entry->containingStructure() &&
               entry->containingStructure()->name() == "Vector";
    });
    EXPECT_TRUE(dotFound);
}

// The FreeRTOS program links newlib nano, whose units are DWARF 5: each is
// skipped with one message, and no lookup reaches it.
TEST(Dwarf5Units, areSkippedWithOneMessageEachAndNeverReached)
{
    REQUIRE_DWARF_FIXTURE(freertosOs);
    const std::string path = freertosOs.elf();
    const LoadedProgram loaded = loadProgram(path);
    ASSERT_EQ(loaded.error, "");
    const std::vector<OracleUnit> expected = entryOracle(path);
    // These pointers refer into expected, which is const and outlives them, so they stay valid.
    std::vector<const OracleUnit*> version5;
    for (const OracleUnit& unit : expected) {
        if (unit.version == 5)
            version5.push_back(&unit);
    }
    ASSERT_GE(version5.size(), 4u);
    // The line programs' reports start with their position, "[0x...]".
    size_t unitMessages = 0;
    for (const std::string& error : loaded.dwarf->errors)
        unitMessages += startsWith(error, "[0x") ? 0 : 1;
    // The total rules out surplus messages, while the count per unit below rules out a unit that
    // is missing or named twice.
    EXPECT_EQ(unitMessages, version5.size()) << ::testing::PrintToString(loaded.dwarf->errors);
    for (const OracleUnit* oracle : version5) {
        // A message names the unit by its offset.
        size_t naming = 0;
        for (const std::string& error : loaded.dwarf->errors) {
            if (error.find(hex(oracle->offset)) != std::string::npos)
                ++naming;
        }
        EXPECT_EQ(naming, 1u) << "unit " << hex(oracle->offset);
        DwarfCompilationUnit* unit = loaded.dwarf->unitAtOffset(oracle->offset);
        // Either outcome is accepted: no unit at that offset, or a unit that is known but has no
        // entries.
        if (unit) {
            EXPECT_EQ(unit->root(), nullptr);
            EXPECT_EQ(unit->entries(), nullptr);
        }
        // A 32-bit DWARF 5 compile unit has a 12-byte header (length 4, version 2, unit type 1,
        // address size 1, abbreviation offset 4), so this is where its first entry would lie.
        EXPECT_EQ(loaded.dwarf->entryAtInfoOffset(oracle->offset + 12), nullptr);
        // Nothing of the unit is found by address: its functions are newlib's.
        for (const OracleEntry& entry : oracle->entries) {
            if (entry.tag != "DW_TAG_subprogram")
                continue;
            for (const OracleAttribute& attribute : entry.attributes) {
                // Declarations have no low address and so offer nothing to look up.
                if (attribute.name == "DW_AT_low_pc") {
                    const uint32_t address = uint32_t(number(wordAt(attribute.value, 0)));
                    EXPECT_EQ(loaded.dwarf->functionAt(address), nullptr) << hex(address);
                }
            }
        }
    }
}

} // namespace
