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

// Thumb code with IT blocks, widened: a walk that stopped inside a block, or a
// join inside one, read the next instructions without their block's
// condition ("nop" for "noplt"); a walk of new bytes before the listing
// read them with the conditions of a block the last walk had left open
// ("ldrlo" for "ldr"). Found by fuzz_listing.
TEST(DebuggerMutation, WideningsThroughItBlocksListAsAFreshWalk)
{
    const char* const inputs[] = {
        "0000000008005000204d030008a9030008a9030008000000000000000000000000000000000000080000000000000000"
        "000000000000fb6000233b610fe03b695b00bb60ba687b699a42b8bf1a46084b1b6813447b685b42bb60bb680ee0fb68"
        "0ce07b681b78012b07d17b6903fb03f23b6903fb03f3134400e0002318461c3703000800000000000000000000000000"
        "00000000000000000000000000000000000000017a681344fa6853f82230bb60bb68002b04dbbb68c82ba8bfc82300e0"
        "00237a6913447b61fb680133fb60fb68032be5dd3b6901333b613a693b689a42dbdb7b69df461c37bd4680bc704780b4"
        "87b000aff860b9607a6000237b612ae0fa687b6902339b001344b3f904309ab2bb689bb213449bb219b2fa687b690233"
        "9b0013440a469a80fa687b6902339b003244b3f906309ab27b689bb213449bb219b2fa687b6902339b0013440a46da80"
        "7b6925337b617b69012bd1ddfb689b8843f304135bb2dbb20133dbb2db005bb2db1059b2fa68938861f308139380054b"
        "1b680133034a136000bf1c37bd4680bc704700bfa800002080b485b000af786039600023fb600123bb600fe0fa68bb68"
        "c3f12003da417b68591c79601b785340fb60bb6803f007030133bb603b685a1e3a60002bead1fb6818461437bd4680bc"
        "704700bf80b584b000af104bfb60104bbb6007e0fa68131dfb60bb68191db96012681a60bb680b4a9342f3d30a4b7b60"
        "04e07b681a1d7a6000221a607b68074a9342f6d3fff792fefee700bfb8030008000000203000002030000020ac000020"
        "80b400affee700bf312e320000040500",
        "0000000008005000204d030008a9030008a9030008000000000000000000000000000000000000000000000000000000"
        "00000000000000000000000000000000009900000880b487b000af786000237b61114b1b680133104a13600123fb6000"
        "233b610fe03b695b00bb60ba687b699a42b8bf1a46084b1b6813447b613a69fb6813443b613a697b689a42ebdb7b6918"
        "461c35bd4680bc70474400002080b400af044b1b680133034a136000bfbd4680bc704700bf3000002090b583b000af29"
        "4b02221a700422274b5a70264b0a221a82244b14225a82234a137943f001031371204a1379052161f3430313711d4b1e"
        "4a5a611c4b012283f820201a4b194a9a63184b0222da63174800f038f80446174800f034f8034623447b604ff0ff3201"
        "21124800f09af87b68dcb20321104800f060f80346dab20f4b1b6803f00f032244d1b20d4ad15410210b4800f0dbf803"
        "46002bd8d17868fff775ff03461a46054b1a60d0e748000020b00300086800002000000020300000203400002080b487"
        "b000af78607b68b3f910301a467b68b3f90c30d31a7b617b68b3f912301a467b68b3f90e30d31a3b617b681b78022b0e"
        "d17b693a6902fb03f3fb60fb68002b04dafb685b42bb60bb680ee0fb680ce07b681b78012b07d17b6903fb03f23b6903"
        "fb03f3134400e0002318461c37bd4680bc704780b487b000af7860396000237b6100233b611fe00023fb6016e03b691b"
        "017a681344fa6853f82230bb60bb68002b04dbbb68c82ba8bfc82300e000237a6913447b61fb680133fb60fb68032be5"
        "dd3b6901333b613a693b689a42dbdb7b6918461c37bd4680bc704780b487b000aff860b9607a6000237b612ae0fa687b"
        "6902339b001344b3f904309ab2bb689bb213449bb219b2fa687b6902339b0013440a469a80fa687b6902339b001344b3"
        "f906309ab27b689bb213449bb219b2fa687b6902339b0013440a46da807b6901337b617b69012bd1ddfb689b8843f304"
        "135bb2dbb20133dbb2db005bb2db1059b2fa68938861f308139380fbb4e497feccfcbe136000461c7080bd37bfbc4700"
        "bfa800002080b485b000af786039600023fb600123bb600fe0fa68bb68c3f12003da417b68591c79601b785340fb60bb"
        "6803f007030133bb603b685a1e3a60002bead1fb6818461437bd4680bc704700bf80b584b000af104bfb60104bbba0f8"
        "1efd68131dfb60bb68191db96012681a60bb680b4a9342f3d30a4b7b6004e07b681a1d7a6000221a607b68074a9342f6"
        "d3fff792fefee700bfb8030008000000203000002030000020ac00002080b400affee700bf312e320000040500",
    };
    for (const char* hex : inputs) {
        const QByteArray bytes = QByteArray::fromHex(hex);
        EXPECT_TRUE(
            listingexercise::exercise(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    }
}
