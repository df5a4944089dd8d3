// Load files written by the real tools read back: a Cortex-M3 image built
// with arm-none-eabi-gcc, written by objcopy and srec_cat in each format,
// merged with image(0xFF), equals objcopy's binary with the same fill.
#include "base/CodeBuffer.h"
#include "objfile/LoadFileFactory.h"
#include "objfile/LoadFileReaders.h"

#include "TestSupport.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// Vectors and a Thumb reset handler in flash at 0x08000000, .data in RAM
// loaded from flash, and a table in flash after a gap, across a 64 KiB boundary.
const char kSource[] = R"(
extern unsigned _estack;
void reset(void);
__attribute__((section(".vectors"))) void* const vectors[] = {&_estack, (void*)reset};
__attribute__((section(".far"))) const unsigned char far[64] = {
    1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, [40] = 0xAA, [63] = 0x55};
volatile int counter = 5;
int table[4] = {1, 2, 3, 4};
void reset(void)
{
    for (;;)
        counter += table[counter & 3] + far[counter & 63];
}
)";

// .data runs in RAM, but AT > FLASH places its load address behind .text, and the load files use
// load addresses. .far starts at 0x0800FFE0 and holds 64 bytes, so 32 lie on each side of
// 0x08010000, and everything between .data and .far is the gap.
const char kLinkerScript[] = R"(
MEMORY {
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 256K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 64K
}
ENTRY(reset)
SECTIONS {
  .text : { KEEP(*(.vectors)) *(.text*) *(.rodata*) } > FLASH
  .data : { *(.data*) } > RAM AT > FLASH
  .far 0x0800FFE0 : { KEEP(*(.far)) } > FLASH
  _estack = ORIGIN(RAM) + LENGTH(RAM);
}
)";

// Must equal the origin of FLASH in the linker script, since the raw binary no longer carries it.
constexpr uint32_t kFlash = 0x08000000;

// The image as the system's own hex-listing writer writes it.
void writeListing(const std::string& path, const std::string& bytes, uint32_t address)
{
    const std::unique_ptr<CodeBuffer> listing = createCodeBuffer("lst", path);
    listing->setAddress(address);
    for (char byte : bytes)
        listing->putByte(static_cast<unsigned char>(byte));
    listing->finish(address);
}

// Expects lone line feeds; text that already has CR LF would end up with a doubled CR.
std::string withCrLf(const std::string& text)
{
    std::string converted;
    for (char c : text)
        converted += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return converted;
}

// The image is built once for the suite and shared through static members. A missing tool or a
// failed command leaves its reason in s_skip, and each test is then skipped instead of failing.
class ToolWrittenLoadFiles : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // Made before the first early return, so the directory exists on every path and
        // TearDownTestSuite always has one to delete.
        s_dir = new TempDir("zq-loadfile");
        s_skip = missingProgram({"arm-none-eabi-gcc", "arm-none-eabi-objcopy", "arm-none-eabi-readelf", "srec_cat"});
        if (!s_skip.empty())
            return;
        const TempDir& dir = *s_dir;
        dir.write("image.c", kSource);
        dir.write("image.ld", kLinkerScript);
        const std::string elf = shellQuote(dir.path("image.elf"));
        const std::string objcopy = "arm-none-eabi-objcopy ";
        // The order matters: the ELF file comes first, objcopy reads it, and the srec_cat commands
        // convert the objcopy.hex written before them. The binary's gap fill of 0xff has to match
        // the fill given to image() in the format test.
        s_skip = firstCommandFailure({
            "arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -nostdlib -T " + shellQuote(dir.path("image.ld")) + " " +
                shellQuote(dir.path("image.c")) + " -o " + elf,
            objcopy + "-O binary --gap-fill 0xff " + elf + " " + shellQuote(dir.path("image.bin")),
            objcopy + "-O ihex " + elf + " " + shellQuote(dir.path("objcopy.hex")),
            objcopy + "-O srec " + elf + " " + shellQuote(dir.path("objcopy.srec")),
            objcopy + "-O srec --srec-forceS3 --srec-len 64 " + elf + " " + shellQuote(dir.path("s3.srec")),
            "srec_cat " + shellQuote(dir.path("objcopy.hex")) + " -intel -o " + shellQuote(dir.path("srec_cat.txt")) +
                " -ti-txt",
            "srec_cat " + shellQuote(dir.path("objcopy.hex")) + " -intel -o " + shellQuote(dir.path("srec_cat.s19")) +
                " -motorola -address-length=4",
            "srec_cat " + shellQuote(dir.path("objcopy.hex")) + " -intel -o " + shellQuote(dir.path("srec_cat.hex")) +
                " -intel -crlf",
        });
        if (!s_skip.empty())
            return;
        // The reference for all formats: 0x08010020 - 0x08000000 = 0x10020 bytes, from the vectors
        // to the end of .far.
        s_binary = readFile(dir.path("image.bin"));
        const std::string header = commandOutput("arm-none-eabi-readelf -h " + elf);
        const size_t at = header.find("Entry point address:");
        // Takes the first 0x after the label, so the numbers in earlier header lines are not
        // picked up. std::stoul accepts the 0x prefix in base 16.
        s_entry = uint32_t(std::stoul(header.substr(header.find("0x", at)), nullptr, 16));
        writeListing(dir.path("image.lst"), s_binary, kFlash);
        dir.write("crlf.hex", withCrLf(readFile(dir.path("objcopy.hex"))));
        dir.write("crlf.srec", withCrLf(readFile(dir.path("objcopy.srec"))));
    }
    static void TearDownTestSuite()
    {
        delete s_dir;
        s_dir = nullptr;
    }
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so the tests can use s_dir and
        // s_binary without checking them.
        if (!s_skip.empty())
            GTEST_SKIP() << s_skip;
    }

    static TempDir* s_dir;
    static std::string s_skip;
    static std::string s_binary;
    static uint32_t s_entry;
};

TempDir* ToolWrittenLoadFiles::s_dir = nullptr;
std::string ToolWrittenLoadFiles::s_skip;
std::string ToolWrittenLoadFiles::s_binary;
uint32_t ToolWrittenLoadFiles::s_entry = 0;

TEST_F(ToolWrittenLoadFiles, EachFormatMergesToTheBinary)
{
    const struct {
        const char* file;
        const char* format;
        // Whether the format carries an entry point: the Intel HEX and S-record files do, while
        // TI-TXT and the listing have no place for one.
        bool entry;
    } files[] = {
        {"objcopy.hex", "ihex", true},  {"objcopy.srec", "srec", true},   {"s3.srec", "srec", true},
        {"srec_cat.s19", "srec", true}, {"srec_cat.hex", "ihex", true},   {"crlf.hex", "ihex", true},
        {"crlf.srec", "srec", true},    {"srec_cat.txt", "tihex", false}, {"image.lst", "hex", false},
    };
    // The fixture really has a gap and data on both sides of a 64 KiB boundary.
    ASSERT_GT(s_binary.size(), 0x10000u);
    // Offset 0x1000 lies behind the small code and data and before .far at 0xFFE0, so it must hold
    // the fill. The cast matters where char is signed, as 0xFF would then compare as -1.
    ASSERT_EQ(uint8_t(s_binary[0x1000]), 0xFF);

    LoadFileFactory factory;
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        const std::string path = s_dir->path(f.file);
        // Also checks that the ending each tool's file has leads to the reader that can read it.
        EXPECT_STREQ(factory.formatForFileName(path.c_str()), f.format);
        std::unique_ptr<LoadFileInterface> file;
        ASSERT_NO_THROW(file = factory.createLoadFile(path.c_str(), f.format));
        ASSERT_TRUE(file);
        // Only the listing, written from the binary, covers the gap.
        EXPECT_GE(file->sections().programList().size(), std::string(f.format) == "hex" ? 1u : 2u);
        file->image(0xFF);
        // Fetched after image(), which replaces the sections by the merged one; references to the
        // earlier sections must not be used from here on.
        const auto& list = file->sections().programList();
        ASSERT_EQ(list.size(), 1u);
        EXPECT_STREQ(list[0]->name(), "Contiguous section");
        EXPECT_EQ(list[0]->address(), kFlash);
        // Has to hold before the comparison below, which reads s_binary.size() bytes from the
        // section.
        ASSERT_EQ(list[0]->size(), s_binary.size());
        EXPECT_TRUE(std::equal(s_binary.begin(), s_binary.end(), list[0]->data(false),
                               [](char a, uint8_t b) { return uint8_t(a) == b; }));
        EXPECT_EQ(file->hasEntryPoint(), f.entry);
        if (f.entry) {
            EXPECT_EQ(file->entryPoint(), s_entry);
        }
    }
}

TEST_F(ToolWrittenLoadFiles, BinaryAtItsLoadAddress)
{
    LoadFileFactory factory;
    auto file = factory.createLoadFile(s_dir->path("image.bin").c_str(), "bin");
    ASSERT_TRUE(file);
    EXPECT_FALSE(file->hasAddresses());
    // The address is set before merging, so that the merged section already starts in flash.
    file->setLoadAddress(kFlash);
    // With a single section there is no gap, so the fill value cannot show in the result.
    file->image(0);
    const auto& list = file->sections().programList();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0]->address(), kFlash);
    // Built with an explicit length, because the image contains zero bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(list[0]->data(false)), list[0]->size()), s_binary);
}

// A larger image in many records across many 64 KiB boundaries, in both tools' forms.
TEST_F(ToolWrittenLoadFiles, LargeImageRoundTrip)
{
    // 307207 bytes from 0x0800FFF0 end at 0x0805AFF7. Only 16 bytes come before the first 64 KiB
    // boundary, four more boundaries follow, and the odd 7 bytes leave a short last record.
    std::string bytes(300 * 1024 + 7, '\0');
    // A fixed start value makes the bytes the same in every run, and unsigned arithmetic wraps
    // without undefined behaviour.
    uint32_t state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245u + 12345u;
        // Takes the top byte, because the low bits of such a generator repeat after short periods.
        c = char(state >> 24);
    }
    const std::string bin = s_dir->write("large.bin", bytes);
    for (const std::string& command : {
             "arm-none-eabi-objcopy -I binary -O ihex --change-addresses 0x0800FFF0 " + shellQuote(bin) + " " +
                 shellQuote(s_dir->path("large.hex")),
             "arm-none-eabi-objcopy -I binary -O srec --change-addresses 0x0800FFF0 " + shellQuote(bin) + " " +
                 shellQuote(s_dir->path("large.srec")),
             "srec_cat " + shellQuote(bin) + " -binary -offset 0x0800FFF0 -o " + shellQuote(s_dir->path("large.txt")) +
                 " -ti-txt",
         })
        ASSERT_EQ(commandFailure(command), "");

    // The raw input has no addresses, so all three commands shift it to 0x0800FFF0, and each
    // result must come back at that address without any merging.
    LoadFileFactory factory;
    for (const char* name : {"large.hex", "large.srec", "large.txt"}) {
        SCOPED_TRACE(name);
        const std::string path = s_dir->path(name);
        auto file = factory.createLoadFile(path.c_str(), factory.formatForFileName(name));
        ASSERT_TRUE(file);
        // Consecutive records make one section.
        ASSERT_EQ(file->sections().programList().size(), 1u);
        // Refers into the reader's own list, so it is valid only while file lives, to the end of
        // this pass of the loop.
        const auto& section = *file->sections().programList()[0];
        EXPECT_EQ(section.address(), 0x0800FFF0u);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(section.data(false)), section.size()), bytes);
    }
}

} // namespace
