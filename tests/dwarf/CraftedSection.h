// Section bytes written field by field in either byte order, for the table
// and macro tests.
#pragma once

#include "dwarf/DwarfSection.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

class CraftedSection {
public:
    explicit CraftedSection(bool bigEndian = false) : m_bigEndian(bigEndian) {}

    CraftedSection& u8(uint32_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    CraftedSection& u16(uint32_t value) { return number(value, 2); }
    CraftedSection& u32(uint32_t value) { return number(value, 4); }
    CraftedSection& uleb(uint32_t value)
    {
        do {
            const uint8_t low = value & 0x7f;
            value >>= 7;
            u8(value ? low | 0x80 : low);
        } while (value);
        return *this;
    }
    // The text and its NUL.
    CraftedSection& text(const std::string& value)
    {
        bytes.insert(bytes.end(), value.begin(), value.end());
        bytes.push_back(0);
        return *this;
    }
    CraftedSection& raw(const std::vector<uint8_t>& values)
    {
        bytes.insert(bytes.end(), values.begin(), values.end());
        return *this;
    }
    // Overwrites the 4-byte field at offset.
    void patch32(size_t offset, uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            bytes[offset + i] = static_cast<uint8_t>(value >> (8 * (m_bigEndian ? 3 - i : i)));
    }
    // Starts a set or unit with a 4-byte length that endLength fills in.
    size_t beginLength()
    {
        const size_t at = bytes.size();
        u32(0);
        return at;
    }
    void endLength(size_t at) { patch32(at, static_cast<uint32_t>(bytes.size() - at - 4)); }

    size_t size() const { return bytes.size(); }
    const uint8_t* data() const { return bytes.data(); }
    DwarfSectionView view() const { return DwarfSectionView{bytes.data(), static_cast<uint32_t>(bytes.size())}; }

    std::vector<uint8_t> bytes;

private:
    CraftedSection& number(uint32_t value, int size)
    {
        for (int i = 0; i < size; ++i)
            u8(value >> (8 * (m_bigEndian ? size - 1 - i : i)));
        return *this;
    }

    bool m_bigEndian;
};

// What a dump writes to its FILE.
template <typename Dump> std::string dumpText(Dump dump)
{
    FILE* file = std::tmpfile();
    if (!file)
        return "(no temporary file)";
    dump(file);
    std::string text;
    std::rewind(file);
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, n);
    std::fclose(file);
    return text;
}
