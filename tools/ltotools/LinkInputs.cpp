#include "LinkInputs.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace {

std::string readWholeFile(const std::string& path, bool& ok)
{
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    return ok ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()) : std::string();
}

template <typename T> bool readValue(const std::string& data, uint64_t offset, bool bigEndian, T& value)
{
    if (offset > data.size() || data.size() - offset < sizeof(T))
        return false;
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, data.data() + offset, sizeof(T));
    value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) {
        const size_t index = bigEndian ? i : sizeof(T) - 1 - i;
        value = static_cast<T>((static_cast<uint64_t>(value) << 8) | bytes[index]);
    }
    return true;
}

// A NUL-terminated string inside data, or empty when it runs off the end.
std::string stringAt(const std::string& data, uint64_t offset)
{
    if (offset >= data.size())
        return std::string();
    const size_t end = data.find('\0', offset);
    return end == std::string::npos ? std::string() : data.substr(offset, end - offset);
}

struct ElfSection {
    std::string name;
    uint32_t nameOffset = 0;
    uint32_t type = 0;
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t link = 0;
    uint64_t entrySize = 0;
};

// The sections of an ELF image; false when the image is not a sound ELF file.
bool readSections(const std::string& data, bool& is64, bool& bigEndian, std::vector<ElfSection>& sections)
{
    if (data.size() < 52 || data.compare(0, 4,
                                         "\x7f"
                                         "ELF") != 0)
        return false;
    is64 = data[4] == 2;
    bigEndian = data[5] == 2;
    uint64_t tableOffset = 0;
    uint16_t entrySize = 0, count = 0, namesIndex = 0;
    if (is64) {
        if (!readValue(data, 0x28, bigEndian, tableOffset))
            return false;
    } else {
        uint32_t offset32 = 0;
        if (!readValue(data, 0x20, bigEndian, offset32))
            return false;
        tableOffset = offset32;
    }
    const uint64_t fields = is64 ? 0x3a : 0x2e;
    if (!readValue(data, fields, bigEndian, entrySize) || !readValue(data, fields + 2, bigEndian, count) ||
        !readValue(data, fields + 4, bigEndian, namesIndex))
        return false;
    if (entrySize < (is64 ? 64 : 40) || tableOffset > data.size() || (data.size() - tableOffset) / entrySize < count)
        return false;

    sections.resize(count);
    for (uint16_t i = 0; i < count; ++i) {
        const uint64_t at = tableOffset + uint64_t(i) * entrySize;
        ElfSection& section = sections[i];
        readValue(data, at, bigEndian, section.nameOffset);
        readValue(data, at + 4, bigEndian, section.type);
        if (is64) {
            readValue(data, at + 0x18, bigEndian, section.offset);
            readValue(data, at + 0x20, bigEndian, section.size);
            readValue(data, at + 0x28, bigEndian, section.link);
            readValue(data, at + 0x38, bigEndian, section.entrySize);
        } else {
            uint32_t offset = 0, size = 0, entry = 0;
            readValue(data, at + 0x10, bigEndian, offset);
            readValue(data, at + 0x14, bigEndian, size);
            readValue(data, at + 0x18, bigEndian, section.link);
            readValue(data, at + 0x24, bigEndian, entry);
            section.offset = offset;
            section.size = size;
            section.entrySize = entry;
        }
        if (section.offset > data.size() || data.size() - section.offset < section.size) {
            section.offset = 0;
            section.size = 0;
        }
    }
    if (namesIndex >= count)
        return true;
    const std::string names = data.substr(sections[namesIndex].offset, sections[namesIndex].size);
    for (ElfSection& section : sections)
        section.name = stringAt(names, section.nameOffset);
    return true;
}

// Entries: name, comdat name, kind byte, visibility byte, 8-byte size, 4-byte slot.
IrSymbolTable parseIrTable(const std::string& id, const std::string& table, bool bigEndian)
{
    IrSymbolTable result;
    result.id = id;
    size_t at = 0;
    while (at < table.size()) {
        IrSymbol symbol;
        const size_t nameEnd = table.find('\0', at);
        if (nameEnd == std::string::npos)
            break;
        symbol.name = table.substr(at, nameEnd - at);
        const size_t comdatEnd = table.find('\0', nameEnd + 1);
        if (comdatEnd == std::string::npos || table.size() - comdatEnd - 1 < 14)
            break;
        symbol.kind = static_cast<unsigned char>(table[comdatEnd + 1]);
        if (!readValue(table, comdatEnd + 11, bigEndian, symbol.slot))
            break;
        result.symbols.push_back(symbol);
        at = comdatEnd + 15;
    }
    return result;
}

void collectElfUndefined(const std::string& data, std::set<std::string>& symbols)
{
    bool is64 = false, bigEndian = false;
    std::vector<ElfSection> sections;
    if (!readSections(data, is64, bigEndian, sections))
        return;
    for (const ElfSection& table : sections) {
        if (table.type != 2 || table.link >= sections.size())
            continue;
        const ElfSection& strings = sections[table.link];
        const uint64_t entrySize = is64 ? 24 : 16;
        for (uint64_t at = table.offset + entrySize; at + entrySize <= table.offset + table.size; at += entrySize) {
            uint32_t nameOffset = 0;
            uint16_t sectionIndex = 0;
            unsigned char info = 0;
            readValue(data, at, bigEndian, nameOffset);
            readValue(data, at + (is64 ? 4 : 12), bigEndian, info);
            readValue(data, at + (is64 ? 6 : 14), bigEndian, sectionIndex);
            const int binding = info >> 4;
            if (sectionIndex != 0 || (binding != 1 && binding != 2) || nameOffset >= strings.size)
                continue;
            const std::string name = stringAt(data, strings.offset + nameOffset);
            if (!name.empty())
                symbols.insert(name);
        }
    }
}

// Calls visit with the data of every member of a System V or GNU archive.
template <typename Visit> void forEachArchiveMember(const std::string& data, Visit visit)
{
    size_t at = 8;
    while (at + 60 <= data.size()) {
        const std::string sizeText = data.substr(at + 48, 10);
        char* end = nullptr;
        const unsigned long long size = std::strtoull(sizeText.c_str(), &end, 10);
        const size_t start = at + 60;
        if (end == sizeText.c_str() || size > data.size() - start)
            return;
        visit(data.substr(start, size));
        at = start + size + (size & 1);
    }
}

} // namespace

bool readOptionsFile(const std::string& path, std::vector<std::string>& entries)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::string line;
    while (std::getline(in, line)) {
        const size_t first = line.find_first_not_of(" \t\r");
        if (first == std::string::npos)
            continue;
        if (line[first] != '"') {
            const size_t last = line.find_last_not_of(" \t\r");
            entries.push_back(line.substr(first, last - first + 1));
            continue;
        }
        std::string entry;
        for (size_t i = first + 1; i < line.size() && line[i] != '"'; ++i) {
            if (line[i] == '\\' && i + 1 < line.size())
                ++i;
            entry += line[i];
        }
        entries.push_back(entry);
    }
    return true;
}

bool writeOptionsFile(const std::string& path, const std::vector<std::string>& entries)
{
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return false;
    for (const std::string& entry : entries) {
        out << '"';
        for (char c : entry) {
            if (c == '\\' || c == '"')
                out << '\\';
            out << c;
        }
        out << "\"\n";
    }
    return static_cast<bool>(out.flush());
}

LinkInput examineInput(const std::string& path)
{
    LinkInput input;
    input.path = path;
    bool ok = false;
    const std::string data = readWholeFile(path, ok);
    if (!ok) {
        input.kind = InputKind::Missing;
        return input;
    }
    if (data.compare(0, 8, "!<arch>\n") == 0) {
        input.kind = InputKind::Archive;
        return input;
    }
    if (data.compare(0, 4, "BC\xc0\xde") == 0 || data.compare(0, 4, "\xde\xc0\x17\x0b") == 0) {
        input.kind = InputKind::LlvmBitcode;
        return input;
    }
    bool is64 = false, bigEndian = false;
    std::vector<ElfSection> sections;
    if (!readSections(data, is64, bigEndian, sections))
        return input;
    input.kind = InputKind::ElfObject;
    const std::string prefix = ".gnu.lto_.symtab.";
    for (const ElfSection& section : sections) {
        if (section.name.compare(0, prefix.size(), prefix) != 0)
            continue;
        input.irTables.push_back(
            parseIrTable(section.name.substr(prefix.size()), data.substr(section.offset, section.size), bigEndian));
    }
    if (!input.irTables.empty())
        input.kind = InputKind::GccIr;
    return input;
}

void collectUndefinedSymbols(const std::string& path, std::set<std::string>& symbols)
{
    bool ok = false;
    const std::string data = readWholeFile(path, ok);
    if (!ok)
        return;
    if (data.compare(0, 8, "!<arch>\n") == 0)
        forEachArchiveMember(data, [&](const std::string& member) { collectElfUndefined(member, symbols); });
    else
        collectElfUndefined(data, symbols);
}
