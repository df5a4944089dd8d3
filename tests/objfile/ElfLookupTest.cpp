#include "ElfBuilder.h"
#include "ElfFixtures.h"

#include "base/HException.h"
#include "objfile/ElfFile.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace elffixtures;

namespace {

// The lowest physical address and the length from it that the loadable
// segments cover: what objcopy -O binary writes.
std::pair<uint32_t, uint32_t> physicalExtent(const ElfFile& file)
{
    uint64_t low = ~0ull, high = 0;
    for (const ElfProgram& program : file.programs()) {
        const ElfProgramHeader& h = *program.header;
        if (h.p_type == 1 && h.p_filesz) {
            low = std::min<uint64_t>(low, h.p_paddr);
            high = std::max<uint64_t>(high, uint64_t(h.p_paddr) + h.p_filesz);
        }
    }
    return {uint32_t(low), uint32_t(high - low)};
}

uint32_t wordAt(const std::string& bytes, size_t offset)
{
    uint32_t word;
    std::memcpy(&word, bytes.data() + offset, 4);
    return word;
}

} // namespace

TEST(ElfLookup, ContentsOverProgramsEqualObjcopyBinary)
{
    REQUIRE_ELF_FIXTURES();
    TempDir dir;
    for (const std::string& path : {fixtures().image, fixtures().bigEndian}) {
        const std::string binary = dir.path("image.bin");
        ASSERT_EQ(std::system(
                      ("arm-none-eabi-objcopy -O binary --gap-fill 0xff " + shellQuote(path) + " " + shellQuote(binary))
                          .c_str()),
                  0);
        const std::string expected = readFile(binary);
        ElfFile file(false);
        file.load(Path(path));
        const auto extent = physicalExtent(file);
        ASSERT_EQ(extent.second, expected.size()) << path;
        std::string buffer(extent.second, '\0');
        file.contentsAt(extent.first, extent.second, false, reinterpret_cast<uint8_t*>(&buffer[0]), 0xFF, true);
        EXPECT_EQ(buffer, expected) << path;
    }
}

TEST(ElfLookup, PokedWordIsSavedAtItsFileOffset)
{
    REQUIRE_ELF_FIXTURES();
    TempDir dir;
    for (const std::string& path : {fixtures().image, fixtures().bigEndian}) {
        ElfFile file(false);
        file.load(Path(path));
        const ElfSymbol* table = file.findSymbol("table");
        ASSERT_NE(table, nullptr);
        // table is initialised data: its bytes are in the file at its load address.
        const ElfProgram* segment = file.programAtAddress(table->value());
        ASSERT_NE(segment, nullptr);
        const uint32_t fileOffset = segment->header->p_offset + (table->value() - segment->header->p_vaddr);
        auto* word = reinterpret_cast<uint32_t*>(file.contentsAt(table->value() + 4, 4, true, nullptr, 0, true));
        ASSERT_NE(word, nullptr);
        EXPECT_EQ(file.toHost32(*word), 2u); // table[1]
        uint32_t patched = 0xC0FFEE42;
        file.toFileOrder32(&patched);
        std::memcpy(word, &patched, 4);
        const std::string saved = dir.path("patched.elf");
        file.save(Path(saved));
        const std::string bytes = readFile(saved);
        const std::string original = readFile(path);
        ASSERT_EQ(bytes.size(), original.size());
        EXPECT_EQ(wordAt(bytes, fileOffset + 4), patched);
        EXPECT_EQ(bytes.substr(0, fileOffset + 4), original.substr(0, fileOffset + 4));
        EXPECT_EQ(bytes.substr(fileOffset + 8), original.substr(fileOffset + 8));
        // The same word through the section's physical address.
        const uint8_t* physical = file.contentsAt(
            segment->header->p_paddr + (table->value() + 4 - segment->header->p_vaddr), 4, false, nullptr, 0, false);
        EXPECT_EQ(physical, reinterpret_cast<uint8_t*>(word));
    }
}

TEST(ElfLookup, UnchangedBigEndianSaveIsByteIdenticalTwice)
{
    REQUIRE_ELF_FIXTURES();
    TempDir dir;
    ElfFile file(true);
    file.load(Path(fixtures().bigEndian));
    const uint32_t entry = file.header()->e_entry;
    const size_t symbols = file.symbolsByName().size();
    for (const char* name : {"first.elf", "second.elf"}) {
        file.save(Path(dir.path(name)));
        EXPECT_EQ(readFile(dir.path(name)), readFile(fixtures().bigEndian)) << name;
        EXPECT_EQ(file.header()->e_entry, entry);
        EXPECT_EQ(file.symbolsByName().size(), symbols);
        EXPECT_NE(file.findSymbol("Reset_Handler"), nullptr);
    }
    const std::string unwritable = dir.path("missing/dir/out.elf");
    EXPECT_EQ(messageOf([&] { file.save(Path(unwritable)); }), "cannot open " + unwritable);
    EXPECT_EQ(file.header()->e_entry, entry);
}

TEST(ElfLookup, SymbolsByAddressOnTheImage)
{
    REQUIRE_ELF_FIXTURES();
    ElfFile file(false);
    file.load(Path(fixtures().image));
    const ElfSymbol* add = file.findSymbol("add");
    const ElfSymbol* label = file.findSymbol("inside_text");
    const ElfSymbol* labelled = file.findSymbol("labelled");
    const ElfSymbol* table = file.findSymbol("table");
    ASSERT_TRUE(add && label && labelled && table);
    EXPECT_EQ(file.codeSymbolAt(add->value() + 2, true, false), add);
    EXPECT_EQ(file.codeSymbolAt(add->value() + 2, false, false), nullptr);
    // The global label in .text is not a function: only acceptGlobalInCode finds it.
    EXPECT_EQ(file.codeSymbolAt(label->value(), false, true), label);
    EXPECT_NE(file.codeSymbolAt(label->value(), true, false), label);
    EXPECT_EQ(file.objectSymbolAt(table->value() + 4, true), table);
    EXPECT_EQ(file.objectSymbolAt(table->value() + 4, false), nullptr);
    EXPECT_EQ(file.symbolAtOrBefore(add->value()), add);
    bool isCode = false;
    int32_t distance = -1;
    EXPECT_TRUE(file.classifyAddress(table->value() + 1, isCode, distance));
    EXPECT_FALSE(isCode);
    EXPECT_TRUE(file.classifyAddress(add->value(), isCode, distance));
    EXPECT_TRUE(isCode);
    EXPECT_GT(distance, 0);
    EXPECT_EQ(file.sectionContaining(add->value(), 2), file.sectionByName(".text"));
}

namespace {

ElfBuilder lookupBuilder()
{
    ElfBuilder b;
    ElfBuilder::Section text(".text", 1, 6, 0x1000);
    text.data = std::string(16, '\x11');
    ElfBuilder::Section rodata(".rodata", 1, 2, 0x1020);
    rodata.data = std::string(16, '\x22');
    ElfBuilder::Section bss(".bss", 8, 3, 0x2000);
    bss.nobitsSize = 16;
    ElfBuilder::Section note(".note", 1, 0, 0x1010);
    note.data = std::string(8, '\x33');
    b.sections = {text, rodata, bss, note};
    b.symbols = {
        {"code", 0x1000, 8, 0x12, 1},  {"object", 0x1000, 4, 0x11, 1}, {"label", 0x1008, 0, 0x10, 1},
        {"local", 0x100C, 0, 0x00, 1}, {"data", 0x1020, 16, 0x11, 2},
    };
    return b;
}

// Places the two sections' bytes in two segments with a gap between them, the
// second loaded at another physical address.
std::vector<uint8_t> withSegments(ElfBuilder b, const ElfFile& layout)
{
    const ElfSectionHeader& text = *layout.sectionByName(".text")->header;
    const ElfSectionHeader& rodata = *layout.sectionByName(".rodata")->header;
    ElfBuilder::Program first;
    first.offset = text.sh_offset;
    first.vaddr = first.paddr = 0x1000;
    first.filesz = first.memsz = 16;
    ElfBuilder::Program second;
    second.offset = rodata.sh_offset;
    second.vaddr = 0x1020;
    second.paddr = 0x8020;
    second.filesz = 16;
    second.memsz = 32;
    b.programs = {first, second};
    return b.build();
}

} // namespace

TEST(ElfLookup, LookupEdgeCases)
{
    const ElfBuilder b = lookupBuilder();
    // The offsets of the sections once two program headers precede them.
    ElfBuilder twoPrograms = b;
    twoPrograms.programs.resize(2);
    const std::vector<uint8_t> probe = twoPrograms.build();
    ElfFile layout(false);
    layout.parse(copyOf(probe), uint32_t(probe.size()));
    const std::vector<uint8_t> bytes = withSegments(b, layout);
    ElfFile file(false);
    file.parse(copyOf(bytes), uint32_t(bytes.size()));

    EXPECT_EQ(file.symbolAtOrBefore(0xFFF), nullptr);
    EXPECT_EQ(file.symbolAtOrBefore(0x100A)->name, "label");
    EXPECT_EQ(file.symbolAtOrBefore(0x5000)->name, "data");
    // A function and an object at one address: the code lookup takes the function.
    EXPECT_EQ(file.codeSymbolAt(0x1000, false, false)->name, "code");
    EXPECT_EQ(file.objectSymbolAt(0x1000, false)->name, "object");
    EXPECT_EQ(file.codeSymbolAt(0x100E, true, false)->name, "code");
    EXPECT_EQ(file.codeSymbolAt(0x100E, true, true)->name, "label"); // the local one never counts
    bool isCode = false;
    int32_t distance = 0;
    EXPECT_FALSE(file.classifyAddress(0x10, isCode, distance));
    EXPECT_TRUE(file.classifyAddress(0x1002, isCode, distance));
    EXPECT_TRUE(isCode);
    EXPECT_EQ(distance, 0x1020 - 0x1002);

    EXPECT_EQ(file.programAtAddress(0x1030), &file.programs()[1]); // inside p_memsz
    EXPECT_EQ(file.programAtAddress(0x1010), nullptr);
    uint8_t* text = file.contentsAt(0x1000, 16, true, nullptr, 0, true);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text[0], 0x11);
    EXPECT_EQ(file.contentsAt(0x1030, 4, true, nullptr, 0, true), nullptr);    // beyond p_filesz
    EXPECT_EQ(file.contentsAt(0x100C, 0x18, true, nullptr, 0, true), nullptr); // spans the gap
    EXPECT_EQ(file.contentsAt(0xFFFFFFFC, 4, true, nullptr, 0, true), nullptr);
    // Physical: the second segment is found at p_paddr, not at p_vaddr.
    EXPECT_NE(file.contentsAt(0x8020, 4, false, nullptr, 0, true), nullptr);
    EXPECT_EQ(file.contentsAt(0x1020, 4, false, nullptr, 0, true), nullptr);
    EXPECT_EQ(file.contentsAt(0x8020, 4, false, nullptr, 0, false),
              file.contentsAt(0x1020, 4, true, nullptr, 0, false));
    // Over sections: neither .bss (no bits) nor .note (not allocated) is found.
    EXPECT_EQ(file.contentsAt(0x2000, 4, true, nullptr, 0, false), nullptr);
    EXPECT_EQ(file.contentsAt(0x1010, 4, true, nullptr, 0, false), nullptr);

    uint8_t buffer[0x28];
    file.contentsAt(0x1008, sizeof buffer, true, buffer, 0xEE, true);
    EXPECT_EQ(std::count(buffer, buffer + 8, 0x11), 8);
    EXPECT_EQ(std::count(buffer + 8, buffer + 0x18, 0xEE), 16);
    EXPECT_EQ(std::count(buffer + 0x18, buffer + 0x28, 0x22), 16);
    uint8_t untouched[4] = {1, 2, 3, 4};
    EXPECT_EQ(file.contentsAt(0xFFFFFFFE, 4, true, untouched, 0, true), nullptr);
    EXPECT_EQ(untouched[0], 1);
}

TEST(ElfLookup, SymbolsAtTheGreatestAddressNotAbove)
{
    const std::vector<uint8_t> bytes = lookupBuilder().build();
    ElfFile file(false);
    file.parse(copyOf(bytes), uint32_t(bytes.size()));
    const auto names = [](const std::vector<ElfSymbol*>& list) {
        std::vector<std::string> result;
        for (const ElfSymbol* symbol : list)
            result.push_back(symbol->name.toStdString());
        std::sort(result.begin(), result.end());
        return result;
    };
    const std::pair<uint32_t, std::vector<std::string>> cases[] = {
        {0x1000, {"code", "object"}}, {0x1007, {"code", "object"}}, {0x1008, {"label"}},
        {0x100C, {"local"}},          {0x101F, {"local"}},          {0xFFFFFFFF, {"data"}},
    };
    for (const auto& c : cases) {
        std::vector<ElfSymbol*> found;
        EXPECT_TRUE(file.symbolsAt(c.first, found)) << std::hex << c.first;
        EXPECT_EQ(names(found), c.second) << std::hex << c.first;
    }
    // Nothing at or below the address: the list is left as it was; otherwise
    // the symbols are appended.
    std::vector<ElfSymbol*> list(1, nullptr);
    EXPECT_FALSE(file.symbolsAt(0xFFF, list));
    EXPECT_EQ(list.size(), 1u);
    EXPECT_TRUE(file.symbolsAt(0x1020, list));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1]->name, "data");
    ElfFile empty(false);
    EXPECT_FALSE(empty.symbolsAt(0x1000, list));
}
