#include "DwarfTables.h"

#include "DwarfConstants.h"
#include "DwarfFile.h"

#include "base/ByteHelpers.h"

#include <algorithm>

namespace {

// Lengths from 0xfffffff0 up are reserved; 0xffffffff starts a 64-bit set,
// which is not read.
constexpr uint32_t kFirstReservedLength = 0xfffffff0;

// The begin address of a .debug_loc base-address selection entry.
constexpr uint32_t kBaseAddressSelection = 0xffffffff;

// The bytes of the set at offset, its 4-byte length included: up to its
// stated end, cut at the section's end. Empty when no set can be read there.
ByteReader setContents(const ByteReader& section, size_t offset, bool& runsPastSection)
{
    ByteCursor cursor(offset);
    const uint32_t length = section.readU32(cursor);
    const uint64_t end = uint64_t(offset) + 4 + length;
    runsPastSection = !cursor || end > section.size();
    if (!cursor || length >= kFirstReservedLength)
        return ByteReader();
    const size_t stop = runsPastSection ? section.size() : static_cast<size_t>(end);
    return ByteReader(section.data() + offset, stop - offset, section.isBigEndian());
}

// Calls readSet(set, cursor, cuOffset) for each set in the section, the cursor
// just past the header's unit offset. A set that runs past the section's end
// is the last one read.
template <typename ReadSet> void forEachSet(const uint8_t* data, uint32_t size, uint32_t bigEndian, ReadSet readSet)
{
    const ByteReader section(data, size, bigEndian != 0);
    size_t offset = 0;
    bool runsPastSection = false;
    while (offset < size && !runsPastSection) {
        const ByteReader set = setContents(section, offset, runsPastSection);
        if (!set.data())
            break;
        offset += set.size();
        ByteCursor cursor(6);
        const uint32_t cuOffset = set.readU32(cursor);
        readSet(set, cursor, cuOffset);
    }
}

} // namespace

void DwarfNameTableEntry::dump(FILE* file) const
{
    std::fprintf(file, "%s cuoffset 0x%x cusize %d offset %d\n", name.toLatin1().constData(), cuOffset,
                 static_cast<int>(cuSize), static_cast<int>(dieOffset));
}

void DwarfNameTable::load(const uint8_t* data, uint32_t size)
{
    if (!data || size == 0)
        return;
    m_entries.reserve(m_entries.size() + size / 4);
    forEachSet(data, size, bigEndian, [this](const ByteReader& set, ByteCursor& cursor, uint32_t cuOffset) {
        const uint32_t cuSize = set.readU32(cursor);
        for (;;) {
            const uint32_t dieOffset = set.readU32(cursor);
            if (!cursor || dieOffset == 0)
                break;
            const std::string_view name = set.readCString(cursor);
            if (!cursor)
                break;
            add(QString::fromLatin1(name.data(), static_cast<int>(name.size())), cuOffset, cuSize, dieOffset);
        }
    });
    sort();
}

void DwarfNameTable::add(const QString& name, uint32_t cuOffset, uint32_t cuSize, uint32_t dieOffset)
{
    std::unique_ptr<DwarfNameTableEntry> entry(new DwarfNameTableEntry);
    entry->name = name;
    entry->cuOffset = cuOffset;
    entry->cuSize = cuSize;
    entry->dieOffset = dieOffset;
    m_entries.push_back(std::move(entry));
}

void DwarfNameTable::sort()
{
    std::sort(m_entries.begin(), m_entries.end(),
              [](const std::unique_ptr<DwarfNameTableEntry>& a, const std::unique_ptr<DwarfNameTableEntry>& b) {
                  return a->name < b->name;
              });
}

const DwarfNameTableEntry* DwarfNameTable::find(const QString& name) const
{
    const size_t index = lowerBound(name);
    if (index < m_entries.size() && m_entries[index]->name == name)
        return m_entries[index].get();
    return nullptr;
}

size_t DwarfNameTable::lowerBound(const QString& name) const
{
    const auto found = std::lower_bound(
        m_entries.begin(), m_entries.end(), name,
        [](const std::unique_ptr<DwarfNameTableEntry>& entry, const QString& key) { return entry->name < key; });
    return static_cast<size_t>(found - m_entries.begin());
}

void DwarfNameTable::dump(FILE* file) const
{
    for (const auto& entry : m_entries)
        entry->dump(file);
}

void DwarfAddressRange::dump(FILE* file) const
{
    std::fprintf(file, "cuoffset 0x%x address 0x%x length %d\n", cuOffset, address, static_cast<int>(length));
}

void DwarfAddressRangeTable::load(const uint8_t* data, uint32_t size, DwarfFile* reporter)
{
    if (!data || size == 0)
        return;
    m_ranges.reserve(m_ranges.size() + size / 8);
    forEachSet(data, size, bigEndian, [&](const ByteReader& set, ByteCursor& cursor, uint32_t cuOffset) {
        // Tuples of other sizes would be misread: the set is left out.
        const uint8_t addressSize = set.readU8(cursor);
        const uint8_t segmentSize = set.readU8(cursor);
        if (cursor && (addressSize != 4 || segmentSize != 0)) {
            if (reporter) {
                const auto offset = static_cast<uint32_t>(set.data() - data);
                if (addressSize != 4)
                    reporter->reportError("address-range set at 0x%x: address size %d is not read\n", offset,
                                          int(addressSize));
                else
                    reporter->reportError("address-range set at 0x%x: segment selector size %d is not read\n", offset,
                                          int(segmentSize));
            }
            return;
        }
        // Tuples start after the header's padding; a tuple cut by the set's
        // end is not read.
        set.seek(cursor, 16);
        while (cursor && set.isValidRange(cursor.offset(), 8)) {
            const uint32_t address = set.readU32(cursor);
            const uint32_t length = set.readU32(cursor);
            if (address != 0 && length != 0)
                add(cuOffset, address, length);
        }
    });
    sort();
}

void DwarfAddressRangeTable::add(uint32_t cuOffset, uint32_t address, uint32_t length)
{
    std::unique_ptr<DwarfAddressRange> range(new DwarfAddressRange);
    range->cuOffset = cuOffset;
    range->address = address;
    range->length = length;
    m_ranges.push_back(std::move(range));
}

void DwarfAddressRangeTable::sort()
{
    std::sort(m_ranges.begin(), m_ranges.end(),
              [](const std::unique_ptr<DwarfAddressRange>& a, const std::unique_ptr<DwarfAddressRange>& b) {
                  return a->address < b->address;
              });
}

const DwarfAddressRange* DwarfAddressRangeTable::find(uint32_t address) const
{
    const auto next = std::lower_bound(
        m_ranges.begin(), m_ranges.end(), address,
        [](const std::unique_ptr<DwarfAddressRange>& range, uint32_t key) { return range->address < key; });
    const DwarfAddressRange* candidate = nullptr;
    if (next != m_ranges.end() && (*next)->address == address)
        candidate = next->get();
    else if (next != m_ranges.begin() && (*(next - 1))->address <= address)
        candidate = (next - 1)->get();
    if (candidate && address < static_cast<uint32_t>(candidate->address + candidate->length))
        return candidate;
    return nullptr;
}

void DwarfAddressRangeTable::dump(FILE* file) const
{
    for (const auto& range : m_ranges)
        range->dump(file);
}

const uint8_t* DwarfLocationLists::find(uint32_t offset, uint32_t address, uint32_t& length, uint32_t unitVersion) const
{
    if (unitVersion == 5) {
        if (!loclists.contains(offset))
            return nullptr;
        const ByteReader reader = loclists.reader(bigEndian != 0);
        ByteCursor cursor(offset);
        uint32_t base = 0;
        while (cursor) {
            switch (reader.readU8(cursor)) {
            case DW_LLE_base_address:
                base = reader.readU32(cursor);
                break;
            case DW_LLE_offset_pair: {
                const uint32_t start = readWholeUleb128(reader, cursor);
                const uint32_t end = readWholeUleb128(reader, cursor);
                // DWARF 5 counts the expression with a LEB128 number.
                const uint32_t size = readWholeUleb128(reader, cursor);
                const ByteSpan expression = reader.readBytes(cursor, size);
                if (cursor && base + start <= address && address < base + end) {
                    length = size;
                    return expression.data;
                }
                break;
            }
            default:
                // The end of the list, or a kind this reader does not know.
                return nullptr;
            }
        }
        return nullptr;
    }
    if (unitVersion < 2 || unitVersion > 4 || !loc.contains(offset))
        return nullptr;
    const ByteReader reader = loc.reader(bigEndian != 0);
    ByteCursor cursor(offset);
    for (;;) {
        const uint32_t begin = reader.readU32(cursor);
        const uint32_t end = reader.readU32(cursor);
        // A base-address selection would move every later entry, which the
        // caller's address does not account for: the list ends there.
        if (!cursor || (begin == 0 && end == 0) || begin == kBaseAddressSelection)
            return nullptr;
        const uint16_t size = reader.readU16(cursor);
        const ByteSpan expression = reader.readBytes(cursor, size);
        if (!cursor)
            return nullptr;
        if (begin <= address && address < end) {
            length = size;
            return expression.data;
        }
    }
}

void DwarfLocationLists::dump(FILE* file) const
{
    if (!loc.isPresent())
        return;
    hexDump(static_cast<int>(loc.size), loc.data);
    const ByteReader reader = loc.reader(bigEndian != 0);
    ByteCursor cursor;
    while (reader.isValidRange(cursor.offset(), 8)) {
        std::fprintf(file, "offset  : 0x%x\n", static_cast<uint32_t>(cursor.offset()));
        const uint32_t first = reader.readU32(cursor);
        const uint32_t second = reader.readU32(cursor);
        std::fprintf(file, "address1: 0x%08X\n", first);
        std::fprintf(file, "address2: 0x%08X\n", second);
        // The end of a list and a base-address selection have no expression.
        if ((first == 0 && second == 0) || first == kBaseAddressSelection)
            continue;
        const uint16_t size = reader.readU16(cursor);
        if (!cursor)
            break;
        std::fprintf(file, "length  : %d\n", size);
        const ByteSpan expression = reader.readBytes(cursor, size);
        if (!cursor)
            break;
        hexDump(size, expression.data);
    }
}
