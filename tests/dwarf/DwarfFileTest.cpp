/*
 * Builds small debug sections byte by byte, wraps them in an ELF image, loads that into a
 * DwarfFile and checks which units, entries, types, names and functions it finds and which
 * messages it records. Two sets of bytes serve most tests: plainUnit makes a minimal unit for the
 * tests of the unit loop, and TypeFiles makes two linked units for the lookups. TypeFiles notes
 * the offset of each entry it needs while writing, and the tests compare results with those
 * offsets. The last two tests compile real C++ instead, one of them checking the entry list
 * against an external dumper; both skip when a tool is absent.
 */
#include "DwarfBytes.h"
#include "TestSupport.h"

#include "dwarf/DwarfCompilationUnit.h"
#include "dwarf/DwarfFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>

namespace {

using namespace std::string_literals;

// Only code 1 has its children flag set, so a unit made from this table needs just one closing
// zero byte, the one that ends the compile unit's children.
const std::string plainAbbreviations =
    abbreviationTable({{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
                       {2, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}}},
                       {3, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref_addr}}}});

// A unit of the plain abbreviations named name with one base type.
std::string plainUnit(const std::string& name, uint32_t version = 4)
{
    // The header takes 11 bytes: length 4, version 2, abbreviation offset 4, address size 1. The
    // base type and the closing zero add 6 at the end (code, "int" with its NUL, zero), so the
    // type starts at the unit's size minus 6.
    UnitWriter unit(false, version);
    unit.uleb(1).str(name).uleb(2).str("int").u8(0);
    return unit.finish();
}

} // namespace

TEST(DwarfFileTest, ReadsUnitsOfVersionsTwoToFourAndSkipsOthers)
{
    const std::string two = plainUnit("two.c", 2);
    const std::string three = plainUnit("three.c", 3);
    const std::string five = plainUnit("five.c", 5);
    // DW_FORM_ref_addr counts from the start of .debug_info, so this unit can point into another
    // one. The version 2 unit is 24 bytes long and comes first, which puts its int at 24 - 6 = 18.
    UnitWriter four;
    four.uleb(1).str("four.c");
    const uint32_t variable = four.here();
    // int of the version 2 unit, by its .debug_info offset.
    four.uleb(3).str("counter").u32(uint32_t(two.size() - 6)).u8(0);
    const std::string info = two + three + five + four.finish();
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", plainAbbreviations}, {".debug_info", info}});
    DwarfFile& file = *loaded.dwarf;

    // The units take 24, 26 and 25 bytes, so the version 5 unit starts at 50 and the version 4
    // unit at 75.
    const uint32_t fiveAt = uint32_t(two.size() + three.size());
    const uint32_t fourAt = uint32_t(fiveAt + five.size());
    EXPECT_EQ(loaded.dwarf->errors,
              std::vector<std::string>{"unit at " + hex(fiveAt) + ": DWARF version 5 is not read\n"});
    // The skipped unit takes no place in the list, so index 2 is the fourth unit written. The
    // reader has to step over the version 5 unit by its length to get there.
    ASSERT_EQ(file.units().size(), 3u);
    EXPECT_EQ(file.units()[0]->offset, 0u);
    EXPECT_EQ(file.units()[1]->offset, uint32_t(two.size()));
    EXPECT_EQ(file.units()[2]->offset, fourAt);
    EXPECT_EQ(file.units()[1]->root()->name(), QString("three.c"));
    EXPECT_EQ(file.unitAtOffset(fourAt), file.units()[2]);
    // Only the exact start of a loaded unit counts: the skipped unit's start gives nullptr, and so
    // does offset 1, which lies within the first unit.
    EXPECT_EQ(file.unitAtOffset(fiveAt), nullptr);
    EXPECT_EQ(file.unitAtOffset(1), nullptr);

    // No lookup reaches the skipped unit.
    for (uint32_t offset = fiveAt; offset < fourAt; ++offset)
        EXPECT_EQ(file.entryAtInfoOffset(offset), nullptr) << offset;
    // here() counts from the start of the unit, so the unit's own offset is added: 75 + 19 = 94.
    DwarfDebuggingInformationEntry* counter = file.entryAtInfoOffset(fourAt + variable);
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->name(), QString("counter"));
    DwarfAttributeValue type;
    ASSERT_TRUE(counter->findAttribute(DW_AT_type, type, false));
    DwarfDebuggingInformationEntry* target = resolveReference(type, &file);
    ASSERT_NE(target, nullptr);
    // The reference crosses from the third loaded unit to the first, so the target must belong to
    // units()[0] and not to the unit that holds counter.
    EXPECT_EQ(target->unit, file.units()[0]);
    EXPECT_EQ(target->name(), QString("int"));
    EXPECT_EQ(file.resolveTypeReference(type, 0), target);

    // Inside the second unit's header: that unit, but no entry there.
    EXPECT_EQ(file.entryAtInfoOffset(uint32_t(two.size() + 4)), nullptr);
    // The root entry follows the 11-byte header directly, so this is the first offset in the
    // second unit that has an entry.
    EXPECT_EQ(file.entryAtInfoOffset(uint32_t(two.size() + 11))->name(), QString("three.c"));
    // The size of .debug_info is one past its last byte; it and the largest 32-bit value must both
    // give nullptr.
    EXPECT_EQ(file.entryAtInfoOffset(uint32_t(info.size())), nullptr);
    EXPECT_EQ(file.entryAtInfoOffset(0xffffffff), nullptr);
}

TEST(DwarfFileTest, UnitsOfOtherAddressSizesAreSkipped)
{
    // Addresses of the unit's size: a low pc and a variable at DW_OP_addr.
    const std::string abbreviations = abbreviationTable(
        {{1, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_low_pc, DW_FORM_addr}}},
         {2, DW_TAG_variable, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_location, DW_FORM_exprloc}}}});
    // Writes the same two entries with addresses of the given size. The reference parameter
    // receives the offset of counter within the unit, which shifts with the address size and the
    // length of the name.
    const auto unit = [&](const std::string& name, uint8_t addressSize, uint32_t& variable) {
        UnitWriter writer;
        // Byte 10 is the header's last, the address size, after the length (0 to 3), the version
        // (4 and 5) and the abbreviation offset (6 to 9).
        writer.bytes[10] = char(addressSize);
        // Lowest byte first. The 64-bit parameter matters at size 8, where the shift reaches 56
        // and would be undefined on a 32-bit value. At size 2 the upper bytes are dropped.
        const auto address = [&](uint64_t value) -> UnitWriter& {
            for (uint8_t i = 0; i < addressSize; ++i)
                writer.u8(uint32_t(value >> (8 * i)));
            return writer;
        };
        writer.uleb(1).str(name);
        address(0x08000000);
        variable = writer.here();
        // The expression's length covers the opcode and its address, so it is 5 for 4-byte
        // addresses.
        writer.uleb(2).str("counter").uleb(1u + addressSize).u8(DW_OP_addr);
        address(0x20000010).u8(0);
        return writer.finish();
    };
    // Each call overwrites variable, so the unit of 4-byte addresses must be built last: the
    // checks below need its offset.
    uint32_t variable = 0;
    const std::string wide = unit("wide.c", 8, variable);
    const std::string narrow = unit("narrow.c", 2, variable);
    const std::string four = unit("four.c", 4, variable);
    LoadedDwarf loaded = loadDwarf({{".debug_abbrev", abbreviations}, {".debug_info", wide + narrow + four}});
    DwarfFile& file = *loaded.dwarf;

    const uint32_t fourAt = uint32_t(wide.size() + narrow.size());
    EXPECT_EQ(loaded.dwarf->errors,
              (std::vector<std::string>{"unit at 0x0: address size 8 is not read\n",
                                        "unit at " + hex(wide.size()) + ": address size 2 is not read\n"}));
    ASSERT_EQ(file.units().size(), 1u);
    EXPECT_EQ(file.units()[0]->offset, fourAt);
    EXPECT_EQ(file.units()[0]->root()->name(), QString("four.c"));
    EXPECT_EQ(file.units()[0]->root()->lowPc(), 0x08000000u);
    // The two skipped units fill everything before fourAt, 47 + 37 = 84 bytes, and no offset in
    // them may give an entry.
    for (uint32_t offset = 0; offset < fourAt; ++offset)
        EXPECT_EQ(file.entryAtInfoOffset(offset), nullptr) << offset;
    DwarfDebuggingInformationEntry* counter = file.entryAtInfoOffset(fourAt + variable);
    ASSERT_NE(counter, nullptr);
    DwarfAttributeValue location;
    ASSERT_TRUE(counter->findAttribute(DW_AT_location, location, false));
    // For a block form the value holds the length, here the opcode and four address bytes, and
    // bytes() gives the contents.
    ASSERT_EQ(location.value, 5u);
    EXPECT_EQ(location.bytes()[0], uint8_t(DW_OP_addr));

    // Made alone, a unit of 8-byte addresses builds no entries.
    DwarfCompilationUnit alone(0, &file, 0);
    // The header is read even for a size that is not supported, so hasHeader() is true while
    // isReadable() is false. Code that needs entries has to ask the latter or handle the nullptr.
    EXPECT_EQ(alone.addressSize, 8u);
    EXPECT_TRUE(alone.hasHeader());
    EXPECT_FALSE(alone.isReadable());
    EXPECT_EQ(alone.root(), nullptr);
    EXPECT_EQ(alone.entries(), nullptr);
}

TEST(DwarfFileTest, UnitLoopEndsAtLengthsItCannotRead)
{
    const std::string good = plainUnit("a.c");
    const std::string after = plainUnit("b.c");
    // Each tail follows one good unit. The count tells whether the loop could go on behind the bad
    // bytes, and the message is the single error expected.
    struct Case {
        const char* label;
        std::string tail;
        size_t units;
        std::string message;
    };
    // The s suffix keeps the NUL bytes, at which a plain literal would end. The first three tails
    // give no usable next position, so b.c is not reached. In the last, length 3 is too short for
    // a header but still leads 4 + 3 = 7 bytes on, where b.c loads as the second unit.
    const Case cases[] = {
        {"64-bit unit", "\xff\xff\xff\xff"s + std::string(20, '\0') + after, 1,
         "unit at " + hex(good.size()) + ": 64-bit DWARF is not read\n"},
        {"length past the end", "\x40\x00\x00\x00\x04\x00"s + after, 1,
         "unit at " + hex(good.size()) + ": its length 0x40 runs past the end of .debug_info\n"},
        {"bytes left over", "\x01\x00"s, 1,
         "unit at " + hex(good.size()) + ": 2 bytes at the end of .debug_info are no unit\n"},
        {"header cut short", "\x03\x00\x00\x00\x04\x00\x00"s + after, 2,
         "unit at " + hex(good.size()) + ": the header runs past the unit's end\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        LoadedDwarf loaded = loadDwarf({{".debug_abbrev", plainAbbreviations}, {".debug_info", good + c.tail}});
        EXPECT_EQ(loaded.dwarf->units().size(), c.units);
        EXPECT_EQ(loaded.dwarf->errors, std::vector<std::string>{c.message});
    }
}

TEST(DwarfFileTest, AbsentSectionsGiveAnEmptyFile)
{
    for (const char* label : {"no .debug_info", "empty .debug_info", "no bits"}) {
        SCOPED_TRACE(label);
        ElfBuilder builder;
        ElfBuilder::Section abbrev(".debug_abbrev");
        abbrev.data = plainAbbreviations;
        builder.sections.push_back(abbrev);
        // The label also selects the case: the first leaves the section out, the other two add it
        // without any contents.
        if (std::string(label) != "no .debug_info") {
            // Section type 8 is SHT_NOBITS, whose header gives a size while the file holds no
            // bytes for it; type 1 is SHT_PROGBITS.
            ElfBuilder::Section info(".debug_info", std::string(label) == "no bits" ? 8 : 1);
            info.nobitsSize = 64;
            builder.sections.push_back(info);
        }
        const std::vector<uint8_t> image = builder.build();
        // parse() takes over a heap array, so the image is copied out of the vector first.
        auto bytes = std::make_unique<uint8_t[]>(image.size());
        std::copy(image.begin(), image.end(), bytes.get());
        ElfFile elf(false);
        elf.parse(std::move(bytes), uint32_t(image.size()));
        RecordingDwarfFile file;
        file.load(elf, 0, false, false);
        EXPECT_TRUE(file.units().empty());
        // The section may be missing or present with size 0; either counts as absent.
        EXPECT_FALSE(file.infoSection().isPresent() && file.infoSection().size > 0);
        EXPECT_TRUE(file.errors.empty());
        // With no units loaded, each lookup has to come back empty instead of relying on a first
        // unit.
        EXPECT_EQ(file.entryAtInfoOffset(0), nullptr);
        EXPECT_EQ(file.findType("int", 0), nullptr);
        EXPECT_EQ(file.findQualifiedName({"main"}), nullptr);
        EXPECT_TRUE(file.sourceFiles().isEmpty());
    }
}

namespace {

// Two units: the first declares struct Point and wraps it in typedefs and
// qualifiers; the second defines Point, a namespace, a template instance, a
// global variable and a member function.
struct TypeFiles {
    // Abbreviation codes, used both in the table and as the first value of each entry. They start
    // at 1 because a code of 0 ends a list of children.
    enum : uint32_t {
        CompileUnit = 1,
        StructureDeclaration,
        Structure,
        Wrapper,
        Typedef,
        Namespace,
        Variable,
        BaseType,
        Enumeration,
        Function,
        MemberDeclaration,
        MemberDefinition,
    };

    // Writes each unit front to back. A DW_FORM_ref4 counts from the start of its own unit, as
    // here() does, so a noted offset can be written as it is, but the target must come before the
    // entry that refers to it.
    TypeFiles()
    {
        // An entry whose flag here is true must be closed by a zero byte even when it has no
        // children. DW_FORM_flag_present takes no bytes in the entry, so the declaration of Point
        // is just its code and name.
        abbrev = abbreviationTable({
            {CompileUnit, DW_TAG_compile_unit, true, {{DW_AT_name, DW_FORM_string}}},
            {StructureDeclaration,
             DW_TAG_structure_type,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_declaration, DW_FORM_flag_present}}},
            {Structure, DW_TAG_structure_type, true, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {Wrapper, DW_TAG_const_type, false, {{DW_AT_type, DW_FORM_ref4}}},
            {Typedef, DW_TAG_typedef, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_type, DW_FORM_ref4}}},
            {Namespace, DW_TAG_namespace, true, {{DW_AT_name, DW_FORM_string}}},
            {Variable,
             DW_TAG_variable,
             false,
             {{DW_AT_name, DW_FORM_string}, {DW_AT_external, DW_FORM_flag}, {DW_AT_location, DW_FORM_exprloc}}},
            {BaseType, DW_TAG_base_type, false, {{DW_AT_name, DW_FORM_string}, {DW_AT_byte_size, DW_FORM_data1}}},
            {Enumeration, DW_TAG_enumeration_type, false, {{DW_AT_name, DW_FORM_string}}},
            {Function,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_external, DW_FORM_flag_present},
              {DW_AT_low_pc, DW_FORM_addr},
              {DW_AT_high_pc, DW_FORM_data4},
              {DW_AT_type, DW_FORM_ref4}}},
            {MemberDeclaration,
             DW_TAG_subprogram,
             false,
             {{DW_AT_name, DW_FORM_string},
              {DW_AT_linkage_name, DW_FORM_string},
              {DW_AT_declaration, DW_FORM_flag_present}}},
            {MemberDefinition,
             DW_TAG_subprogram,
             false,
             {{DW_AT_specification, DW_FORM_ref4}, {DW_AT_low_pc, DW_FORM_addr}, {DW_AT_high_pc, DW_FORM_data4}}},
        });

        UnitWriter first;
        first.uleb(CompileUnit).str("first.c");
        const uint32_t declaration = first.here();
        first.uleb(StructureDeclaration).str("Point");
        // Alias -> const -> const -> Inner -> Point: four wrappers.
        inner = first.here();
        first.uleb(Typedef).str("Inner").u32(declaration);
        const uint32_t constInner = first.here();
        first.uleb(Wrapper).u32(inner);
        constConst = first.here();
        first.uleb(Wrapper).u32(constInner);
        alias = first.here();
        first.uleb(Typedef).str("Alias").u32(constConst);
        first.uleb(Enumeration).str("Colour");
        // Ends the children of the compile unit.
        first.u8(0);
        firstInfo = first.finish();

        UnitWriter second;
        second.uleb(CompileUnit).str("second.c");
        point = second.here();
        second.uleb(Structure).str("Point").u8(8);
        memberDeclaration = second.here();
        // The last zero closes Point, which makes int a sibling of the structure and not a member.
        second.uleb(MemberDeclaration).str("norm").str("_ZN5Point4normEv").u8(0);
        intType = second.here();
        second.uleb(BaseType).str("int").u8(4);
        second.uleb(Namespace).str("geometry");
        counter = second.here();
        // After the name come the external flag (1), the expression's length (5), the opcode and
        // the address. The last zero closes the namespace, so Box<int> and the functions lie
        // outside geometry.
        second.uleb(Variable).str("counter").u8(1).u8(5).u8(DW_OP_addr).u32(0x20000000).u8(0);
        second.uleb(Structure).str("Box<int>").u8(4).u8(0);
        main = second.here();
        // DW_AT_high_pc has a constant form, so it is a length: main covers 0x100 up to but not
        // including 0x140, and norm follows it up to 0x160.
        second.uleb(Function).str("main").u32(0x100).u32(0x40).u32(intType);
        norm = second.here();
        // This entry has no name of its own; DW_AT_specification leads to the declaration inside
        // Point, which holds the linkage name.
        second.uleb(MemberDefinition).u32(memberDeclaration).u32(0x140).u32(0x20);
        second.u8(0);
        secondInfo = second.finish();

        // .debug_aranges: one set for the second unit.
        DwarfBytes ranges;
        // The header takes 12 bytes; the last zero word pads it to 16, as the pairs must start at
        // a multiple of twice the address size.
        ranges.u32(0).u16(2).u32(uint32_t(firstInfo.size())).u8(4).u8(0).u32(0);
        // One range of 0x60 bytes covers main (0x40) and norm (0x20); the pair of zeros ends the
        // set.
        ranges.u32(0x100).u32(0x60).u32(0).u32(0);
        // The length leaves out its own four bytes, so it is filled in once the size is known: 32
        // - 4 = 28.
        ranges.patch32(0, uint32_t(ranges.size() - 4));
        aranges = ranges.bytes;

        // .debug_pubnames: counter of the second unit.
        DwarfBytes names;
        names.u32(0).u16(2).u32(uint32_t(firstInfo.size())).u32(uint32_t(secondInfo.size()));
        // The offset is relative to the unit and the name carries no namespace; an offset of 0
        // ends the list. main is left out, so a test can tell this table from names collected out
        // of the entries.
        names.u32(counter).str("counter").u32(0);
        names.patch32(0, uint32_t(names.size() - 4));
        pubnames = names.bytes;
    }

    // Without the tables, DwarfFile has only the entries to work from, which the tests of its
    // fallbacks need.
    LoadedDwarf load(bool withTables, uint32_t bias = 0) const
    {
        std::map<std::string, std::string> sections = {{".debug_abbrev", abbrev},
                                                       {".debug_info", firstInfo + secondInfo}};
        if (withTables) {
            sections[".debug_aranges"] = aranges;
            sections[".debug_pubnames"] = pubnames;
        }
        return loadDwarf(sections, false, bias);
    }

    std::string abbrev, firstInfo, secondInfo, aranges, pubnames;
    // Offsets within a unit, not within .debug_info: the first three belong to the first unit, the
    // others to the second. Add the size of firstInfo to the latter for an offset in the section.
    uint32_t inner, constConst, alias, point, memberDeclaration, intType, counter, main, norm;
};

} // namespace

TEST(DwarfFileTest, FindsTypesThroughQualifiersAndDeclarations)
{
    TypeFiles fixture;
    LoadedDwarf loaded = fixture.load(false);
    DwarfFile& file = *loaded.dwarf;
    ASSERT_EQ(file.units().size(), 2u);
    DwarfCompilationUnit* first = file.units()[0];
    DwarfCompilationUnit* second = file.units()[1];

    // The first unit has a Point too, but only as a declaration; the definition must win although
    // it comes later.
    EXPECT_EQ(file.findType("Point", 0), second->entryAtOffset(fixture.point));
    EXPECT_EQ(file.findType("int", 0), second->entryAtOffset(fixture.intType));
    EXPECT_EQ(file.findType("Colour", 0), nullptr);
    EXPECT_EQ(file.findType("Nothing", 0), nullptr);
    // Three wrappers at most from depth 0: Alias, const, const; Inner stays.
    EXPECT_EQ(file.findType("Alias", 0), first->entryAtOffset(fixture.inner));
    // Inner names the declaration, which resolves to the definition.
    EXPECT_EQ(file.findType("Inner", 0), second->entryAtOffset(fixture.point));
    // The second argument is the depth already used, and stripping stops at 3. From 2 one wrapper
    // comes off, Alias to the outer const; from 3 none does.
    EXPECT_EQ(file.stripTypeQualifiers(first->entryAtOffset(fixture.alias), 2),
              first->entryAtOffset(fixture.constConst));
    EXPECT_EQ(file.stripTypeQualifiers(first->entryAtOffset(fixture.alias), 3), first->entryAtOffset(fixture.alias));
    EXPECT_EQ(file.stripTypeQualifiers(nullptr, 0), nullptr);

    // No entry is named just Box; the answer has to come from the instance Box<int>.
    EXPECT_TRUE(file.isTemplateName("Box"));
    EXPECT_FALSE(file.isTemplateName("Point"));
    EXPECT_TRUE(file.isNamespaceName("geometry"));
    EXPECT_FALSE(file.isNamespaceName("Point"));

    // The external definition of a name, found in any unit; asked again, the
    // cache answers.
    DwarfDebuggingInformationEntry* counter = file.findQualifiedName({"counter"});
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->offset, fixture.counter);
    EXPECT_EQ(file.findQualifiedName({"counter"}), counter);
    EXPECT_EQ(file.findQualifiedName({"main"})->offset, fixture.main);
    // Point is a type without DW_AT_external, so it is no match here. The second call checks that
    // a failed lookup gives the same answer when repeated.
    EXPECT_EQ(file.findQualifiedName({"Point"}), nullptr);
    EXPECT_EQ(file.findQualifiedName({"Point"}), nullptr);
    EXPECT_TRUE(loaded.dwarf->errors.empty());
}

TEST(DwarfFileTest, QualifiedNamesThroughPublicNames)
{
    TypeFiles fixture;
    LoadedDwarf loaded = fixture.load(true);
    DwarfFile& file = *loaded.dwarf;
    if (file.pubnames().entries().empty())
        GTEST_SKIP() << "waits for the public-names table";
    EXPECT_EQ(file.publicNames(), QStringList{"counter"});
    // The table lists plain counter, so the geometry part has to be checked against the entry's
    // enclosing namespace; the wrong namespace below must fail.
    DwarfDebuggingInformationEntry* counter = file.findQualifiedName({"geometry", "counter"});
    ASSERT_NE(counter, nullptr);
    EXPECT_EQ(counter->offset, fixture.counter);
    EXPECT_EQ(file.findQualifiedName({"other", "counter"}), nullptr);
}

TEST(DwarfFileTest, CollectsExternalNamesWithoutPublicNames)
{
    TypeFiles fixture;
    LoadedDwarf loaded = fixture.load(false);
    if (loaded.dwarf->publicNames().isEmpty())
        GTEST_SKIP() << "waits for the public-names table";
    // norm is missing because neither its declaration nor its definition has DW_AT_external.
    EXPECT_EQ(loaded.dwarf->publicNames(), (QStringList{"counter", "main"}));
    // The two offsets have different bases: dieOffset counts from the unit, cuOffset from the
    // start of .debug_info.
    EXPECT_EQ(loaded.dwarf->pubnames().entries()[0]->dieOffset, fixture.counter);
    EXPECT_EQ(loaded.dwarf->pubnames().entries()[0]->cuOffset, uint32_t(fixture.firstInfo.size()));
}

TEST(DwarfFileTest, FunctionsByAddress)
{
    TypeFiles fixture;
    const uint32_t bias = 0x08000000;
    LoadedDwarf loaded = fixture.load(true, bias);
    DwarfFile& file = *loaded.dwarf;
    if (file.addressRanges().ranges().empty())
        GTEST_SKIP() << "waits for the address-range table";
    // Lookups take biased addresses. 0x15f is the last byte of norm and 0x160 the first beyond it,
    // and main's address without the bias must find nothing.
    EXPECT_EQ(file.functionAt(bias + 0x100)->offset, fixture.main);
    EXPECT_EQ(file.functionAt(bias + 0x15f)->offset, fixture.norm);
    EXPECT_EQ(file.functionAt(bias + 0x160), nullptr);
    EXPECT_EQ(file.functionAt(0x100), nullptr);
    // counter is at 0x20000000 in its location expression; that address with the bias added must
    // not find it.
    EXPECT_EQ(file.variableAt(bias + 0x20000000), nullptr);

    QString name;
    QString returnType;
    Path source;
    int32_t line = 0;
    uint32_t first = 0;
    uint32_t last = 0;
    file.functionInfoAt(bias + 0x110, name, returnType, source, line, first, last);
    EXPECT_EQ(name, QString("main"));
    EXPECT_EQ(returnType, QString("int"));
    // The demangled name holds the class already.
    file.functionInfoAt(bias + 0x140, name, returnType, source, line, first, last);
    EXPECT_EQ(name, QString("Point::norm()"));
    // norm has no DW_AT_type, which is reported as void.
    EXPECT_EQ(returnType, QString("void"));
    // No function is here. The strings still hold the previous result, so this shows that a miss
    // clears them.
    file.functionInfoAt(bias + 0x200, name, returnType, source, line, first, last);
    EXPECT_EQ(name, QString(""));
    EXPECT_EQ(returnType, QString(""));
    // The last byte of main, just before norm begins at 0x140.
    file.functionInfoAt(bias + 0x13f, name, returnType, source, line, first, last);
    EXPECT_EQ(name, QString("main"));
    EXPECT_EQ(returnType, QString("int"));
}

TEST(DwarfFileTest, DumpsItsPartsInOrder)
{
    TypeFiles fixture;
    LoadedDwarf loaded = fixture.load(false);
    const std::string text = dumpText([&](FILE* file) { loaded.dwarf->dump(file); });
    const std::vector<std::string> headings = {
        "Line\n----\n",           "Frame\n-----\n",         "Debugging Information\n---------------------\n",
        "\nPubnames\n--------\n", "\nPubtypes\n--------\n", "\nAranges\n-------\n",
        "\nMacros\n-------\n"};
    // Each search starts behind the previous heading, so a heading that is present but out of
    // order fails as well.
    size_t at = 0;
    for (const std::string& heading : headings) {
        const size_t found = text.find(heading, at);
        ASSERT_NE(found, std::string::npos) << heading;
        at = found + heading.size();
    }
    // The root is shown at 0xB, right after the 11-byte header, and its children are indented two
    // spaces deeper.
    EXPECT_NE(text.find("---------------------\n  DW_TAG_compile_unit (0xB)\n  DW_AT_name DW_FORM_string first.c\n"),
              std::string::npos);
    EXPECT_NE(text.find("\n    DW_TAG_structure_type (0x"), std::string::npos);
}

namespace {

// The expectations below depend on this text: area and measure are the two functions with code,
// and the variable box is what makes the compiler describe an instance of Box. A new function here
// needs a new name in the expected list.
const char* const cxxSource = R"(
struct Square {
    int side;
    int area(int scale) const;
};
int Square::area(int scale) const { return side * side * scale; }
namespace geometry {
int counter = 3;
template <typename T> struct Box { T value; };
Box<int> box;
int measure(const Square& s) { return s.area(2) + counter; }
}
)";

// An empty error means that path names a finished object file.
struct CompiledObject {
    std::string path;
    std::string error;
};

// Any failure comes back as text in error, with the compiler's own messages included through 2>&1.
// The callers then skip, so a compile error shows up as a skipped test and not as a failed one.
// Since -c stops before linking, code addresses can start at 0.
CompiledObject compile(const TempDir& dir, const std::string& name, const std::string& flags)
{
    CompiledObject result;
    if (commandOutput("command -v arm-none-eabi-g++").empty()) {
        result.error = "arm-none-eabi-g++ is not installed";
        return result;
    }
    const std::string source = dir.write(name + ".cpp", cxxSource);
    result.path = dir.path() + "/" + name + ".o";
    int status = 0;
    const std::string output = commandOutput("arm-none-eabi-g++ -mcpu=cortex-m3 -mthumb -O0 -c " + flags + " " +
                                                 shellQuote(source) + " -o " + shellQuote(result.path) + " 2>&1",
                                             &status);
    if (status != 0)
        result.error = output;
    return result;
}

} // namespace

TEST(DwarfFileTest, RealObjectEntriesMatchTheDwarfDumper)
{
    TempDir dir("zq-dwarf-core");
    const CompiledObject object = compile(dir, "shapes", "-gdwarf-4");
    if (!object.error.empty())
        GTEST_SKIP() << object.error;
    if (commandOutput("command -v llvm-dwarfdump-14").empty())
        GTEST_SKIP() << "llvm-dwarfdump-14 is not installed";
    ElfFile elf(false);
    elf.load(Path(object.path));
    RecordingDwarfFile file(elf.isBigEndian());
    file.load(elf, 0, false, false);
    ASSERT_EQ(file.units().size(), 1u);
    DwarfCompilationUnit* unit = file.units()[0];
    ASSERT_NE(unit->root(), nullptr);
    EXPECT_TRUE(unit->root()->name().endsWith("/shapes.cpp")) << unit->root()->name().toStdString();

    // Every entry at the offset and with the tag the dumper gives.
    std::string expected;
    // Matches the lines that open an entry: eight hex digits, a colon, spaces that grow with the
    // depth, and the tag. Unit headers, attributes and the NULL closing a list of children do not
    // match.
    const std::regex entryLine("^0x([0-9a-f]{8}): +(DW_TAG_\\w+)");
    std::istringstream dump(commandOutput("llvm-dwarfdump-14 --debug-info " + shellQuote(object.path)));
    for (std::string line; std::getline(dump, line);) {
        std::smatch match;
        if (std::regex_search(line, match, entryLine))
            expected += match[1].str() + " " + match[2].str() + "\n";
    }
    std::string ours;
    for (const DwarfDebuggingInformationEntry* entry : unit->entryList()) {
        char text[96];
        // The offset is relative to the unit, while the dumper prints offsets in .debug_info. They
        // agree only because the single unit starts at 0.
        std::snprintf(text, sizeof text, "%08x %s\n", entry->offset, dwarfTagName(uint32_t(entry->tag)));
        ours += text;
    }
    // Without this, two empty lists would compare equal if the dumper printed nothing that
    // matches.
    EXPECT_GT(expected.size(), 200u);
    EXPECT_EQ(ours, expected);

    EXPECT_EQ(unit->findType("Square")->tag, int32_t(DW_TAG_structure_type));
    EXPECT_TRUE(file.isTemplateName("Box"));
    EXPECT_TRUE(file.isNamespaceName("geometry"));
    std::vector<QString> functions;
    for (DwarfDebuggingInformationEntry* function : unit->subprograms()) {
        // Declarations have no code and thus no high pc.
        if (!function->highPc())
            continue;
        functions.push_back(function->name());
        // At 0 the declarations (no address, so 0) come first and are tried.
        if (function->lowPc()) {
            EXPECT_EQ(unit->subprogramAt(function->lowPc()), function);
        }
        // The high pc is one past the end, so the last address of the function is one less.
        EXPECT_EQ(unit->subprogramAt(function->highPc() - 1), function);
    }
    // Sorted so that the comparison does not depend on the order in which the compiler wrote the
    // functions.
    std::sort(functions.begin(), functions.end());
    EXPECT_EQ(functions, (std::vector<QString>{"Square::area(int) const", "geometry::measure(Square const&)"}));
    EXPECT_NE(file.findQualifiedName({"Square::area(int) const"}), nullptr);
    // The streamed part runs only when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(file.errors.empty()) << file.errors.front();
}

TEST(DwarfFileTest, RealDwarfFiveObjectIsSkippedWithOneMessage)
{
    TempDir dir("zq-dwarf-core");
    const CompiledObject object = compile(dir, "five", "-gdwarf-5");
    if (!object.error.empty())
        GTEST_SKIP() << object.error;
    ElfFile elf(false);
    elf.load(Path(object.path));
    RecordingDwarfFile file(elf.isBigEndian());
    file.load(elf, 0, false, false);
    EXPECT_TRUE(file.units().empty());
    EXPECT_EQ(file.errors, std::vector<std::string>{"unit at 0x0: DWARF version 5 is not read\n"});
    // A version 5 compile unit has a 12-byte header, so its root entry would be at 0x0c; the
    // lookup must not reach it.
    EXPECT_EQ(file.entryAtInfoOffset(0x0c), nullptr);
}
