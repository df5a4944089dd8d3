// Programs built at build time by Debian's arm-none-eabi tool chain for the
// DWARF reader's tests (tests/dwarf/CMakeLists.txt): a small Cortex-M3 C
// program with -O0 -g3, its big-endian twin, its -O2 -gpubnames build, a C++
// object, and the FreeRTOS example of the corpus with -Os and with -O0, linked
// with newlib nano. Each lives in a folder of its own with its objects, .su
// files and program.elf.
#pragma once

#include "DwarfBytes.h"
#include "TestSupport.h"

#include "dwarf/DwarfFile.h"
#include "objfile/ElfFile.h"

#include <QString>

#include "tests/support/ZqPaths.h"
#include <map>
#include <memory>
#include <string>
#include <vector>

// Path in GoogleTest messages.
inline void PrintTo(const Path& path, std::ostream* out)
{
    *out << '"' << path.toString().toStdString() << '"';
}

namespace dwarffixtures {

#ifdef ZQ_DWARF_FIXTURE_DIR
inline const char* fixtureDir()
{
    static const std::string dir = ZQ_DWARF_FIXTURE_DIR;
    return dir.c_str();
}
inline const char* fixtureSourceDir()
{
    static const std::string dir = ZQ_DWARF_FIXTURE_SOURCE_DIR;
    return dir.c_str();
}
#else
inline const char* fixtureDir()
{
    return "";
}
inline const char* fixtureSourceDir()
{
    return "";
}
#endif

// One built program: its folder, program.elf and per-source outputs.
struct Program {
    std::string name; // the folder under the fixture directory

    std::string dir() const { return std::string(fixtureDir()) + "/" + name; }
    std::string elf() const { return dir() + "/program.elf"; }
    // An output beside the objects: "main.o", "main.su", "main.dM".
    std::string file(const std::string& fileName) const { return dir() + "/" + fileName; }
};

inline const Program m3{"m3"};                  // Cortex-M3, little-endian, -O0 -g3
inline const Program bigEndian{"be"};           // the same for a big-endian Cortex-R4 in ARM state
inline const Program optimised{"o2"};           // -O2 -gpubnames: location lists, ranges, name tables
inline const Program cxx{"cxx"};                // library.o only
inline const Program freertosOs{"freertos-Os"}; // -Os -g3, newlib nano's units DWARF 5
inline const Program freertosO0{"freertos-O0"}; // -O0 -g3
inline const Program eval{"eval"};              // eval.c for qemu's mps2-an385, -O0 -gdwarf-4
inline const Program evalCxx{"evalcxx"};        // evalcxx.cpp for the same board

inline void PrintTo(const Program* program, std::ostream* out)
{
    *out << program->name;
}

// The C sources of the small program, as compiled (absolute paths).
inline std::vector<std::string> programSources()
{
    const std::string dir = fixtureSourceDir();
    return {dir + "/main.c", dir + "/shapes.c", dir + "/vectors.c"};
}

// Why the program cannot be used: empty when it can.
inline std::string unavailableReason(const Program& program)
{
    if (!*fixtureDir())
        return "the arm-none-eabi tool chain was not found when the build was configured";
    if (!fileExists(program.elf()) && !fileExists(program.file("library.o")))
        return program.name + " was not built (is the corpus missing?)";
    return std::string();
}

using ::RecordingDwarfFile;

// An ELF file and its DWARF information, loaded without a bias.
struct LoadedProgram {
    std::unique_ptr<ElfFile> elf;
    std::unique_ptr<RecordingDwarfFile> dwarf;
    std::string error; // the ELF reader's failure, else empty
};

inline LoadedProgram loadProgram(const std::string& path, bool ignoreAranges = false, bool ignoreFrame = false)
{
    LoadedProgram loaded;
    loaded.elf = std::make_unique<ElfFile>(false);
    try {
        loaded.elf->load(Path(path));
    } catch (const HException& e) {
        loaded.error = e.message;
        return loaded;
    }
    loaded.dwarf = std::make_unique<RecordingDwarfFile>(loaded.elf->isBigEndian() ? 1 : 0);
    loaded.dwarf->keepTraces = false;
    loaded.dwarf->load(*loaded.elf, 0, ignoreAranges, ignoreFrame);
    return loaded;
}

// The program loaded once for the test program's lifetime.
inline const LoadedProgram& sharedProgram(const Program& program)
{
    static std::map<std::string, LoadedProgram> programs;
    auto found = programs.find(program.name);
    if (found == programs.end())
        found = programs.emplace(program.name, loadProgram(program.elf())).first;
    return found->second;
}

} // namespace dwarffixtures

// Skips the test when the program was not built.
#define REQUIRE_DWARF_FIXTURE(program)                                                                                 \
    do {                                                                                                               \
        if (!dwarffixtures::unavailableReason(program).empty())                                                        \
            GTEST_SKIP() << dwarffixtures::unavailableReason(program);                                                 \
    } while (0)
// Skips the test without the small C program.
#define REQUIRE_DWARF_FIXTURES() REQUIRE_DWARF_FIXTURE(dwarffixtures::m3)
