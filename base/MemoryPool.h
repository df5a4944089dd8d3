#pragma once
// A simple memory pool: space is taken from large blocks and given back
// all at once; given-back blocks are kept on one process-wide free list.
#include <cstddef>

class MemoryPool {
public:
    MemoryPool();
    // Gives the blocks back, like release.
    ~MemoryPool();

    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // Space for count bytes, aligned to 8; throws std::bad_alloc when count
    // cannot be met.
    void* allocate(size_t count);
    // Gives every block back to the free list, filled with 0xFE.
    void release();

private:
    struct Block;
    static Block* s_freeBlocks;

    Block* m_block; // the current block; older blocks chained behind it
    size_t m_used;
    size_t m_size;
};

// Allocates from the current pool, making one on first use.
void* allocateFromCurrentPool(size_t count);
// Makes pool the current pool; returns the previous one.
MemoryPool* setCurrentPool(MemoryPool* pool);
