#include "ElfFixtures.h"
#include "ReadelfOracle.h"

#include "base/HException.h"
#include "objfile/ElfArchive.h"
#include "objfile/ElfFile.h"

#include <gtest/gtest.h>

#include <map>

using namespace elffixtures;

namespace {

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
    if (h.empty())
        return 0;
    EXPECT_EQ(header.e_entry, number(h.at("Entry point address")));
    EXPECT_EQ(header.e_phoff, number(h.at("Start of program headers")));
    EXPECT_EQ(header.e_shoff, number(h.at("Start of section headers")));
    EXPECT_EQ(header.e_flags, number(h.at("Flags").substr(0, h.at("Flags").find(','))));
    EXPECT_EQ(header.e_version, number(h.at("Version")));
    EXPECT_EQ(header.e_ehsize, number(h.at("Size of this header")));
    EXPECT_EQ(header.e_phentsize, number(h.at("Size of program headers")));
    EXPECT_EQ(header.e_phnum, number(h.at("Number of program headers")));
    EXPECT_EQ(header.e_shentsize, number(h.at("Size of section headers")));
    EXPECT_EQ(header.e_shnum, number(h.at("Number of section headers")));
    EXPECT_EQ(header.e_shstrndx, number(h.at("Section header string table index")));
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
        EXPECT_EQ((s.sh_flags & 1) != 0, e.flags.find('W') != std::string::npos) << e.name;
        EXPECT_EQ((s.sh_flags & 2) != 0, e.flags.find('A') != std::string::npos) << e.name;
        EXPECT_EQ((s.sh_flags & 4) != 0, e.flags.find('X') != std::string::npos) << e.name;
    }

    std::map<std::string, int> uses;
    for (const readelf::Symbol& symbol : expected.symbols)
        ++uses[symbol.name];
    size_t checked = 0;
    for (const readelf::Symbol& symbol : expected.symbols) {
        const std::string& name = symbol.name;
        if (name.empty() || name[0] == '$' || name[0] == '.' || name[0] == '!' || uses[name] != 1)
            continue;
        const ElfSymbol* found = file.findSymbol(QString::fromStdString(name));
        EXPECT_NE(found, nullptr) << name;
        if (!found)
            continue;
        const bool thumbFunction = file.isArm() && symbol.type == "FUNC" && (symbol.value & 1);
        EXPECT_EQ(found->value(), thumbFunction ? symbol.value - 1 : symbol.value) << name;
        ++checked;
    }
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
    const auto* add = dynamic_cast<const ARMElfSymbol*>(big.findSymbol("add"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add->instructionSet, ARMElfSymbol::ArmCode);
    EXPECT_EQ(add->value() & 3, 0u);
    const auto* thumb = dynamic_cast<const ARMElfSymbol*>(little.findSymbol("add"));
    ASSERT_NE(thumb, nullptr);
    EXPECT_EQ(thumb->instructionSet, ARMElfSymbol::ThumbCode);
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
        ASSERT_EQ(byMember.count(name), 1u) << name;
        symbols += expectSameAsReadelf(*member.second, *byMember[name], name);
    }
    EXPECT_GT(symbols, 1000u);
}

TEST(ElfFile, LoadFailuresLeaveTheObjectEmpty)
{
    TempDir dir;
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
    EXPECT_FALSE(isElfFile(Path(text)));
    EXPECT_FALSE(isElfFile(Path(missing)));
}
