/*
 * Parses small ELF images built in memory and compares the text the dump functions make of them
 * with exact strings. An image goes from an ElfBuilder through parsed to an ElfFile. Functions
 * that fill a QStringList append to it, so a test clears the list where its indexes must start at
 * 0 again; those that print to a FILE* are captured as one string by report. The expected offsets
 * and section numbers follow from the builder's layout, so changing a sample image moves them.
 */
#include "ElfBuilder.h"
#include "ElfFixtures.h"

#include "objfile/ElfDump.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace elffixtures;

namespace {

std::unique_ptr<ElfFile> parsed(const ElfBuilder& builder)
{
    const std::vector<uint8_t> bytes = builder.build();
    auto file = std::make_unique<ElfFile>(false);
    file->parse(copyOf(bytes), uint32_t(bytes.size()));
    return file;
}

// The sample mixes ordinary entries with a section type (12) and a program type (0x6474E550) that
// the dumper has no name for. With the null section in front and the name table behind, .text is
// section 1, .odd 2 and .shstrtab 3.
ElfBuilder dumpBuilder()
{
    ElfBuilder b;
    ElfBuilder::Section text(".text", 1, 7, 0x8000);
    text.data = std::string(32, '\0');
    text.align = 4;
    ElfBuilder::Section odd(".odd", 12, 0x80000800);
    odd.data = "x";
    b.sections = {text, odd};
    ElfBuilder::Program load;
    load.offset = 0x54;
    load.vaddr = load.paddr = 0x8000;
    load.filesz = load.memsz = 0x20;
    load.flags = 5;
    load.align = 0x10000;
    ElfBuilder::Program frame;
    frame.type = 0x6474E550;
    frame.flags = 0;
    b.programs = {load, frame};
    return b;
}

std::string report(const std::function<void(FILE*)>& write)
{
    char* text = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&text, &size);
    write(stream);
    // Closing the stream flushes it and brings text and size up to date, so the string can only be
    // made afterwards. The buffer is then the caller's to free.
    std::fclose(stream);
    std::string result(text, size);
    std::free(text);
    return result;
}

} // namespace

TEST(ElfDump, Tables)
{
    const auto file = parsed(dumpBuilder());
    QStringList lines;
    headerLines(*file, lines);
    ASSERT_EQ(lines.size(), 20);
    EXPECT_EQ(lines[0], "ELF Header:");
    EXPECT_EQ(lines[1], "e_ident     : 0x7f 0x45 0x4c 0x46 0x1 0x1 0x1 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0 0x0");
    EXPECT_EQ(lines[2], "CLASS       : ELFCLASS32");
    EXPECT_EQ(lines[3], "EI_DATA     : ELFDATA2LSB");
    EXPECT_EQ(lines[4], "VERSION     : 0x1");
    EXPECT_EQ(lines[10], "e_entry     : 0x8000");
    EXPECT_EQ(lines[13], "e_flags     : 0x5000200");
    EXPECT_EQ(lines[19], "e_shstrndx  : 0x3");

    lines.clear();
    programTable(*file, lines);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[0], "Program Headers:");
    EXPECT_EQ(lines[1], "Type       Offset     VirtAddr   PhysAddr   FileSiz    MemSiz     Flg Align");
    // Flags 5 is read plus execute; the missing W keeps its column as a blank, giving "R X". The
    // next row, with flags 0, shows three blanks.
    EXPECT_EQ(lines[2], "PT_LOAD    0x00000054 0x00008000 0x00008000 0x00000020 0x00000020 R X 0x10000");
    EXPECT_EQ(lines[3], "0x6474E550 0x00000000 0x00000000 0x00000000 0x00000000 0x00000000     0x04");
    EXPECT_EQ(lines[4], "");

    lines.clear();
    sectionTable(*file, lines);
    ASSERT_EQ(lines.size(), 7);
    EXPECT_EQ(lines[1], "[Nr] Name      Type               Addr       Offset     Size       ES   Flg  Lk   Inf  Al   ");
    EXPECT_EQ(lines[2], "[ 0]           SHT_NULL           0x00000000 0x00000000 0x00000000 0x00      0x00 0x00 0x00");
    // Offset 0x74 is the 52-byte file header plus two program headers of 32 bytes, 116 in all;
    // .odd follows 0x20 bytes later at 0x94.
    EXPECT_EQ(lines[3], "[ 1] .text     SHT_PROGBITS       0x00008000 0x00000074 0x00000020 0x00  WAX 0x00 0x00 0x04");
    EXPECT_EQ(lines[4],
              "[ 2] .odd      UNKNOWN section type 0x00000000 0x00000094 0x00000001 0x00   EC 0x00 0x00 0x01");
    EXPECT_EQ(lines[5].left(15), "[ 3] .shstrtab ");
    EXPECT_EQ(lines[6], "");

    EXPECT_EQ(file->section(1)->flagNames(), "SHF_WRITE+SHF_ALLOC+SHF_EXECINSTR");
    // The table shows the letters EC for these flag bits, but flagNames has no names for them and
    // returns an empty string.
    EXPECT_EQ(file->section(2)->flagNames(), "");
}

TEST(ElfDump, EdgeCasesOfTheTables)
{
    ElfBuilder many;
    for (int i = 0; i < 100; ++i) {
        ElfBuilder::Section section(".s" + std::to_string(i), 1, 2);
        section.data = "y";
        many.sections.push_back(section);
    }
    many.type = 1;
    QStringList lines;
    const auto file = parsed(many);
    programTable(*file, lines);
    EXPECT_TRUE(lines.isEmpty()); // no program headers: nothing at all
    sectionTable(*file, lines);
    // Rows start at index 2, after the title and the column heads, so section 7 is lines[9]; it is
    // named .s6 because section 0 is the null section. From 100 on, the number uses up the blank
    // after the bracket.
    EXPECT_TRUE(lines[9].startsWith("[ 7] .s6 ")) << lines[9].toStdString();
    EXPECT_TRUE(lines[14].startsWith("[12] .s11 ")) << lines[14].toStdString();
    EXPECT_TRUE(lines[102].startsWith("[100].s99 ")) << lines[102].toStdString();
    EXPECT_TRUE(lines[103].startsWith("[101].shstrtab SHT_STRTAB")) << lines[103].toStdString();

    ElfBuilder none;
    none.eiClass = 3;
    std::vector<uint8_t> bytes = none.build();
    std::memset(&bytes[32], 0, 4); // e_shoff 0: no sections
    ElfFile bare(false);
    bare.parse(copyOf(bytes), uint32_t(bytes.size()));
    lines.clear();
    sectionTable(bare, lines);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].left(13), "[Nr] NameType"); // padded to width 1, not cut
    // The list still holds the three lines of the section table, so the class, third line of the
    // header dump, lands at index 5.
    headerLines(bare, lines);
    EXPECT_EQ(lines[5], "CLASS       : ");
    const std::string text = report([&](FILE* stream) { writeHeaderReport(bare, stream); });
    EXPECT_NE(text.find("             EI_CLASS  : \n             EI_DATA   : ELFDATA2LSB\n"), std::string::npos);
}

TEST(ElfDump, Report)
{
    ElfBuilder b = dumpBuilder();
    // The odd value marks a Thumb function; the report prints st_value as 0x8000, with the low bit
    // cleared.
    b.symbols = {{"main", 0x8001, 8, 0x12, 1}};
    const auto file = parsed(b);
    const std::string text = report([&](FILE* stream) { writeReport(*file, stream); });
    const char* const expected[] = {
        "\nelf header\ne_ident    : 7F 45 4C 46 01 01 01 00 00 00 00 00 00 00 00 00 \n"
        "             EI_MAG0   : 0x7F\n             EI_MAG1   : E\n",
        "             EI_CLASS  : ELFCLASS32\n             EI_DATA   : ELFDATA2LSB\n             EI_VERSION: 0x01\n",
        "e_entry     : 0x8000\ne_phoff     : 0x34\n",
        "\nHeader ok.\nSections\n--------\n\nsection header\nsh_name     : 0x0 \nsh_type     : 0x0 SHT_NULL\n"
        "sh_flags    : 0x0 \n",
        "sh_name     : 0x1 .text\nsh_type     : 0x1 SHT_PROGBITS\nsh_flags    : 0x7 "
        "SHF_WRITE+SHF_ALLOC+SHF_EXECINSTR\n",
        "sh_type     : 0xC UNKNOWN section type\nsh_flags    : 0x80000800 \n",
        "Programs\n--------\n\nprogram header\np_type      : PT_LOAD\np_offset    : 0x54\n",
        "p_type      : 0x6474E550\n",
        "Symbols by name\n---------------\nmain:\n  st_value: 0x8000\n  st_size : 0x8\n  st_info : 0x12\n"
        "  st_other: 0x0\n  st_shndx: 0x1\n\nSymbols by address\n------------------\n0x8000 : main\n",
    };
    // The fragments are searched for one by one, so neither their order nor the text between them
    // is checked.
    for (const char* part : expected)
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n--- in ---\n" << text;
}
