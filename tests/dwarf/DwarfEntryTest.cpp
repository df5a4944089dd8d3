/*
 * Checks how attribute values are decoded from raw bytes and how the entries built from them are
 * searched, matched, copied and dumped. The first tests hand bytes straight to readAttributeValue
 * and look at the value and at the cursor it moved. Most later ones write small abbreviation, unit
 * and string sections in memory, load them, and fetch entries by the offsets noted while writing.
 * SpecificationUnit is the sample several of them use; each test builds its own, so no state
 * passes between tests.
 */
#include "DwarfBytes.h"

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfEntry.h"
#include "dwarf/DwarfFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using namespace std::string_literals;

// One row of the decoding table: a form with its encoded bytes, and the value and cursor movement
// expected from them.
struct FormCase {
    const char* label;
    uint32_t form;
    std::string bytes;
    DwarfValueKind kind;
    // For blocks, strings and raw eight-byte references this is a length in bytes; for the other
    // kinds it is the number itself.
    uint32_t value;
    // Counts everything the value occupies, length prefix included: a block1 of two bytes consumes
    // 3.
    size_t consumed;
    int dataAt; // offset of the data in bytes, -1 for none
    // The form the value must report when it differs from the one passed in, as happens with
    // DW_FORM_indirect.
    uint32_t decodedForm;
};

} // namespace

TEST(DwarfEntryTest, DecodesEveryFormItReads)
{
    // Zero can mark "unchanged" because DWARF form codes start at 1.
    const uint32_t same = 0;
    // In LEB128 each byte gives seven bits, lowest first: 80 01 is 0 + (1 << 7) = 128, and 80 7f
    // sign-extends to -128. The 64-bit rows keep the low 32 bits yet consume all ten bytes. In the
    // last row two further 0x16 bytes again mean DW_FORM_indirect, 05 is DW_FORM_data2, and 34 12
    // gives 0x1234 after five bytes. The s suffix keeps embedded NULs in the strings.
    const std::vector<FormCase> cases = {
        {"addr", DW_FORM_addr, "\x78\x56\x34\x12"s, DwarfValueKind::Constant, 0x12345678, 4, -1, same},
        {"data1", DW_FORM_data1, "\xff"s, DwarfValueKind::Constant, 0xff, 1, -1, same},
        {"data2", DW_FORM_data2, "\x34\x12"s, DwarfValueKind::Constant, 0x1234, 2, -1, same},
        {"data4", DW_FORM_data4, "\x04\x03\x02\x01"s, DwarfValueKind::Constant, 0x01020304, 4, -1, same},
        {"data8", DW_FORM_data8, "12345678"s, DwarfValueKind::Block, 8, 8, 0, same},
        {"flag", DW_FORM_flag, "\x01"s, DwarfValueKind::Constant, 1, 1, -1, same},
        {"flag_present", DW_FORM_flag_present, ""s, DwarfValueKind::Constant, 1, 0, -1, same},
        {"udata", DW_FORM_udata, "\x80\x01"s, DwarfValueKind::Constant, 128, 2, -1, same},
        {"udata of 64 bits", DW_FORM_udata, "\xff\xff\xff\xff\xff\xff\xff\xff\xff\x01"s, DwarfValueKind::Constant,
         0xffffffff, 10, -1, same},
        {"sdata -1", DW_FORM_sdata, "\x7f"s, DwarfValueKind::SignedConstant, 0xffffffff, 1, -1, same},
        {"sdata -128", DW_FORM_sdata, "\x80\x7f"s, DwarfValueKind::SignedConstant, 0xffffff80, 2, -1, same},
        {"sdata of 64 bits", DW_FORM_sdata, "\xfe\xff\xff\xff\xff\xff\xff\xff\xff\x7f"s, DwarfValueKind::SignedConstant,
         0xfffffffe, 10, -1, same},
        {"block1", DW_FORM_block1, "\x02\xaa\xbb"s, DwarfValueKind::Block, 2, 3, 1, same},
        {"block2", DW_FORM_block2, "\x02\x00\xaa\xbb"s, DwarfValueKind::Block, 2, 4, 2, same},
        {"block4", DW_FORM_block4, "\x01\x00\x00\x00\xaa"s, DwarfValueKind::Block, 1, 5, 4, same},
        {"block", DW_FORM_block, "\x01\xaa"s, DwarfValueKind::Block, 1, 2, 1, same},
        {"exprloc", DW_FORM_exprloc, "\x02\x91\x7c"s, DwarfValueKind::Block, 2, 3, 1, same},
        {"string", DW_FORM_string, "ab\0"s, DwarfValueKind::String, 3, 3, 0, same},
        {"ref_addr", DW_FORM_ref_addr, "\x10\x00\x00\x00"s, DwarfValueKind::Reference, 0x10, 4, -1, same},
        {"sec_offset", DW_FORM_sec_offset, "\x20\x01\x00\x00"s, DwarfValueKind::Reference, 0x120, 4, -1, same},
        {"ref1", DW_FORM_ref1, "\x2b"s, DwarfValueKind::Reference, 0x2b, 1, -1, same},
        {"ref2", DW_FORM_ref2, "\x2b\x01"s, DwarfValueKind::Reference, 0x12b, 2, -1, same},
        {"ref4", DW_FORM_ref4, "\x2b\x01\x00\x00"s, DwarfValueKind::Reference, 0x12b, 4, -1, same},
        {"ref_udata", DW_FORM_ref_udata, "\xab\x02"s, DwarfValueKind::Reference, 0x12b, 2, -1, same},
        {"ref8", DW_FORM_ref8, "ABCDEFGH"s, DwarfValueKind::Reference, 8, 8, 0, same},
        {"ref_sig8", DW_FORM_ref_sig8, "ABCDEFGH"s, DwarfValueKind::Reference, 8, 8, 0, same},
        {"indirect twice", DW_FORM_indirect, "\x16\x16\x05\x34\x12"s, DwarfValueKind::Constant, 0x1234, 5, -1,
         DW_FORM_data2},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.label);
        // The extra byte lies beyond the value, so a decoder that reads too far moves the cursor
        // past the expected count instead of merely hitting the end.
        const std::string bytes = c.bytes + "\xee";
        const ByteReader reader(bytes.data(), bytes.size(), false);
        ByteCursor cursor;
        // No unit is passed, which is why the rows for ref1 to ref_udata expect null data; with a
        // unit, data would point to it. DW_FORM_strp has no row because its text lies in another
        // section, which later tests load.
        const DwarfAttributeValue value = readAttributeValue(nullptr, nullptr, DW_AT_name, c.form, reader, cursor);
        ASSERT_TRUE(cursor.ok());
        EXPECT_EQ(cursor.offset(), c.consumed);
        EXPECT_EQ(value.attribute, uint32_t(DW_AT_name));
        EXPECT_EQ(value.form, c.decodedForm ? c.decodedForm : c.form);
        EXPECT_EQ(value.kind, c.kind);
        EXPECT_EQ(value.value, c.value);
        // The data pointer leads into the input itself, past any length prefix, so the bytes must
        // outlive the value.
        if (c.dataAt < 0)
            EXPECT_EQ(value.data, nullptr);
        else
            EXPECT_EQ(value.bytes(), reinterpret_cast<const uint8_t*>(bytes.data()) + c.dataAt);
        // Raw eight-byte references designate nothing.
        EXPECT_EQ(value.referenceUnit(), nullptr);
    }
}

TEST(DwarfEntryTest, ReadsFixedFieldsInTheFilesByteOrder)
{
    // Read as big-endian, the first four bytes are the address 0x12345678 and 00 02 is a block
    // length of 2. A little-endian reading of that length would be 0x200, far past the end.
    const std::string bytes = "\x12\x34\x56\x78\x00\x02\xaa\xbb"s;
    const ByteReader reader(bytes.data(), bytes.size(), true);
    ByteCursor cursor;
    EXPECT_EQ(readAttributeValue(nullptr, nullptr, DW_AT_low_pc, DW_FORM_addr, reader, cursor).value, 0x12345678u);
    // The same cursor goes on from offset 4, so this also checks that the first read stopped in
    // the right place.
    const DwarfAttributeValue block =
        readAttributeValue(nullptr, nullptr, DW_AT_location, DW_FORM_block2, reader, cursor);
    EXPECT_EQ(block.value, 2u);
    // Byte order applies to the length alone; the block's contents keep their order.
    EXPECT_EQ(block.bytes()[1], 0xbb);
    EXPECT_EQ(cursor.offset(), bytes.size());
}

TEST(DwarfEntryTest, UndecodedFormsAndValuesPastTheEndFailTheCursor)
{
    RecordingDwarfFile file;
    DwarfCompilationUnit unit(0);
    // This link is how a decoding message gets from the unit to file.errors.
    unit.file = &file;
    const std::string bytes = "\x05\x01\x02"s;
    const ByteReader reader(bytes.data(), bytes.size(), false);

    // Starting at 1 tells a cursor left where it was from one set back to 0.
    ByteCursor cursor(1);
    DwarfAttributeValue value = readAttributeValue(nullptr, &unit, DW_AT_name, DW_FORM_strx, reader, cursor);
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(cursor.offset(), 1u);
    // The refused form is still recorded, while value and data stay empty.
    EXPECT_EQ(value.form, uint32_t(DW_FORM_strx));
    EXPECT_EQ(value.value, 0u);
    EXPECT_EQ(value.data, nullptr);
    ASSERT_EQ(file.errors.size(), 1u);
    // The message starts with the form's code in decimal: DW_FORM_strx is 0x1a, which is 26.
    EXPECT_EQ(file.errors[0], "26 unhandled DW_FORM");

    // Each pair is a form and a start offset in the bytes 05 01 82. block1 announces 5 bytes with
    // 2 left, data4 finds 2 of its 4, the string meets no NUL, data8 finds 3 of 8, and 82 as udata
    // promises another byte that is not there.
    const std::vector<std::pair<uint32_t, size_t>> truncated = {
        {DW_FORM_block1, 0}, {DW_FORM_data4, 1}, {DW_FORM_string, 1}, {DW_FORM_data8, 0}, {DW_FORM_udata, 2}};
    const std::string unterminated = "\x05\x01\x82"s;
    const ByteReader shortReader(unterminated.data(), unterminated.size(), false);
    for (const auto& c : truncated) {
        SCOPED_TRACE(dwarfFormName(c.first));
        ByteCursor at(c.second);
        value = readAttributeValue(nullptr, &unit, DW_AT_name, c.first, shortReader, at);
        EXPECT_FALSE(at.ok());
        EXPECT_EQ(value.data, nullptr);
        EXPECT_EQ(value.value, 0u);
    }
    // Truncation fails the cursor without a message of its own, so the one error from DW_FORM_strx
    // is still the only one.
    EXPECT_EQ(file.errors.size(), 1u);
}

namespace {

// A unit with a structure, a member function declared in it and defined
// outside, a base type, a variable at a fixed address and one on the stack.
struct SpecificationUnit {
    // Abbreviation codes, used both in the table and as the first byte of each entry. They start
    // at 1 because code 0 ends a list of siblings.
    enum : uint32_t {
        CompileUnit = 1,
        Structure,
        Declaration,
        BaseType,
        Definition,
        Variable,
        SelfSpecified,
    };

    SpecificationUnit()
    {
        // The flag after the tag says whether children follow. Unit and structure both have a
        // DW_AT_byte_size so that a search through parents reveals which one it reached first. The
        // implicit constant 42 is stored in this table and takes no bytes in the unit.
        abbrev = abbreviationTable({
            {CompileUnit, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {Declaration,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_strp},
              {DW_AT_type, DW_FORM_ref4},
              {DW_AT_declaration, DW_FORM_flag_present},
              {DW_AT_decl_line, DW_FORM_implicit_const, 42}}},
            {BaseType,
             DW_TAG_base_type,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}, {DW_AT_encoding, DW_FORM_data1}}},
            {Definition,
             DW_TAG_subprogram,
             false,
             {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
            {Variable, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_exprloc}}},
            {SelfSpecified, DW_TAG_subprogram, false, {{DW_AT_specification, DW_FORM_ref4}}},
        });
        // The empty string fills offset 0, which puts "area" at offset 1, the number the
        // declaration writes as its name.
        str.str("").str("area");

        UnitWriter unit;
        unit.uleb(CompileUnit).str("shapes.c").u8(99);
        // Offsets are noted just before an entry's abbreviation code, as that is the position by
        // which an entry is looked up.
        structure = unit.here();
        unit.uleb(Structure).str("Square").u8(8);
        declaration = unit.here();
        // Position of the type reference within the writer's bytes: one byte of abbreviation code
        // and four of name offset come first. The base type is written later, so 0 goes in now and
        // is patched once its offset is known.
        const size_t typeField = unit.size() + 1 + 4;
        unit.uleb(Declaration).u32(1).u32(0);
        // Ends the structure's children; without it the base type and all that follows would
        // become members of the structure.
        unit.u8(0);
        baseType = unit.here();
        unit.patch32(typeField, baseType);
        unit.uleb(BaseType).str("int").u8(4).u8(DW_ATE_signed);
        definition = unit.here();
        // The high address is written as a length, so the function covers 0x1000 up to but not
        // including 0x1040.
        unit.uleb(Definition).u32(declaration).u32(0x1000).u32(0x40);
        global = unit.here();
        // The expression is 5 bytes long: the opcode and a four-byte address.
        unit.uleb(Variable).str("counter").u8(5).u8(DW_OP_addr).u32(0x20000000);
        local = unit.here();
        // The operand 0x7c is a signed LEB128 of -4, an offset from the frame base and therefore
        // no fixed address.
        unit.uleb(Variable).str("index").u8(2).u8(DW_OP_fbreg).u8(0x7c);
        self = unit.here();
        unit.uleb(SelfSpecified).u32(self);
        cycleA = unit.here();
        // Such an entry takes 5 bytes, one of code and four of reference, so cycleA + 5 is the
        // entry written next. That one points back, which makes a cycle of two.
        unit.uleb(SelfSpecified).u32(cycleA + 5);
        unit.uleb(SelfSpecified).u32(cycleA);
        unit.u8(0);
        info = unit.finish();
        loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", info}, {".debug_str", str.bytes}});
    }

    DwarfDebuggingInformationEntry* at(uint32_t offset) const
    {
        return loaded.dwarf->units().at(0)->entryAtOffset(offset);
    }

    std::string abbrev;
    DwarfBytes str;
    std::string info;
    // Unit-relative offsets of the entries, set by the constructor while it writes them.
    uint32_t structure, declaration, baseType, definition, global, local, self, cycleA;
    // Declared after the section bytes and therefore destroyed before them.
    LoadedDwarf loaded;
};

} // namespace

TEST(DwarfEntryTest, DefinitionTakesWhatItLacksFromItsDeclaration)
{
    SpecificationUnit fixture;
    ASSERT_EQ(fixture.loaded.dwarf->units().size(), 1u);
    DwarfDebuggingInformationEntry* definition = fixture.at(fixture.definition);
    ASSERT_NE(definition, nullptr);
    // Comparing pointers shows that the reference leads to the tree's own entry.
    EXPECT_EQ(definition->getSpecification(), fixture.at(fixture.declaration));
    EXPECT_EQ(definition->getAbstractOrigin(), nullptr);
    EXPECT_EQ(definition->name(), QString("area"));

    DwarfAttributeValue value;
    // With false the search leaves out parents but still follows the specification: the definition
    // has no type, its declaration does.
    ASSERT_TRUE(definition->findAttribute(DW_AT_type, value, false));
    EXPECT_EQ(resolveReference(value, fixture.loaded.dwarf.get()), fixture.at(fixture.baseType));
    // The implicit constant of the declaration comes after the values read.
    ASSERT_TRUE(definition->findAttribute(DW_AT_decl_line, value, false));
    // A value taken from the abbreviation table is reported as signed data1, although no byte of
    // the unit was read for it.
    EXPECT_EQ(value.form, uint32_t(DW_FORM_data1));
    EXPECT_EQ(value.kind, DwarfValueKind::SignedConstant);
    EXPECT_EQ(value.value, 42u);
    EXPECT_EQ(fixture.at(fixture.declaration)->attributes.back().attribute, uint32_t(DW_AT_decl_line));

    // Parents: the declaration's (the structure's 8) before the definition's
    // own (the unit's 99).
    EXPECT_FALSE(definition->findAttribute(DW_AT_byte_size, value, false));
    ASSERT_TRUE(definition->findAttribute(DW_AT_byte_size, value, true));
    EXPECT_EQ(value.value, 8u);
    // An entry's own attribute wins over its parents', so the result is "int" and not the unit's
    // "shapes.c".
    ASSERT_TRUE(fixture.at(fixture.baseType)->findAttribute(DW_AT_name, value, true));
    EXPECT_STREQ(value.text(), "int");
    EXPECT_FALSE(definition->findAttribute(DW_AT_ranges, value, true));

    // The definition's own parent is the compile unit; the structure is reached through the
    // declaration.
    EXPECT_EQ(definition->containingStructure(), fixture.at(fixture.structure));
    EXPECT_EQ(fixture.at(fixture.declaration)->containingStructure(), fixture.at(fixture.structure));
    EXPECT_EQ(fixture.at(fixture.baseType)->containingStructure(), nullptr);
}

TEST(DwarfEntryTest, AddressesOfCodeAndVariables)
{
    SpecificationUnit fixture;
    DwarfDebuggingInformationEntry* function = fixture.at(fixture.definition);
    EXPECT_EQ(function->lowPc(), 0x1000u);
    // 0x1000 plus the stored length 0x40. The end is exclusive, so 0x103f is inside and 0x1040 is
    // not.
    EXPECT_EQ(function->highPc(), 0x1040u);
    EXPECT_TRUE(function->containsAddress(0x1000));
    EXPECT_TRUE(function->containsAddress(0x103f));
    EXPECT_FALSE(function->containsAddress(0x1040));
    EXPECT_FALSE(function->containsAddress(0xfff));
    EXPECT_TRUE(function->lowPcBelow(0x1001));
    // The comparison is strict: an equal address does not count as below.
    EXPECT_FALSE(function->lowPcBelow(0x1000));
    // Without a high address nothing is contained.
    EXPECT_FALSE(fixture.at(fixture.baseType)->containsAddress(0));

    EXPECT_EQ(fixture.at(fixture.global)->staticAddress(), 0x20000000u);
    EXPECT_TRUE(fixture.at(fixture.global)->staticAddressBelow(0x20000001));
    // Zero means no fixed address, both for a variable on the stack and for an entry without a
    // location.
    EXPECT_EQ(fixture.at(fixture.local)->staticAddress(), 0u);
    EXPECT_EQ(fixture.at(fixture.baseType)->staticAddress(), 0u);
}

TEST(DwarfEntryTest, SpecificationCyclesEnd)
{
    SpecificationUnit fixture;
    // Covers an entry that specifies itself and both members of the two-entry cycle. The searches
    // below follow specifications, so without a stop they would not return.
    for (uint32_t offset : {fixture.self, fixture.cycleA, fixture.cycleA + 5}) {
        DwarfDebuggingInformationEntry* entry = fixture.at(offset);
        ASSERT_NE(entry, nullptr);
        DwarfAttributeValue value;
        EXPECT_TRUE(entry->name().isEmpty());
        EXPECT_FALSE(entry->findAttribute(DW_AT_type, value, true));
        EXPECT_EQ(entry->containingStructure(), nullptr);
        EXPECT_EQ(entry->lowPc(), 0u);
    }
    // getSpecification takes a single step and reports the self-reference as it stands; ending the
    // cycle is left to the searches.
    EXPECT_EQ(fixture.at(fixture.self)->getSpecification(), fixture.at(fixture.self));
}

TEST(DwarfEntryTest, StringsOutsideTheStringSectionHaveNoText)
{
    const std::string abbrev =
        abbreviationTable({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                           {2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_strp}, {DW_AT_producer, DW_FORM_strp}}}});
    UnitWriter unit;
    unit.uleb(1).str("u.c");
    const uint32_t variable = unit.here();
    // "x" at 0; offset 2 starts a text without its NUL; 9 is past the end.
    unit.uleb(2).u32(2).u32(9).u8(0);
    // Four bytes, with no NUL after "yz": offset 2 runs into the end of the section, and offset 4
    // is already the first position outside it.
    const std::string str = "x\0yz"s;
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", unit.finish()}, {".debug_str", str}});
    EXPECT_STREQ(loaded.dwarf->stringAt(0), "x");
    uint32_t length = 7;
    EXPECT_EQ(loaded.dwarf->stringAt(2, &length), nullptr);
    EXPECT_EQ(loaded.dwarf->stringAt(4), nullptr);

    DwarfDebuggingInformationEntry* entry = loaded.dwarf->units().at(0)->entryAtOffset(variable);
    ASSERT_NE(entry, nullptr);
    // A bad string offset costs just the text: both attributes are present, which shows that
    // decoding went on after the first.
    ASSERT_EQ(entry->attributes.size(), 2u);
    for (const DwarfAttributeValue& value : entry->attributes) {
        EXPECT_EQ(value.kind, DwarfValueKind::String);
        EXPECT_EQ(value.data, nullptr);
        EXPECT_EQ(value.value, 0u);
    }
    EXPECT_TRUE(entry->name().isEmpty());
    // QString tells empty from null, and an entry without a usable name gives an empty one.
    EXPECT_FALSE(entry->name().isNull());
    EXPECT_EQ(dumpText([&](FILE* file) { entry->attributes[0].dump(file); }), "DW_AT_name DW_FORM_strp ");
    EXPECT_TRUE(loaded.dwarf->errors.empty());
}

TEST(DwarfEntryTest, NameMatchingAllowsOneDollarForDot)
{
    struct Case {
        const char* name;
        const char* text;
        bool matches;
    };
    // The lengths must agree, and at most one position may pair a dollar with a dot, in either
    // direction. "foo$1$2" against "foo.1.2" has two such positions and fails; "a$b" against "a.c"
    // passes the dollar but fails on the last letter.
    const Case cases[] = {
        {"foo$1", "foo.1", true},
        {"foo.1", "foo$1", true},
        {"foo$1$2", "foo.1.2", false},
        {"foo", "foo", true},
        {"foo", "fo", false},
        {"fo", "foo", false},
        {"", "", true},
        {"", "x", false},
        {"foo$1", "foo$1", true},
        {"foo.1", "foo.2", false},
        {"a$b", "a.c", false},
        {"foo$1", "foo_1", false},
    };
    DwarfCompilationUnit unit(0);
    for (const Case& c : cases) {
        DwarfDebuggingInformationEntry entry(0, &unit, int32_t(DW_TAG_variable));
        // Filling the cache directly gives the entry a name without attributes or a loaded file.
        entry.cachedName = QString::fromLatin1(c.name);
        EXPECT_EQ(entry.nameMatches(QString::fromLatin1(c.text)), c.matches) << c.name << " / " << c.text;
    }
}

TEST(DwarfEntryTest, CollectsByTagDepthFirstAndCopiesKeepNeighbours)
{
    SpecificationUnit fixture;
    DwarfDebuggingInformationEntry* top = fixture.loaded.dwarf->units().at(0)->entries();
    ASSERT_NE(top, nullptr);
    std::vector<DwarfDebuggingInformationEntry*> found;
    // The search covers the first entry's descendants as well as the entry itself.
    top->collectByTag(int32_t(DW_TAG_subprogram), found);
    std::vector<uint32_t> offsets;
    for (const DwarfDebuggingInformationEntry* entry : found)
        offsets.push_back(entry->offset);
    // The declaration comes first because the structure's children are visited before the
    // structure's next sibling. For this unit that is also the order of the offsets.
    EXPECT_EQ(offsets, (std::vector<uint32_t>{fixture.declaration, fixture.definition, fixture.self, fixture.cycleA,
                                              fixture.cycleA + 5}));

    DwarfDebuggingInformationEntry copy(*fixture.at(fixture.declaration));
    EXPECT_EQ(copy.parent, fixture.at(fixture.structure));
    // The four attributes include the line number that came from the abbreviation table.
    EXPECT_EQ(copy.attributes.size(), 4u);
    EXPECT_EQ(copy.name(), QString("area"));
}

TEST(DwarfEntryTest, DumpsEntriesAndTrees)
{
    SpecificationUnit fixture;
    DwarfDebuggingInformationEntry* structure = fixture.at(fixture.structure);
    char expected[512];
    // Each level indents by two spaces. A signed constant prints in decimal and the other numbers
    // in hexadecimal. The output ends after the member function, so the base type, the structure's
    // next sibling, must not appear.
    std::snprintf(expected, sizeof expected,
                  "  DW_TAG_structure_type (0x%X)\n"
                  "  DW_AT_name DW_FORM_string Square\n"
                  "  DW_AT_byte_size DW_FORM_data1 0x8 \n"
                  "\n"
                  "    DW_TAG_subprogram (0x%X)\n"
                  "    DW_AT_name DW_FORM_strp area\n"
                  "    DW_AT_type DW_FORM_ref4 0x%x \n"
                  "    DW_AT_declaration DW_FORM_flag_present 0x1 \n"
                  "    DW_AT_decl_line DW_FORM_data1 42 \n"
                  "\n",
                  fixture.structure, fixture.declaration, fixture.baseType);
    EXPECT_EQ(dumpText([&](FILE* file) { structure->dumpWithChildren(file, 1); }), expected);

    // The specification is printed with the tag and offset of the entry it leads to, whereas the
    // high address stays the raw length 0x40 and is not added to the low one.
    std::snprintf(expected, sizeof expected,
                  "DW_TAG_subprogram (0x%X)\n"
                  "DW_AT_specification DW_FORM_ref4 0x%x DW_TAG_subprogram (0x%X)\n"
                  "DW_AT_low_pc DW_FORM_addr 0x1000 \n"
                  "DW_AT_high_pc DW_FORM_data4 0x40 \n"
                  "\n",
                  fixture.definition, fixture.declaration, fixture.declaration);
    EXPECT_EQ(dumpText([&](FILE* file) { fixture.at(fixture.definition)->dump(file, 0); }), expected);
    // Blocks are dumped byte by byte: opcode 0x03, then 0x20000000 with its lowest byte first.
    EXPECT_EQ(dumpText([&](FILE* file) { fixture.at(fixture.global)->attributes[1].dump(file); }),
              "DW_AT_location DW_FORM_exprloc 0x03 0x00 0x00 0x00 0x20 ");

    // The whole top-level chain, children one level deeper.
    const std::string tree = dumpText([&](FILE* file) { fixture.loaded.dwarf->units()[0]->dump(file); });
    // The first entry follows the 11-byte header of a 32-bit DWARF 4 unit: length 4, version 2,
    // abbreviation offset 4, address size 1. Searching backwards from position 0 can match only at
    // the very start of the text.
    EXPECT_EQ(tree.rfind("  DW_TAG_compile_unit (0xB)\n", 0), 0u) << tree;
    EXPECT_NE(tree.find("\n      DW_TAG_subprogram"), std::string::npos);
    EXPECT_NE(tree.find("\n    DW_TAG_base_type"), std::string::npos);
}

TEST(DwarfEntryTest, DumpsFileNamesAndRangesOfAttributes)
{
    const std::string abbrev =
        abbreviationTable({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                           {2,
                            DW_TAG_lexical_block,
                            false,
                            {{DW_AT_ranges, DW_FORM_sec_offset},
                             {DW_AT_decl_file, DW_FORM_data1},
                             {DW_AT_abstract_origin, DW_FORM_ref4}}},
                           {3, DW_TAG_lexical_block, false, {{DW_AT_ranges, DW_FORM_sec_offset}}}});
    UnitWriter unit;
    unit.uleb(1).str("u.c");
    const uint32_t block = unit.here();
    // Range list at offset 8, file number 0, and an abstract origin at 0x999, far outside this
    // small unit.
    unit.uleb(2).u32(8).u8(0).u32(0x999);
    const uint32_t outside = unit.here();
    // Offset 40 lies beyond the range section written below, which has nine words and so 36 bytes.
    unit.uleb(3).u32(40).u8(0);
    DwarfBytes ranges;
    // The pair of sevens fills the first 8 bytes and must not be printed, which shows that reading
    // starts at the given offset. Two ranges follow, then the pair of zeros that ends the list;
    // the last word must stay unread.
    ranges.u32(7).u32(7).u32(0x100).u32(0x120).u32(0x200).u32(0x210).u32(0).u32(0).u32(0x300);
    LoadedDwarf loaded =
        loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", unit.finish()}, {".debug_ranges", ranges.bytes}});
    DwarfCompilationUnit* compilationUnit = loaded.dwarf->units().at(0);
    // The entry lies at 0x10: 11 bytes of header, one of code and four for "u.c" with its NUL.
    // File number 0 prints without a name, and the unresolvable origin is reported in the line
    // itself while the dump goes on.
    EXPECT_EQ(dumpText([&](FILE* file) { compilationUnit->entryAtOffset(block)->dump(file, 0); }),
              "DW_TAG_lexical_block (0x10)\n"
              "DW_AT_ranges DW_FORM_sec_offset 0x8 0x100-0x120 0x200-0x210 \n"
              "DW_AT_decl_file DW_FORM_data1 0x0 \n"
              "DW_AT_abstract_origin DW_FORM_ref4 0x999 getAbstractOrigin() failed\n"
              "\n");
    // An offset outside the section still prints as 0x28, with no ranges after it.
    EXPECT_EQ(dumpText([&](FILE* file) { compilationUnit->entryAtOffset(outside)->dump(file, 0); }),
              "DW_TAG_lexical_block (0x1A)\n"
              "DW_AT_ranges DW_FORM_sec_offset 0x28 \n"
              "\n");
}
