// The debugger tests' programs (built by tests/debugger/CMakeLists.txt), the
// newlib objects Debian ships, and what the binutils say about them.
#pragma once

#include "TestSupport.h"
#include "Tools.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace debuggerfixtures {

#ifdef ZQ_DEBUGGER_FIXTURE_DIR
inline std::string fixtureDir()
{
    return ZQ_DEBUGGER_FIXTURE_DIR;
}
#else
inline std::string fixtureDir()
{
    return std::string();
}
#endif

// The plain build and the one that keeps its relocations.
inline std::string program()
{
    return fixtureDir() + "/program.elf";
}
inline std::string callsProgram()
{
    return fixtureDir() + "/calls.elf";
}

inline std::string unavailableReason()
{
    if (fixtureDir().empty())
        return "arm-none-eabi-gcc was not found when the build was configured";
    if (!fileExists(program()) || !fileExists(callsProgram()))
        return "the fixture programs were not built";
    return missingProgram({"arm-none-eabi-readelf", "arm-none-eabi-nm", "arm-none-eabi-objdump"});
}

// newlib nano's C library for Cortex-M3, whose members no one here wrote.
inline std::string newlibArchive()
{
    return "/usr/lib/arm-none-eabi/newlib/thumb/v7-m/nofp/libc_nano.a";
}

// The members of the newlib archive, unpacked once into a directory that
// lives as long as the test program.
inline const std::vector<std::string>& newlibObjects()
{
    static QTemporaryDir directory;
    static const std::vector<std::string> objects = [] {
        std::vector<std::string> result;
        if (!fileExists(newlibArchive()) || !directory.isValid())
            return result;
        const std::string dir = directory.path().toStdString();
        if (!commandFailure("cd " + shellQuote(dir) + " && arm-none-eabi-ar x " + shellQuote(newlibArchive())).empty())
            return result;
        for (const std::string& name : lines(commandOutput("ls " + shellQuote(dir))))
            result.push_back(dir + "/" + name);
        return result;
    }();
    return objects;
}

inline uint32_t hexValue(const std::string& text)
{
    return uint32_t(std::stoul(text, nullptr, 16));
}

// The whitespace-separated words of a line.
inline std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream in(line);
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

// A symbol as `nm -S -n` lists it.
struct NmSymbol {
    uint32_t value;
    bool hasSize;
    uint32_t size;
    char kind;
    std::string name;
};

inline std::vector<NmSymbol> nmSymbolsIn(const std::string& output)
{
    std::vector<NmSymbol> symbols;
    for (const std::string& line : lines(output)) {
        const std::vector<std::string> w = words(line);
        if (w.size() == 4)
            symbols.push_back({hexValue(w[0]), true, hexValue(w[1]), w[2][0], w[3]});
        else if (w.size() == 3 && w[0].size() == 8)
            symbols.push_back({hexValue(w[0]), false, 0, w[1][0], w[2]});
    }
    return symbols;
}

inline std::vector<NmSymbol> nmSymbols(const std::string& elf)
{
    return nmSymbolsIn(commandOutput("arm-none-eabi-nm -S -n " + shellQuote(elf)));
}

// What a tool prints for each of several files, by file: readelf heads each
// with "File: path", nm with "path:".
inline std::map<std::string, std::string> outputPerFile(const std::string& output, bool readelf)
{
    std::map<std::string, std::string> perFile;
    std::string* current = nullptr;
    for (const std::string& line : lines(output)) {
        if (readelf && line.rfind("File: ", 0) == 0)
            current = &perFile[line.substr(6)];
        else if (!readelf && !line.empty() && line.back() == ':' && line.find(' ') == std::string::npos)
            current = &perFile[line.substr(0, line.size() - 1)];
        else if (current)
            *current += line + "\n";
    }
    return perFile;
}

// A program header as `readelf -lW` lists it.
struct SegmentRow {
    std::string type;
    uint32_t offset;
    uint32_t virtualAddress;
    uint32_t physicalAddress;
    uint32_t fileSize;
    uint32_t memorySize;
};

inline std::vector<SegmentRow> readelfSegments(const std::string& elf)
{
    std::vector<SegmentRow> rows;
    for (const std::string& line : lines(commandOutput("arm-none-eabi-readelf -lW " + shellQuote(elf)))) {
        const std::vector<std::string> w = words(line);
        if (w.size() >= 6 && w[1].rfind("0x", 0) == 0 && w[2].rfind("0x", 0) == 0)
            rows.push_back({w[0], hexValue(w[1]), hexValue(w[2]), hexValue(w[3]), hexValue(w[4]), hexValue(w[5])});
    }
    return rows;
}

// A section header as `readelf -SW` lists it.
struct SectionRow {
    std::string name;
    std::string type;
    uint32_t address;
    uint32_t offset;
    uint32_t size;
    std::string flags;
};

inline std::vector<SectionRow> readelfSectionsIn(const std::string& output)
{
    std::vector<SectionRow> rows;
    for (std::string line : lines(output)) {
        const size_t close = line.find(']');
        if (line.find('[') == std::string::npos || close == std::string::npos || line.find("Nr]") != std::string::npos)
            continue;
        const std::vector<std::string> w = words(line.substr(close + 1));
        // Name Type Addr Off Size ES [Flg] Lk Inf Al; the null section has no name.
        if (w.size() < 9 || w[0] == "NULL")
            continue;
        rows.push_back({w[0], w[1], hexValue(w[2]), hexValue(w[3]), hexValue(w[4]), w.size() == 10 ? w[6] : ""});
    }
    return rows;
}

inline std::vector<SectionRow> readelfSections(const std::string& elf)
{
    return readelfSectionsIn(commandOutput("arm-none-eabi-readelf -SW " + shellQuote(elf)));
}

// The bytes `objcopy -O binary` writes, with the lowest load address.
struct BinaryImage {
    std::string bytes;
    uint32_t base = 0;
};

inline BinaryImage objcopyImage(const std::string& elf, const std::string& scratch)
{
    BinaryImage image;
    const std::string out = scratch + "/image.bin";
    if (!commandFailure("arm-none-eabi-objcopy -O binary " + shellQuote(elf) + " " + shellQuote(out)).empty())
        return image;
    image.bytes = readFile(out);
    image.base = 0xFFFFFFFF;
    for (const SegmentRow& row : readelfSegments(elf)) {
        if (row.type == "LOAD" && row.fileSize != 0 && row.physicalAddress < image.base)
            image.base = row.physicalAddress;
    }
    return image;
}

// One instruction as `objdump -d` lists it.
struct ObjdumpInstruction {
    uint32_t address;
    uint32_t length;
    std::string mnemonic;
    std::string operands;
};

inline std::map<uint32_t, ObjdumpInstruction> objdumpInstructions(const std::string& elf)
{
    std::map<uint32_t, ObjdumpInstruction> rows;
    for (const std::string& line : lines(commandOutput("arm-none-eabi-objdump -d " + shellQuote(elf)))) {
        // " 8040:\tb480      \tpush\t{r7}"
        const size_t colon = line.find(":\t");
        if (colon == std::string::npos || line.empty() || line[0] != ' ')
            continue;
        const size_t bytesEnd = line.find('\t', colon + 2);
        if (bytesEnd == std::string::npos)
            continue;
        const std::vector<std::string> hex = words(line.substr(colon + 2, bytesEnd - colon - 2));
        uint32_t length = 0;
        for (const std::string& group : hex)
            length += uint32_t(group.size() / 2);
        std::string text = line.substr(bytesEnd + 1);
        const size_t tab = text.find('\t');
        ObjdumpInstruction row{hexValue(line.substr(0, colon)), length, text.substr(0, tab),
                               tab == std::string::npos ? std::string() : text.substr(tab + 1)};
        rows[row.address] = row;
    }
    return rows;
}

// How objdump and Capstone write the same instruction differently, in one
// table: the width qualifiers ".n" and ".w", which each writes where the
// other does not, are dropped on both sides, and the aliases below are
// Capstone's name for objdump's. Operands are compared for data only:
// Capstone writes immediates in hexadecimal with "#0x", pc-relative loads
// without objdump's "@ (address <symbol>)" comment, and branch targets as
// "#0x" addresses where objdump writes "address <symbol>".
inline std::string baseMnemonic(std::string mnemonic)
{
    static const char* const widthQualifiers[] = {".n", ".w"};
    static const std::map<std::string, std::string> aliases = {
        {"negs", "rsbs"},
        {"neg", "rsb"},
        {"bcc", "blo"},
        {"bcs", "bhs"},
    };
    for (const char* qualifier : widthQualifiers) {
        if (mnemonic.size() > 2 && mnemonic.compare(mnemonic.size() - 2, 2, qualifier) == 0)
            mnemonic.resize(mnemonic.size() - 2);
    }
    const auto alias = aliases.find(mnemonic);
    return alias == aliases.end() ? mnemonic : alias->second;
}

} // namespace debuggerfixtures

#define REQUIRE_DEBUGGER_FIXTURE()                                                                                     \
    do {                                                                                                               \
        const std::string reason = debuggerfixtures::unavailableReason();                                              \
        if (!reason.empty())                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (0)
