#include "DwarfSection.h"

namespace {

// Returns the assembled bits; count and last tell how many bytes were taken
// and the last one.
uint32_t readLeb128(const ByteReader& reader, ByteCursor& cursor, unsigned limit, unsigned& count, uint8_t& last)
{
    uint32_t result = 0;
    count = 0;
    last = 0;
    while (count < limit) {
        if (reader.atEnd(cursor)) {
            if (cursor.ok())
                cursor.fail("LEB128 number runs past the end");
            break;
        }
        last = reader.readU8(cursor);
        if (count < 5)
            result |= static_cast<uint32_t>(last & 0x7f) << (7 * count);
        ++count;
        if (!(last & 0x80))
            break;
    }
    return result;
}

} // namespace

uint32_t readUleb128(const ByteReader& reader, ByteCursor& cursor, unsigned limit)
{
    unsigned count;
    uint8_t last;
    return readLeb128(reader, cursor, limit, count, last);
}

int32_t readSleb128(const ByteReader& reader, ByteCursor& cursor, unsigned limit)
{
    unsigned count;
    uint8_t last;
    uint32_t result = readLeb128(reader, cursor, limit, count, last);
    if (count > 0 && 7 * count < 32 && (last & 0x40))
        result |= ~0u << (7 * count);
    return static_cast<int32_t>(result);
}

uint32_t readWholeUleb128(const ByteReader& reader, ByteCursor& cursor)
{
    return readUleb128(reader, cursor, wholeLeb128);
}

int32_t readWholeSleb128(const ByteReader& reader, ByteCursor& cursor)
{
    return readSleb128(reader, cursor, wholeLeb128);
}
