#pragma once
// The name, address-range and location-list tables of a debug file.
#include "DwarfSection.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

struct DwarfNameTableEntry {
    QString name;
    uint32_t cuOffset = 0;
    uint32_t cuSize = 0;
    uint32_t dieOffset = 0;

    void dump(FILE* file) const;
};

// .debug_pubnames or .debug_pubtypes, sorted by name.
class DwarfNameTable {
public:
    explicit DwarfNameTable(uint32_t isBigEndian) : bigEndian(isBigEndian) {}

    void load(const uint8_t* data, uint32_t size);
    void add(const QString& name, uint32_t cuOffset, uint32_t cuSize, uint32_t dieOffset);
    void sort();
    const DwarfNameTableEntry* find(const QString& name) const;
    // The first entry whose name is not below name; entries().size() when none.
    size_t lowerBound(const QString& name) const;
    const std::vector<std::unique_ptr<DwarfNameTableEntry>>& entries() const { return m_entries; }
    void dump(FILE* file) const;

    uint32_t bigEndian;

private:
    std::vector<std::unique_ptr<DwarfNameTableEntry>> m_entries;
};

struct DwarfAddressRange {
    uint32_t cuOffset = 0;
    uint32_t address = 0;
    uint32_t length = 0;

    void dump(FILE* file) const;
};

class DwarfFile;

// .debug_aranges (or ranges the line programs add), sorted by start address.
class DwarfAddressRangeTable {
public:
    explicit DwarfAddressRangeTable(uint32_t isBigEndian) : bigEndian(isBigEndian) {}

    // Sets of addresses other than 4 bytes, or with segment selectors, are
    // skipped and reported to the file when one is given.
    void load(const uint8_t* data, uint32_t size, DwarfFile* reporter = nullptr);
    void add(uint32_t cuOffset, uint32_t address, uint32_t length);
    void sort();
    const DwarfAddressRange* find(uint32_t address) const;
    bool isEmpty() const { return m_ranges.empty(); }
    const std::vector<std::unique_ptr<DwarfAddressRange>>& ranges() const { return m_ranges; }
    void dump(FILE* file) const;

    uint32_t bigEndian;

private:
    std::vector<std::unique_ptr<DwarfAddressRange>> m_ranges;
};

// Walks the .debug_ranges list at offset (units of version 2 to 4): calls
// visit(begin, end) for each entry, [begin, end) with the base added, until it
// returns true or the list ends. The base starts as the unit's base address
// and a base-address selection entry sets it. Returns the offset where the
// walk stopped.
template <typename Visit>
size_t walkRangeList(const DwarfSectionView& section, bool bigEndian, size_t offset, uint32_t base, Visit visit)
{
    const ByteReader reader = section.reader(bigEndian);
    ByteCursor cursor(offset);
    for (;;) {
        const uint32_t begin = reader.readU32(cursor);
        const uint32_t end = reader.readU32(cursor);
        if (!cursor || (begin == 0 && end == 0))
            break;
        if (begin == 0xffffffff)
            base = end;
        else if (visit(base + begin, base + end))
            break;
    }
    return cursor.offset();
}

// The location expression that applies at an address, from .debug_loclists
// (units of version 5) or .debug_loc (versions 2 to 4).
class DwarfLocationLists {
public:
    // unitVersion chooses the section; the expression's bytes are returned and
    // its length stored, or null.
    const uint8_t* find(uint32_t offset, uint32_t address, uint32_t& length, uint32_t unitVersion) const;
    void dump(FILE* file) const;

    DwarfSectionView loc;
    DwarfSectionView loclists;
    uint32_t bigEndian = 0;
};
