// Damaged input through the debugger's readers, with fixed seeds: ELF files
// from the fixture and newlib's objects, mutated and with header fields set
// to extreme values; register documents and memory maps; bytes as target
// memory through the disassembly window. Each must end in bounded time,
// with success or HException.
#include "DebuggerFixtures.h"
#include "ElfDwarfExercise.h"
#include "ListingExercise.h"
#include "RegisterDescriptionExercise.h"
#include "SanitizerOptions.h"

#include "ByteMutator.h"

#include "tests/support/ZqPaths.h"
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace debuggerfixtures;

namespace {

// CPU time one case may take; the readers take milliseconds.
const double kCaseLimitMs = 3000;

QByteArray fileBytes(const std::string& path)
{
    return readSeedFile(QString::fromStdString(path));
}

class ElfCases {
public:
    ElfCases() : m_path(m_dir.filePath("case.elf").toStdString()) {}

    void run(const QByteArray& bytes, const std::string& what)
    {
        QFile file(QString::fromStdString(m_path));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const double start = threadCpuMs();
        EXPECT_TRUE(elfdwarfexercise::exercise(m_path)) << what;
        EXPECT_LT(threadCpuMs() - start, kCaseLimitMs) << what;
        ++runs;
    }

    int runs = 0;

private:
    QTemporaryDir m_dir;
    std::string m_path;
};

} // namespace

TEST(DebuggerMutation, ElfFilesFromTheFixtureAndNewlib)
{
    REQUIRE_DEBUGGER_FIXTURE();
    std::vector<QByteArray> seeds = {fileBytes(program()), fileBytes(callsProgram())};
    const std::vector<std::string>& objects = newlibObjects();
    for (size_t i = 0; i < objects.size() && i < 40; i += 8)
        seeds.push_back(fileBytes(objects[i]));
    ByteMutator mutator({"\x7f"
                         "ELF",
                         "\xff\xff\xff\xff", "\x00\x00\x00\x80", "", "\x0a\x01\x00\x00", ".text", ".rel.text",
                         "__FLASH_segment_end__"},
                        {64, 16}, 0x61E1F, &seeds);
    ElfCases cases;
    for (size_t seed = 0; seed < seeds.size(); ++seed) {
        cases.run(seeds[seed], "seed " + std::to_string(seed));
        for (int i = 0; i < 60; ++i)
            cases.run(mutator.mutate(seeds[seed]), "seed " + std::to_string(seed) + " mutation " + std::to_string(i));
    }
    EXPECT_GT(cases.runs, 400);
}

// Every word of every section header and program header of the build with
// relocations, set in turn to 0, 0x7FFFFFFF and 0xFFFFFFFF.
TEST(DebuggerMutation, ElfHeaderFieldsAtTheirExtremes)
{
    REQUIRE_DEBUGGER_FIXTURE();
    const QByteArray original = fileBytes(callsProgram());
    ElfFile elf(false);
    elf.load(Path(callsProgram()));
    std::vector<qint64> words;
    for (uint32_t i = 0; i < elf.sectionCount(); ++i) {
        const qint64 header = reinterpret_cast<const uint8_t*>(elf.section(i)->header) - elf.image();
        for (int field = 0; field < 10; ++field)
            words.push_back(header + 4 * field);
    }
    for (const ElfProgram& program : elf.programs()) {
        const qint64 header = reinterpret_cast<const uint8_t*>(program.header) - elf.image();
        for (int field = 0; field < 8; ++field)
            words.push_back(header + 4 * field);
    }
    ElfCases cases;
    for (const qint64 word : words) {
        for (const uint32_t value : {0u, 0x7FFFFFFFu, 0xFFFFFFFFu}) {
            QByteArray bytes = original;
            std::memcpy(bytes.data() + word, &value, 4);
            cases.run(bytes, QString::asprintf("word at 0x%llx = 0x%x", word, value).toStdString());
        }
    }
    EXPECT_GT(cases.runs, 500);
}

TEST(DebuggerMutation, RegisterDocumentsAndMemoryMaps)
{
    QByteArray seed = readSeedFile(QString::fromStdString(ZQ_CPU_REGISTERS_XML));
    ASSERT_FALSE(seed.isEmpty());
    seed.append('\0');
    seed.append(readSeedFile(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/memorymaps/board.xml")));
    const std::vector<QByteArray> seeds = {seed};
    ByteMutator mutator({"<RegisterGroup name=\"A\">", "<Register start=\"@r1\">", "<BitField start=\"0x10\"/>",
                         "</Register>", "start2=\"-1\"", "size=\"0xFFFFFFFF\"", "\"@\"", "", "<Root>", "<Enum/>",
                         "<MemorySegment>"},
                        {200, 40}, 0x6E61, &seeds);
    for (int i = 0; i < 400; ++i) {
        const QByteArray bytes = mutator.mutate(seed);
        const double start = threadCpuMs();
        registerdescriptionexercise::exercise(bytes);
        EXPECT_LT(threadCpuMs() - start, kCaseLimitMs) << i;
    }
}

TEST(DebuggerMutation, MemoryThroughTheDisassemblyWindow)
{
    REQUIRE_DEBUGGER_FIXTURE();
    ElfFile elf(false);
    elf.load(Path(program()));
    const ElfSection* text = elf.sectionByName(QStringLiteral(".text"));
    ASSERT_NE(text, nullptr);
    auto input = [](uint8_t mode, uint32_t base, const QByteArray& memory) {
        QByteArray bytes(1, char(mode));
        bytes.append(reinterpret_cast<const char*>(&base), 4);
        return bytes + memory;
    };
    const QByteArray code(reinterpret_cast<const char*>(text->data), int(text->header->sh_size));
    std::vector<QByteArray> seeds = {
        input(0, text->header->sh_addr, code),
        input(1, 0x1000, code),
        input(3, 0xFFFFFF80, code.left(0x100)),
        input(0, 0, QByteArray(600, '\xff')),
        input(0, 0xFFFFFFF0, QByteArray("\x00\xf0\x00\xf8\x80\xb5", 6)),
    };
    std::mt19937 random(0x115);
    QByteArray noise(1024, '\0');
    for (char& byte : noise)
        byte = char(random());
    seeds.push_back(input(0, 0x20000000, noise));
    seeds.push_back(input(1, 0x20000000, noise));
    ByteMutator mutator({"\x80", "\x00\xf0", "\xff\xff\xff\xff", ""}, {32, 8}, 0x11571, &seeds);
    int runs = 0;
    for (const QByteArray& seed : seeds) {
        for (int i = 0; i < 40; ++i) {
            const QByteArray bytes = i == 0 ? seed : mutator.mutate(seed);
            const double start = threadCpuMs();
            EXPECT_TRUE(
                listingexercise::exercise(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())))
                << runs;
            EXPECT_LT(threadCpuMs() - start, kCaseLimitMs) << runs;
            ++runs;
        }
    }
}
