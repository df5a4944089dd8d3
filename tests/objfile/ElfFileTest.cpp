/*
 * Checks the ELF reader from two sides: against readelf on real files, and against images built in
 * memory whose right answers are known. The readelf tests need the fixtures and compare headers,
 * sections and symbols through expectSameAsReadelf. The others start from sampleBuilder, change a
 * field of the builder or patch bytes of the built image, and load the result with parseInto.
 * Failures are compared by message, and an object whose parse threw must look empty. The patches
 * use fixed offsets into the 52-byte file header and the 40-byte section records, so they depend
 * on the section order of the sample.
 */
#include "ElfBuilder.h"
#include "ElfExercise.h"
#include "ElfFixtures.h"
#include "ReadelfOracle.h"

#include "base/HException.h"
#include "objfile/ElfArchive.h"
#include "objfile/ElfFile.h"

#include <gtest/gtest.h>

#include <map>

using namespace elffixtures;

namespace {

// Base 0 lets the prefix choose the radix, so both "0x8000" and "52" are read. Parsing stops at
// the first character that does not fit, so "52 (bytes into file)" gives 52; text without a
// leading number throws.
uint32_t number(const std::string& text)
{
    return uint32_t(std::stoul(text, nullptr, 0));
}

// Compares what the reader holds with what readelf printed for the same file;
// the number of symbols found by name.
size_t expectSameAsReadelf(const ElfFile& file, const readelf::File& expected, const std::string& what)
{
    SCOPED_TRACE(what);
    const ElfHeader& header = *file.header();
    const auto& h = expected.header;
    EXPECT_FALSE(h.empty());
    // The ASSERT macros work only in functions returning void, so a failed EXPECT is followed by a
    // return here and below, before the missing data is used. The 0 also counts against the
    // caller's minimum number of symbols.
    if (h.empty())
        return 0;
    EXPECT_EQ(header.e_entry, number(h.at("Entry point address")));
    EXPECT_EQ(header.e_phoff, number(h.at("Start of program headers")));
    EXPECT_EQ(header.e_shoff, number(h.at("Start of section headers")));
    // readelf prints the flags as a number followed by their meaning after a comma; the text is
    // cut there. Without a comma, find gives npos and the whole text is kept.
    EXPECT_EQ(header.e_flags, number(h.at("Flags").substr(0, h.at("Flags").find(','))));
    EXPECT_EQ(header.e_version, number(h.at("Version")));
    EXPECT_EQ(header.e_ehsize, number(h.at("Size of this header")));
    EXPECT_EQ(header.e_phentsize, number(h.at("Size of program headers")));
    EXPECT_EQ(header.e_phnum, number(h.at("Number of program headers")));
    EXPECT_EQ(header.e_shentsize, number(h.at("Size of section headers")));
    EXPECT_EQ(header.e_shnum, number(h.at("Number of section headers")));
    EXPECT_EQ(header.e_shstrndx, number(h.at("Section header string table index")));
    // Just two types are told apart: text starting with EXEC means 2, and anything else is
    // expected to be a relocatable file, 1.
    EXPECT_EQ(header.e_type, h.at("Type").rfind("EXEC", 0) == 0 ? 2u : 1u);
    EXPECT_EQ(file.isArm(), h.at("Machine") == "ARM");
    EXPECT_EQ(file.isBigEndian(), h.at("Data").find("big endian") != std::string::npos);

    EXPECT_EQ(file.programs().size(), expected.programs.size());
    if (file.programs().size() != expected.programs.size())
        return 0;
    for (size_t i = 0; i < expected.programs.size(); ++i) {
        const ElfProgramHeader& p = *file.programs()[i].header;
        const readelf::Program& e = expected.programs[i];
        EXPECT_EQ(p.p_type, e.type) << "program " << i;
        EXPECT_EQ(p.p_offset, e.offset) << "program " << i;
        EXPECT_EQ(p.p_vaddr, e.vaddr) << "program " << i;
        EXPECT_EQ(p.p_paddr, e.paddr) << "program " << i;
        EXPECT_EQ(p.p_filesz, e.filesz) << "program " << i;
        EXPECT_EQ(p.p_memsz, e.memsz) << "program " << i;
        EXPECT_EQ(p.p_flags, e.flags) << "program " << i;
        EXPECT_EQ(p.p_align, e.align) << "program " << i;
    }

    EXPECT_EQ(file.sectionCount(), expected.sections.size());
    if (file.sectionCount() != expected.sections.size())
        return 0;
    for (const readelf::Section& e : expected.sections) {
        const ElfSection* section = file.section(e.index);
        EXPECT_NE(section, nullptr);
        if (!section)
            return 0;
        const ElfSectionHeader& s = *section->header;
        EXPECT_EQ(section->name().toStdString(), e.name);
        EXPECT_EQ(s.sh_type, e.type) << e.name;
        EXPECT_EQ(s.sh_addr, e.addr) << e.name;
        EXPECT_EQ(s.sh_offset, e.offset) << e.name;
        EXPECT_EQ(s.sh_size, e.size) << e.name;
        EXPECT_EQ(s.sh_entsize, e.entsize) << e.name;
        EXPECT_EQ(s.sh_link, e.link) << e.name;
        EXPECT_EQ(s.sh_info, e.info) << e.name;
        EXPECT_EQ(s.sh_addralign, e.align) << e.name;
        // Only the write, allocate and execute bits are compared with readelf's letters; a
        // difference in other flag bits goes unnoticed.
        EXPECT_EQ((s.sh_flags & 1) != 0, e.flags.find('W') != std::string::npos) << e.name;
        EXPECT_EQ((s.sh_flags & 2) != 0, e.flags.find('A') != std::string::npos) << e.name;
        EXPECT_EQ((s.sh_flags & 4) != 0, e.flags.find('X') != std::string::npos) << e.name;
    }

    // A name can occur more than once, for example for local symbols of different sources, and a
    // lookup by name cannot tell which one it returns. Counting first lets the loop below compare
    // only names that occur once.
    std::map<std::string, int> uses;
    for (const readelf::Symbol& symbol : expected.symbols)
        ++uses[symbol.name];
    size_t checked = 0;
    for (const readelf::Symbol& symbol : expected.symbols) {
        const std::string& name = symbol.name;
        // Unnamed symbols and those starting with $, . or ! are kept in otherSymbols, where
        // findSymbol does not look, so looking them up would report false failures.
        if (name.empty() || name[0] == '$' || name[0] == '.' || name[0] == '!' || uses[name] != 1)
            continue;
        const ElfSymbol* found = file.findSymbol(QString::fromStdString(name));
        EXPECT_NE(found, nullptr) << name;
        if (!found)
            continue;
        // An odd function address on ARM marks Thumb code. readelf prints it as stored, say
        // 0x8001, while value() gives the address of the code, 0x8000.
        const bool thumbFunction = file.isArm() && symbol.type == "FUNC" && (symbol.value & 1);
        EXPECT_EQ(found->value(), thumbFunction ? symbol.value - 1 : symbol.value) << name;
        ++checked;
    }
    // Each symbol must land in exactly one of the two lists. The total includes the null symbol at
    // the start of the table, which readelf lists too.
    EXPECT_EQ(file.symbolsByName().size() + file.otherSymbols().size(), expected.symbols.size());
    return checked;
}

} // namespace

TEST(ElfFile, ImagesMatchReadelf)
{
    REQUIRE_ELF_FIXTURES();
    for (const std::string& path : {fixtures().image, fixtures().bigEndian, fixtures().cxxObject}) {
        ElfFile file(false);
        file.load(Path(path));
        const std::vector<readelf::File> expected = readelf::run(path);
        ASSERT_EQ(expected.size(), 1u);
        // The lower bound keeps the test from passing when hardly any symbol was compared.
        EXPECT_GT(expectSameAsReadelf(file, expected[0], path), 3u);
    }
}

TEST(ElfFile, BigEndianTwinReadsInHostOrder)
{
    REQUIRE_ELF_FIXTURES();
    ElfFile little(false), big(false);
    little.load(Path(fixtures().image));
    big.load(Path(fixtures().bigEndian));
    EXPECT_FALSE(little.isBigEndian());
    EXPECT_TRUE(big.isBigEndian());
    // 40 is the ARM machine number. Left in file order, the two bytes would read as 0x2800, or
    // 10240, on a little-endian host.
    EXPECT_EQ(big.header()->e_machine, 40);
    EXPECT_EQ(big.programs().size(), little.programs().size());
    for (const char* name : {".isr_vector", ".text", ".data", ".bss"}) {
        const ElfSection* l = little.sectionByName(name);
        const ElfSection* b = big.sectionByName(name);
        ASSERT_TRUE(l && b) << name;
        EXPECT_EQ(b->header->sh_addr, l->header->sh_addr) << name;
        EXPECT_EQ(b->header->sh_type, l->header->sh_type) << name;
    }
    // The same linker script places the same data at the same addresses.
    for (const char* name : {"counter", "table", "buffer", "vectors"}) {
        const ElfSymbol* l = little.findSymbol(name);
        const ElfSymbol* b = big.findSymbol(name);
        ASSERT_TRUE(l && b) << name;
        EXPECT_EQ(b->entry->st_size, l->entry->st_size) << name;
    }
    // The two builds differ in instruction set: add is Arm code in the big-endian image, so its
    // address is a multiple of 4, and Thumb code in the little-endian one.
    const auto* add = dynamic_cast<const ARMElfSymbol*>(big.findSymbol("add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->instructionSet, ARMElfSymbol::ArmCode);
    EXPECT_EQ(add->value() & 3, 0u);
    const auto* thumb = dynamic_cast<const ARMElfSymbol*>(little.findSymbol("add"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->instructionSet, ARMElfSymbol::ThumbCode);
    // The entry keeps the stored number with its Thumb bit; only value() takes the bit off.
    EXPECT_EQ(thumb->value(), thumb->entry->st_value - 1);
    const auto* data = dynamic_cast<const ARMElfSymbol*>(little.findSymbol("counter"));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->instructionSet, ARMElfSymbol::NotCode);
}

TEST(ElfFile, EveryMemberOfNewlibMatchesReadelf)
{
    REQUIRE_ELF_FIXTURES();
    const std::string path = newlibArchive("libc.a");
    if (!fileExists(path))
        GTEST_SKIP() << path << " is not installed";
    const std::vector<readelf::File> expected = readelf::run(path);
    // The map points into expected, so that vector must stay unchanged while the map is in use.
    std::map<std::string, const readelf::File*> byMember;
    for (const readelf::File& file : expected)
        byMember[file.member] = &file;
    const std::vector<uint8_t> bytes = fileBytes(path);
    ElfArchive archive(false);
    archive.parse(copyOf(bytes), int32_t(bytes.size()));
    ASSERT_EQ(archive.members().size(), expected.size());
    size_t symbols = 0;
    for (const auto& member : archive.members()) {
        const std::string name = archive.memberNames().at(member.first).toStdString();
        // The name has to be checked before byMember[name] below: operator[] would insert a null
        // pointer for an unknown member, which would then be dereferenced.
        ASSERT_EQ(byMember.count(name), 1u) << name;
        symbols += expectSameAsReadelf(*member.second, *byMember[name], name);
    }
    EXPECT_GT(symbols, 1000u);
}

TEST(ElfFile, LoadFailuresLeaveTheObjectEmpty)
{
    TempDir dir;
    // The text has 59 characters, more than the 52 bytes of a header, so the file is refused for
    // its contents and not for being too short.
    const std::string text = dir.write("notes.txt", "just some text, long enough to be mistaken for a header....");
    const std::string missing = dir.path("missing.elf");
    struct Case {
        std::string path;
        std::string message;
    };
    for (const Case& c : {Case{text, "invalid ELF file: " + text}, Case{missing, "cannot open " + missing}}) {
        ElfFile file(false);
        EXPECT_EQ(messageOf([&] { file.load(Path(c.path)); }), c.message);
        EXPECT_EQ(file.header(), nullptr);
        EXPECT_EQ(file.sectionCount(), 0u);
        EXPECT_TRUE(file.symbolsByName().empty());
    }
    // For the same two files isElfFile answers false, also when the file cannot be opened, where
    // load throws.
    EXPECT_FALSE(isElfFile(Path(text)));
    EXPECT_FALSE(isElfFile(Path(missing)));
}

namespace {

// The caller owns the object, so it can still look at its state after the parse has thrown.
void parseInto(ElfFile& file, const std::vector<uint8_t>& bytes)
{
    file.parse(copyOf(bytes), uint32_t(bytes.size()));
}

// The base image for the tests below. The parser sees 11 symbols, since the null symbol precedes
// the ten listed here, so b.symbols[0] is record 1 of the table. The names and values cover Thumb,
// Arm and data symbols, the special prefixes, an empty name, an undefined symbol and an absolute
// one. Adding or reordering sections or symbols changes the record offsets, counts and name lists
// that later tests spell out.
ElfBuilder sampleBuilder()
{
    ElfBuilder b;
    ElfBuilder::Section text(".text", 1, 6, 0x8000);
    text.data = std::string(32, '\x11');
    text.align = 4;
    ElfBuilder::Section data(".data", 1, 3, 0x20000000);
    data.data = "abcdefgh";
    ElfBuilder::Section bss(".bss", 8, 3, 0x20000008);
    bss.nobitsSize = 64;
    b.sections = {text, data, bss};
    // Sections: 1 .text, 2 .data, 3 .bss, 4 .symtab, 5 .strtab, 6 .shstrtab.
    b.symbols = {
        {"thumbFunction", 0x8001, 8, 0x12, 1},
        {"armFunction", 0x8010, 4, 0x02, 1},
        {"oddObject", 0x20000001, 2, 0x11, 2},
        {"tfunc", 0x8009, 2, 0x0D, 1},
        {"$t", 0x8000, 0, 0, 1},
        {".hidden", 0x8000, 0, 0, 1},
        {"!bang", 0x8000, 0, 0, 1},
        {"", 0x8004, 0, 0x02, 1},
        {"undefined", 0, 0, 0x10, 0},
        {"absolute", 0x1234, 0, 0x10, 0xFFF1},
    };
    ElfBuilder::Program load;
    load.vaddr = load.paddr = 0x8000;
    b.programs = {load};
    return b;
}

} // namespace

TEST(ElfFile, EveryByteOrderByteReadsTheSameNumbers)
{
    ElfFile reference(false);
    parseInto(reference, sampleBuilder().build());
    // Only 1 means little-endian to the reader; 2 and the undefined values 0 and 3 are read as
    // big-endian, and the builder has to write them that way too.
    for (uint8_t eiData : {1, 2, 0, 3}) {
        SCOPED_TRACE(int(eiData));
        ElfBuilder b = sampleBuilder();
        b.eiData = eiData;
        ElfFile file(false);
        parseInto(file, b.build());
        EXPECT_EQ(file.isBigEndian(), eiData != 1);
        EXPECT_EQ(file.header()->e_flags, 0x5000200u);
        EXPECT_EQ(file.header()->e_shnum, 7);
        ASSERT_EQ(file.sectionCount(), reference.sectionCount());
        // After parsing, the records are in host order whatever the file used, so their raw bytes
        // can be compared: 40 for a section record and, below, 16 for a symbol.
        for (uint32_t i = 0; i < file.sectionCount(); ++i)
            EXPECT_EQ(std::memcmp(file.section(i)->header, reference.section(i)->header, 40), 0) << i;
        ASSERT_EQ(file.symbolsByName().size(), reference.symbolsByName().size());
        for (size_t i = 0; i < file.symbolsByName().size(); ++i) {
            EXPECT_EQ(file.symbolsByName()[i]->name, reference.symbolsByName()[i]->name);
            EXPECT_EQ(file.symbolsByName()[i]->value(), reference.symbolsByName()[i]->value());
            EXPECT_EQ(std::memcmp(file.symbolsByName()[i]->entry, reference.symbolsByName()[i]->entry, 16), 0);
        }
        EXPECT_EQ(file.programs()[0].header->p_vaddr, 0x8000u);
    }
}

TEST(ElfFile, SymbolsAreSortedIntoTheirCollections)
{
    ElfFile file(false);
    parseInto(file, sampleBuilder().build());
    QStringList byName, byAddress, others;
    for (const ElfSymbol* symbol : file.symbolsByName())
        byName << symbol->name;
    for (const ElfSymbol* symbol : file.symbolsByAddress())
        byAddress << symbol->name;
    for (const ElfSymbol* symbol : file.otherSymbols())
        others << symbol->name;
    EXPECT_EQ(byName.join(','), "absolute,armFunction,oddObject,tfunc,thumbFunction,undefined");
    // The absolute symbol has no section; the undefined one has the null section.
    EXPECT_EQ(byAddress.join(','), "undefined,thumbFunction,tfunc,armFunction,oddObject");
    // The list is in table order: the empty name in front is the null symbol, the one at the end
    // the unnamed symbol at 0x8004. With the six named symbols these five make up the 11 records.
    EXPECT_EQ(others.join(','), ",$t,.hidden,!bang,");
    EXPECT_EQ(file.findSymbol("$t"), nullptr);
    EXPECT_EQ(file.findSymbol("missing"), nullptr);

    struct Row {
        const char* name;
        int instructionSet;
        uint32_t value;
    };
    // The low bit is dropped only for thumbFunction, whose type is 2, a function. The type 13 of
    // tfunc already says Thumb, so its value stays 0x8009, and oddObject is data, so its odd
    // address is simply its address.
    const Row rows[] = {{"thumbFunction", ARMElfSymbol::ThumbCode, 0x8000},
                        {"armFunction", ARMElfSymbol::ArmCode, 0x8010},
                        {"oddObject", ARMElfSymbol::NotCode, 0x20000001},
                        {"tfunc", ARMElfSymbol::ThumbCode, 0x8009}};
    for (const Row& row : rows) {
        const auto* symbol = dynamic_cast<const ARMElfSymbol*>(file.findSymbol(row.name));
        ASSERT_NE(symbol, nullptr) << row.name;
        EXPECT_EQ(symbol->instructionSet, row.instructionSet) << row.name;
        EXPECT_EQ(symbol->value(), row.value) << row.name;
    }

    ElfBuilder other = sampleBuilder();
    other.machine = 3;
    ElfFile plain(false);
    parseInto(plain, other.build());
    // Without the ARM machine number the low bit has no special meaning: symbols are not
    // ARMElfSymbol objects and 0x8001 stays as stored.
    EXPECT_FALSE(plain.isArm());
    EXPECT_EQ(dynamic_cast<const ARMElfSymbol*>(plain.findSymbol("thumbFunction")), nullptr);
    EXPECT_EQ(plain.findSymbol("thumbFunction")->value(), 0x8001u);
}

TEST(ElfFile, ExtendedSectionNumbering)
{
    // An e_shnum of 0 moves the section count to sh_size of section 0 and the name table index to
    // its sh_link. Section 0 must therefore be converted before the count is known: a big-endian 7
    // read unconverted on a little-endian host would be 0x07000000.
    for (uint8_t eiData : {1, 2}) {
        ElfBuilder b = sampleBuilder();
        b.eiData = eiData;
        b.extendedNumbering = true;
        ElfFile file(false);
        parseInto(file, b.build());
        EXPECT_EQ(file.header()->e_shnum, 0);
        ASSERT_EQ(file.sectionCount(), 7u);
        EXPECT_EQ(file.section(0)->header->sh_size, 7u);
        EXPECT_EQ(file.section(0)->header->sh_link, 6u);
        EXPECT_EQ(file.sectionNameTable()->name(), ".shstrtab");
        EXPECT_NE(file.findSymbol("armFunction"), nullptr);
    }
}

TEST(ElfFile, RepeatedNamesAndCommentSection)
{
    ElfBuilder b = sampleBuilder();
    ElfBuilder::Section again(".data", 1, 3, 0x20001000);
    again.data = "12345678";
    ElfBuilder::Section comment(".comment", 1, 0x30);
    comment.data = std::string("ARM Linker, ADS1.2 [Build 805]") + '\0';
    b.sections.push_back(again);
    b.sections.push_back(comment);
    b.symbols.push_back({"_Z1fRKSs", 0x8020, 4, 0x12, 1});
    ElfFile file(true);
    parseInto(file, b.build());
    // Of two sections with the same name, the lookup by name returns the later one; the first
    // .data is at 0x20000000.
    EXPECT_EQ(file.sectionByName(".data")->header->sh_addr, 0x20001000u);
    EXPECT_TRUE(file.linkedByAds());
    // With true given to the constructor, symbols are found under their demangled names.
    EXPECT_NE(file.findSymbol("f(std::string const&)"), nullptr);

    ElfFile without(true);
    parseInto(without, sampleBuilder().build());
    EXPECT_FALSE(without.linkedByAds());
}

TEST(ElfFile, SymbolTableShapes)
{
    struct Case {
        const char* what;
        uint32_t entsize;
        size_t symbols; // named and unnamed, null symbol included
    };
    // The sample table holds 11 records of 16 bytes (176 bytes).
    const Case cases[] = {
        {"entry size 16", 16, 11},
        {"entry size 0", 0, 0},
        {"entry size above the size", 177, 0},
        {"size not a multiple", 32, 5},
        {"entry size the whole table", 176, 1},
    };
    // The number of symbols is the table size divided by the entry size, rounded down, while
    // records are read 16 bytes apart: 176 / 32 gives 5, 176 / 177 gives 0. An entry size of 0
    // means no symbols and must not reach the division.
    for (const Case& c : cases) {
        ElfBuilder b = sampleBuilder();
        b.symtabEntsize = c.entsize;
        ElfFile file(false);
        parseInto(file, b.build());
        EXPECT_EQ(file.symbolsByName().size() + file.otherSymbols().size(), c.symbols) << c.what;
    }
    ElfBuilder small = sampleBuilder();
    small.symtabEntsize = 8; // 22 records claimed, 16 bytes apart: past the table
    ElfFile file(false);
    // The 22 records would need 352 bytes where the table has 176. The message ends after the
    // colon because an image parsed from memory has no path.
    EXPECT_EQ(messageOf([&] { parseInto(file, small.build()); }), "truncated ELF file: ");
    EXPECT_EQ(file.header(), nullptr);
}

TEST(ElfFile, SectionIndexesBeyondTheHeader)
{
    ElfBuilder b = sampleBuilder();
    // Section 7: the extension table; symbol 1 (thumbFunction) takes its index from it.
    ElfBuilder::Section indexes(".symtab_shndx", 18);
    std::string words(4 * 12, '\0');
    // Byte 4 is the low byte of word 1 in a little-endian table, so symbol 1 is assigned to
    // section 2, .data.
    words[4] = 2;
    indexes.data = words;
    b.sections.push_back(indexes);
    // 0xFFFF says that the real section index is in the extension table, at the position of the
    // symbol in the symbol table.
    b.symbols[0].shndx = 0xFFFF;
    b.symbols[1].shndx = 0xFFFF; // armFunction: index 0 from the table
    ElfFile file(false);
    parseInto(file, b.build());
    // The index decides and not the address: 0x8000 lies in .text, yet the symbol belongs to
    // .data.
    EXPECT_EQ(file.symbolSection(*file.findSymbol("thumbFunction")), file.sectionByName(".data"));
    EXPECT_EQ(file.symbolSection(*file.findSymbol("armFunction")), file.section(0));
    // 0xFFF1 marks an absolute value and is no section number, so there is no section to return.
    EXPECT_EQ(file.symbolSection(*file.findSymbol("absolute")), nullptr);
}

TEST(ElfFile, MalformedFilesFailCleanly)
{
    const ElfBuilder sample = sampleBuilder();
    const std::vector<uint8_t> good = sample.build();
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> change;
        std::string message; // empty: loads
    };
    // Writes in host order, which matches the little-endian sample on a little-endian host; memcpy
    // also allows an unaligned position.
    auto set32 = [](std::vector<uint8_t>& bytes, size_t at, uint32_t value) { std::memcpy(&bytes[at], &value, 4); };
    const uint32_t shoff = good[32] | good[33] << 8 | good[34] << 16 | uint32_t(good[35]) << 24;
    // In the file header, byte 4 is the class, 28 the program table offset, 32 the section table
    // offset, 44 the program count and 48 the section count. In a section record, 4 is the type
    // and 20 the size, so shoff + 40 * 6 + 20 is the size of .shstrtab. Cutting off one byte is
    // enough to truncate the section table because it ends the image.
    const Case cases[] = {
        {"shorter than a header", [](std::vector<uint8_t>& b) { b.resize(40); }, "truncated ELF file: "},
        {"64-bit class", [](std::vector<uint8_t>& b) { b[4] = 2; }, "invalid ELF file: "},
        {"program table past the end", [&](std::vector<uint8_t>& b) { set32(b, 28, uint32_t(b.size()) - 16); },
         "truncated ELF file: "},
        {"section table past the end", [&](std::vector<uint8_t>& b) { b.resize(b.size() - 1); },
         "truncated ELF file: "},
        {"section data past the end", [&](std::vector<uint8_t>& b) { set32(b, shoff + 40 + 20, 0xFFFFFFFF); },
         "truncated ELF file: "},
        {"string without its NUL", [&](std::vector<uint8_t>& b) { set32(b, shoff + 40 * 6 + 20, 3); },
         "truncated ELF file: "},
        {"name table not a string table", [&](std::vector<uint8_t>& b) { set32(b, shoff + 40 * 6 + 4, 1); },
         "not a string section"},
        {"section table not word-aligned", [&](std::vector<uint8_t>& b) { set32(b, 32, shoff - 2); },
         "invalid ELF file: "},
        {"no section table", [&](std::vector<uint8_t>& b) { set32(b, 32, 0); }, ""},
        {"no programs, table offset outside",
         [&](std::vector<uint8_t>& b) {
             // With a program count of 0 the offset is not used, so even one far outside the image
             // must load.
             set32(b, 28, 0xFFFFFFF0);
             b[44] = b[45] = 0;
         },
         ""},
        {"a huge section count",
         [&](std::vector<uint8_t>& b) {
             // A count of 0 makes the reader take the number from section 0. 0x7FFFFFFF records of
             // 40 bytes do not fit in 32 bits: the product would wrap to 0xFFFFFFD8, and adding
             // shoff would give shoff - 40, which lies inside the image. The bounds check has to
             // notice the real size.
             b[48] = b[49] = 0;
             set32(b, shoff + 20, 0x7FFFFFFF);
         },
         "truncated ELF file: "},
    };
    for (const Case& c : cases) {
        // Each case patches its own copy, so changes do not add up.
        std::vector<uint8_t> bytes = good;
        c.change(bytes);
        ElfFile file(false);
        const std::string message = messageOf([&] { parseInto(file, bytes); });
        EXPECT_EQ(message, c.message.empty() ? "(no exception)" : c.message) << c.what;
        if (!c.message.empty()) {
            EXPECT_EQ(file.header(), nullptr) << c.what;
        }
    }
    // The table above checks only that an image without a section table loads; here its sections
    // and symbols must be empty as well.
    ElfFile file(false);
    std::vector<uint8_t> bytes = good;
    set32(bytes, 32, 0);
    parseInto(file, bytes);
    EXPECT_EQ(file.sectionCount(), 0u);
    EXPECT_TRUE(file.symbolsByName().empty());
}

TEST(ElfFile, OverlappingTablesAreInvalid)
{
    // A word to set: where, to what, for a section table at shoff. The
    // .symtab header (section 4) holds its sh_offset at shoff + 4 * 40 + 16.
    struct Patch {
        uint32_t at;
        uint32_t value;
    };
    struct Case {
        const char* what;
        std::function<Patch(uint32_t)> patch;
        std::string littleEndian; // the message for a little-endian file; empty: loads
    };
    const Case cases[] = {
        // The record's p_offset is padding, 0, and its p_filesz e_version, 1.
        {"program table over the header",
         [](uint32_t) {
             return Patch{28, 4};
         },
         ""},
        // Section records read from other tables point past the image.
        {"section table over the header",
         [](uint32_t) {
             // The header ends at 52, so the first section record shares its last 4 bytes.
             return Patch{32, 48};
         },
         "truncated ELF file: "},
        {"section table over the program table",
         [](uint32_t) {
             // The single program record takes bytes 52 to 84, so this overlaps its last 4 bytes.
             return Patch{32, 80};
         },
         "truncated ELF file: "},
        {"program table over the section table",
         [](uint32_t shoff) {
             return Patch{28, shoff + 40};
         },
         ""},
        {"symbol table over the header",
         [](uint32_t shoff) {
             return Patch{shoff + 176, 0};
         },
         ""},
        {"symbol table over the program table",
         [](uint32_t shoff) {
             return Patch{shoff + 176, 64};
         },
         ""},
        {"symbol table at the section table",
         [](uint32_t shoff) {
             return Patch{shoff + 176, shoff};
         },
         ""},
        {"symbol table ending inside the section table",
         [](uint32_t shoff) {
             // The symbol table has 176 bytes and so ends at shoff + 4, inside the first section
             // record.
             return Patch{shoff + 176, shoff - 172};
         },
         ""},
    };
    for (uint8_t eiData : {2, 1}) {
        ElfBuilder b = sampleBuilder();
        b.eiData = eiData;
        std::vector<uint8_t> good = b.build();
        // Without a section named .strtab no symbol name is read, so that
        // symbols read from other tables do not fail on their names.
        const std::string strtab(".strtab");
        *std::search(good.begin(), good.end(), strtab.begin(), strtab.end()) = '_';
        ElfFile sample(false);
        parseInto(sample, good);
        // The unpatched image has to pass first, so that a failure below can be put down to the
        // patch.
        EXPECT_NO_THROW(elfexercise::checkContentsInImage(sample));
        const uint32_t shoff = sample.header()->e_shoff;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (b.big() ? ", big-endian" : ", little-endian"));
            std::vector<uint8_t> bytes = good;
            const Patch patch = c.patch(shoff);
            // The value is written in the byte order of the image, so both passes set the same
            // number.
            b.put32Into(bytes, patch.at, patch.value);
            ElfFile file(false);
            const std::string message = messageOf([&] { parseInto(file, bytes); });
            // Converted in place, a big-endian record shared by two tables
            // would be swapped twice; a little-endian one is left alone.
            const std::string expected = b.big() ? "invalid ELF file: " : c.littleEndian;
            EXPECT_EQ(message, expected.empty() ? "(no exception)" : expected);
            EXPECT_EQ(file.header() != nullptr, expected.empty());
            if (file.header()) {
                // Overlapping tables may yield odd contents in a file that loads, but the pointers
                // to them must still lie inside the image.
                EXPECT_NO_THROW(elfexercise::checkContentsInImage(file));
                EXPECT_EQ(file.sectionCount(), sample.sectionCount());
            }
        }
    }
}

TEST(ElfFile, DemangleName)
{
    // In the mangled name, 1f is the name f, RK a reference to const and Ss the short form of
    // std::string, which stays short in the result.
    EXPECT_EQ(demangleName("_Z1fRKSs", false), "f(std::string const&)");
    EXPECT_EQ(demangleName("__Z1fv", false), "__Z1fv"); // the demangler rejects it: unchanged
    EXPECT_EQ(demangleName("main", false), "main");
    // The prefix alone is not enough: a name that cannot be decoded comes back as it was.
    EXPECT_EQ(demangleName("_Zgarbage", false), "_Zgarbage");
    EXPECT_EQ(demangleName("_ZNSt6vectorIiSaIiEE9push_backERKi", false).toStdString(),
              "std::vector<int, std::allocator<int> >::push_back(int const&)");
    // A symbol made from a null pointer must also get an answer, and it is true.
    EXPECT_TRUE(isNotLtoSymbol(*std::make_unique<ElfSymbol>(nullptr, 0)));
}
