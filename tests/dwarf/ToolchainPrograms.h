// Small C programs built at test time with Debian's arm-none-eabi-gcc for
// the table and macro tests, and the reading of what llvm-dwarfdump-14 and
// the compiler say about them.
#pragma once

#include "TestSupport.h"
#include "Tools.h"

#include "dwarf/DwarfSection.h"
#include "objfile/ElfFile.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace toolchainprograms {

// Builds small ARM programs from C text while the tests run and offers the linked image to them in
// three ways: as a loaded ELF file, as raw section bytes and as the text of outside tools. The
// Program constructor does all the work and throws no HException; a failed build or load ends up
// in error(). A test therefore checks that text, usually through REQUIRE_PROGRAM, before it asks
// for the image or a section. The linker script places code in flash, and initialised data in RAM
// with its load copy in flash.
const char* const linkerScript = R"(
ENTRY(main)
MEMORY
{
  FLASH (rx) : ORIGIN = 0x08000000, LENGTH = 128K
  RAM (rwx) : ORIGIN = 0x20000000, LENGTH = 20K
}
SECTIONS
{
  .text : { *(.text*) *(.rodata*) . = ALIGN(4); } > FLASH
  .data : { *(.data*) . = ALIGN(4); } > RAM AT > FLASH
  .bss (NOLOAD) : { *(.bss*) *(COMMON) . = ALIGN(4); } > RAM
}
)";

inline bool haveTools()
{
    return haveProgram("arm-none-eabi-gcc") && haveProgram("llvm-dwarfdump-14");
}

using SourceFile = std::pair<std::string, std::string>; // name, text

// One program linked from the sources with the compiler flags, in its own
// temporary directory.
class Program {
public:
    Program(const std::vector<SourceFile>& sources, const std::string& flags) : m_flags(flags)
    {
        std::string names;
        for (const SourceFile& source : sources) {
            const std::string path = m_dir.write(source.first, source.second);
            // Every source is written to the directory, but only names ending in ".c" reach the
            // command line. A header such as "defs.h" takes part only when a source includes it.
            if (source.first.size() > 2 && source.first.compare(source.first.size() - 2, 2, ".c") == 0) {
                names += " " + shellQuote(path);
                m_sources.push_back(path);
            }
        }
        const std::string script = m_dir.write("image.ld", linkerScript);
        m_elf = m_dir.path("program.elf");
        int status = 0;
        // The flags go in unquoted so that the shell splits them into separate options, while
        // paths are quoted. Folding stderr into the output puts the compiler's messages into the
        // error text.
        const std::string log = commandOutput("arm-none-eabi-gcc " + flags + " -nostdlib -T " + shellQuote(script) +
                                                  names + " -o " + shellQuote(m_elf) + " 2>&1",
                                              &status);
        if (status != 0) {
            m_error = "building failed: " + log;
            // m_file is still null here, so elf() and section() must not be called after a failed
            // build.
            return;
        }
        try {
            m_file.reset(new ElfFile(false));
            m_file->load(Path(m_elf));
        } catch (const HException& e) {
            m_error = "loading failed: " + e.message;
        }
    }

    const std::string& error() const { return m_error; }
    const ElfFile& elf() const { return *m_file; }
    bool bigEndian() const { return m_flags.find("-mbig-endian") != std::string::npos; }
    const std::vector<std::string>& sources() const { return m_sources; }

    // The section's bytes in the loaded image; empty when absent.
    DwarfSectionView section(const char* name) const
    {
        DwarfSectionView view;
        if (const ElfSection* section = m_file->sectionByName(name)) {
            view.data = section->data;
            // A section without data gets size 0, whatever its header says, so the view never
            // promises bytes behind a null pointer.
            view.size = section->data ? section->header->sh_size : 0;
        }
        return view;
    }

    std::string dwarfdump(const std::string& options) const
    {
        return commandOutput("llvm-dwarfdump-14 " + options + " " + shellQuote(m_elf));
    }

    // The preprocessor's listing of one source file with these flags.
    std::string preprocess(const std::string& source, const std::string& options) const
    {
        return commandOutput("arm-none-eabi-gcc " + m_flags + " -E " + options + " " + shellQuote(source));
    }

private:
    // Declared first, so it exists before the constructor writes files and is destroyed after
    // m_file.
    TempDir m_dir{"zq-dwarf-tables"};
    std::string m_flags;
    std::string m_elf;
    std::string m_error;
    std::vector<std::string> m_sources;
    std::unique_ptr<ElfFile> m_file;
};

using ::lines;

// The number after "key" in line (hexadecimal with 0x), or -1.
inline long long numberAfter(const std::string& line, const std::string& key)
{
    const size_t at = line.find(key);
    if (at == std::string::npos)
        return -1;
    // Base 0 lets the prefix decide: "0x10" gives 16, "16" gives 16 and "010" is octal 8. Blanks
    // after the key are skipped, but text that is no number makes stoll throw.
    return std::stoll(line.substr(at + key.size()), nullptr, 0);
}

} // namespace toolchainprograms

// Use it directly in a test body, since both the skip and the assertion return from the enclosing
// function. The tools are checked first, so a machine without them skips instead of reporting a
// build failure.
#define REQUIRE_PROGRAM(program)                                                                                       \
    do {                                                                                                               \
        if (!toolchainprograms::haveTools())                                                                           \
            GTEST_SKIP() << "arm-none-eabi-gcc or llvm-dwarfdump-14 is not installed";                                 \
        ASSERT_EQ((program).error(), "");                                                                              \
    } while (0)
