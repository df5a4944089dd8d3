#include "XMLArena.h"

#include <atomic>
#include <cstdlib>
#include <new>

// Chunks are aligned to their size, so that the chunk of an allocation is
// found by masking its address; a larger allocation gets a chunk of its own
// that starts at such a boundary.
namespace {

constexpr size_t chunkSize = 256 * 1024;
// Counted into a chunk while the arena still allocates from it: the count
// cannot drop to zero before the arena lets go and subtracts it again.
constexpr int64_t held = int64_t(1) << 48;

} // namespace

struct XMLArena::Chunk {
    std::atomic<int64_t> references;
    // Keeps the allocations behind the header 8-byte aligned.
    int64_t padding;
};

XMLArena::Chunk* XMLArena::chunkOf(const void* pointer)
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(pointer) & ~uintptr_t(chunkSize - 1));
}

XMLArena::~XMLArena()
{
    letGo();
}

void XMLArena::letGo()
{
    if (!m_chunk)
        return;
    const int64_t change = m_pending - held;
    if (m_chunk->references.fetch_add(change, std::memory_order_acq_rel) + change == 0)
        free(m_chunk);
    m_chunk = nullptr;
    m_next = m_limit = nullptr;
    m_pending = 0;
}

char* XMLArena::allocate(size_t size, bool aligned)
{
    if (aligned)
        m_next = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(m_next) + 7) & ~uintptr_t(7));
    if (m_chunk && size <= static_cast<size_t>(m_limit - m_next)) {
        char* result = m_next;
        m_next += size;
        ++m_pending;
        return result;
    }
    const size_t room = chunkSize - sizeof(Chunk);
    if (size > room / 4) {
        if (size > SIZE_MAX / 2)
            throw std::bad_alloc();
        // A chunk of its own, released by its one reference.
        const size_t total = (sizeof(Chunk) + size + chunkSize - 1) & ~(chunkSize - 1);
        void* memory = aligned_alloc(chunkSize, total);
        if (!memory)
            throw std::bad_alloc();
        Chunk* chunk = new (memory) Chunk{{1}, 0};
        return reinterpret_cast<char*>(chunk + 1);
    }
    letGo();
    void* memory = aligned_alloc(chunkSize, chunkSize);
    if (!memory)
        throw std::bad_alloc();
    m_chunk = new (memory) Chunk{{held}, 0};
    m_next = reinterpret_cast<char*>(m_chunk + 1);
    m_limit = reinterpret_cast<char*>(m_chunk) + chunkSize;
    char* result = m_next;
    m_next += size;
    ++m_pending;
    return result;
}

void XMLArena::shrinkLast(char* last, size_t oldSize, size_t newSize)
{
    if (last + oldSize == m_next)
        m_next = last + newSize;
}

void XMLArena::release(const void* pointer)
{
    Chunk* chunk = chunkOf(pointer);
    if (chunk->references.fetch_sub(1, std::memory_order_acq_rel) == 1)
        free(chunk);
}
