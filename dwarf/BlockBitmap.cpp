/*
 * Keeps one bit per block in a zeroed byte array; markRange sets the bits of the blocks that an
 * access overlaps, and isMarked reads one back.
 */
#include "BlockBitmap.h"

#include <cstring>

BlockBitmap::BlockBitmap(uint32_t givenStart, uint32_t givenStep, uint32_t givenCount)
    : bits(new uint8_t[givenCount / 8 + 1]()), byteCount(givenCount / 8 + 1), start(givenStart), step(givenStep),
      count(givenCount)
{
}

void BlockBitmap::clear()
{
    std::memset(bits.get(), 0, byteCount);
}

uint32_t BlockBitmap::markRange(uint32_t address, uint32_t length)
{
    if (length == 0 || count == 0)
        return 0;
    // The inclusive end lets a range stop at 0xFFFFFFFF. With start 0x100 and step 16, address
    // 0x10F and length 2 give 0x110, touching blocks 0 and 1.
    const uint32_t last = address + length - 1;
    uint32_t marked = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint32_t blockStart = start + i * step;
        const uint32_t blockEnd = blockStart + step - 1;
        if (blockStart > last || blockEnd < address)
            continue;
        uint8_t& byte = bits[i / 8];
        const uint8_t bit = uint8_t(1u << (i % 8));
        if (!(byte & bit)) {
            byte |= bit;
            ++marked;
        }
    }
    return marked;
}

bool BlockBitmap::isMarked(uint32_t index) const
{
    return index < count && (bits[index / 8] & (1u << (index % 8))) != 0;
}
