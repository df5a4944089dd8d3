#pragma once
// Texts and attribute blocks of a read XML tree, allocated from chunks that a
// document hands out. Each allocation holds one reference to its chunk; a
// chunk is freed once the arena has let go of it and every allocation in it
// is released, so that nodes may outlive the document that read them.
#include <cstddef>
#include <cstdint>

class XMLArena {
public:
    XMLArena() = default;
    XMLArena(const XMLArena&) = delete;
    XMLArena& operator=(const XMLArena&) = delete;
    ~XMLArena();

    // Room for size bytes, aligned to 8 when aligned is set; never null.
    char* allocate(size_t size, bool aligned);
    // Gives back the end of the last allocation, which keeps newSize bytes.
    void shrinkLast(char* last, size_t oldSize, size_t newSize);
    // Drops the reference of one allocation; any thread may call it.
    static void release(const void* pointer);

private:
    struct Chunk;

    static Chunk* chunkOf(const void* pointer);
    void letGo();

    Chunk* m_chunk = nullptr;
    char* m_next = nullptr;
    char* m_limit = nullptr;
    // References handed out from the current chunk and not yet counted in it.
    int64_t m_pending = 0;
};

// Frees a text of the XML model: an arena text drops its reference, any other
// was made with new[].
inline void freeXmlText(char* text, bool inArena)
{
    if (inArena)
        XMLArena::release(text);
    else
        delete[] text;
}
