// The load-file model: sections, merging into one image, the format registry
// and the download list.
#include "base/MemoryRange.h"
#include "objfile/LoadFile.h"
#include "objfile/LoadFileFactory.h"
#include "objfile/LoadFileReaders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Bytes for one section at a fixed address. An empty vector stands for a section of size 0, which
// several tests use as an edge case.
struct Chunk {
    uint32_t address;
    std::vector<uint8_t> bytes;
};

// A load file whose load() adds the given sections, or fails.
class ChunkLoadFile : public StandardLoadFile {
public:
    explicit ChunkLoadFile(std::vector<Chunk> chunks, bool loads = true) : m_chunks(std::move(chunks)), m_loads(loads)
    {
    }

    // The chunks bring their own addresses, so setLoadAddress has nothing to move and ignores its
    // argument.
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override {}
    bool load() override
    {
        // Counted before the early return, so failed attempts show in loadCalls too.
        ++loadCalls;
        if (!m_loads)
            return false;
        // Sections are added in the order given and are not sorted, which the tests of list order
        // and of overwriting depend on.
        for (const Chunk& chunk : m_chunks) {
            auto section = std::make_unique<ExpandingLoadFileSection>("chunk", chunk.address);
            // grow() extends the section and returns where the new bytes go. An empty chunk skips
            // it, since data() of an empty vector may be null and memcpy must not be given a null
            // pointer, even for no bytes.
            if (!chunk.bytes.empty())
                std::memcpy(section->grow(uint32_t(chunk.bytes.size())), chunk.bytes.data(), chunk.bytes.size());
            // The list takes ownership; the local pointer is null afterwards.
            m_sections.add(std::move(section));
        }
        return true;
    }

    int loadCalls = 0;
    // Lets a test turn a failing file into a loading one between two calls of sections().
    void setLoads(bool loads) { m_loads = loads; }

private:
    // load() copies from these and leaves them unchanged, so loading again after unloadSections()
    // gives the same sections.
    std::vector<Chunk> m_chunks;
    bool m_loads;
};

// Copies the bytes out, so the result stays comparable after the section changes or goes away.
// With modified set it reads the working copy if there is one, otherwise the loaded bytes.
std::vector<uint8_t> bytesOf(const LoadFileSectionInterface& section, bool modified = false)
{
    const uint8_t* data = section.data(modified);
    return std::vector<uint8_t>(data, data + section.size());
}

TEST(LoadFileImage, MergesSectionsWithFillAndLaterSectionsWin)
{
    // The image spans the lowest address 0x1000 to the highest end 0x1008 + 2 = 0x100A, ten bytes.
    // 0x1004 to 0x1007 belong to no section and take the fill. The third section lies inside the
    // first and puts 9 at offset 2, because it comes later in the list.
    ChunkLoadFile file({{0x1000, {1, 2, 3, 4}}, {0x1008, {5, 6}}, {0x1002, {9}}});
    // A modified copy does not count.
    file.sections().programList()[0]->writableData()[0] = 0x77;
    file.image(0xFF);

    const auto& list = file.sections().programList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_STREQ(list[0]->name(), "Contiguous section");
    EXPECT_EQ(list[0]->address(), 0x1000u);
    // The first byte is 1 and not 0x77: the merge reads the loaded bytes, not the working copy.
    EXPECT_EQ(bytesOf(*list[0]), (std::vector<uint8_t>{1, 2, 9, 4, 0xFF, 0xFF, 0xFF, 0xFF, 5, 6}));
}

TEST(LoadFileImage, LeavesEmptyAndZeroSizedFilesAlone)
{
    ChunkLoadFile none({});
    none.image(0);
    EXPECT_TRUE(none.sections().programList().empty());

    // All sections empty at address 0: the highest end is 0.
    ChunkLoadFile empty({{0, {}}, {0, {}}});
    empty.image(0);
    // Two sections remain, which shows that the merge did not run.
    EXPECT_EQ(empty.sections().programList().size(), 2u);

    // Empty sections elsewhere merge into one empty section.
    ChunkLoadFile emptyAbove(std::vector<Chunk>{{0x10, {}}, {0x10, {}}});
    // Here the highest end is 0x10, not 0, so the merge does run although there is no byte to
    // copy.
    emptyAbove.image(0);
    ASSERT_EQ(emptyAbove.sections().programList().size(), 1u);
    EXPECT_EQ(emptyAbove.sections().programList()[0]->address(), 0x10u);
    EXPECT_EQ(emptyAbove.sections().programList()[0]->size(), 0u);
    // Even at size 0 the data pointer is not null, so callers can form a range from it.
    EXPECT_NE(emptyAbove.sections().programList()[0]->data(false), nullptr);
}

TEST(LoadFileImage, SectionEndingAtTopOfAddressSpace)
{
    // The first section ends at 0x100000000, which is 0 in 32 bits. Ends therefore need a wider
    // type: with wrapped ends the highest would be 0xFFFFFFFD and the image one byte instead of
    // four.
    ChunkLoadFile file({{0xFFFFFFFE, {1, 2}}, {0xFFFFFFFC, {3}}});
    file.image(0xEE);
    const auto& list = file.sections().programList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->address(), 0xFFFFFFFCu);
    EXPECT_EQ(bytesOf(*list[0]), (std::vector<uint8_t>{3, 0xEE, 1, 2}));
}

TEST(LoadFileSection, ModifiedCopyUntilDiscarded)
{
    const uint8_t loaded[] = {1, 2, 3};
    StandardLoadFileSection section("s", 0x100, 3, loaded);
    // The section hands back the very pointer it was given, so it does not copy the bytes, and the
    // caller's buffer must outlive it.
    EXPECT_EQ(section.data(true), loaded);
    uint8_t* copy = section.writableData();
    EXPECT_NE(copy, loaded);
    // A second call returns the same copy and does not start afresh, so edits made in several
    // steps add up.
    EXPECT_EQ(section.writableData(), copy);
    copy[1] = 9;
    EXPECT_EQ(bytesOf(section, true), (std::vector<uint8_t>{1, 9, 3}));
    EXPECT_EQ(section.data(false), loaded);
    section.discardChanges();
    EXPECT_EQ(section.data(true), loaded);
    // A new copy starts from the loaded bytes again.
    EXPECT_EQ(section.writableData()[1], 2);
}

TEST(LoadFileSection, ExpandingGrowsAtItsEnd)
{
    ExpandingLoadFileSection section(0x2000);
    EXPECT_STREQ(section.name(), "");
    // Each byte is written through its pointer before the next grow(), so the test does not rely
    // on older pointers staying valid. The values wrap at 256.
    for (int i = 0; i < 1000; ++i)
        *section.grow(1) = uint8_t(i);
    ASSERT_EQ(section.size(), 1000u);
    for (int i = 0; i < 1000; ++i)
        ASSERT_EQ(section.data(false)[i], uint8_t(i));
}

TEST(LoadFileSections, LookupsSizesAndRanges)
{
    ChunkLoadFile file({{0x3000, {1, 2}}, {0x1000, {1, 2, 3, 4}}, {0x2000, {}}});
    LoadFileSections& sections = file.sections();
    EXPECT_EQ(sections.totalSize(), 6u);
    EXPECT_EQ(sections.dataTotalSize(), 0u);
    // This is the address of the first section in the list, not the lowest one, so it changes from
    // 0x3000 to 0x1000 once the sections are sorted.
    EXPECT_EQ(sections.firstAddress(), 0x3000u);
    file.sortSections();
    EXPECT_EQ(sections.firstAddress(), 0x1000u);

    EXPECT_EQ(sections.sectionContaining(0x1000, 4), sections.programList()[0].get());
    EXPECT_EQ(sections.sectionContaining(0x1001, 3), sections.programList()[0].get());
    // The section covers 0x1000 to 0x1003. Four bytes from 0x1001 would reach 0x1004, and a range
    // that only partly fits does not count as contained.
    EXPECT_EQ(sections.sectionContaining(0x1001, 4), nullptr);
    EXPECT_EQ(sections.sectionContaining(0x1000, 0), nullptr);
    // 0xFFFFFFFF + 2 is 1 in 32 bits; a wrapped end must not make the range look as if it fitted.
    EXPECT_EQ(sections.sectionContaining(0xFFFFFFFF, 2), nullptr);

    MemoryRangeList ranges;
    sections.addRanges(ranges);
    // The empty section at 0x2000 adds no range. The upper bounds are inclusive, so four bytes at
    // 0x1000 end at 0x1003.
    ASSERT_EQ(ranges.count(), 2);
    EXPECT_EQ(ranges.at(0)->low(), 0x1000u);
    EXPECT_EQ(ranges.at(0)->high(), 0x1003u);
    EXPECT_EQ(ranges.at(1)->low(), 0x3000u);
    EXPECT_EQ(ranges.at(1)->high(), 0x3001u);
}

TEST(LoadFileInterface, FailedLoadThrowsAndIsTriedAgain)
{
    ChunkLoadFile file({{0x10, {1}}}, false);
    EXPECT_EQ(messageOf([&] { file.sections(); }), "cannot read sections from load file");
    // A failed load leaves the file unloaded, so the next sections() call tries again: one failed
    // and one good attempt make the two calls counted below.
    EXPECT_FALSE(file.isLoaded());
    file.setLoads(true);
    EXPECT_EQ(file.sections().programList().size(), 1u);
    EXPECT_EQ(file.loadCalls, 2);

    // Loaded once; unloading makes the next call load again.
    file.sections();
    EXPECT_EQ(file.loadCalls, 2);
    file.unloadSections();
    EXPECT_EQ(file.sections().programList().size(), 1u);
    EXPECT_EQ(file.loadCalls, 3);

    ChunkLoadFile disabled(std::vector<Chunk>{{0x10, {1}}});
    disabled.setEnabled(false);
    EXPECT_TRUE(disabled.sections().programList().empty());
    // A disabled file gives an empty list without load() being called at all.
    EXPECT_EQ(disabled.loadCalls, 0);
}

TEST(LoadFileInterface, EntryPointAndDefaults)
{
    ChunkLoadFile file({});
    EXPECT_FALSE(file.hasEntryPoint());
    // Address 0 is a valid entry point, so its presence has to be kept apart from its value.
    file.setEntryPoint(0);
    EXPECT_TRUE(file.hasEntryPoint());
    EXPECT_EQ(file.entryPoint(), 0u);
    EXPECT_FALSE(file.hasDebugSymbols());
    EXPECT_EQ(file.debugSymbolsParameter(), 0u);
    EXPECT_TRUE(file.isEnabled());
}

TEST(LoadFileList, OverlapOnlyAcrossFiles)
{
    struct Case {
        std::vector<Chunk> first, second;
        bool overlap;
    };
    // The first case ends at 0x0FFE + 2 = 0x1000, just where the other file starts; one byte more
    // makes them share 0x1000. In the last case only the second section of the second file
    // collides, so every section has to be compared.
    const Case cases[] = {
        // Meeting exactly is no overlap; one shared byte is.
        {{{0x0FFE, {1, 2}}}, {{0x1000, {1}}}, false},
        {{{0x0FFE, {1, 2, 3}}}, {{0x1000, {1}}}, true},
        // Sections of one file may overlap each other.
        {{{0x10, {1, 2}}, {0x11, {1}}}, {{0x20, {1}}}, false},
        // A section of size 0 never overlaps.
        {{{0x10, {1, 2}}}, {{0x11, {}}}, false},
        {{{0x10, {1, 2}}}, {{0x00, {1}}, {0x11, {1}}}, true},
    };
    for (const Case& c : cases) {
        // The list is given plain pointers to these objects, so they are declared before it and
        // outlive it.
        ChunkLoadFile a(c.first), b(c.second);
        LoadFileList list;
        appendLoadFile(list, &a, "a.hex", true);
        EXPECT_FALSE(loadFilesOverlap(list));
        appendLoadFile(list, &b, "b.hex", false);
        EXPECT_EQ(loadFilesOverlap(list), c.overlap) << std::hex << c.second.front().address;
    }
}

TEST(LoadFileList, SortsByFirstSectionWithEmptyFilesFirst)
{
    // Sorting goes by 0x2000 for this file, although 0x3000 is listed first. The last check shows
    // that its own sections were sorted on the way.
    ChunkLoadFile high({{0x3000, {1}}, {0x2000, {1}}}), empty({}), low(std::vector<Chunk>{{0x1000, {1}}});
    LoadFileList list;
    appendLoadFile(list, &high, "high", true);
    appendLoadFile(list, &empty, "empty", true);
    appendLoadFile(list, &low, "low", false);
    sortLoadFileList(list);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].fileName, "empty");
    EXPECT_EQ(list[1].fileName, "low");
    // The flag moves with its entry: only this file was added with false.
    EXPECT_FALSE(list[1].flag);
    EXPECT_EQ(list[2].fileName, "high");
    EXPECT_EQ(high.sections().firstAddress(), 0x2000u);
}

TEST(LoadFileFactory, FormatTable)
{
    LoadFileFactory factory;
    const char* const expected[][3] = {
        {"bin", "*.bin *.rom", "Binary"},
        {"ihex", "*.hex", "Intel Hex"},
        {"hex", "*.lst", "Hex"},
        {"tihex", "*.txt", "TI Hex"},
        {"srec", "*.s19 *.srec", "Motorola S-Record"},
    };
    // Stops the test on a different size, so that the loop cannot index past the table.
    ASSERT_EQ(factory.formats().size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_STREQ(factory.formats()[i].name, expected[i][0]);
        EXPECT_STREQ(factory.formats()[i].filter, expected[i][1]);
        EXPECT_STREQ(factory.formats()[i].title, expected[i][2]);
    }
}

TEST(LoadFileFactory, FormatForFileName)
{
    // An ending matches in all lower or all upper case but not mixed, and its dot is required:
    // ".bin" matches with nothing before it, "bin" does not.
    const struct {
        const char* name;
        const char* format;
    } cases[] = {
        {"prog.s19", "srec"},   {"prog.SREC", "srec"}, {"prog.srec", "srec"}, {"prog.S19", "srec"},
        {"prog.Srec", nullptr}, {"prog.S", nullptr},   {"a.bin", "bin"},      {"x.ROM", "bin"},
        {"bin", nullptr},       {".bin", "bin"},       {"a.hex", "ihex"},     {"a.HEX", "ihex"},
        {"a.Hex", nullptr},     {"a.lst", "hex"},      {"a.TXT", "tihex"},    {"a.elf", nullptr},
        {"", nullptr},
    };
    LoadFileFactory factory;
    for (const auto& c : cases) {
        const char* format = factory.formatForFileName(c.name);
        EXPECT_STREQ(format ? format : "(null)", c.format ? c.format : "(null)") << c.name;
    }
    EXPECT_EQ(factory.formatForFileName(nullptr), nullptr);
}

TEST(LoadFileFactory, CreatesEachReaderAndPassesItsFaults)
{
    TempDir dir;
    const std::string bin = dir.write("a.bin", "ab");
    LoadFileFactory factory;
    // An unknown format gives null and no exception. Format names are case-sensitive, unlike the
    // file name endings.
    EXPECT_EQ(factory.createLoadFile(bin.c_str(), "elf"), nullptr);
    EXPECT_EQ(factory.createLoadFile(bin.c_str(), "BIN"), nullptr);

    auto file = factory.createLoadFile(bin.c_str(), "bin");
    ASSERT_TRUE(file);
    EXPECT_NE(dynamic_cast<BinaryLoadFile*>(file.get()), nullptr);
    EXPECT_EQ(file->sections().totalSize(), 2u);
    // release() gives up ownership first, so the object is destroyed once, by the factory. Null is
    // accepted as well.
    factory.destroyLoadFile(file.release());
    factory.destroyLoadFile(nullptr);

    const struct {
        const char* format;
        const char* content;
        bool (*isType)(LoadFileInterface*);
    } readers[] = {
        {"ihex", ":00000001FF\n", [](LoadFileInterface* f) { return !!dynamic_cast<IntelHexLoadFile*>(f); }},
        {"hex", "00001000 01\n", [](LoadFileInterface* f) { return !!dynamic_cast<HexLoadFile*>(f); }},
        {"tihex", "q\n", [](LoadFileInterface* f) { return !!dynamic_cast<TIHexLoadFile*>(f); }},
        {"srec", "S9030000FC\n", [](LoadFileInterface* f) { return !!dynamic_cast<SRecordLoadFile*>(f); }},
    };
    for (const auto& reader : readers) {
        // The ending is the format name, which for some is not an ending the factory knows; the
        // reader has to follow from the format argument alone.
        const std::string path = dir.write(std::string("f.") + reader.format, reader.content);
        auto made = factory.createLoadFile(path.c_str(), reader.format);
        ASSERT_TRUE(made) << reader.format;
        EXPECT_TRUE(reader.isType(made.get())) << reader.format;
        const std::string missing = dir.path("missing");
        EXPECT_EQ(messageOf([&] { factory.createLoadFile(missing.c_str(), reader.format); }), "cannot open " + missing);
    }
}

} // namespace
