// The headers, segments, sections and symbols that `arm-none-eabi-readelf
// -hlSsW` prints, parsed per file (an archive gives one entry per member).
#pragma once

#include "TestSupport.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace readelf {

struct Program {
    uint32_t type, offset, vaddr, paddr, filesz, memsz, flags, align;
};

struct Section {
    uint32_t index;
    std::string name;
    uint32_t type, addr, offset, size, entsize, link, info, align;
    std::string flags;
};

struct Symbol {
    uint32_t value;
    std::string type;
    std::string ndx;
    std::string name;
};

struct File {
    std::string member; // inside the parentheses of "File: archive(member)"
    std::map<std::string, std::string> header;
    std::vector<Program> programs;
    std::vector<Section> sections;
    std::vector<Symbol> symbols;
};

inline uint32_t hexValue(const std::string& text)
{
    return uint32_t(std::stoul(text, nullptr, 16));
}

inline std::vector<std::string> words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> result;
    std::string word;
    while (in >> word)
        result.push_back(word);
    return result;
}

inline uint32_t sectionType(const std::string& name)
{
    static const std::map<std::string, uint32_t> types = {
        {"NULL", 0},
        {"PROGBITS", 1},
        {"SYMTAB", 2},
        {"STRTAB", 3},
        {"RELA", 4},
        {"HASH", 5},
        {"DYNAMIC", 6},
        {"NOTE", 7},
        {"NOBITS", 8},
        {"REL", 9},
        {"SHLIB", 10},
        {"DYNSYM", 11},
        {"INIT_ARRAY", 14},
        {"FINI_ARRAY", 15},
        {"PREINIT_ARRAY", 16},
        {"GROUP", 17},
        {"SYMTAB SECTION INDICES", 18},
        {"ARM_EXIDX", 0x70000001},
        {"ARM_PREEMPTMAP", 0x70000002},
        {"ARM_ATTRIBUTES", 0x70000003},
    };
    const auto found = types.find(name);
    return found == types.end() ? 0xDEADBEEF : found->second;
}

inline uint32_t programType(const std::string& name)
{
    static const std::map<std::string, uint32_t> types = {
        {"NULL", 0},           {"LOAD", 1}, {"DYNAMIC", 2},
        {"INTERP", 3},         {"NOTE", 4}, {"SHLIB", 5},
        {"PHDR", 6},           {"TLS", 7},  {"GNU_STACK", 0x6474E551},
        {"EXIDX", 0x70000001},
    };
    const auto found = types.find(name);
    return found == types.end() ? 0xDEADBEEF : found->second;
}

inline bool isHex(const std::string& text, size_t minimum)
{
    return text.size() >= minimum && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

inline Section parseSection(const std::string& line)
{
    Section section{};
    const size_t close = line.find(']');
    section.index = uint32_t(std::stoul(line.substr(line.find('[') + 1)));
    std::vector<std::string> w = words(line.substr(close + 1));
    size_t n = w.size();
    section.align = uint32_t(std::stoul(w[n - 1]));
    section.info = uint32_t(std::stoul(w[n - 2]));
    section.link = uint32_t(std::stoul(w[n - 3]));
    n -= 3;
    // The flags column may be empty.
    if (!(isHex(w[n - 1], 2) && w[n - 1].size() == 2 && isHex(w[n - 2], 6) && isHex(w[n - 3], 6) &&
          isHex(w[n - 4], 8))) {
        section.flags = w[n - 1];
        --n;
    }
    section.entsize = hexValue(w[n - 1]);
    section.size = hexValue(w[n - 2]);
    section.offset = hexValue(w[n - 3]);
    section.addr = hexValue(w[n - 4]);
    n -= 4;
    std::string rest;
    for (size_t i = 0; i < n; ++i)
        rest += (i ? " " : "") + w[i];
    if (sectionType(rest) != 0xDEADBEEF) {
        section.type = sectionType(rest);
        return section;
    }
    section.name = w[0];
    section.type = sectionType(rest.substr(w[0].size() + 1));
    return section;
}

inline std::vector<File> parse(const std::string& output)
{
    std::vector<File> files;
    std::istringstream in(output);
    std::string line;
    enum { None, Header, Sections, Programs, Symbols } state = None;
    while (std::getline(in, line)) {
        if (line.rfind("File: ", 0) == 0) {
            files.emplace_back();
            const size_t open = line.rfind('(');
            if (open != std::string::npos)
                files.back().member = line.substr(open + 1, line.size() - open - 2);
            state = None;
            continue;
        }
        if (line == "ELF Header:") {
            if (files.empty() || !files.back().header.empty())
                files.emplace_back();
            state = Header;
            continue;
        }
        if (line == "Section Headers:") {
            state = Sections;
            continue;
        }
        if (line == "Program Headers:") {
            state = Programs;
            continue;
        }
        if (line.rfind("Symbol table '.symtab'", 0) == 0) {
            state = Symbols;
            continue;
        }
        if (line.empty() || line.rfind("Key to Flags", 0) == 0 || line.rfind(" Section to Segment", 0) == 0) {
            state = None;
            continue;
        }
        File& file = files.back();
        if (state == Header) {
            const size_t colon = line.find(':');
            const size_t value = line.find_first_not_of(' ', colon + 1);
            file.header[line.substr(2, colon - 2)] = value == std::string::npos ? "" : line.substr(value);
        } else if (state == Sections && line.find('[') != std::string::npos && line.find("[Nr]") == std::string::npos) {
            file.sections.push_back(parseSection(line));
        } else if (state == Programs && line.find("0x") != std::string::npos) {
            std::vector<std::string> w = words(line);
            if (w.size() < 8)
                continue;
            Program program{};
            program.type = programType(w[0]);
            program.offset = hexValue(w[1]);
            program.vaddr = hexValue(w[2]);
            program.paddr = hexValue(w[3]);
            program.filesz = hexValue(w[4]);
            program.memsz = hexValue(w[5]);
            program.align = hexValue(w.back());
            for (size_t i = 6; i + 1 < w.size(); ++i) {
                for (char c : w[i])
                    program.flags |= c == 'R' ? 4 : c == 'W' ? 2 : c == 'E' ? 1 : 0;
            }
            file.programs.push_back(program);
        } else if (state == Symbols && line.find(':') != std::string::npos && line.find("Num:") == std::string::npos) {
            std::istringstream fields(line.substr(line.find(':') + 1));
            Symbol symbol;
            std::string value, size, bind, visibility;
            fields >> value >> size >> symbol.type >> bind >> visibility >> symbol.ndx;
            symbol.value = hexValue(value);
            std::getline(fields, symbol.name);
            if (!symbol.name.empty() && symbol.name[0] == ' ')
                symbol.name.erase(0, 1);
            file.symbols.push_back(symbol);
        }
    }
    return files;
}

inline std::vector<File> run(const std::string& path)
{
    return parse(commandOutput("arm-none-eabi-readelf -hlSsW " + shellQuote(path) + " 2>/dev/null"));
}

} // namespace readelf
