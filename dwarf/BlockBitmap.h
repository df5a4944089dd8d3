#pragma once
// Records which fixed-size blocks of an address range a sequence of
// accesses has touched: one bit per block.
#include <cstdint>
#include <memory>

class BlockBitmap {
public:
    // Blocks of step bytes from start, count of them; block i covers
    // start + i * step up to start + i * step + step - 1 (32-bit arithmetic).
    BlockBitmap(uint32_t start, uint32_t step, uint32_t count);

    void clear();
    // Marks every block that overlaps the range; returns how many were not
    // marked before.
    uint32_t markRange(uint32_t address, uint32_t length);
    // False for an index past the last block.
    bool isMarked(uint32_t index) const;

private:
    std::unique_ptr<uint8_t[]> bits;
    uint32_t byteCount;
    uint32_t start;
    uint32_t step;
    uint32_t count;
};
