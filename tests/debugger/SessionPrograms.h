// The session programs the debugger tests build (session-O0.elf,
// session-O1.elf with its source named relatively, hello.elf with newlib's
// semihosting) and what the binutils, llvm-dwarfdump and gdb-multiarch say
// about them without a target.
#pragma once

#include "DebuggerFixtures.h"

#include <map>
#include <string>
#include <vector>

namespace sessionprograms {

inline std::string sessionProgram(int optimisation = 0)
{
    return debuggerfixtures::fixtureDir() + "/session-O" + std::to_string(optimisation) + ".elf";
}

inline std::string helloProgram()
{
    return debuggerfixtures::fixtureDir() + "/hello.elf";
}

// The session program's source.
inline std::string sessionSource()
{
#ifdef ZQ_DEBUGGER_FIXTURE_SOURCE_DIR
    return std::string(ZQ_DEBUGGER_FIXTURE_SOURCE_DIR) + "/session.c";
#else
    return std::string();
#endif
}

// Why the programs cannot be used, else empty.
inline std::string unavailableReason()
{
    const std::string reason = debuggerfixtures::unavailableReason();
    if (!reason.empty())
        return reason;
    for (const std::string& program : {sessionProgram(0), sessionProgram(1), helloProgram()}) {
        if (!fileExists(program))
            return program + " was not built";
    }
    return missingProgram({"llvm-dwarfdump-14", "arm-none-eabi-addr2line", "gdb-multiarch"});
}

// The line of the source that holds the marker, from 1; 0 when none does.
inline int lineOf(const std::string& marker)
{
    int number = 0;
    for (const std::string& line : lines(readFile(sessionSource()))) {
        ++number;
        if (line.find(marker) != std::string::npos)
            return number;
    }
    return 0;
}

// One row of a line table as llvm-dwarfdump lists it.
struct LineRow {
    uint32_t address;
    int line;
    std::string file; // the file name as the unit's header gives it
    bool endSequence;
};

inline std::vector<LineRow> lineRows(const std::string& elf)
{
    std::vector<LineRow> rows;
    std::map<int, std::string> files;
    int fileIndex = 0;
    for (const std::string& line : lines(commandOutput("llvm-dwarfdump-14 --debug-line " + shellQuote(elf)))) {
        if (line.rfind("debug_line[", 0) == 0)
            files.clear();
        int index = 0;
        if (std::sscanf(line.c_str(), "file_names[ %d]:", &index) == 1)
            fileIndex = index;
        const size_t name = line.find("name: \"");
        if (name != std::string::npos && line.find("dir_index") == std::string::npos && fileIndex)
            files[fileIndex] = line.substr(name + 7, line.rfind('"') - name - 7);
        unsigned long long address = 0;
        int number = 0, column = 0, file = 0;
        if (line.rfind("0x", 0) == 0 &&
            std::sscanf(line.c_str(), "%llx %d %d %d", &address, &number, &column, &file) == 4)
            rows.push_back({uint32_t(address), number, files[file], line.find("end_sequence") != std::string::npos});
    }
    return rows;
}

// addr2line's line for each address; 0 for "?".
inline std::map<uint32_t, int> addr2lineLines(const std::string& elf, const std::vector<uint32_t>& addresses)
{
    std::string command = "arm-none-eabi-addr2line -e " + shellQuote(elf);
    for (uint32_t address : addresses) {
        char text[16];
        std::snprintf(text, sizeof text, " 0x%x", address);
        command += text;
    }
    std::map<uint32_t, int> result;
    const std::vector<std::string> answers = lines(commandOutput(command));
    for (size_t i = 0; i < answers.size() && i < addresses.size(); ++i) {
        const size_t colon = answers[i].rfind(':');
        result[addresses[i]] = colon == std::string::npos ? 0 : std::atoi(answers[i].c_str() + colon + 1);
    }
    return result;
}

// gdb's "info line FILE:N" for the lines from 1 to last: the start address,
// or 0xFFFFFFFF for a line without code.
inline std::map<int, uint32_t> gdbLineAddresses(const std::string& elf, const std::string& file, int last)
{
    std::string command = "timeout -k 5 120 gdb-multiarch -batch -nx";
    for (int line = 1; line <= last; ++line)
        command += " -ex " + shellQuote("info line " + file + ":" + std::to_string(line));
    command += " " + shellQuote(elf) + " 2>&1";
    std::map<int, uint32_t> result;
    for (const std::string& text : lines(commandOutput(command))) {
        int line = 0;
        unsigned address = 0;
        if (std::sscanf(text.c_str(), "Line %d of", &line) != 1)
            continue;
        const size_t at = text.find(" starts at address 0x");
        if (at != std::string::npos && std::sscanf(text.c_str() + at, " starts at address 0x%x", &address) == 1)
            result[line] = address;
        else if (text.find("but contains no code") != std::string::npos)
            result[line] = 0xFFFFFFFF;
    }
    return result;
}

} // namespace sessionprograms

#define REQUIRE_SESSION_PROGRAMS()                                                                                     \
    do {                                                                                                               \
        const std::string reason = sessionprograms::unavailableReason();                                               \
        if (!reason.empty())                                                                                           \
            GTEST_SKIP() << reason;                                                                                    \
    } while (0)
