#include "XMLArena.h"

#include <atomic>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

// Chunks and text blocks are aligned to a power of two no smaller than
// themselves, so that the header of an allocation or text is found by
// masking its address; a larger allocation gets a chunk of its own that
// starts at such a boundary.
namespace {

constexpr uint8_t chunkShift = 18;
constexpr size_t chunkSize = size_t(1) << chunkShift;
// Counted into a chunk while the arena still allocates from it: the count
// cannot drop to zero before the arena lets go and subtracts it again.
constexpr int64_t held = int64_t(1) << 48;

} // namespace

struct XMLArena::Chunk {
    std::atomic<int64_t> references;
    // The length of a chunk mapped on its own (0 for one from the heap); it
    // also keeps what follows the header 8-byte aligned.
    int64_t mapped;
};

XMLArena::Chunk* XMLArena::chunkOf(const void* pointer, uint8_t shift)
{
    return reinterpret_cast<Chunk*>(reinterpret_cast<uintptr_t>(pointer) & ~((uintptr_t(1) << shift) - 1));
}

void XMLArena::drop(Chunk* chunk, int64_t change)
{
    if (chunk->references.fetch_add(change, std::memory_order_acq_rel) + change != 0)
        return;
    if (chunk->mapped)
        munmap(chunk, static_cast<size_t>(chunk->mapped));
    else
        free(chunk);
}

XMLArena::~XMLArena()
{
    letGo();
    letGoText();
}

void XMLArena::letGo()
{
    if (!m_chunk)
        return;
    drop(m_chunk, m_pending - held);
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

void XMLArena::release(const void* pointer)
{
    drop(chunkOf(pointer, chunkShift), -1);
}

char* XMLArena::startText(size_t size)
{
    letGoText();
    if (size > SIZE_MAX / 4)
        throw std::bad_alloc();
    const size_t total = sizeof(Chunk) + size;
    uint8_t shift = 6;
    while ((size_t(1) << shift) < total)
        ++shift;
    Chunk* chunk;
    if (shift <= chunkShift) {
        void* memory = aligned_alloc(size_t(1) << shift, size_t(1) << shift);
        if (!memory)
            throw std::bad_alloc();
        chunk = new (memory) Chunk{{held}, 0};
    } else {
        // Mapped with room to align it, the rest given back; large pages
        // spare most of the faults of filling it.
        const size_t alignment = size_t(1) << shift;
        const size_t length = (total + 4095) & ~size_t(4095);
        char* region = static_cast<char*>(
            mmap(nullptr, length + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
        if (region == MAP_FAILED)
            throw std::bad_alloc();
        char* start = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(region) + alignment - 1) & ~(alignment - 1));
        if (start > region)
            munmap(region, static_cast<size_t>(start - region));
        if (region + alignment > start)
            munmap(start + length, static_cast<size_t>(region + alignment - start));
        madvise(start, length, MADV_HUGEPAGE);
        chunk = new (start) Chunk{{held}, static_cast<int64_t>(length)};
    }
    m_textBlock = reinterpret_cast<char*>(chunk + 1);
    m_textBlockEnd = m_textBlock + size;
    m_textShift = shift;
    m_textPending = 0;
    return m_textBlock;
}

void XMLArena::letGoText()
{
    if (!m_textBlock)
        return;
    drop(chunkOf(m_textBlock, m_textShift), m_textPending - held);
    m_textBlock = m_textBlockEnd = nullptr;
    m_textPending = 0;
    m_textShift = 0;
}

const char* XMLArena::textBlockStart() const
{
    return m_textBlock ? reinterpret_cast<const char*>(chunkOf(m_textBlock, m_textShift)) : nullptr;
}

void XMLArena::releaseText(const void* pointer, uint8_t shift)
{
    drop(chunkOf(pointer, shift), -1);
}

void XMLArena::releaseTextBlock(const void* start)
{
    drop(static_cast<Chunk*>(const_cast<void*>(start)), -1);
}
