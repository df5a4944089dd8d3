#include "MemoryPool.h"

#include <cstdint>
#include <cstring>
#include <new>

namespace {
const size_t MinimumBlockSize = 8192;
}

struct MemoryPool::Block {
    Block* next;
    size_t size;
    // The block's space follows its header.
    unsigned char* data() { return reinterpret_cast<unsigned char*>(this + 1); }
};

MemoryPool::Block* MemoryPool::s_freeBlocks = nullptr;

namespace {
MemoryPool* g_currentPool = nullptr;
}

MemoryPool::MemoryPool() : m_block(nullptr), m_used(0), m_size(0) {}

MemoryPool::~MemoryPool()
{
    release();
    if (g_currentPool == this)
        g_currentPool = nullptr;
}

void* MemoryPool::allocate(size_t count)
{
    static_assert(sizeof(Block) % 8 == 0, "block space must stay 8-aligned");
    if (count > SIZE_MAX - 7)
        throw std::bad_alloc();
    count = (count + 7) & ~static_cast<size_t>(7);
    if (m_block && count <= m_size - m_used) {
        void* space = m_block->data() + m_used;
        m_used += count;
        return space;
    }
    const size_t needed = count > MinimumBlockSize ? count : MinimumBlockSize;
    Block* block = nullptr;
    for (Block** link = &s_freeBlocks; *link; link = &(*link)->next) {
        if ((*link)->size >= needed) {
            block = *link;
            *link = block->next;
            break;
        }
    }
    if (!block) {
        if (needed > SIZE_MAX - sizeof(Block))
            throw std::bad_alloc();
        block = static_cast<Block*>(::operator new(sizeof(Block) + needed));
        block->size = needed;
    }
    block->next = m_block;
    m_block = block;
    m_size = block->size;
    m_used = count;
    return block->data();
}

void MemoryPool::release()
{
    while (m_block) {
        Block* block = m_block;
        m_block = block->next;
        std::memset(block->data(), 0xFE, block->size);
        block->next = s_freeBlocks;
        s_freeBlocks = block;
    }
    m_used = 0;
    m_size = 0;
}

void* allocateFromCurrentPool(size_t count)
{
    if (!g_currentPool)
        g_currentPool = new MemoryPool;
    return g_currentPool->allocate(count);
}

MemoryPool* setCurrentPool(MemoryPool* pool)
{
    MemoryPool* previous = g_currentPool;
    g_currentPool = pool;
    return previous;
}
