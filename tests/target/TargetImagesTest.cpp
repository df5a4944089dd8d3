// Images written by the real tools downloaded onto a RAM flash: a Cortex-M3
// program built with arm-none-eabi-gcc (.text, .rodata, .data loaded from
// flash, .bss), its Intel HEX and S-record forms opened through the load-file
// list, erased, downloaded and verified in one load frame, then compared with
// objcopy's binary image.
#include "LoadTestSupport.h"
#include "TestTarget.h"

#include "TestSupport.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Builds a small firmware image once for the suite and downloads its text forms to a simulated
// flash, checking the resulting bytes and the erase and write calls that led to them. The suite
// setup stores the section table, the binary image and the reason for any failure in statics; each
// test then starts with a fresh flash, target and file lists, or is skipped when the build failed.
// Erase and download run between beginLoadOperation and endLoadOperation, and the last test checks
// that erased sectors are remembered just that long.
constexpr uint32_t kImageFlash = 0x08000000;
// Four times the erase size set in SetUp, so erasing a sector once can be told apart from erasing
// it for each 1024-byte block.
constexpr uint32_t kSector = 4096;

// Only built, never run. The table takes 2600 * 4 = 10400 bytes of .rodata, and history with
// counter 2052 bytes of .data, so the image passes three sectors (12288 bytes) before any code is
// counted. The values at the far ends make a cut-off download visible.
const char kSource[] = R"(
extern unsigned _estack, _sidata, _sdata, _edata, _sbss, _ebss;
void reset(void);
__attribute__((section(".vectors"))) void* const vectors[] = {&_estack, (void*)reset};
static const unsigned table[2600] = {1, 2, 3, [1000] = 0x12345678, [2599] = 0xCAFEF00D};
volatile unsigned counter = 5;
unsigned history[512] = {9, 8, 7, [511] = 6};
unsigned scratch[64];
void reset(void)
{
    unsigned *from = &_sidata, *to = &_sdata;
    while (to < &_edata)
        *to++ = *from++;
    for (to = &_sbss; to < &_ebss;)
        *to++ = 0;
    for (;;) {
        counter += table[counter % 2600] + history[counter & 511];
        scratch[counter & 63] = counter;
    }
}
)";

// The vectors come first, so the image starts at the flash origin. .data gets a RAM address to run
// at and a flash address to load from, so a download must go by the load address; .bss takes no
// space in the image.
const char kLinkerScript[] = R"(
MEMORY {
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 64K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 16K
}
ENTRY(reset)
SECTIONS {
  .text : { KEEP(*(.vectors)) *(.text*) } > FLASH
  .rodata : { *(.rodata*) } > FLASH
  _sidata = LOADADDR(.data);
  .data : { _sdata = .; *(.data*) _edata = .; } > RAM AT > FLASH
  .bss : { _sbss = .; *(.bss*) *(COMMON) _ebss = .; } > RAM
  _estack = ORIGIN(RAM) + LENGTH(RAM);
}
)";

class TargetImages : public ::testing::Test {
protected:
    // Runs once because the build is slow compared with the tests. A missing tool or failing
    // command leaves its text in s_skip, and the later steps are not tried.
    static void SetUpTestSuite()
    {
        s_dir = new TempDir("zq-target");
        s_skip = missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-objcopy", "arm-none-eabi-objdump"});
        if (!s_skip.empty())
            return;
        const TempDir& dir = *s_dir;
        dir.write("image.c", kSource);
        dir.write("image.ld", kLinkerScript);
        const std::string elf = shellQuote(dir.path("image.elf"));
        // Any gap between sections is 0xff in image.bin, so flash bytes that no record covers must
        // read 0xff too for the comparison to hold.
        s_skip = firstCommandFailure({
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -nostdlib -T " + shellQuote(dir.path("image.ld")) + " " +
                shellQuote(dir.path("image.c")) + " -o " + elf,
            "arm-none-eabi-objcopy -O binary --gap-fill 0xff " + elf + " " + shellQuote(dir.path("image.bin")),
            "arm-none-eabi-objcopy -O ihex " + elf + " " + shellQuote(dir.path("image.hex")),
            "arm-none-eabi-objcopy -O srec " + elf + " " + shellQuote(dir.path("image.srec")),
        });
        if (!s_skip.empty())
            return;
        s_headers = commandOutput("arm-none-eabi-objdump -h " + elf);
        s_binary = readFile(dir.path("image.bin"));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running, so no test sees an
        // empty s_binary after a failed build.
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
        target.program = &flash;
        flash.writeSize = 1024;
        flash.eraseSize = 1024;
        flash.sectorSize = kSector;
    }

    // Opens the image through the load-file list and runs the main window's
    // download: erase comparing first, download, in one load frame.
    LoadFileInterface* downloadImage(const std::string& name)
    {
        const std::string path = s_dir->path(name);
        LoadFileInterface* file = list.loadFilesByName({QString::fromStdString(path)}, files);
        // Erase and download share one frame, so that the download can rely on the sectors the
        // erase has already dealt with.
        target.beginLoadOperation();
        target.eraseLoadFile(file, path.c_str(), false, true);
        target.download(file, path.c_str(), false, true);
        target.endLoadOperation();
        return file;
    }
    // The flash starts at the image's first address, so the first s_binary.size() bytes line up
    // with image.bin; the rest of the flash is left out.
    std::string flashImage() const { return std::string(flash.bytes.begin(), flash.bytes.begin() + s_binary.size()); }

    static TempDir* s_dir;
    static std::string s_skip;
    static std::string s_headers;
    static std::string s_binary;

    OptionHelper helper;
    // 0x10000 bytes is the 64K that the linker script gives FLASH.
    FlaggedRamMemory flash{kImageFlash, 0x10000};
    TestTarget target{&helper};
    TestLoadFileList list;
    OwningLoadFileList files;
};

TempDir* TargetImages::s_dir = nullptr;
std::string TargetImages::s_skip;
std::string TargetImages::s_headers;
std::string TargetImages::s_binary;

// The value of one column of a section's line in objdump -h: 1 size, 2 VMA, 3 LMA.
uint32_t headerField(const std::string& headers, const std::string& section, int column)
{
    // The spaces on both sides keep a section from matching a longer name that begins the same
    // way. A missing section gives 0, which fails the size checks.
    const size_t at = headers.find(" " + section + " ");
    if (at == std::string::npos)
        return 0;
    // Skips the name and its two spaces, so the first field read is the size. The column must be
    // at least 1, since stoul throws on an empty field.
    std::istringstream line(headers.substr(at + section.size() + 2));
    std::string field;
    for (int i = 0; i < column; ++i)
        line >> field;
    return uint32_t(std::stoul(field, nullptr, 16));
}

// Guards the other tests: if a toolchain dropped the table or placed .data differently, they could
// pass without covering several sectors or a load address that differs from the run address.
TEST_F(TargetImages, TheFixtureHasEveryKindOfSection)
{
    EXPECT_NE(headerField(s_headers, ".text", 1), 0u);
    EXPECT_GE(headerField(s_headers, ".rodata", 1), 10000u);
    EXPECT_EQ(headerField(s_headers, ".data", 2), 0x20000000u);
    EXPECT_GE(headerField(s_headers, ".data", 3), kImageFlash);
    EXPECT_NE(headerField(s_headers, ".bss", 1), 0u);
    EXPECT_GT(s_binary.size(), 3 * kSector);
}

TEST_F(TargetImages, IntelHexAndSRecordDownloadToTheBinaryImage)
{
    for (const char* name : {"image.hex", "image.srec"}) {
        SCOPED_TRACE(name);
        // Without this, the bytes left by the HEX download would let the S-record comparison pass
        // even if nothing were written.
        std::fill(flash.bytes.begin(), flash.bytes.end(), 0);
        flash.calls.clear();
        flash.lastFlags.clear();
        helper.events.clear();
        LoadFileInterface* file = downloadImage(name);
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(flashImage(), s_binary);

        // Each sector the image touches is erased once, by its first block.
        std::set<uint32_t> sectors;
        // The call's second word is the address in hex; 0x08001000 / 4096 gives sector 0x8001.
        // insert reports false for a sector seen before, which fails the check.
        for (const QString& call : flash.callsOf("erase"))
            EXPECT_TRUE(sectors.insert(call.section(' ', 1, 1).toUInt(nullptr, 16) / kSector).second)
                << call.toStdString();
        // Rounds up to whole sectors: an image of 12500 bytes gives (12500 + 4095) / 4096 = 4.
        EXPECT_EQ(sectors.size(), (s_binary.size() + kSector - 1) / kSector);
        EXPECT_EQ(*sectors.begin(), kImageFlash / kSector);

        for (const QString& call : flash.callsOf("write"))
            EXPECT_LE(call.section(' ', 2).toUInt(), 1024u) << call.toStdString();
        ASSERT_FALSE(flash.lastFlags.empty());
        // Together with the count below, this wants the flag on the final write alone, not once
        // for each section or block.
        EXPECT_TRUE(flash.lastFlags.back());
        EXPECT_EQ(std::count(flash.lastFlags.begin(), flash.lastFlags.end(), true), 1);
        EXPECT_TRUE(helper.events.contains("end Download successful"));
        EXPECT_EQ(target.loadDepth, 0);

        EXPECT_TRUE(target.verify(file, name, false, false));
        // Offset 0x1234 is 4660, inside the image's second sector, so one flipped bit there must
        // make verify fail.
        flash.bytes[0x1234] ^= 0x40;
        helper.events.clear();
        EXPECT_FALSE(target.verify(file, name, false, false));
        EXPECT_EQ(helper.events.mid(helper.events.size() - 2),
                  (QStringList{"message1 Verify failed", "end Verify failed"}));
        // Flipping the same bit again restores the byte, which the upload comparison below needs.
        flash.bytes[0x1234] ^= 0x40;

        LoadFileSections uploaded;
        target.upload(file, name, &uploaded);
        const auto& layout = file->sections().programList();
        ASSERT_EQ(uploaded.programList().size(), layout.size());
        for (size_t i = 0; i < layout.size(); ++i) {
            EXPECT_EQ(uploaded.programList()[i]->address(), layout[i]->address());
            // The sizes must match before std::equal, which reads as many bytes from the uploaded
            // section as the file's section has.
            ASSERT_EQ(uploaded.programList()[i]->size(), layout[i]->size());
            EXPECT_TRUE(std::equal(layout[i]->data(false), layout[i]->data(false) + layout[i]->size(),
                                   uploaded.programList()[i]->data(false)));
        }
    }
}

TEST_F(TargetImages, ASecondDownloadInOneFrameErasesNothingMore)
{
    const std::string path = s_dir->path("image.hex");
    LoadFileInterface* file = list.loadFilesByName({QString::fromStdString(path)}, files);
    target.beginLoadOperation();
    target.eraseLoadFile(file, path.c_str(), false, true);
    const int erases = flash.callsOf("erase").size();
    target.eraseLoadFile(file, path.c_str(), false, true);
    // The second erase in the open frame finds its sectors already erased and adds no call.
    EXPECT_EQ(flash.callsOf("erase").size(), erases);
    target.endLoadOperation();
    // The frame has ended and its record of erased sectors with it, so the same erase makes all
    // its calls again.
    target.eraseLoadFile(file, path.c_str(), false, true);
    EXPECT_EQ(flash.callsOf("erase").size(), 2 * erases);
}

} // namespace
