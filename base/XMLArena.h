#pragma once
// Memory of a read XML tree. The text read is kept in one text block that
// the reader decodes in place: names and texts point into it. Attribute
// blocks come from chunks the document hands out. Each text or attribute
// block held by a node holds one reference to its block or chunk; a block or
// chunk is freed once the arena has let go of it and every reference is
// released, so that nodes may outlive the document that read them.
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
    // Drops the reference of one allocation; any thread may call it.
    static void release(const void* pointer);

    // A new text block of size bytes, the arena holding it until letGoText;
    // any block held before is let go.
    char* startText(size_t size);
    // Counts one reference to the text block handed out with a text in it.
    void holdText() { ++m_textPending; }
    // The alignment of the text block as a shift: a text in it is released
    // with releaseText (text, textShift ()).
    uint8_t textShift() const { return m_textShift; }
    // Where the text block starts (before its first byte) and where its
    // bytes end; every text in it lies in between.
    const char* textBlockStart() const;
    const char* textBlockEnd() const { return m_textBlockEnd; }
    void letGoText();
    // Drops one reference to the text block of a text.
    static void releaseText(const void* pointer, uint8_t shift);
    // Drops one reference to the text block that starts there.
    static void releaseTextBlock(const void* start);

private:
    struct Chunk;

    static Chunk* chunkOf(const void* pointer, uint8_t shift);
    static void drop(Chunk* chunk, int64_t change);
    void letGo();

    Chunk* m_chunk = nullptr;
    char* m_next = nullptr;
    char* m_limit = nullptr;
    // References handed out from the current chunk and not yet counted in it.
    int64_t m_pending = 0;

    char* m_textBlock = nullptr;
    char* m_textBlockEnd = nullptr;
    int64_t m_textPending = 0;
    uint8_t m_textShift = 0;
};

// Frees a text of the XML model: one in a text block (shift not 0) drops its
// reference, any other was made with new[].
inline void freeXmlText(char* text, uint8_t shift)
{
    if (shift)
        XMLArena::releaseText(text, shift);
    else
        delete[] text;
}
