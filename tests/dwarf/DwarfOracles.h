// What the tool chain's own readers say about the DWARF fixtures, parsed from
// their text output: llvm-dwarfdump-14 --debug-info -v and readelf's info
// dump (entries), readelf's decoded lines, frames and tables, addr2line, the
// .su files and gcc -E -dM.
#pragma once

#include "DwarfFixtures.h"
#include "Tools.h"

#include "tests/support/ZqPaths.h"
#include <cstdint>
#include <cstdlib>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace dwarforacles {

using ::lines;

inline std::string toolOutput(const std::string& command)
{
    int status = 0;
    const std::string output = commandOutput(command + " 2>/dev/null", &status);
    EXPECT_EQ(status, 0) << command;
    return output;
}

// "main" of "/dir/main.c".
inline std::string fileStem(const std::string& path)
{
    const size_t slash = path.rfind('/');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return name.substr(0, name.find('.'));
}

inline uint64_t number(const std::string& text)
{
    return std::strtoull(text.c_str(), nullptr, 0);
}

// The code of every DW_ name of the reader's constants header, both names of
// the codes that DWARF 5 renamed included.
inline const std::map<std::string, uint32_t>& constantCodes()
{
    static const std::map<std::string, uint32_t> codes = [] {
        std::map<std::string, uint32_t> result;
        const std::string header = readFile(ZQ_DWARF_CONSTANTS_HEADER);
        const std::regex enumerator("(DW_[A-Za-z0-9_]+) = (0x[0-9a-fA-F]+|[0-9]+)");
        for (std::sregex_iterator it(header.begin(), header.end(), enumerator), end; it != end; ++it)
            result[(*it)[1]] = uint32_t(number((*it)[2]));
        return result;
    }();
    return codes;
}

// The code of a DW_ name, or -1 when the header does not know it.
inline int64_t codeOf(const std::string& name)
{
    const auto found = constantCodes().find(name);
    return found == constantCodes().end() ? -1 : int64_t(found->second);
}

// One attribute as both dumps show it: llvm-dwarfdump's value text (between
// the outer parentheses; a location list's lines joined) and readelf's raw
// text after the form.
struct OracleAttribute {
    std::string name;
    std::string form;
    std::string value;
    std::string raw;
};

struct OracleEntry {
    uint32_t offset = 0; // in .debug_info
    std::string tag;
    std::vector<OracleAttribute> attributes;
};

struct OracleUnit {
    uint32_t offset = 0;
    uint32_t version = 0;
    std::vector<OracleEntry> entries; // without the NULL entries
};

inline bool startsWith(const std::string& text, const char* prefix)
{
    return text.rfind(prefix, 0) == 0;
}

// The word of text that starts at from, up to a character of stops.
inline std::string wordAt(const std::string& text, size_t from, const char* stops = " \t")
{
    if (from >= text.size())
        return std::string();
    return text.substr(from, text.find_first_of(stops, from) - from);
}

// The units and entries of llvm-dwarfdump-14 --debug-info -v, with readelf's
// raw values of the same attributes. Parsed by hand: the dumps of the real
// program have a hundred thousand lines.
inline std::vector<OracleUnit> entryOracle(const std::string& elf)
{
    std::vector<OracleUnit> units;
    std::map<uint32_t, OracleEntry*> byOffset;
    OracleEntry* entry = nullptr;
    OracleAttribute* attribute = nullptr;
    for (const std::string& line : lines(toolOutput("llvm-dwarfdump-14 --debug-info -v " + shellQuote(elf)))) {
        if (startsWith(line, "0x") && line.find(": Compile Unit:") != std::string::npos) {
            // 0x00000000: Compile Unit: length = ..., version = 0x0004, ...
            units.emplace_back();
            units.back().offset = uint32_t(number(wordAt(line, 0, ":")));
            const size_t version = line.find("version = ");
            units.back().version = version == std::string::npos ? 0 : uint32_t(number(wordAt(line, version + 10, ",")));
            entry = nullptr;
            attribute = nullptr;
        } else if (startsWith(line, "0x") && line.find(": ") == 10) {
            // 0x00000029:   DW_TAG_enumeration_type [2] * (0x0000000b)
            attribute = nullptr;
            entry = nullptr;
            const std::string tag = wordAt(line, line.find_first_not_of(' ', 11));
            if (tag != "NULL" && !units.empty()) {
                units.back().entries.emplace_back();
                entry = &units.back().entries.back();
                entry->offset = uint32_t(number(line.substr(0, 10)));
                entry->tag = tag;
            }
        } else if (entry && line.find("DW_AT_") == line.find_first_not_of(' ') &&
                   line.find(" [DW_FORM_") != std::string::npos) {
            //   DW_AT_name [DW_FORM_strp]\t( .debug_str[0x00001818] = "main.c")
            const size_t name = line.find_first_not_of(' ');
            const size_t form = line.find(" [DW_FORM_", name);
            const size_t value = line.find("]\t(", form);
            OracleAttribute parsed;
            parsed.name = line.substr(name, form - name);
            parsed.form = line.substr(form + 2, line.find(']', form) - form - 2);
            parsed.value = value == std::string::npos ? std::string() : line.substr(value + 3);
            entry->attributes.push_back(parsed);
            attribute = &entry->attributes.back();
        } else if (attribute && !line.empty()) {
            attribute->value += "\n" + line; // a location list's further lines
        }
    }
    for (OracleUnit& unit : units) {
        for (OracleEntry& each : unit.entries) {
            byOffset[each.offset] = &each;
            for (OracleAttribute& value : each.attributes) {
                const size_t close = value.value.rfind(')');
                if (close != std::string::npos)
                    value.value.erase(close);
            }
        }
    }
    // readelf: " <1><29>: Abbrev Number: 2 (DW_TAG_enumeration_type)" and
    // "    <2a>   DW_AT_name        : (strp) (offset: 0x293e): colour".
    OracleEntry* current = nullptr;
    size_t index = 0;
    for (const std::string& line : lines(toolOutput("arm-none-eabi-readelf -W --debug-dump=info " + shellQuote(elf)))) {
        const size_t abbrev = line.find(">: Abbrev Number: ");
        if (abbrev != std::string::npos) {
            const size_t open = line.rfind('<', abbrev);
            const auto found = byOffset.find(uint32_t(number("0x" + line.substr(open + 1, abbrev - open - 1))));
            current = found == byOffset.end() ? nullptr : found->second;
            index = 0;
            continue;
        }
        if (!current || !startsWith(line, "    <"))
            continue;
        const size_t form = line.find(": (");
        if (form == std::string::npos)
            continue;
        const size_t close = line.find(')', form);
        if (index < current->attributes.size())
            current->attributes[index].raw = close + 2 <= line.size() ? line.substr(close + 2) : std::string();
        ++index;
    }
    return units;
}

// llvm-dwarfdump's text of a string value: ( .debug_str[0x12] = "text") or
// ("text"), its escapes undone.
inline std::string quotedText(const std::string& value)
{
    const size_t open = value.find('"');
    const size_t close = value.rfind('"');
    std::string text;
    if (open == std::string::npos || close <= open)
        return text;
    for (size_t i = open + 1; i < close; ++i) {
        if (value[i] != '\\' || i + 1 >= close) {
            text += value[i];
            continue;
        }
        const char escaped = value[++i];
        switch (escaped) {
        case 'n':
            text += '\n';
            break;
        case 't':
            text += '\t';
            break;
        case 'x':
            text += char(std::strtoul(value.substr(i + 1, 2).c_str(), nullptr, 16));
            i += 2;
            break;
        default:
            text += escaped;
        }
    }
    return text;
}

// readelf's bytes of a block: "5 byte block: 3 0 0 0 20 \t(DW_OP_addr: ...)".
inline std::vector<uint8_t> blockBytes(const std::string& raw)
{
    std::vector<uint8_t> bytes;
    const size_t colon = raw.find("block: ");
    if (colon == std::string::npos)
        return bytes;
    std::istringstream in(
        raw.substr(colon + 7, raw.find('\t') == std::string::npos ? std::string::npos : raw.find('\t') - colon - 7));
    std::string byte;
    while (in >> byte)
        bytes.push_back(uint8_t(std::strtoul(byte.c_str(), nullptr, 16)));
    return bytes;
}

// One row of readelf --debug-dump=decodedline.
struct LineRow {
    std::string path; // the full path of the file's heading
    int line = 0;     // -1 for the end of a sequence
    uint32_t address = 0;
    bool stmt = false;
};

struct LineProgram {
    std::string unitPath;
    std::vector<LineRow> rows;
};

inline std::vector<LineProgram> decodedLines(const std::string& elf)
{
    std::vector<LineProgram> programs;
    std::string path;
    for (const std::string& line :
         lines(toolOutput("arm-none-eabi-readelf -W --debug-dump=decodedline " + shellQuote(elf)))) {
        if (line.empty() || startsWith(line, "File name") || startsWith(line, "Contents of"))
            continue;
        if (startsWith(line, "CU: ") && line.back() == ':') {
            path = line.substr(4, line.size() - 5);
            programs.push_back({path, {}});
            continue;
        }
        if (line.back() == ':' && line.find(' ') == std::string::npos) {
            path = line.substr(0, line.size() - 1);
            continue;
        }
        // "main.c    17    0x8000040    [view]    [x]"
        std::istringstream in(line);
        std::string name, number, address, word;
        if (programs.empty() || !(in >> name >> number >> address) || !startsWith(address, "0x"))
            continue;
        LineRow row;
        row.path = path;
        row.line = number == "-" ? -1 : std::atoi(number.c_str());
        row.address = uint32_t(dwarforacles::number(address));
        while (in >> word)
            row.stmt = word == "x";
        programs.back().rows.push_back(row);
    }
    return programs;
}

// The .debug_line offset of each line program in section order.
inline std::vector<uint32_t> lineProgramOffsets(const std::string& elf)
{
    std::vector<uint32_t> offsets;
    for (const std::string& line : lines(toolOutput("llvm-dwarfdump-14 --debug-line " + shellQuote(elf)))) {
        if (startsWith(line, "debug_line[0x"))
            offsets.push_back(uint32_t(number(wordAt(line, 11, "]"))));
    }
    return offsets;
}

// The value of an entry's attribute as llvm-dwarfdump shows it; empty when
// the entry has none.
inline std::string attributeValue(const OracleEntry& entry, const char* name)
{
    for (const OracleAttribute& attribute : entry.attributes) {
        if (attribute.name == name)
            return attribute.value;
    }
    return std::string();
}

// addr2line -f -i at each address: the innermost frame's file and line and
// the outermost function.
struct SourcePosition {
    std::string function;
    std::string file;
    int line = 0; // 0 when unknown
};

inline std::vector<SourcePosition> addr2line(const std::string& elf, const std::vector<uint32_t>& addresses)
{
    TempDir dir("zq-addr2line");
    std::string input;
    char text[16];
    for (uint32_t address : addresses) {
        snprintf(text, sizeof text, "0x%x\n", address);
        input += text;
    }
    const std::string list = dir.write("addresses", input);
    std::vector<SourcePosition> positions;
    const std::vector<std::string> output =
        lines(toolOutput("arm-none-eabi-addr2line -a -f -i -e " + shellQuote(elf) + " <" + shellQuote(list)));
    // Per address: "0x08000040", then pairs of function and "file:line",
    // innermost first.
    for (size_t i = 0; i < output.size();) {
        if (!startsWith(output[i], "0x")) {
            ++i;
            continue;
        }
        SourcePosition position;
        bool innermost = true;
        for (++i; i < output.size() && !startsWith(output[i], "0x"); i += 2) {
            position.function = output[i];
            if (innermost && i + 1 < output.size()) {
                std::string where = output[i + 1];
                const size_t discriminator = where.find(" (discriminator");
                if (discriminator != std::string::npos)
                    where.erase(discriminator);
                const size_t colon = where.rfind(':');
                position.file = where.substr(0, colon);
                position.line = colon == std::string::npos ? 0 : std::atoi(where.c_str() + colon + 1);
            }
            innermost = false;
        }
        positions.push_back(position);
    }
    return positions;
}

// One row of readelf --debug-dump=frames-interp: the CFA rule and the other
// columns' texts ("c-4", "u", "s", "r3", ...) by register number.
struct FrameRow {
    uint32_t location = 0;
    std::string cfa; // "r13+8"
    std::map<int, std::string> registers;
};

struct FrameDescription {
    uint32_t low = 0;
    uint32_t high = 0;
    std::vector<FrameRow> rows;
};

inline std::vector<FrameDescription> frameRows(const std::string& elf)
{
    std::vector<FrameDescription> descriptions;
    const std::regex cie("^[0-9a-f]+ [0-9a-f]+ ffffffff CIE .* ra=([0-9]+).*");
    const std::regex fde("^[0-9a-f]+ [0-9a-f]+ [0-9a-f]+ FDE cie=[0-9a-f]+ pc=([0-9a-f]+)\\.\\.([0-9a-f]+).*");
    int returnAddress = 14;
    std::vector<int> columns;
    bool inFde = false;
    std::smatch match;
    for (const std::string& line :
         lines(toolOutput("arm-none-eabi-readelf -W --debug-dump=frames-interp " + shellQuote(elf)))) {
        if (std::regex_match(line, match, cie)) {
            returnAddress = std::atoi(match[1].str().c_str());
            inFde = false;
        } else if (std::regex_match(line, match, fde)) {
            descriptions.push_back(
                {uint32_t(number("0x" + match[1].str())), uint32_t(number("0x" + match[2].str())), {}});
            inFde = true;
        } else if (inFde && line.rfind("   LOC", 0) == 0) {
            columns.clear();
            std::istringstream in(line);
            std::string column;
            in >> column >> column; // LOC CFA
            while (in >> column)
                columns.push_back(column == "ra" ? returnAddress : std::atoi(column.c_str() + 1));
        } else if (inFde && !line.empty() && std::isxdigit(static_cast<unsigned char>(line[0]))) {
            std::istringstream in(line);
            std::string location;
            FrameRow row;
            in >> location >> row.cfa;
            row.location = uint32_t(number("0x" + location));
            std::string rule;
            for (size_t i = 0; i < columns.size() && in >> rule; ++i)
                row.registers[columns[i]] = rule;
            descriptions.back().rows.push_back(row);
        }
    }
    return descriptions;
}

// The stack usage of each function of the program's .su files
// ("file:line:column:name<tab>bytes<tab>kind"); a name that two files define
// is left out.
inline std::map<std::string, int> stackUsages(const dwarffixtures::Program& program,
                                              const std::vector<std::string>& objects)
{
    std::map<std::string, int> usages;
    std::map<std::string, int> seen;
    for (const std::string& object : objects) {
        for (const std::string& line : lines(readFile(program.file(object + ".su")))) {
            const size_t tab = line.find('\t');
            const size_t colon = line.rfind(':', tab);
            if (tab == std::string::npos || colon == std::string::npos)
                continue;
            const std::string name = line.substr(colon + 1, tab - colon - 1);
            usages[name] = std::atoi(line.c_str() + tab + 1);
            ++seen[name];
        }
    }
    for (const auto& [name, count] : seen) {
        if (count > 1)
            usages.erase(name);
    }
    return usages;
}

// readelf --debug-dump=aranges: (unit offset, address, length).
struct AddressRange {
    uint32_t unitOffset = 0;
    uint32_t address = 0;
    uint32_t length = 0;
};

inline std::vector<AddressRange> addressRanges(const std::string& elf)
{
    std::vector<AddressRange> ranges;
    const std::regex unit("^ *Offset into \\.debug_info: *(0x[0-9a-f]+|[0-9]+)$");
    const std::regex tuple("^ +([0-9a-f]{8}) ([0-9a-f]{8})$");
    uint32_t unitOffset = 0;
    std::smatch match;
    for (const std::string& line : lines(toolOutput("arm-none-eabi-readelf --debug-dump=aranges " + shellQuote(elf)))) {
        if (std::regex_match(line, match, unit)) {
            unitOffset = uint32_t(number(match[1]));
        } else if (std::regex_match(line, match, tuple)) {
            const uint32_t address = uint32_t(number("0x" + match[1].str()));
            const uint32_t length = uint32_t(number("0x" + match[2].str()));
            if (address || length)
                ranges.push_back({unitOffset, address, length});
        }
    }
    return ranges;
}

// readelf --debug-dump=pubnames or pubtypes: (unit offset, entry offset, name).
struct PublicName {
    uint32_t unitOffset = 0;
    uint32_t entryOffset = 0; // in the unit
    std::string name;
};

inline std::vector<PublicName> publicNames(const std::string& elf, const char* table)
{
    std::vector<PublicName> names;
    const std::regex unit("^ *Offset into \\.debug_info section: *(0x[0-9a-f]+|[0-9]+)$");
    const std::regex entry("^ +([0-9a-f]+)\\s+(\\S.*)$");
    uint32_t unitOffset = 0;
    bool inSet = false;
    std::smatch match;
    for (const std::string& line :
         lines(toolOutput(std::string("arm-none-eabi-readelf --debug-dump=") + table + " " + shellQuote(elf)))) {
        if (std::regex_match(line, match, unit)) {
            unitOffset = uint32_t(number(match[1]));
            inSet = false;
        } else if (line.find("Offset") != std::string::npos && line.find("Name") != std::string::npos) {
            inSet = true;
        } else if (inSet && std::regex_match(line, match, entry)) {
            names.push_back({unitOffset, uint32_t(number("0x" + match[1].str())), match[2]});
        }
    }
    return names;
}

// The object-like macros of gcc -E -dM: name and replacement text.
inline std::map<std::string, std::string> definedMacros(const std::string& dMFile)
{
    std::map<std::string, std::string> macros;
    const std::regex define("^#define ([A-Za-z_0-9]+)(?: (.*))?$");
    std::smatch match;
    for (const std::string& line : lines(readFile(dMFile))) {
        if (std::regex_match(line, match, define))
            macros[match[1]] = match[2];
    }
    return macros;
}

} // namespace dwarforacles
