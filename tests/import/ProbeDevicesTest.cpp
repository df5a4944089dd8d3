/*
 * Checks the code that asks a debug probe's shared library about devices: looking one up by name,
 * listing them by kind of core, and loading the library. Lookups go through query() and lists
 * through list(), which start from marker values so that an output left alone can be told from one
 * written. A library stays loaded for the rest of the process, so this work is done inside
 * inFreshProcess(), and failures come back through the child's exit status. Expected values come
 * from tables or from the linker scripts of corpus projects. Two tests call the library's own
 * functions directly.
 */
#include "import/ProbeDeviceInfo.h"
#include "import/ProbeDevices.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFile>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Expanding probeLibraryPath() with the RezovoDir that installedLibraryPath() defines gives this
// same path, so both lead to one library file.
const std::string kStandInLibrary = std::string(ZQ_BUILD_DIR) + "/rezovo/bin/libtwyrearm.so";
// Its devices are named after core codes or after the kind of broken record they return, and it
// keeps a log of the names looked up.
const std::string kFakeLibrary = std::string(ZQ_BUILD_DIR) + "/testing/fake-probe/libtwyrearm.so";
const std::string kNoInfoLibrary = std::string(ZQ_BUILD_DIR) + "/testing/noinfo-probe/libtwyrearm.so";

// The loaded library serves the whole process, so every test that loads one
// runs in a child forked from a process that has loaded none.
template <typename Body> void inFreshProcess(Body body)
{
    // fork() copies unwritten stdio buffers along with the rest of memory, so text still pending
    // here could be printed by both processes.
    fflush(stdout);
    fflush(stderr);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // An ASSERT that fails in the body returns from the body only, so the child still reaches the
    // exit below and reports the failure through its status.
    if (pid == 0) {
        body();
        fflush(stdout);
        // _exit() skips the exit handlers and static destructors inherited from the parent, and
        // also the stdio flush, which is why stdout is flushed by hand. HasFailure() sees what the
        // child's copy of the test recorded; the parent's copy learns of it only through this 1.
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status)) << "child ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0) << "failures are reported above";
}

// The markers 77 and 7 and the null texts are what untouched() looks for. The expected values in
// the tables below do not use these numbers, so a skipped write cannot look like a correct answer.
struct QueryResult {
    const char* core = nullptr;
    int32_t endian = 77;
    uint32_t flash[2] = {7, 7};
    uint32_t ram[2] = {7, 7};
    const char* canonicalName = nullptr;
    const char* architecture = nullptr;
    const char* fpu = nullptr;
};

QueryResult query(const std::string& path, const char* name)
{
    QueryResult r;
    r.core = queryProbeDevice(path.c_str(), name, &r.endian, r.flash, r.ram, &r.canonicalName, &r.architecture, &r.fpu);
    return r;
}

// Leaves core out because that is the return value, assigned on each call; callers check it for
// null separately.
bool untouched(const QueryResult& r)
{
    return r.endian == 77 && r.flash[0] == 7 && r.flash[1] == 7 && r.ram[0] == 7 && r.ram[1] == 7 && !r.canonicalName &&
           !r.architecture && !r.fpu;
}

// Makes a null text comparable and printable, and keeps it apart from an empty one: a null
// architecture gives (none) and fails against an expected empty string.
std::string text(const char* s)
{
    return s ? s : "(none)";
}

// Splits a list in which each entry is closed by a semicolon, not merely separated by one. For
// "A;B;" start moves through 0, 2 and 4 and ends at the length, giving two items. An empty string
// gives none and a lone semicolon gives one empty item. A tail without its semicolon is not
// returned but fails the check.
std::vector<std::string> entries(const std::string& list)
{
    std::vector<std::string> items;
    size_t start = 0;
    for (size_t end; (end = list.find(';', start)) != std::string::npos; start = end + 1)
        items.push_back(list.substr(start, end - start));
    EXPECT_EQ(start, list.size()) << "every entry ends with ';'";
    return items;
}

// Parallel lists: the vendor at an index belongs to the name at that index, so neither may be
// sorted or filtered alone.
struct Lists {
    std::vector<std::string> names, vendors;
};

Lists list(void (*operation)(const char*, std::string&, std::string&), const std::string& path)
{
    // The old contents must be replaced, even by an empty result. Text appended after "stale"
    // would spoil the first entry, and "stale" left as it was has no closing semicolon, so
    // entries() would report start 0 against a length of 5.
    std::string names = "stale", vendors = "stale";
    operation(path.c_str(), names, vendors);
    Lists lists{entries(names), entries(vendors)};
    EXPECT_EQ(lists.names.size(), lists.vendors.size());
    return lists;
}

bool contains(const std::vector<std::string>& items, const std::string& item)
{
    return std::find(items.begin(), items.end(), item) != items.end();
}

std::string installedLibraryPath()
{
    MacroTable table;
    table.defineMacro(QStringLiteral("RezovoDir"), QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo"),
                      QString());
    return expandMacros(&table, QString::fromLatin1(probeLibraryPath())).toStdString();
}

// The first flash and RAM regions that a GNU ld script's MEMORY block gives.
struct LinkerRegions {
    uint32_t flash[2] = {0, 0};
    uint32_t ram[2] = {0, 0};
};

// Base 0 lets the prefix choose the radix: 0x20000 is read as hexadecimal and 128 as decimal. With
// unit K, 128 becomes 131072, which is the same 0x20000. An empty unit means bytes.
uint32_t linkerNumber(const std::string& number, const std::string& unit)
{
    const uint32_t value = static_cast<uint32_t>(std::stoul(number, nullptr, 0));
    return unit == "K" ? value * 1024 : unit == "M" ? value * 1024 * 1024 : value;
}

// The groups are name, attributes, origin, length and unit, and both script readers pick them by
// number. A line matches only with attributes in parentheses and a hexadecimal origin. The pattern
// is built once, on the first call, since compiling a regex is slow.
const std::regex& memoryRegionPattern()
{
    static const std::regex pattern(
        R"((\w+)\s*\((\w+)\)\s*:\s*ORIGIN\s*=\s*(0x[0-9A-Fa-f]+)\s*,\s*LENGTH\s*=\s*(0x[0-9A-Fa-f]+|\d+)([KM]?))");
    return pattern;
}

// Sorts regions by their attribute letters, not their names, because names differ among scripts.
// The first region without w is taken as flash and the first with both w and x as RAM. So (rx)
// counts as flash and (xrw) as RAM, while a data-only (rw) region is passed over.
LinkerRegions readLinkerRegions(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    const std::regex& region = memoryRegionPattern();
    LinkerRegions regions;
    bool haveFlash = false, haveRam = false;
    for (std::string line; std::getline(file, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, region))
            continue;
        const bool executable = m[2].str().find('x') != std::string::npos;
        const bool writable = m[2].str().find('w') != std::string::npos;
        uint32_t* target = nullptr;
        // Once a kind has been found, later regions of that kind leave target null and are
        // ignored, so the order in the script decides which bank is compared.
        if (!writable && !haveFlash) {
            target = regions.flash;
            haveFlash = true;
        } else if (writable && executable && !haveRam) {
            target = regions.ram;
            haveRam = true;
        }
        if (target) {
            target[0] = static_cast<uint32_t>(std::stoul(m[3].str(), nullptr, 16));
            target[1] = linkerNumber(m[4].str(), m[5].str());
        }
    }
    return regions;
}

// Every region of a GNU ld script's MEMORY block by name: origin and length.
std::map<std::string, std::pair<uint32_t, uint32_t>> readNamedRegions(const std::string& path)
{
    std::ifstream file(path);
    EXPECT_TRUE(file.good()) << path;
    std::map<std::string, std::pair<uint32_t, uint32_t>> regions;
    for (std::string line; std::getline(file, line);) {
        std::smatch m;
        if (std::regex_search(line, m, memoryRegionPattern()))
            regions[m[1].str()] = {static_cast<uint32_t>(std::stoul(m[3].str(), nullptr, 16)),
                                   linkerNumber(m[4].str(), m[5].str())};
    }
    return regions;
}

std::string folded(const std::string& name)
{
    std::string result = name;
    // The cast to unsigned char matters: toupper() is undefined for most negative values, which a
    // byte above 0x7F gives where char is signed.
    for (char& ch : result)
        ch = static_cast<char>(toupper(static_cast<unsigned char>(ch)));
    return result;
}

} // namespace

TEST(ProbeDevices, LibraryPathNamesTheInstalledLibrary)
{
    EXPECT_STREQ(probeLibraryPath(), "$(RezovoDir)/bin/libtwyrearm.so");
    EXPECT_TRUE(QFile::exists(QString::fromStdString(installedLibraryPath()))) << installedLibraryPath();
}

// The devices of the corpus projects, as those projects name them, against the
// memory regions of the projects' own linker scripts.
TEST(ProbeDevices, CorpusDevicesMatchTheirLinkerScripts)
{
    const std::string cdt = std::string(ZQ_CORPUS_DIR) + "/cdt-projects/";
    const struct {
        const char* requested;
        const char* canonical;
        const char* core;
        std::string linkerScript;
    } cases[] = {
        {"STM32F030R8Tx", "STM32F030R8", "Cortex-M0",
         cdt + "STM32CubeF0/Projects/STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery/"
               "STM32F030R8Tx_FLASH.ld"},
        {"STM32F072RBTx", "STM32F072RB", "Cortex-M0",
         cdt + "STM32CubeF0/Projects/STM32F072B-Discovery/Applications/USB_Device/HID_Standalone/SW4STM32/"
               "STM32F072B-Discovery_USB/STM32F072RBTx_FLASH.ld"},
        {"STM32F091RCTx", "STM32F091RC", "Cortex-M0",
         cdt + "STM32CubeF0/Projects/STM32F091RC-Nucleo/Applications/FreeRTOS/FreeRTOS_ThreadCreation/SW4STM32/"
               "STM32F091RC-Nucleo/STM32F091RCTx_FLASH.ld"},
        {"STM32F103C8Tx", "STM32F103C8", "Cortex-M3",
         cdt + "stm32f103-sw4stm32/stm32f103-hal-gpio-input/LinkerScript.ld"},
        {"STM32F103C8", "STM32F103C8", "Cortex-M3", cdt + "STM32F103C8-STM32CubeMX-GnuARMEclipse/ldscripts/mem.ld"},
        {"STM32F407VG", "STM32F407VG", "Cortex-M4", cdt + "STM32F1_TrueStudio/I2C_HAL/STM32F407VG_FLASH.ld"},
        {"STM32F407VGTx", "STM32F407VG", "Cortex-M4",
         cdt + "eclipse-demo-projects/f4discovery-blinky-micro-os-plus/ldscripts/mem.ld"},
        {"STM32L476RGTx", "STM32L476RG", "Cortex-M4",
         std::string(ZQ_CORPUS_DIR) +
             "/ldscripts/STM32CubeL4-HEAD/Projects/NUCLEO-L476RG/Templates/STM32CubeIDE/STM32L476RGTX_FLASH.ld"},
        {"MKL25Z128xxx4", "MKL25Z128xxx4", "Cortex-M0",
         cdt + "protoThreadMcuxpresso/Debug/MKL25Z128xxx4_ProtoThreads_Debug_memory.ld"},
    };
    inFreshProcess([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.requested);
            const LinkerRegions expected = readLinkerRegions(c.linkerScript);
            const QueryResult r = query(installedLibraryPath(), c.requested);
            EXPECT_EQ(text(r.core), c.core);
            EXPECT_EQ(text(r.canonicalName), c.canonical);
            EXPECT_EQ(r.endian, 0);
            EXPECT_EQ(r.flash[0], expected.flash[0]);
            EXPECT_EQ(r.flash[1], expected.flash[1]);
            EXPECT_EQ(r.ram[0], expected.ram[0]);
            EXPECT_EQ(r.ram[1], expected.ram[1]);
        }
    });
}

// Corpus projects whose scripts split what the library gives as one region: the
// S32K148's SRAM_L and SRAM_U, and the F207's SRAM1 (its script leaves out SRAM2).
TEST(ProbeDevices, CorpusDevicesWithSplitRam)
{
    const std::string cdt = std::string(ZQ_CORPUS_DIR) + "/cdt-projects/";
    inFreshProcess([&] {
        const auto s32k = readNamedRegions(cdt + "LX_Play_S32K148/Project_Settings/Linker_Files/S32K148_256_flash.ld");
        // at() throws for an absent name, and count() is 0 or 1 in a map, so a sum of 3 means that
        // all three names are there.
        ASSERT_EQ(s32k.count("m_text") + s32k.count("m_data") + s32k.count("m_data_2"), 3u);
        const QueryResult r = query(installedLibraryPath(), "S32K148");
        EXPECT_EQ(text(r.core), "Cortex-M4");
        EXPECT_EQ(r.flash[0], s32k.at("m_interrupts").first);
        // The end address of m_text serves as the expected size, which works only because this
        // flash starts at address 0. It takes in the space in front of m_text as well.
        EXPECT_EQ(r.flash[1], s32k.at("m_text").first + s32k.at("m_text").second);
        EXPECT_EQ(r.ram[0], s32k.at("m_data").first);
        // Compares end addresses: the library's single region must start where m_data starts and
        // end where m_data_2 ends.
        EXPECT_EQ(r.ram[0] + r.ram[1], s32k.at("m_data_2").first + s32k.at("m_data_2").second);

        const auto f207 = readNamedRegions(cdt + "altshuler-Atollic/Atollic/Mirror/stm32_flash.ld");
        ASSERT_EQ(f207.count("FLASH") + f207.count("RAM"), 2u);
        const QueryResult mirror = query(installedLibraryPath(), "STM32F207ZE");
        EXPECT_EQ(text(mirror.core), "Cortex-M3");
        EXPECT_EQ(mirror.flash[0], f207.at("FLASH").first);
        EXPECT_EQ(mirror.flash[1], f207.at("FLASH").second);
        EXPECT_EQ(mirror.ram[0], f207.at("RAM").first);
        // The library's one region also counts the 16 KB of SRAM2, so its size is the script's
        // length plus 16384.
        EXPECT_EQ(mirror.ram[1], f207.at("RAM").second + 16 * 1024);
    });
}

TEST(ProbeDevices, LooksUpDevicesOfEveryFamily)
{
    // Where a core has no FPU the text is empty, not null, and the same goes for the architecture
    // of a RISC-V part; text() would show a null as (none) and fail the row. Sizes are in bytes,
    // so 0x100000 is 1 MB.
    const struct {
        const char* requested;
        const char* canonical;
        const char* core;
        const char* architecture;
        const char* fpu;
        int32_t endian;
        uint32_t flashStart, flashSize, ramStart, ramSize;
    } cases[] = {
        {"STM32L476RGTxP", "STM32L476RG", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0x08000000, 0x100000, 0x20000000,
         0x18000},
        {"stm32f407vg", "STM32F407VG", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0x08000000, 0x100000, 0x20000000,
         0x20000},
        {"STM32H743ZITx", "STM32H743ZI", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x08000000, 0x200000, 0x20000000,
         0x20000},
        {"STM32G071RBTx", "STM32G071RB", "Cortex-M0", "v6M", "", 0, 0x08000000, 0x20000, 0x20000000, 0x9000},
        {"MK64FN1M0xxx12", "MK64FN1M0xxx12", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x100000, 0x1FFF0000, 0x40000},
        {"LPC1768", "LPC1768", "Cortex-M3", "v7M", "", 0, 0, 0x80000, 0x10000000, 0x8000},
        {"MIMXRT1062xxxxA", "MIMXRT1062xxxxA", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x60000000, 0x800000, 0x20000000,
         0x20000},
        {"MIMXRT1064xxxxA", "MIMXRT1064xxxxA", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x70000000, 0x400000, 0x20000000,
         0x20000},
        {"nRF51822_xxAA", "nRF51822_xxAA", "Cortex-M0", "v6M", "", 0, 0, 0x40000, 0x20000000, 0x4000},
        {"nRF52840_xxAA", "nRF52840_xxAA", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x100000, 0x20000000, 0x40000},
        {"nRF5340_xxAA_APP", "nRF5340_xxAA_APP", "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", 0, 0, 0x100000,
         0x20000000, 0x80000},
        {"ATSAMD21G18A", "ATSAMD21G18A", "Cortex-M0", "v6M", "", 0, 0, 0x40000, 0x20000000, 0x8000},
        {"ATSAM3X8E", "ATSAM3X8E", "Cortex-M3", "v7M", "", 0, 0x80000, 0x80000, 0x20070000, 0x18000},
        {"ATSAME70Q21B", "ATSAME70Q21B", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x400000, 0x200000, 0x20400000,
         0x60000},
        {"GD32F103C8", "GD32F103C8", "Cortex-M3", "v7M", "", 0, 0x08000000, 0x10000, 0x20000000, 0x5000},
        {"GD32VF103CB", "GD32VF103CB", "RISC-V", "", "", 0, 0x08000000, 0x20000, 0x20000000, 0x8000},
        {"RP2040", "RP2040", "Cortex-M0", "v6M", "", 0, 0x10000000, 0x200000, 0x20000000, 0x42000},
        {"TM4C123GH6PM", "TM4C123GH6PM", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x40000, 0x20000000, 0x8000},
        {"STM32L552ZE", "STM32L552ZE", "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", 0, 0x08000000, 0x80000, 0x20000000,
         0x40000},
        {"STM32U575ZI", "STM32U575ZI", "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", 0, 0x08000000, 0x200000, 0x20000000,
         0xC0000},
        {"STM32H7B3LI", "STM32H7B3LI", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x08000000, 0x200000, 0x20000000,
         0x20000},
        {"MK60DN512xxx10", "MK60DN512xxx10", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x80000, 0x1FFF0000, 0x20000},
        {"MKL03Z32xxx4", "MKL03Z32xxx4", "Cortex-M0", "v6M", "", 0, 0, 0x8000, 0x1FFFFE00, 0x800},
        {"MKE18F512xxx16", "MKE18F512xxx16", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x80000, 0x1FFF8000, 0x10000},
        {"S32K144", "S32K144", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x80000, 0x1FFF8000, 0xF000},
        {"S32K116", "S32K116", "Cortex-M0", "v6M", "", 0, 0, 0x20000, 0x1FFFFC00, 0x3C00},
        {"LPC845", "LPC845", "Cortex-M0", "v6M", "", 0, 0, 0x10000, 0x10000000, 0x4000},
        {"LPC55S69", "LPC55S69", "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", 0, 0, 0x9D800, 0x20000000, 0x40000},
        {"MIMXRT1176xxxxx", "MIMXRT1176xxxxx", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x30000000, 0x1000000, 0x20000000,
         0x40000},
        {"MIMXRT1024xxxxx", "MIMXRT1024xxxxx", "Cortex-M7", "v7EM", "FPv5-SP-D16", 0, 0x60000000, 0x400000, 0x20000000,
         0x10000},
        {"nRF5340_xxAA_NET", "nRF5340_xxAA_NET", "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", 0, 0x01000000, 0x40000,
         0x21000000, 0x10000},
        {"ATSAME54P20A", "ATSAME54P20A", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0x100000, 0x20000000, 0x40000},
        {"TMS570LS3137", "TMS570LS3137", "Cortex-R4", "v7R", "VFPv3-D16", 1, 0, 0x300000, 0x08000000, 0x40000},
        {"Cortex-M4", "Cortex-M4", "Cortex-M4", "v7EM", "FPv4-SP-D16", 0, 0, 0, 0, 0},
        // A code without a core name: none, with the rest of the record filled in.
        {"Cortex-A15", "Cortex-A15", nullptr, "", "", 0, 0, 0, 0, 0},
    };
    inFreshProcess([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.requested);
            const QueryResult r = query(kStandInLibrary, c.requested);
            EXPECT_EQ(text(r.core), text(c.core));
            EXPECT_EQ(text(r.canonicalName), c.canonical);
            EXPECT_EQ(text(r.architecture), c.architecture);
            EXPECT_EQ(text(r.fpu), c.fpu);
            EXPECT_EQ(r.endian, c.endian);
            EXPECT_EQ(r.flash[0], c.flashStart);
            EXPECT_EQ(r.flash[1], c.flashSize);
            EXPECT_EQ(r.ram[0], c.ramStart);
            EXPECT_EQ(r.ram[1], c.ramSize);
        }
    });
}

// Orderable part numbers: placeholders filled in, package, temperature and
// packing codes after the base name; the canonical name is the table's.
TEST(ProbeDevices, OrderablePartNumbers)
{
    // Two ways of matching are covered. In MKL25Z128VLK4 the letters VLK fill the three x of
    // MKL25Z128xxx4, and the final 4 must agree. In LPC1768FBD100 the table's name LPC1768 has no
    // placeholders, and FBD100 is accepted as a suffix after it. MK60DN512VLQ10R needs both at
    // once.
    const struct {
        const char* requested;
        const char* canonical;
    } cases[] = {
        {"MIMXRT1021DAG5A", "MIMXRT1021xxxxx"},
        {"mimxrt1021dag5a", "MIMXRT1021xxxxx"},
        {"MIMXRT1062DVL6A", "MIMXRT1062xxxxA"},
        {"MIMXRT1062DVL6B", "MIMXRT1062xxxxB"},
        {"MIMXRT1176DVMAA", "MIMXRT1176xxxxx"},
        {"MKL25Z128VLK4", "MKL25Z128xxx4"},
        {"MK64FN1M0VLL12", "MK64FN1M0xxx12"},
        {"MK60DN512VLQ10", "MK60DN512xxx10"},
        {"MK60DN512VLQ10R", "MK60DN512xxx10"},
        // The old mask's "Z" makes the name one longer: the mask's own entry, not a suffix.
        {"MK60DN512ZVLQ10", "MK60DN512Zxxx10"},
        {"MK60DZ10", "MK60DZ10"},
        {"LPC1768FBD100", "LPC1768"},
        {"LPC845M301JBD64", "LPC845"},
        {"LPC54608J512ET180", "LPC54608"},
        {"LPC55S69JBD100", "LPC55S69"},
        {"S32K148", "S32K148"},
        {"STM32F207ZE", "STM32F207ZE"},
        {"STM32F207ZET6", "STM32F207ZE"},
        {"STM32F103C8T6", "STM32F103C8"},
        {"STM32F407VGT6", "STM32F407VG"},
        {"STM32F407VGT6TR", "STM32F407VG"},
        {"STM32H7A3ZIT6Q", "STM32H7A3ZI"},
        {"STM32L476RGTxP", "STM32L476RG"},
        {"stm32f407vgtx", "STM32F407VG"},
        {"GD32F103C8Tx", "GD32F103C8"},
        {"ATSAMD21G18A-AU", "ATSAMD21G18A"},
        {"ATSAMD20J18A-AUT", "ATSAMD20J18"},
        // Not the library's doing: the caller's STM32 repair drops "9x", a digit-led suffix.
        {"STM32F407VG9x", "STM32F407VG"},
    };
    inFreshProcess([&] {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.requested);
            const QueryResult r = query(kStandInLibrary, c.requested);
            EXPECT_NE(r.core, nullptr);
            EXPECT_EQ(text(r.canonicalName), c.canonical);
        }
    });
}

TEST(ProbeDevices, UnknownNamesLeaveTheOutputsAlone)
{
    // Several names are near misses. MIMXRT1062DVL6 has 14 characters where MIMXRT1062xxxxA needs
    // 15, and MK60DN512VLQ1 has 13 where MK60DN512xxx10 needs 14. LPC17681 adds a digit to LPC1768
    // and fails, although LPC1768FBD100, whose suffix starts with a letter, is found.
    const std::string names[] = {"", "NoSuchDevice", "STM32", "STM32F407",
                                 // Bare cores match only as spelled; their "x" is no placeholder.
                                 "Cortex-M35P", "Cortex-M3F", "Cortex-M0+X", "CorteQ-M3", "RV32IMAC",
                                 // A digit after the base name would make another part.
                                 "LPC17681", "STM32F103C86", "MKL25Z128VLK41",
                                 // Too short for the placeholders, bad separators, a suffix too long.
                                 "MIMXRT1062DVL6", "MK60DN512VLQ1", "LPC1768-", "LPC1768--A", "LPC1768FBD100-",
                                 "STM32F103C8 T6", "LPC1768FBD100TRAYS",
                                 // Not ASCII, in a placeholder and in a suffix.
                                 "MIMXRT1062D\xC3\xA9"
                                 "6A",
                                 "LPC1768\xC3\xA9",
                                 // Huge names: bounded work, no match.
                                 "STM32F103C8" + std::string(60, 'T'), std::string(1 << 20, 'A')};
    inFreshProcess([&] {
        for (const std::string& name : names) {
            SCOPED_TRACE(name.substr(0, 40));
            const QueryResult r = query(kStandInLibrary, name.c_str());
            EXPECT_EQ(r.core, nullptr);
            // A failed lookup must write nothing at all, so values that a caller set beforehand
            // survive it.
            EXPECT_TRUE(untouched(r));
            EXPECT_FALSE(isCortexMProbeDevice(kStandInLibrary.c_str(), name.c_str()));
        }
        EXPECT_EQ(query(kStandInLibrary, nullptr).core, nullptr);
    });
}

TEST(ProbeDevices, CortexMTestHasNoStm32Fallback)
{
    // STM32F407VG9x is the row that tells the two functions apart: queryProbeDevice() finds it as
    // STM32F407VG in the part-number test, while isCortexMProbeDevice() says no. False is also the
    // answer for a known part with another kind of core, such as the RISC-V GD32VF103CB.
    const struct {
        const char* name;
        bool cortexM;
    } cases[] = {
        // The library takes "Tx" as a suffix itself; "9x" only the STM32 repair would drop.
        {"STM32F407VG", true},   {"STM32F407VGTx", true}, {"STM32F407VG9x", false}, {"nRF52832_xxAA", true},
        {"MKL25Z128xxx4", true}, {"Cortex-M33", true},    {"GD32VF103CB", false},   {"TMS570LC4357", false},
        {"Cortex-A9", false},    {"RV32", false},
    };
    inFreshProcess([&] {
        for (const auto& c : cases)
            EXPECT_EQ(isCortexMProbeDevice(kStandInLibrary.c_str(), c.name), c.cortexM) << c.name;
    });
}

// The stand-in's lists: paired entries, the right core sets, every entry found
// again by its own name, and no name twice.
TEST(ProbeDevices, StandInDeviceLists)
{
    inFreshProcess([] {
        const Lists arm = list(listProbeDevices, kStandInLibrary);
        const Lists cortexM = list(listCortexMProbeDevices, kStandInLibrary);
        const Lists riscV = list(listRiscVProbeDevices, kStandInLibrary);

        const auto at = std::find(arm.names.begin(), arm.names.end(), "STM32F407VG");
        ASSERT_NE(at, arm.names.end());
        EXPECT_EQ(arm.vendors[static_cast<size_t>(at - arm.names.begin())], "STMicroelectronics");

        for (const char* name :
             {"STM32F103C8", "MK64FN1M0xxx12", "LPC1769", "nRF52840_xxAA", "ATSAMD51J19A", "RP2040"}) {
            EXPECT_TRUE(contains(arm.names, name)) << name;
            EXPECT_TRUE(contains(cortexM.names, name)) << name;
        }
        // Arm parts outside Cortex-M: a Cortex-R4 and a device whose core code has no name still
        // belong in the full Arm list.
        for (const char* name : {"TMS570LS3137", "Cortex-A15"}) {
            EXPECT_TRUE(contains(arm.names, name)) << name;
            EXPECT_FALSE(contains(cortexM.names, name)) << name;
        }
        for (const char* name : {"GD32VF103CB", "CH32V003F4", "RV32"}) {
            EXPECT_TRUE(contains(riscV.names, name)) << name;
            EXPECT_FALSE(contains(arm.names, name)) << name;
        }
        // A Cortex-A53 belongs to neither list, as its None row in the core table also says.
        EXPECT_FALSE(contains(arm.names, "Cortex-A53"));
        EXPECT_FALSE(contains(riscV.names, "Cortex-A53"));
        // Guards against a table that shrank by accident, since the checks above name only a few
        // devices.
        EXPECT_GT(cortexM.names.size(), 250u);

        // One set spans both lists, so a device that is in the Arm and in the RISC-V list would
        // also be reported. Folding first makes names that differ only in case count as the same.
        std::set<std::string> seen;
        for (const std::vector<std::string>* names : {&arm.names, &riscV.names}) {
            for (const std::string& name : *names) {
                EXPECT_TRUE(seen.insert(folded(name)).second) << "listed twice: " << name;
                const QueryResult r = query(kStandInLibrary, name.c_str());
                // A listed name must lead back to itself, not to another record that matches it
                // through placeholders.
                EXPECT_EQ(text(r.canonicalName), name);
                // Bare cores such as Cortex-M4 have no memory of their own and are left out; real
                // Cortex-M parts must have both regions.
                if (contains(cortexM.names, name) && name.rfind("Cortex-", 0) != 0) {
                    EXPECT_NE(r.flash[1], 0u) << name;
                    EXPECT_NE(r.ram[1], 0u) << name;
                }
            }
        }
    });
}

// The stand-in honours the size the caller gives and rejects bad indexes.
TEST(ProbeDevices, StandInRecordSizeAndIndexChecks)
{
    // Opened directly, without loadProbeLibrary(), so this test does not fix a library for the
    // process from which later tests fork.
    void* library = dlopen(kStandInLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto getInfo = reinterpret_cast<ProbeDeviceGetInfoFunction>(dlsym(library, kProbeDeviceGetInfoSymbol));
    auto getIndex = reinterpret_cast<ProbeDeviceGetIndexFunction>(dlsym(library, kProbeDeviceGetIndexSymbol));
    ASSERT_TRUE(getInfo && getIndex);

    // Index -1 asks for the number of records and needs no record to fill in; the valid indexes
    // are 0 to count - 1.
    const int32_t count = getInfo(-1, nullptr);
    ProbeDeviceInfo info;
    // A known byte pattern shows afterwards which bytes the library wrote. The size field is set
    // after the fill, which would otherwise overwrite it.
    memset(&info, 0x5A, sizeof info);
    info.sizeOfRecord = kProbeDeviceInfoSize;
    EXPECT_EQ(getInfo(count, &info), -1);
    EXPECT_EQ(getInfo(-2, &info), -1);
    EXPECT_EQ(getIndex(nullptr), -1);

    const int32_t index = getIndex("STM32F103C8");
    ASSERT_GE(index, 0);
    // With 16 bytes on offer the library fills in deviceName but does not reach endianMode or
    // coreId. The call still succeeds, so a caller with a shorter record can use the library.
    info.sizeOfRecord = 16;
    EXPECT_EQ(getInfo(index, &info), 0);
    EXPECT_STREQ(info.deviceName, "STM32F103C8");
    EXPECT_EQ(info.endianMode, 0x5A) << "bytes past the given size stay untouched";
    EXPECT_EQ(info.coreId, 0x5A5A5A5Au);
    dlclose(library);
}

// Every record: its name is unique ignoring case, no two names of one length can
// match one part number at the same rank, each real part is found from its filled-in
// placeholders with or without an ordering suffix, and bare cores only by their name.
TEST(ProbeDevices, StandInNamesAreUniqueAndUnambiguous)
{
    void* library = dlopen(kStandInLibrary.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto getInfo = reinterpret_cast<ProbeDeviceGetInfoFunction>(dlsym(library, kProbeDeviceGetInfoSymbol));
    auto getIndex = reinterpret_cast<ProbeDeviceGetIndexFunction>(dlsym(library, kProbeDeviceGetIndexSymbol));
    ASSERT_TRUE(getInfo && getIndex);

    struct Entry {
        std::string name;
        bool generic;
    };
    // An entry's position in this vector is its index in the library, which the getIndex() checks
    // below depend on.
    std::vector<Entry> entries;
    std::set<std::string> seen;
    const int32_t count = getInfo(-1, nullptr);
    for (int32_t index = 0; index < count; ++index) {
        ProbeDeviceInfo info;
        memset(&info, 0, sizeof info);
        info.sizeOfRecord = kProbeDeviceInfoSize;
        ASSERT_EQ(getInfo(index, &info), 0);
        entries.push_back({info.deviceName, info.flashSize == 0 && info.ramSize == 0});
        EXPECT_TRUE(seen.insert(folded(info.deviceName)).second) << "twice: " << info.deviceName;
    }

    // Counts the x placeholders of a name. Only names of one length are compared, so equal counts
    // also mean equal numbers of fixed characters, and neither name is then the closer match.
    const auto fixedCharacters = [](const std::string& name) { return std::count(name.begin(), name.end(), 'x'); };
    for (size_t a = 0; a < entries.size(); ++a) {
        for (size_t b = a + 1; b < entries.size(); ++b) {
            const std::string& x = entries[a].name;
            const std::string& y = entries[b].name;
            if (entries[a].generic || entries[b].generic || x.size() != y.size() ||
                fixedCharacters(x) != fixedCharacters(y))
                continue;
            // Two names overlap if at each position one of them has a placeholder or both have the
            // same letter, ignoring case. AB1x and ABx2 overlap, since AB12 fits both; AB1x and
            // AC1x do not, because B and C differ.
            bool overlap = true;
            for (size_t i = 0; i < x.size() && overlap; ++i)
                overlap = x[i] == 'x' || y[i] == 'x' || toupper(x[i]) == toupper(y[i]);
            EXPECT_FALSE(overlap) << x << " and " << y << " match the same part numbers";
        }
    }

    for (size_t index = 0; index < entries.size(); ++index) {
        const std::string& name = entries[index].name;
        EXPECT_EQ(getIndex(name.c_str()), static_cast<int32_t>(index)) << name;
        if (entries[index].generic) {
            // A bare core takes no suffix: Cortex-M4T must not be found.
            EXPECT_EQ(getIndex((name + "T").c_str()), -1) << name;
            continue;
        }
        // A letter and a digit are both tried, so MKL25Z128xxx4 becomes MKL25Z128QQQ4 and
        // MKL25Z1287774. Even with digits in the placeholders the lookup must return this entry
        // and not a similar one.
        for (const char filler : {'Q', '7'}) {
            std::string part = name;
            std::replace(part.begin(), part.end(), 'x', filler);
            for (const char* suffix : {"", "T6", "Tx", "TxP", "T6TR", "-AU"})
                EXPECT_EQ(getIndex((part + suffix).c_str()), static_cast<int32_t>(index)) << part + suffix;
        }
    }
    dlclose(library);
}

// Every core code, through a library that has one device per code.
TEST(ProbeDevices, CoreTable)
{
    // Tells which lists a device belongs to. CortexM devices appear in the Arm list as well, Arm
    // means that list alone, and None means no list, even where the core has a name, as with
    // Cortex-A53.
    enum Set { CortexM, Arm, RiscV, None };
    const struct {
        uint32_t code;
        const char* core;
        const char* architecture;
        const char* fpu;
        Set set;
    } rows[] = {
        {0x010000FF, "Cortex-M1", "v6M", "", CortexM},
        {0x060000FF, "Cortex-M0", "v6M", "", CortexM},
        {0x030000FF, "Cortex-M3", "v7M", "", CortexM},
        {0x03000010, "Cortex-M3", "v7M", "", CortexM},
        {0x03000011, "Cortex-M3", "v7M", "", CortexM},
        {0x03000020, "Cortex-M3", "v7M", "", CortexM},
        {0x03000021, "Cortex-M3", "v7M", "", CortexM},
        {0x060100FF, "Cortex-M23", "v8M_Baseline", "", CortexM},
        {0x0E0000FF, "Cortex-M4", "v7EM", "FPv4-SP-D16", CortexM},
        {0x0E0100FF, "Cortex-M7", "v7EM", "FPv5-SP-D16", CortexM},
        {0x0E0200FF, "Cortex-M33", "v8M_Mainline", "FPv5-SP-D16", CortexM},
        {0x0C0000FF, "Cortex-R4", "v7R", "VFPv3-D16", Arm},
        {0x0C0100FF, "Cortex-R5", "v7R", "VFPv3-D16", Arm},
        {0x0C0200FF, "Cortex-R8", "v7R", "VFPv3-D16", Arm},
        {0x0F0000FF, "Cortex-A5", "v7A", "VFPv4-D16", Arm},
        {0x080800FF, "Cortex-A7", "v7A", "VFPv3-D16", Arm},
        {0x080000FF, "Cortex-A8", "v7A", "VFPv3-D32", Arm},
        {0x080900FF, "Cortex-A9", "v7A", "VFPv3-D32", Arm},
        {0x080A00FF, nullptr, "", "", Arm},
        {0x080B00FF, "Cortex-A12", "v7A", "VFPv4-D32", Arm},
        {0x080C00FF, "Cortex-A17", "v7A", "VFPv4-D32", Arm},
        {0x1400FFFF, "Cortex-A53", "v8A", "FP-ARMv8", None},
        {0x1401FFFF, "Cortex-A57", "v8A", "FP-ARMv8", None},
        {0x1402FFFF, "Cortex-A72", "v8A", "FP-ARMv8", None},
        {0x07FFFFFF, "ARM7TDMI", "v4T", "", Arm},
        {0x0700003F, "ARM7TDMI", "v4T", "", Arm},
        {0x0700004F, "ARM7TDMI", "v4T", "", Arm},
        {0x070000FF, "ARM7TDMI", "v4T", "", Arm},
        {0x070001FF, "ARM7TDMI-S", "v4T", "", Arm},
        {0x0700013F, "ARM7TDMI-S", "v4T", "", Arm},
        {0x0700014F, "ARM7TDMI-S", "v4T", "", Arm},
        {0x09FFFFFF, "ARM920T", "v4T", "", Arm},
        {0x090001FF, "ARM920T", "v4T", "", Arm},
        {0x092000FF, "ARM920T", "v4T", "", Arm},
        {0x092200FF, "ARM920T", "v4T", "", Arm},
        {0x092601FF, "ARM926EJ-S", "v5TE", "", Arm},
        {0x094601FF, "ARM946E-S", "v5TE", "", Arm},
        {0x096601FF, "ARM966E-S", "v5TE", "", Arm},
        {0x096801FF, "ARM968E-S", "v5TE", "", Arm},
        {0x0BFFFFFF, "ARM1136J-S", "v6", "VFP", Arm},
        {0x0B3602FF, "ARM1136J-S", "v6", "VFP", Arm},
        {0x0B3603FF, "ARM1136J-S", "v6", "VFP", Arm},
        {0x0B36FFFF, "ARM1136J-S", "v6", "VFP", Arm},
        {0x0B3606FF, "ARM1136JF-S", "v6", "", Arm},
        {0x0B3607FF, "ARM1136JF-S", "v6", "", Arm},
        {0x0B56FFFF, "ARM1176JZ-S", "v6", "", Arm},
        {0x0B7602FF, "ARM1176JZ-S", "v6", "", Arm},
        {0x0B7603FF, "ARM1176JZ-S", "v6", "", Arm},
        {0x0B76FFFF, "ARM1176JZ-S", "v6", "", Arm},
        {0x0B7606FF, "ARM1176JZF-S", "v6", "VFP", Arm},
        {0x0B7607FF, "ARM1176JZF-S", "v6", "VFP", Arm},
        {0x13FFFFFF, "RISC-V", "", "", RiscV},
        {0x12345678, nullptr, "", "", None},
        {0x00000000, nullptr, "", "", None},
    };
    inFreshProcess([&] {
        const Lists arm = list(listProbeDevices, kFakeLibrary);
        const Lists cortexM = list(listCortexMProbeDevices, kFakeLibrary);
        const Lists riscV = list(listRiscVProbeDevices, kFakeLibrary);
        size_t armCodes = 0;
        for (const auto& row : rows) {
            char name[32];
            // The fake library names a device after its code in eight upper-case hex digits, so
            // 0x0E0000FF is asked for as CORE_0E0000FF.
            snprintf(name, sizeof name, "CORE_%08X", static_cast<unsigned>(row.code));
            SCOPED_TRACE(name);
            const QueryResult r = query(kFakeLibrary, name);
            EXPECT_EQ(text(r.core), text(row.core));
            EXPECT_EQ(text(r.architecture), row.architecture);
            EXPECT_EQ(text(r.fpu), row.fpu);
            EXPECT_EQ(text(r.canonicalName), name);
            // The flash size must have been written even for a code without a core name; 7 is the
            // marker set by QueryResult.
            EXPECT_NE(r.flash[1], 7u);
            EXPECT_EQ(isCortexMProbeDevice(kFakeLibrary.c_str(), name), row.set == CortexM);
            EXPECT_EQ(contains(cortexM.names, name), row.set == CortexM);
            EXPECT_EQ(contains(arm.names, name), row.set == CortexM || row.set == Arm);
            EXPECT_EQ(contains(riscV.names, name), row.set == RiscV);
            armCodes += row.set == CortexM || row.set == Arm;
        }
        // Each row that belongs in the Arm list added 1: 11 Cortex-M rows and 37 others make 48.
        // Such a row lost from or added to the table shows up here.
        EXPECT_EQ(armCodes, 48u);
        EXPECT_EQ(riscV.names.size(), 1u);
    });
}

TEST(ProbeDevices, Stm32FallbackNames)
{
    // A failed lookup whose name contains STM32 in capitals is tried once more after a repair:
    // STM32F407VGTx loses Tx, and STM32L476RGTxP loses TxP. STM32F407VGT6 comes out of the repair
    // unchanged, so the same name is asked for again. The lower-case name and MIMXRT1062xxxxA get
    // one try, and XSTM32F4Tx gets two although STM32 is not at its start.
    const struct {
        const char* requested;
        const char* lookups;
        bool found;
    } cases[] = {
        {"STM32F407VGTx", "STM32F407VGTx\nSTM32F407VG\n", true},
        {"STM32L476RGTxP", "STM32L476RGTxP\nSTM32L476RG\n", true},
        {"STM32F407VG", "STM32F407VG\n", true},
        {"STM32F407VGT6", "STM32F407VGT6\nSTM32F407VGT6\n", false},
        {"stm32f407vgtx", "stm32f407vgtx\n", false},
        {"XSTM32F4Tx", "XSTM32F4Tx\nXSTM32F4\n", false},
        {"MIMXRT1062xxxxA", "MIMXRT1062xxxxA\n", false},
    };
    inFreshProcess([&] {
        // Must come before the dlopen() below: RTLD_NOLOAD yields a handle only for a library
        // already in the process. That handle is for the same instance that the lookups use, so
        // its log is theirs.
        ASSERT_TRUE(loadProbeLibrary(kFakeLibrary.c_str()));
        void* fake = dlopen(kFakeLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(fake, nullptr);
        auto lookups = reinterpret_cast<const char* (*)()>(dlsym(fake, "FAKE_PROBE_Lookups"));
        auto clear = reinterpret_cast<void (*)()>(dlsym(fake, "FAKE_PROBE_ClearLookups"));
        ASSERT_TRUE(lookups && clear);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.requested);
            // The log grows with each lookup, so it is emptied before each case.
            clear();
            const QueryResult r = query(kFakeLibrary, c.requested);
            EXPECT_EQ(std::string(lookups()), c.lookups);
            EXPECT_EQ(r.core != nullptr, c.found);
        }
        // A single logged name shows that the Cortex-M test makes no second try, even for a name
        // that query() finds that way.
        clear();
        EXPECT_FALSE(isCortexMProbeDevice(kFakeLibrary.c_str(), "STM32F407VGTx"));
        EXPECT_EQ(std::string(lookups()), "STM32F407VGTx\n");
    });
}

TEST(ProbeDevices, BrokenRecordsAreReadSafely)
{
    inFreshProcess([] {
        const QueryResult nullTexts = query(kFakeLibrary, "NULL_TEXTS");
        EXPECT_EQ(text(nullTexts.core), "Cortex-M3");
        EXPECT_EQ(text(nullTexts.canonicalName), "");

        // With no terminator to stop at, the name must end after 1023 characters instead of
        // running on into the bytes behind it.
        const QueryResult unterminated = query(kFakeLibrary, "UNTERMINATED_TEXTS");
        EXPECT_EQ(text(unterminated.canonicalName), std::string(1023, 'A'));

        // The library knows this name, yet the outputs are zeros and an empty text. An unknown
        // name differs: it leaves the markers 77 and 7 in place.
        const QueryResult unfilled = query(kFakeLibrary, "UNFILLED");
        EXPECT_EQ(unfilled.core, nullptr);
        EXPECT_EQ(text(unfilled.canonicalName), "");
        EXPECT_EQ(unfilled.endian, 0);
        EXPECT_EQ(unfilled.flash[1], 0u);
        EXPECT_EQ(unfilled.ram[1], 0u);

        EXPECT_EQ(query(kFakeLibrary, "ENDIAN_FF").endian, -1);
        EXPECT_EQ(query(kFakeLibrary, "BIG_ENDIAN").endian, 1);

        void* fake = dlopen(kFakeLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD);
        ASSERT_NE(fake, nullptr);
        auto lastSize = reinterpret_cast<uint32_t (*)()>(dlsym(fake, "FAKE_PROBE_LastRecordSize"));
        ASSERT_NE(lastSize, nullptr);
        // Pinned as a number, so that a change in the size of the record passed to the library is
        // noticed.
        EXPECT_EQ(lastSize(), 1368u);

        // Null and unterminated texts keep the two lists paired.
        const Lists cortexM = list(listCortexMProbeDevices, kFakeLibrary);
        // The overlong vendor must sit at the same index as the overlong name, which shows that
        // each text was cut and still closed with its own semicolon.
        const auto at = std::find(cortexM.names.begin(), cortexM.names.end(), std::string(1023, 'A'));
        ASSERT_NE(at, cortexM.names.end());
        EXPECT_EQ(cortexM.vendors[static_cast<size_t>(at - cortexM.names.begin())], std::string(1023, 'A'));
        // A null text becomes an empty entry, which entries() keeps as an empty item; leaving it
        // out would shift later names against their vendors.
        EXPECT_TRUE(contains(cortexM.names, ""));
        EXPECT_TRUE(contains(cortexM.vendors, ""));
    });
}

TEST(ProbeDevices, MissingLibraryThenLoadThenSecondPathIgnored)
{
    // The order of the steps matters: a successful load lasts for the rest of the process, so the
    // cases without a library come first.
    inFreshProcess([] {
        const std::string missing = std::string(ZQ_BUILD_DIR) + "/testing/no-such-dir/libtwyrearm.so";
        EXPECT_FALSE(loadProbeLibrary(nullptr));
        EXPECT_FALSE(loadProbeLibrary(missing.c_str()));
        EXPECT_TRUE(list(listProbeDevices, missing).names.empty());
        EXPECT_TRUE(list(listCortexMProbeDevices, missing).names.empty());
        EXPECT_TRUE(list(listRiscVProbeDevices, missing).names.empty());
        const QueryResult r = query(missing, "STM32F407VG");
        EXPECT_EQ(r.core, nullptr);
        EXPECT_TRUE(untouched(r));
        EXPECT_FALSE(isCortexMProbeDevice(missing.c_str(), "STM32F407VG"));
        // With no library loaded, a null path and null outputs must simply give no core.
        EXPECT_EQ(queryProbeDevice(nullptr, "STM32F407VG", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr),
                  nullptr);

        // A later call with a path that opens loads the library then.
        EXPECT_EQ(text(query(kStandInLibrary, "STM32F407VG").core), "Cortex-M4");
        // Once loaded, other paths, even unopenable ones, are served by it.
        EXPECT_TRUE(loadProbeLibrary(missing.c_str()));
        // The library already loaded does not know this device, so null shows that the new path
        // was not followed. The nRF52832 after it is answered in spite of the other path.
        EXPECT_EQ(query(kFakeLibrary, "CORE_0E0000FF").core, nullptr);
        EXPECT_EQ(text(query(kFakeLibrary, "nRF52832_xxAA").core), "Cortex-M4");
        // RTLD_NOLOAD opens nothing itself; null means that the fake library is not in this
        // process.
        EXPECT_EQ(dlopen(kFakeLibrary.c_str(), RTLD_NOW | RTLD_NOLOAD), nullptr);
    });
}

TEST(ProbeDevices, LibraryWithoutDeviceInformation)
{
    inFreshProcess([] {
        // Loading counts as a success even though nothing can be looked up afterwards. Lists come
        // out empty and outputs stay untouched, as with a path that does not open.
        EXPECT_TRUE(loadProbeLibrary(kNoInfoLibrary.c_str()));
        EXPECT_TRUE(list(listProbeDevices, kNoInfoLibrary).names.empty());
        EXPECT_TRUE(list(listCortexMProbeDevices, kNoInfoLibrary).vendors.empty());
        const QueryResult r = query(kNoInfoLibrary, "CORE_0E0000FF");
        EXPECT_EQ(r.core, nullptr);
        EXPECT_TRUE(untouched(r));
        EXPECT_FALSE(isCortexMProbeDevice(kNoInfoLibrary.c_str(), "CORE_0E0000FF"));
    });
}
