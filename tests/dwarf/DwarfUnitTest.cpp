/*
 * Checks how a DwarfCompilationUnit reads its header, abbreviations and entry tree, and answers
 * lookups by offset, name and address. In most tests abbreviationTable and UnitWriter build
 * section bytes in memory, loadDwarf turns them into a LoadedDwarf, and the unit is taken from
 * units(). Offsets noted with here() while writing are later compared with entry->offset, so the
 * order of the writes is part of what is tested. Two tests share IndexUnit, a larger unit with
 * known names and addresses. The later tests feed damaged, very deep or very costly input and look
 * at loaded.dwarf->errors, the partial tree that is left, and the time taken.
 */
#include "DwarfBytes.h"
#include "TestSupport.h"

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

using namespace std::string_literals;

// Compares whole messages, including the newline at the end, and ignores their order and any other
// messages in the list.
bool holds(const std::vector<std::string>& messages, const std::string& message)
{
    return std::find(messages.begin(), messages.end(), message) != messages.end();
}

// Lets a test compare a list of entries with offsets noted while writing, as the entry pointers
// are not known beforehand. The order is kept, so a comparison also checks sorting. No entry may
// be null.
std::vector<uint32_t> offsetsOf(const std::vector<DwarfDebuggingInformationEntry*>& entries)
{
    std::vector<uint32_t> offsets;
    for (const DwarfDebuggingInformationEntry* entry : entries)
        offsets.push_back(entry->offset);
    return offsets;
}

} // namespace

TEST(DwarfUnitTest, ReadsTheHeaderOfEachVersion)
{
    // A table at 0 that no unit uses, the real one after it.
    const std::string unused = abbreviationTable({{1, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}}}});
    // Code 1 is defined in both tables, but as a base type in the unused one. A reader that
    // ignored the unit's abbreviation offset would still find code 1 and then fail the checks on
    // the root.
    const std::string used = abbreviationTable(
        {{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}}},
         {2, DW_TAG_base_type, false, {{DW_AT_byte_size, DW_FORM_data2}, {DW_AT_name, DW_FORM_string}}}});
    for (bool big : {false, true}) {
        SCOPED_TRACE(big ? "big-endian" : "little-endian");
        UnitWriter unit(big, 4, uint32_t(unused.size()));
        unit.uleb(1).str("main.c").u32(0x08000100);
        const uint32_t type = unit.here();
        unit.uleb(2).u16(0x0102).str("short").u8(0);
        const std::string first = unit.finish();
        // Version 5: unit type at 6, address size (2 here) at 7, abbreviation offset at 8.
        DwarfBytes five(big);
        // The length is written as 0 and patched afterwards to the size less 4, because the length
        // field does not count its own four bytes.
        five.u32(0).u16(5).u8(DW_UT_compile).u8(2).u32(uint32_t(unused.size())).uleb(1).str("five.c").u32(0).u8(0);
        five.patch32(0, uint32_t(five.size() - 4));
        LoadedDwarf loaded = loadDwarf({{".debug_abbrev", unused + used}, {".debug_info", first + five.bytes}}, big);

        // The version 5 unit follows in the same section but is not listed. That is why it is
        // constructed by hand further down, at the offset where the first unit ends.
        ASSERT_EQ(loaded.dwarf->units().size(), 1u);
        DwarfCompilationUnit* compilationUnit = loaded.dwarf->units()[0];
        EXPECT_EQ(compilationUnit->version, 4u);
        EXPECT_EQ(compilationUnit->addressSize, 4u);
        // The cursor stands after the version 4 header: 4 bytes of length, 2 of version, 4 of
        // abbreviation offset and 1 of address size make 11.
        EXPECT_EQ(compilationUnit->cursor, 11u);
        EXPECT_EQ(compilationUnit->size(), uint32_t(first.size()));
        // ASSERT leaves the test on failure, which keeps the following lines from dereferencing a
        // null root.
        ASSERT_NE(compilationUnit->root(), nullptr);
        EXPECT_EQ(compilationUnit->root()->name(), QString("main.c"));
        EXPECT_EQ(compilationUnit->root()->lowPc(), 0x08000100u);
        DwarfDebuggingInformationEntry* entry = compilationUnit->entryAtOffset(type);
        ASSERT_NE(entry, nullptr);
        // The two bytes differ so that a wrong byte order shows: it would give 0x0201.
        EXPECT_EQ(entry->attributes[0].value, 0x0102u);
        EXPECT_EQ(entry->name(), QString("short"));
        EXPECT_EQ(entry->bigEndian, big ? 1u : 0u);

        DwarfCompilationUnit fifth(big, loaded.dwarf.get(), uint32_t(first.size()));
        EXPECT_EQ(fifth.version, 5u);
        EXPECT_EQ(fifth.unitType, uint32_t(DW_UT_compile));
        EXPECT_EQ(fifth.addressSize, 2u);
        EXPECT_EQ(fifth.cursor, 12u);
        // An unsupported version still has its header decoded, so the fields above can be checked,
        // but it yields neither a root nor entries.
        EXPECT_TRUE(fifth.hasHeader());
        EXPECT_FALSE(fifth.isReadable());
        EXPECT_EQ(fifth.root(), nullptr);
        EXPECT_EQ(fifth.entries(), nullptr);
    }
}

TEST(DwarfUnitTest, BuildsTheTreeOnceAndKeepsTheRootApart)
{
    const std::string abbrev = abbreviationTable({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                                                  {2, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}}},
                                                  {3, DW_TAG_partial_unit, true, {{DW_AT_name, DW_FORM_string}}}});
    UnitWriter named;
    named.uleb(1).str("a.c").uleb(2).str("int").u8(0);
    UnitWriter nameless;
    nameless.uleb(1).str("");
    // The offset counts from the start of this unit, not of the section: 11 header bytes, the code
    // and the empty string's terminator give 13. entryAtOffset takes the same kind of offset,
    // although another unit comes first in .debug_info.
    const uint32_t type = nameless.here();
    nameless.uleb(2).str("char").u8(0);
    UnitWriter partial;
    partial.uleb(3).str("p.c").u8(0);
    const std::string info = named.finish() + nameless.finish() + partial.finish();
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", info}});
    ASSERT_EQ(loaded.dwarf->units().size(), 3u);

    DwarfCompilationUnit* first = loaded.dwarf->units()[0];
    ASSERT_NE(first->root(), nullptr);
    DwarfDebuggingInformationEntry* tree = first->entries();
    ASSERT_NE(tree, nullptr);
    // A second call returns the same tree. The root is a separate object for the same entry, so
    // the two share an offset but not an address, and code must not compare them by pointer.
    EXPECT_EQ(first->entries(), tree);
    EXPECT_NE(tree, first->root());
    EXPECT_EQ(tree->offset, first->root()->offset);
    // The compile unit and "int". Neither the separately held root nor the zero byte that ends the
    // children counts as an entry.
    EXPECT_EQ(first->entryList().size(), 2u);
    EXPECT_EQ(tree->firstChild->parent, tree);

    // No root for an empty name, nor for a unit that is not a compile unit;
    // their entries are still found.
    DwarfCompilationUnit* second = loaded.dwarf->units()[1];
    EXPECT_EQ(second->root(), nullptr);
    ASSERT_NE(second->entryAtOffset(type), nullptr);
    EXPECT_EQ(second->entryAtOffset(type)->name(), QString("char"));
    // One byte further lies inside the entry. Only an exact start matches; the lookup does not
    // fall back to the entry around it.
    EXPECT_EQ(second->entryAtOffset(type + 1), nullptr);
    EXPECT_EQ(loaded.dwarf->units()[2]->root(), nullptr);
    EXPECT_NE(loaded.dwarf->units()[2]->entries(), nullptr);
    EXPECT_TRUE(loaded.dwarf->errors.empty());
}

namespace {

// Named entries of every indexed kind: a structure declared and defined, a
// member function defined outside with and without a linkage name, three
// functions, a typedef, template instances and a namespace.
struct IndexUnit {
    // Abbreviation codes, shared by the table and the entries written below. They start at 1
    // because code 0 marks the end of a chain of siblings.
    enum : uint32_t {
        CompileUnit = 1,
        Structure,
        StructureDeclaration,
        MemberDeclaration,
        MemberDefinition,
        Function,
        Variable,
        Namespace,
        Typedef,
        PlainMemberDeclaration,
    };

    IndexUnit()
    {
        const std::string abbrev = abbreviationTable({
            {CompileUnit, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
            {Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {StructureDeclaration,
             DW_TAG_structure_type,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag}}},
            {MemberDeclaration,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_linkage_name, DW_FORM_string},
              {DW_AT_declaration, DW_FORM_flag_present},
              {DW_AT_decl_line, DW_FORM_data1},
              {DW_AT_decl_file, DW_FORM_data1}}},
            {MemberDefinition,
             DW_TAG_subprogram,
             false,
             {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
            {Function,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_external, DW_FORM_flag},
              {DW_AT_low_pc, DW_FORM_addr},
              {DW_AT_high_pc, DW_FORM_addr},
              {DW_AT_decl_line, DW_FORM_data1},
              {DW_AT_decl_file, DW_FORM_data1}}},
            {Variable,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag}, {DW_AT_location, DW_FORM_exprloc}}},
            {Namespace, DW_TAG_namespace, true, {{DW_AT_name, DW_FORM_string}}},
            {Typedef, DW_TAG_typedef, false, {{DW_AT_name, DW_FORM_string}}},
            {PlainMemberDeclaration,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag_present}}},
        });
        UnitWriter unit;
        unit.uleb(CompileUnit).str("shapes.cpp");
        // The declaration is written before the definition, so a lookup that took the first
        // "Square" it met would return the wrong entry.
        declaredSquare = unit.here();
        unit.uleb(StructureDeclaration).str("Square").u8(1);
        square = unit.here();
        unit.uleb(Structure).str("Square").u8(4);
        area = unit.here();
        unit.uleb(MemberDeclaration).str("area").str("_ZNK6Square4areaEi").u8(3).u8(0);
        side = unit.here();
        unit.uleb(PlainMemberDeclaration).str("side");
        unit.u8(0);
        areaDefinition = unit.here();
        // Here DW_AT_high_pc has a data form and is therefore a length: the code runs from 0x300
        // up to 0x320, where the next definition starts. The functions further down use the
        // address form, which gives the end itself.
        unit.uleb(MemberDefinition).u32(area).u32(0x300).u32(0x20);
        sideDefinition = unit.here();
        unit.uleb(MemberDefinition).u32(side).u32(0x320).u32(0x10);
        // Functions out of address order: main covers the other two.
        functionMain = unit.here();
        unit.uleb(Function).str("main").u8(1).u32(0x80).u32(0x400).u8(2).u8(1);
        functionA = unit.here();
        unit.uleb(Function).str("alpha").u8(1).u32(0x100).u32(0x140).u8(7).u8(1);
        functionB = unit.here();
        unit.uleb(Function).str("beta").u8(0).u32(0x200).u32(0x210).u8(7).u8(1);
        counter = unit.here();
        // The location block is 5 bytes long: one for DW_OP_addr and four for the address. The
        // variable with the higher address is written first, so file order and address order
        // differ.
        unit.uleb(Variable).str("counter").u8(1).u8(5).u8(DW_OP_addr).u32(0x20000010);
        unit.uleb(Variable).str("table").u8(1).u8(5).u8(DW_OP_addr).u32(0x20000000);
        unit.uleb(Typedef).str("Box");
        // The abbreviation says that a structure has children, so even an empty one needs the
        // closing zero. Without it the next entries would be read as its members.
        unit.uleb(Structure).str("Box<int>").u8(4).u8(0);
        unit.uleb(Structure).str("Vec<int>").u8(4).u8(0);
        unit.uleb(Typedef).str("List<int>");
        geometry = unit.here();
        unit.uleb(Namespace).str("geometry").u8(0);
        unit.u8(0);
        loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", unit.finish()}});
        // The unit belongs to what loaded holds, so a test must keep the IndexUnit alive for as
        // long as it uses this pointer or any entry reached through it.
        compilationUnit = loaded.dwarf->units().at(0);
    }

    LoadedDwarf loaded;
    DwarfCompilationUnit* compilationUnit = nullptr;
    // Entry offsets from the start of the unit, set by the constructor as it writes. They are
    // right only while here() is called directly before the entry's code is written.
    uint32_t declaredSquare, square, area, side, areaDefinition, sideDefinition;
    uint32_t functionMain, functionA, functionB, counter, geometry;
};

} // namespace

TEST(DwarfUnitTest, IndexesEntriesByNameAndType)
{
    IndexUnit fixture;
    DwarfCompilationUnit* unit = fixture.compilationUnit;
    ASSERT_NE(unit->findType("Square"), nullptr);
    EXPECT_EQ(unit->findType("Square")->offset, fixture.square);
    EXPECT_EQ(unit->findType("main"), nullptr);
    EXPECT_EQ(unit->findType("Box")->tag, int32_t(DW_TAG_typedef));

    // Out-of-line members: under the demangled linkage name of the
    // declaration, else under the declaration's name.
    DwarfDebuggingInformationEntry* area = unit->entryAtOffset(fixture.areaDefinition);
    EXPECT_EQ(area->name(), QString("Square::area(int) const"));
    EXPECT_EQ(unit->entryAtOffset(fixture.sideDefinition)->name(), QString("side"));
    std::vector<QString> names;
    for (DwarfDebuggingInformationEntry* entry : unit->namedEntries())
        names.push_back(entry->name());
    // Sorted by character code, which puts capitals before small letters and "Box" before
    // "Box<int>". "Square" and "side" appear once although each has a declaration and a
    // definition, and the compile unit and the namespace are left out.
    EXPECT_EQ(names, (std::vector<QString>{"Box", "Box<int>", "List<int>", "Square", "Square::area(int) const",
                                           "Vec<int>", "alpha", "beta", "counter", "main", "side", "table"}));

    // Without a line program every file index names the empty path.
    EXPECT_EQ(unit->findDeclaredEntry("alpha", Path(), 7)->offset, fixture.functionA);
    EXPECT_EQ(unit->findDeclaredEntry("beta", Path(), 7)->offset, fixture.functionB);
    EXPECT_EQ(unit->findDeclaredEntry("alpha", Path(), 8), nullptr);
    EXPECT_EQ(unit->findDeclaredEntry("alpha", Path("/src/a.c"), 7), nullptr);
    EXPECT_EQ(unit->findDeclaredEntry("area", Path(), 3), nullptr);

    EXPECT_EQ(unit->findExternalDefinition("alpha")->offset, fixture.functionA);
    // beta is written with its external flag 0, so it is passed over. Square fails below for
    // another reason: it is a type, not a function or variable.
    EXPECT_EQ(unit->findExternalDefinition("beta"), nullptr);
    EXPECT_EQ(unit->findExternalDefinition("counter")->offset, fixture.counter);
    EXPECT_EQ(unit->findExternalDefinition("Square"), nullptr);

    // A typedef of the bare name does not hide the instances.
    EXPECT_TRUE(unit->hasTemplateType("Box"));
    EXPECT_TRUE(unit->hasTemplateType("Vec"));
    EXPECT_TRUE(unit->hasTemplateType("List"));
    // A prefix is not enough. The whole text before the angle bracket must match, so "Ve" does not
    // find "Vec<int>".
    EXPECT_FALSE(unit->hasTemplateType("Ve"));
    EXPECT_TRUE(unit->hasNamespace("geometry"));
    EXPECT_FALSE(unit->hasNamespace("geo"));
}

TEST(DwarfUnitTest, FindsCodeAndDataByAddress)
{
    IndexUnit fixture;
    DwarfCompilationUnit* unit = fixture.compilationUnit;
    // Ordered by first address, not by position in the file. The two member declarations have no
    // address and come first, followed by 0x80, 0x100, 0x200, 0x300 and 0x320.
    EXPECT_EQ(offsetsOf(unit->subprograms()),
              (std::vector<uint32_t>{fixture.area, fixture.side, fixture.functionMain, fixture.functionA,
                                     fixture.functionB, fixture.areaDefinition, fixture.sideDefinition}));
    struct Case {
        uint32_t address;
        uint32_t function; // 0 for none
    };
    // The addresses sit on both sides of the range limits. The end is exclusive: alpha covers
    // 0x100 to 0x13f, and the area definition, 0x20 long from 0x300, ends with 0x31f.
    const Case cases[] = {
        {0x7f, 0},
        {0x80, fixture.functionMain},
        {0x100, fixture.functionA},
        {0x13f, fixture.functionA},
        // Past alpha: only the nearest start below is tried, not main.
        {0x140, 0},
        {0x200, fixture.functionB},
        {0x210, 0},
        {0x31f, fixture.areaDefinition},
        {0x32f, fixture.sideDefinition},
        {0x330, 0},
    };
    for (const Case& c : cases) {
        DwarfDebuggingInformationEntry* found = unit->subprogramAt(c.address);
        // Zero can stand for no function because the unit's header fills offsets 0 to 10, so no
        // entry of this unit starts there.
        EXPECT_EQ(found ? found->offset : 0, c.function) << std::hex << c.address;
    }
    EXPECT_EQ(unit->variableAt(0x20000010)->offset, fixture.counter);
    // The address lies between table at 0x20000000 and counter at 0x20000010. The entry of table
    // gives no type or size, and the lookup does not stretch it to cover the gap.
    EXPECT_EQ(unit->variableAt(0x20000004), nullptr);
}

TEST(DwarfUnitTest, HeaderlessUnitNumbersItsEntries)
{
    DwarfCompilationUnit unit(0);
    EXPECT_EQ(unit.entries(), nullptr);
    std::vector<DwarfDebuggingInformationEntry*> made;
    for (uint32_t i = 0; i < 3; ++i) {
        // The three entries are built with the same arguments, so the differing offsets come from
        // the unit. Without section bytes an offset is simply the entry's index, and entryAtOffset
        // works with it unchanged.
        made.push_back(new DwarfDebuggingInformationEntry(0, &unit, int32_t(DW_TAG_pointer_type)));
        EXPECT_EQ(unit.appendEntry(made.back()), i);
        EXPECT_EQ(made.back()->offset, i);
    }
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(unit.entryAtOffset(i), made[i]);
    EXPECT_EQ(unit.entryAtOffset(3), nullptr);
    EXPECT_EQ(unit.root(), nullptr);
}

TEST(DwarfUnitTest, UnknownAbbreviationEndsItsChainOnly)
{
    const std::string abbrev = abbreviationTable({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                                                  {2, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}}},
                                                  {3, DW_TAG_member, false, {{DW_AT_name, DW_FORM_string}}},
                                                  {4, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}}}});
    UnitWriter unit;
    unit.uleb(1).str("u.c");
    const uint32_t structure = unit.here();
    unit.uleb(2).str("S");
    const uint32_t member = unit.here();
    unit.uleb(3).str("m");
    const uint32_t unknown = unit.here();
    // Code 9 is not in the table, so the length of its values cannot be known. Reading resumes at
    // the very next byte: the code stands at 0x16 and the following entry at 0x17.
    unit.uleb(9);
    // Read on in the unit's chain, after the unknown code.
    const uint32_t type = unit.here();
    unit.uleb(4).str("int").u8(0);
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", unit.finish()}});
    DwarfCompilationUnit* compilationUnit = loaded.dwarf->units().at(0);
    DwarfDebuggingInformationEntry* top = compilationUnit->entries();
    ASSERT_NE(top, nullptr);
    ASSERT_EQ(loaded.dwarf->errors.size(), 1u);
    char expected[64];
    std::snprintf(expected, sizeof expected, "Could find abbreviation 0x9 offset 0x%x\n", unknown);
    EXPECT_EQ(loaded.dwarf->errors[0], expected);

    DwarfDebuggingInformationEntry* structureEntry = compilationUnit->entryAtOffset(structure);
    // The member was read and knows its parent, but its broken chain is not attached to the
    // structure. A walk through firstChild misses it, while entryAtOffset and entryList still
    // reach it.
    EXPECT_EQ(structureEntry->firstChild, nullptr);
    EXPECT_EQ(compilationUnit->entryAtOffset(member)->parent, structureEntry);
    ASSERT_NE(structureEntry->nextSibling, nullptr);
    EXPECT_EQ(structureEntry->nextSibling->offset, type);
    EXPECT_EQ(compilationUnit->entryList().size(), 4u);
}

TEST(DwarfUnitTest, UndecodedFormOrTruncatedValueEndsTheTree)
{
    const std::string abbrev = abbreviationTable(
        {{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
         {2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}}},
         {3, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_strx1}}},
         {4, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_block1}}}});
    struct Case {
        const char* label;
        uint32_t badCode;
        std::string message;
    };
    // DW_FORM_strx1 has the value 0x25, which is the 37 in the first message. The bad entry's
    // offset is 11 header bytes, 5 for the unit's entry and 3 for "a", which makes 0x13.
    const Case cases[] = {
        {"undecoded form", 3, "37 unhandled DW_FORM"},
        {"block past the end", 4, "unit at 0x0: the entry at 0x13 runs past the unit's end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        UnitWriter unit;
        unit.uleb(1).str("u.c");
        unit.uleb(2).str("a");
        const uint32_t bad = unit.here();
        // The byte 0x40 is the value of the last attribute. For the block it is a length of 64,
        // while only four bytes of the unit follow.
        unit.uleb(c.badCode).str("b").u8(0x40);
        // Never read: what follows an unreadable value is lost.
        unit.uleb(2).str("c").u8(0);
        LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", unit.finish()}});
        DwarfCompilationUnit* compilationUnit = loaded.dwarf->units().at(0);
        DwarfDebuggingInformationEntry* top = compilationUnit->entries();
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(loaded.dwarf->errors, std::vector<std::string>{c.message});
        // The unit, "a" and "b". The bad entry stays, with the name read before the failing value,
        // and its chain is attached to the parent, unlike the chain ended by an unknown code.
        ASSERT_EQ(compilationUnit->entryList().size(), 3u);
        DwarfDebuggingInformationEntry* last = compilationUnit->entryList().back();
        EXPECT_EQ(last->offset, bad);
        EXPECT_EQ(last->name(), QString("b"));
        EXPECT_EQ(last->nextSibling, nullptr);
        EXPECT_EQ(top->firstChild->nextSibling, last);
        EXPECT_EQ(compilationUnit->variables().size(), 2u);
    }
}

TEST(DwarfUnitTest, EntriesNestedDeepAreReadWithoutRecursion)
{
    const int depth = 100000;
    const std::string abbrev = abbreviationTable(
        {{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}}, {2, DW_TAG_lexical_block, true, {}}});
    UnitWriter unit;
    unit.uleb(1).str("deep.c");
    // Each byte 2 is a complete entry, a block with children and no attributes, so each opens one
    // more level. As many zeros close them again, and the last one closes the unit's own children.
    unit.raw(std::string(depth, '\x02')).raw(std::string(depth, '\0')).u8(0);
    const std::string info = unit.finish();

    const double start = threadCpuMs();
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", info}});
    DwarfCompilationUnit* compilationUnit = loaded.dwarf->units().at(0);
    DwarfDebuggingInformationEntry* top = compilationUnit->entries();
    ASSERT_NE(top, nullptr);
    // Entries are listed in the order they are read, so the last is the innermost block. From
    // there it takes one step per block to reach the unit's entry, which has no parent.
    DwarfDebuggingInformationEntry* deepest = compilationUnit->entryList().back();
    int levels = 0;
    for (const DwarfDebuggingInformationEntry* entry = deepest; entry->parent; entry = entry->parent)
        ++levels;
    EXPECT_EQ(levels, depth);

    std::vector<DwarfDebuggingInformationEntry*> blocks;
    top->collectByTag(int32_t(DW_TAG_lexical_block), blocks);
    EXPECT_EQ(blocks.size(), size_t(depth));
    // The unit's name lies further up than one lookup goes.
    DwarfAttributeValue value;
    EXPECT_FALSE(deepest->findAttribute(DW_AT_name, value, true));
    // Passing true lets the lookup go on to the parents. This block is only 11 levels below the
    // unit's entry, near enough to find the name that the deepest one misses.
    EXPECT_TRUE(blocks[10]->findAttribute(DW_AT_name, value, true));
    FILE* sink = std::fopen("/dev/null", "w");
    compilationUnit->dump(sink);
    // The dump indents at most 64 levels.
    const long written = std::ftell(sink);
    std::fclose(sink);
    // The bound is 20 million bytes. If the indentation grew without a cap, one character per
    // level would already add up to about 5 billion.
    EXPECT_LT(written, long(depth) * 200);
    EXPECT_LT(threadCpuMs() - start, 1000.0);
    EXPECT_TRUE(loaded.dwarf->errors.empty());
}

TEST(DwarfUnitTest, AbbreviationTablesAreReadWithinTheirSection)
{
    const std::string table = abbreviationTable(
        {{7, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
         {2, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_language, DW_FORM_implicit_const, 12}}}});
    // The codes 7 and 2 are neither in order nor adjacent, so they must be found by code and not
    // by position in the table.
    UnitWriter good(false, 4, 0);
    good.uleb(2).str("a.c").uleb(7).str("int").u8(4).u8(0);
    UnitWriter outside(false, 4, 0x1000);
    outside.uleb(2).str("b.c").u8(0);
    // The last table is cut short: its attribute list has no end.
    const std::string cut = "\x01\x11\x01\x03\x08"s;
    // The table's size is the offset at which the cut table begins, as the two are joined into one
    // section below.
    UnitWriter truncated(false, 4, uint32_t(table.size()));
    truncated.uleb(1).str("c.c").u8(0);
    const std::string info = good.finish() + outside.finish() + truncated.finish();
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", table + cut}, {".debug_info", info}});
    ASSERT_EQ(loaded.dwarf->units().size(), 3u);

    DwarfCompilationUnit* unit = loaded.dwarf->units()[0];
    ASSERT_NE(unit->abbreviation(2), nullptr);
    EXPECT_EQ(unit->abbreviation(7)->tag, int32_t(DW_TAG_base_type));
    EXPECT_EQ(unit->abbreviation(3), nullptr);
    EXPECT_EQ(unit->abbreviation(2)->implicitConstants,
              (std::vector<std::pair<uint32_t, int32_t>>{{uint32_t(DW_AT_language), 12}}));
    ASSERT_NE(unit->root(), nullptr);
    // The name and the language. The language is an implicit constant held in the abbreviation, so
    // it counts as an attribute although the unit contains no byte for it.
    EXPECT_EQ(unit->root()->attributes.size(), 2u);

    FILE* file = std::tmpfile();
    unit->abbreviation(2)->dump(file);
    unit->abbreviation(7)->dump(file);
    std::string text(256, '\0');
    // The position after both dumps is the length of the text, so it has to be taken before
    // rewinding. The rewind is also required by the C library between writing to a stream and
    // reading from it.
    text.resize(size_t(std::ftell(file)));
    std::rewind(file);
    text.resize(std::fread(&text[0], 1, text.size(), file));
    std::fclose(file);
    // DW_AT_language is missing from the first abbreviation's lines because the dump does not list
    // the constants kept in implicitConstants.
    EXPECT_EQ(text, "0x2 DW_TAG_compile_unit DW_CHILDREN_yes\n"
                    "  DW_AT_name DW_FORM_string\n"
                    "0x7 DW_TAG_base_type DW_CHILDREN_no\n"
                    "  DW_AT_name DW_FORM_string\n"
                    "  DW_AT_byte_size DW_FORM_data1\n");

    EXPECT_EQ(loaded.dwarf->units()[1]->abbreviation(2), nullptr);
    EXPECT_EQ(loaded.dwarf->units()[1]->root(), nullptr);
    // The name attribute comes before the cut, yet the abbreviation is not kept: a table that runs
    // past its section yields no partial abbreviation.
    EXPECT_EQ(loaded.dwarf->units()[2]->abbreviation(1), nullptr);
    EXPECT_TRUE(holds(loaded.dwarf->errors,
                      "unit at " + hex(good.size()) + ": abbreviation offset 0x1000 lies outside .debug_abbrev\n"));
    EXPECT_TRUE(holds(loaded.dwarf->errors, "unit at " + hex(good.size() + outside.size()) +
                                                ": abbreviation table at " + hex(table.size()) +
                                                " runs past the end of .debug_abbrev\n"));
}

TEST(DwarfUnitTest, OverlappingTablesAndZeroByteValuesAreBounded)
{
    // One abbreviation whose attribute number runs on for 60000 bytes; every
    // unit names a different offset into it.
    std::string abbrev = "\x01\x11\x01"s + std::string(60000, '\x80') + "\x01\x08\x00\x00\x00"s;
    std::string info;
    // Reading from 3000 offsets to the end of the long number would take about 175 million bytes
    // in total, though the section has only some 60000. A limit per table would not catch this, so
    // the limit has to cover the tables together.
    const int units = 3000;
    for (int i = 0; i < units; ++i) {
        UnitWriter unit(false, 4, uint32_t(i));
        unit.u8(1);
        info += unit.finish();
    }
    double start = threadCpuMs();
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbrev}, {".debug_info", info}});
    EXPECT_EQ(loaded.dwarf->units().size(), size_t(units));
    EXPECT_LT(threadCpuMs() - start, 1000.0);
    // No entry has been requested at this point, so the message must come from loading the file
    // and listing its units. The units are still all listed.
    bool limited = false;
    for (const std::string& error : loaded.dwarf->errors)
        limited = limited || error.find("reads past the limit of all tables") != std::string::npos;
    EXPECT_TRUE(limited);

    // Entries of one byte, each with 200 values of no bytes.
    std::vector<std::vector<int64_t>> flags(200, {DW_AT_external, DW_FORM_flag_present});
    // DW_FORM_flag_present takes no bytes in the unit, so the 1000 one-byte entries below would
    // expand to 200000 values.
    const std::string manyFlags = abbreviationTable(
        {{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}}, {2, DW_TAG_variable, false, flags}});
    UnitWriter unit;
    unit.uleb(1).str("flags.c").raw(std::string(1000, '\x02')).u8(0);
    start = threadCpuMs();
    LoadedDwarf flagged = loadDwarf({{".debug_abbrev", manyFlags}, {".debug_info", unit.finish()}});
    DwarfCompilationUnit* compilationUnit = flagged.dwarf->units().at(0);
    ASSERT_NE(compilationUnit->entries(), nullptr);
    size_t values = 0;
    for (const DwarfDebuggingInformationEntry* entry : compilationUnit->entryList())
        values += entry->attributes.size();
    // The unit is 1021 bytes long, so the bound is 2042 + 16 + 200 = 2258 values. The 200 leaves
    // room for one whole entry beyond the part that depends on the size.
    EXPECT_LE(values, 2 * compilationUnit->size() + 16 + 200);
    EXPECT_EQ(flagged.dwarf->errors,
              std::vector<std::string>{"unit at 0x0: the entries hold more values than the unit can\n"});
    EXPECT_LT(threadCpuMs() - start, 1000.0);
}
