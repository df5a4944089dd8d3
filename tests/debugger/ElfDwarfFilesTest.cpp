// ELF/DWARF files as load files, their shared cache and the load-file
// factory, against readelf and objcopy on the fixture program.
#include "DebuggerFixtures.h"

#include "base/HException.h"
#include "debugger/ElfDwarfFiles.h"
#include "debugger/ElfDwarfLoadFileFactory.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>

using namespace debuggerfixtures;

namespace {

int g_filesDeleted = 0;

// A file that counts its deletions.
class CountedFile : public ElfDwarfFile {
public:
    using ElfDwarfFile::ElfDwarfFile;
    ~CountedFile() override { ++g_filesDeleted; }
};

class CountingFiles : public ElfDwarfFiles {
protected:
    std::unique_ptr<ElfDwarfFile> createFile(const Path& path, bool loadDwarf, int addressOffset, bool skipAranges,
                                             bool skipFrameInfo, bool useSectionHeaders) override
    {
        auto file = std::make_unique<CountedFile>(path);
        file->open(loadDwarf, addressOffset, skipAranges, skipFrameInfo, useSectionHeaders);
        return file;
    }
};

std::string bytesAt(const LoadFileSectionInterface& section)
{
    return std::string(reinterpret_cast<const char*>(section.data(false)), section.size());
}

void copyFile(const std::string& from, const QString& to)
{
    QFile::remove(to);
    ASSERT_TRUE(QFile::copy(QString::fromStdString(from), to));
}

void setModified(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

} // namespace

TEST(ElfDwarfLoadSections, ProgramHeadersGiveTheLoadSegmentsOfReadelfWithObjcopysBytes)
{
    REQUIRE_DEBUGGER_FIXTURE();
    QTemporaryDir scratch;
    const BinaryImage image = objcopyImage(program(), scratch.path().toStdString());
    ASSERT_FALSE(image.bytes.empty());

    ElfDwarfFile file{Path(program())};
    file.open(false, 0, false, false, false);
    const LoadFileSections::List& sections = file.sections().programList();
    std::vector<SegmentRow> expected;
    for (const SegmentRow& row : readelfSegments(program())) {
        if (row.type == "LOAD" && row.fileSize != 0)
            expected.push_back(row);
    }
    ASSERT_EQ(sections.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(sections[i]->address(), expected[i].physicalAddress);
        EXPECT_EQ(sections[i]->size(), expected[i].fileSize);
        EXPECT_EQ(bytesAt(*sections[i]),
                  image.bytes.substr(expected[i].physicalAddress - image.base, expected[i].fileSize));
    }
    // Only the vector table is a segment of exactly one section.
    EXPECT_STREQ(sections[0]->name(), ".isr_vector");
    EXPECT_STREQ(sections[1]->name(), "");
    EXPECT_STREQ(sections[2]->name(), "");
    const std::string header = commandOutput("arm-none-eabi-readelf -h " + shellQuote(program()));
    const size_t entry = header.find("Entry point address:");
    ASSERT_NE(entry, std::string::npos);
    EXPECT_EQ(file.entryPoint(), hexValue(words(header.substr(entry + 20))[0]));
}

TEST(ElfDwarfLoadSections, SectionHeadersPutDataAtItsLoadAddressAndLeaveBssOut)
{
    REQUIRE_DEBUGGER_FIXTURE();
    QTemporaryDir scratch;
    const BinaryImage image = objcopyImage(program(), scratch.path().toStdString());

    ElfDwarfFile file{Path(program())};
    file.open(false, 0, false, false, true);
    std::map<std::string, const LoadFileSectionInterface*> byName;
    for (const auto& section : file.sections().programList())
        byName[section->name()] = section.get();
    std::map<std::string, SectionRow> rows;
    for (const SectionRow& row : readelfSections(program()))
        rows[row.name] = row;
    EXPECT_EQ(byName.count(".bss"), 0u);
    ASSERT_EQ(byName.size(), 4u);
    const uint32_t dataLoad = 0x8400; // the segment's p_paddr
    for (const auto& [name, section] : byName) {
        SCOPED_TRACE(name);
        const uint32_t address = name == ".data" ? dataLoad : rows[name].address;
        EXPECT_EQ(section->address(), address);
        EXPECT_EQ(section->size(), rows[name].size);
        EXPECT_EQ(bytesAt(*section), image.bytes.substr(address - image.base, section->size()));
    }
}

TEST(ElfDwarfLoadFileFactory, FormatFollowsTheMagicBeforeTheName)
{
    REQUIRE_DEBUGGER_FIXTURE();
    QTemporaryDir dir;
    copyFile(program(), dir.filePath("x.hex"));
    copyFile(program(), dir.filePath("program.image"));
    QFile shortFile(dir.filePath("short.hex"));
    ASSERT_TRUE(shortFile.open(QIODevice::WriteOnly));
    shortFile.write("\x7f"
                    "ELF",
                    4);
    shortFile.close();

    ElfDwarfFiles files;
    ElfDwarfLoadFileFactory factory(&files, "*.elf *.axf");
    const struct {
        QString name;
        const char* format;
    } cases[] = {
        {dir.filePath("x.hex"), "elf"},         {dir.filePath("program.image"), "elf"},
        {dir.filePath("short.hex"), "ihex"},    {dir.filePath("missing.s19"), "srec"},
        {dir.filePath("missing.elf"), nullptr},
    };
    for (const auto& c : cases) {
        const char* format = factory.formatForFileName(c.name.toLocal8Bit().constData());
        EXPECT_EQ(format ? std::string(format) : "null", c.format ? std::string(c.format) : "null")
            << c.name.toStdString();
    }
    ASSERT_FALSE(factory.formats().empty());
    EXPECT_STREQ(factory.formats()[0].name, "elf");
    EXPECT_STREQ(factory.formats()[0].filter, "*.elf *.axf");
    EXPECT_STREQ(factory.formats()[0].title, "Elf");
    EXPECT_STREQ(factory.formats()[1].name, "bin");
}

// A holder deletes what createLoadFile gives it: each holder gets its own
// handle on the one cached file, and the file goes with the last handle.
TEST(ElfDwarfLoadFileFactory, HandlesShareOneCachedFileAndReleaseItWhenDeleted)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ElfDwarfFiles files;
    ElfDwarfLoadFileFactory factory(&files, "*.elf");
    std::unique_ptr<LoadFileInterface> first = factory.createLoadFile(program().c_str(), "elf");
    std::unique_ptr<LoadFileInterface> second = factory.createLoadFile(program().c_str(), "elf");
    auto* firstHandle = dynamic_cast<ElfDwarfLoadFile*>(first.get());
    auto* secondHandle = dynamic_cast<ElfDwarfLoadFile*>(second.get());
    ASSERT_TRUE(firstHandle && secondHandle);
    ASSERT_EQ(firstHandle->file(), secondHandle->file());
    EXPECT_TRUE(firstHandle->file()->isDwarfLoaded());
    EXPECT_TRUE(firstHandle->file()->usesSectionHeaders());
    EXPECT_EQ(files.references(firstHandle->file()), 2);
    EXPECT_TRUE(first->hasDebugSymbols());
    EXPECT_EQ(first->entryPoint(), firstHandle->file()->elf()->header()->e_entry);

    const ElfDwarfFile* shared = firstHandle->file();
    first.reset();
    EXPECT_EQ(files.references(shared), 1);
    ASSERT_EQ(second->sections().programList().size(), 4u);
    factory.destroyLoadFile(second.release());
    EXPECT_EQ(files.size(), 0);

    // A file of the cache handed to the factory only loses a holder.
    ElfDwarfFile* cached = files.open(Path(program()), false, 0, false, false, true);
    files.addReference(cached);
    factory.destroyLoadFile(cached);
    EXPECT_EQ(files.references(cached), 1);
    files.release(cached);

    const std::unique_ptr<LoadFileInterface> binary = factory.createLoadFile(program().c_str(), "bin");
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(dynamic_cast<ElfDwarfLoadFile*>(binary.get()), nullptr);
    EXPECT_EQ(files.size(), 0);
}

// The cache's lifetime rules on copies of the fixture, as one table: each
// step opens (with DWARF or not, an offset and a load mode) or releases an
// earlier step's file, or touches the file, and says which earlier step's
// object it expects.
TEST(ElfDwarfFilesCache, SharesUnchangedFilesAndKeepsStaleOnesUntilReleased)
{
    REQUIRE_DEBUGGER_FIXTURE();
    QTemporaryDir dir;
    const QString path = dir.filePath("program.elf");
    copyFile(program(), path);
    setModified(path, QDateTime::fromSecsSinceEpoch(1600000000));

    enum Action { Open, Release, Touch, ReleaseUncached };
    struct Step {
        Action action;
        bool dwarf;
        int offset;
        bool sectionHeaders;
        int sameAs;  // Open: the step whose object comes back, -1 for a new one; Release: the step released
        bool loaded; // Open: the object's DWARF is read
        int deleted; // files deleted so far after the step
        int cached;  // entries after the step
    };
    const Step steps[] = {
        /* 0 */ {Open, false, 0, false, -1, false, 0, 1},
        /* 1 */ {Open, true, 0, false, 0, true, 0, 1},
        /* 2 */ {Open, true, 0x100, false, -1, true, 0, 2},
        /* 3 */ {Open, false, 0, true, -1, false, 0, 3},
        /* 4 */ {Release, false, 0, false, 0, false, 0, 3},
        /* 5 */ {ReleaseUncached, false, 0, false, 0, false, 0, 3},
        /* 6 */ {Touch, false, 0, false, 0, false, 0, 3},
        /* 7 */ {Open, true, 0, false, -1, true, 0, 4},
        /* 8 */ {Release, false, 0, false, 1, false, 1, 3},
        /* 9 */ {Open, false, 0, false, 7, true, 1, 3},
        /* 10 */ {Release, false, 0, false, 2, false, 2, 2},
        /* 11 */ {Release, false, 0, false, 3, false, 3, 1},
        /* 12 */ {Release, false, 0, false, 7, false, 3, 1},
        /* 13 */ {Release, false, 0, false, 9, false, 4, 0},
    };
    g_filesDeleted = 0;
    CountingFiles files;
    std::vector<ElfDwarfFile*> opened(std::size(steps), nullptr);
    ElfDwarfFile uncached{Path(path)};
    int time = 1600000000;
    for (size_t i = 0; i < std::size(steps); ++i) {
        const Step& step = steps[i];
        SCOPED_TRACE(i);
        switch (step.action) {
        case Open:
            opened[i] = files.open(Path(path), step.dwarf, step.offset, false, false, step.sectionHeaders);
            ASSERT_NE(opened[i], nullptr);
            if (step.sameAs >= 0) {
                EXPECT_EQ(opened[i], opened[size_t(step.sameAs)]);
            } else {
                for (size_t j = 0; j < i; ++j)
                    EXPECT_NE(opened[i], opened[j]);
            }
            EXPECT_EQ(opened[i]->isDwarfLoaded(), step.loaded);
            break;
        case Release:
            files.release(opened[size_t(step.sameAs)]);
            break;
        case ReleaseUncached:
            files.release(&uncached);
            break;
        case Touch:
            setModified(path, QDateTime::fromSecsSinceEpoch(time += 10));
            break;
        }
        EXPECT_EQ(g_filesDeleted, step.deleted);
        EXPECT_EQ(files.size(), step.cached);
    }
}

// The DWARF sections of a file first opened without them are read into the
// shared object by the first holder that wants them, once.
TEST(ElfDwarfFilesCache, ReadsDwarfOnceIntoTheSharedObject)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ElfDwarfFiles files;
    ElfDwarfFile* plain = files.open(Path(program()), false, 0, false, false, false);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(plain->isDwarfLoaded());
    EXPECT_TRUE(plain->dwarf()->units().empty());
    ElfDwarfFile* withDwarf = files.open(Path(program()), true, 0, false, false, false);
    ASSERT_EQ(withDwarf, plain);
    ASSERT_FALSE(plain->dwarf()->units().empty());
    const std::vector<DwarfCompilationUnit*> units = plain->dwarf()->units();
    EXPECT_EQ(files.open(Path(program()), true, 0, false, false, false), plain);
    EXPECT_EQ(plain->dwarf()->units(), units);
    EXPECT_EQ(files.references(plain), 3);
}

TEST(ElfDwarfFilesCache, AFileThatCannotBeReadThrowsAndCachesNothing)
{
    QTemporaryDir dir;
    QFile garbage(dir.filePath("garbage.elf"));
    ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
    garbage.write(""
                  "ELF but nothing more");
    garbage.close();
    ElfDwarfFiles files;
    for (const QString& path : {dir.filePath("garbage.elf"), dir.filePath("missing.elf")}) {
        EXPECT_THROW(files.open(Path(path), true, 0, false, false, false), HException) << path.toStdString();
        EXPECT_EQ(files.size(), 0);
    }
}
