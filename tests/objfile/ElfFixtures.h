// ELF files made by Debian's arm-none-eabi tools for the object-file tests:
// a Cortex-M3 image, its big-endian twin and a C++ object, built once per
// test program into a temporary directory, and the real newlib archives.
#pragma once

#include "QtTestSupport.h"
#include "TestSupport.h"
#include "Tools.h"

#include "objfile/ElfFile.h"

#include <memory>
#include <string>
#include <vector>

namespace elffixtures {

inline bool haveArmTools()
{
    return haveProgram("arm-none-eabi-gcc") && haveProgram("arm-none-eabi-readelf") &&
           haveProgram("arm-none-eabi-objcopy");
}

const char* const imageSource = R"(
extern unsigned long _sidata, _sdata, _edata, _sbss, _ebss, _estack;
volatile int counter = 5;
int table[4] = {1, 2, 3, 4};
unsigned char buffer[64];
const char message[] = "zarqin";

__attribute__((noinline)) int add(int a, int b) { return a + b + counter; }
static __attribute__((noinline)) int twice(int a) { return add(a, a); }
__attribute__((naked)) void labelled(void)
{
    __asm__ volatile(".global inside_text\ninside_text:\n nop\n bx lr\n");
}
void Reset_Handler(void)
{
    unsigned long* from = &_sidata;
    for (unsigned long* to = &_sdata; to < &_edata;)
        *to++ = *from++;
    for (unsigned long* to = &_sbss; to < &_ebss;)
        *to++ = 0;
    buffer[0] = (unsigned char)twice(table[1]) + message[0];
    for (;;)
        labelled();
}
void Default_Handler(void) { for (;;); }
__attribute__((section(".isr_vector"), used)) const void* const vectors[] = {
    &_estack, (const void*)Reset_Handler, (const void*)Default_Handler, (const void*)Default_Handler};
)";

const char* const linkerScript = R"(
ENTRY(Reset_Handler)
MEMORY
{
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 128K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 20K
}
_estack = ORIGIN(RAM) + LENGTH(RAM);
SECTIONS
{
  .isr_vector : { KEEP(*(.isr_vector)) } > FLASH
  .text : { *(.text*) *(.rodata*) . = ALIGN(4); } > FLASH
  _sidata = LOADADDR(.data);
  .data : { _sdata = .; *(.data*) . = ALIGN(4); _edata = .; } > RAM AT > FLASH
  .bss (NOLOAD) : { _sbss = .; *(.bss*) *(COMMON) . = ALIGN(4); _ebss = .; } > RAM
}
)";

const char* const cxxSource = R"(
#include <string>
struct Shape {
    virtual ~Shape() {}
    virtual int area(const std::string& unit) const = 0;
};
struct Square : Shape {
    int side = 3;
    int area(const std::string& unit) const override { return side * side + int(unit.size()); }
};
namespace geometry {
int measure(const Shape& shape, const std::string& unit) { return shape.area(unit); }
template <typename T> T twice(T value) { return value + value; }
template int twice<int>(int);
template long twice<long>(long);
}
int f(const std::string& s) { Square square; return geometry::measure(square, s); }
)";

// The paths of the built fixtures; empty when the tools are missing or a build failed.
struct Fixtures {
    std::string image;     // Cortex-M3, little-endian, Thumb
    std::string bigEndian; // the same program for a big-endian Cortex-R4 in ARM state
    std::string cxxObject; // a relocatable C++ object
    std::string archive;   // three members, one with a long name
    std::string error;
    bool toolsMissing = false;
};

inline const Fixtures& fixtures()
{
    static TempDir dir("zq-objfile");
    static Fixtures built = [] {
        Fixtures result;
        if (!haveArmTools()) {
            result.error = "arm-none-eabi tools are not installed";
            result.toolsMissing = true;
            return result;
        }
        const std::string source = dir.write("image.c", imageSource);
        const std::string script = dir.write("image.ld", linkerScript);
        const std::string cxx = dir.write("shape.cpp", cxxSource);
        const std::string common = " -O1 -g -gdwarf-4 -nostdlib -ffunction-sections -T " + shellQuote(script) + " ";
        struct Build {
            std::string command;
            std::string output;
            std::string* into;
        };
        const Build builds[] = {
            {"arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb" + common, dir.path("image.elf"), &result.image},
            {"arm-none-eabi-gcc -mcpu=cortex-r4 -marm -mbig-endian" + common, dir.path("image-be.elf"),
             &result.bigEndian},
        };
        for (const Build& build : builds) {
            int status = 0;
            const std::string log = commandOutput(
                build.command + shellQuote(source) + " -o " + shellQuote(build.output) + " 2>&1", &status);
            if (status != 0) {
                result.error = "building " + build.output + " failed: " + log;
                return result;
            }
            *build.into = build.output;
        }
        int status = 0;
        const std::string object = dir.path("shape.o");
        const std::string log = commandOutput("arm-none-eabi-g++ -mcpu=cortex-m4 -mthumb -O1 -c " + shellQuote(cxx) +
                                                  " -o " + shellQuote(object) + " 2>&1",
                                              &status);
        if (status != 0) {
            result.error = "building shape.o failed: " + log;
            return result;
        }
        result.cxxObject = object;
        const std::string imageObject = dir.path("image.o");
        const std::string longNamed = dir.path("a_member_with_a_rather_long_name.o");
        const std::string archive = dir.path("three.a");
        const std::string archiveLog =
            commandOutput("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -O1 -c " + shellQuote(source) + " -o " +
                              shellQuote(imageObject) + " && cp " + shellQuote(object) + " " + shellQuote(longNamed) +
                              " && arm-none-eabi-ar rcs " + shellQuote(archive) + " " + shellQuote(imageObject) + " " +
                              shellQuote(object) + " " + shellQuote(longNamed) + " 2>&1",
                          &status);
        if (status != 0) {
            result.error = "building three.a failed: " + archiveLog;
            return result;
        }
        result.archive = archive;
        return result;
    }();
    return built;
}

inline std::string newlibArchive(const char* name)
{
    return std::string("/usr/lib/arm-none-eabi/lib/") + name;
}

inline std::vector<uint8_t> fileBytes(const std::string& path)
{
    const std::string text = readFile(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

inline std::unique_ptr<uint8_t[]> copyOf(const std::vector<uint8_t>& bytes)
{
    std::unique_ptr<uint8_t[]> copy(new uint8_t[bytes.size() ? bytes.size() : 1]);
    std::copy(bytes.begin(), bytes.end(), copy.get());
    return copy;
}

} // namespace elffixtures

#define REQUIRE_ELF_FIXTURES()                                                                                         \
    do {                                                                                                               \
        if (elffixtures::fixtures().toolsMissing)                                                                      \
            GTEST_SKIP() << elffixtures::fixtures().error;                                                             \
        ASSERT_EQ(elffixtures::fixtures().error, "");                                                                  \
    } while (0)
