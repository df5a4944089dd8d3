#pragma once
// The strings a context makes at run time (value kind 4): records of its heap
// that the collector frees with its objects. A string made by appending to
// the newest string of a buffer extends that buffer in place, so a string
// built by += in a loop costs time linear in its length.
#include <QString>

#include <cstddef>
#include <cstdint>

class ESContext;

// Characters shared by the strings made from one another by appending; each
// holds a prefix of them.
struct ESStringBuffer {
    QString characters;
    uint32_t references = 0;
    size_t charged = 0; // bytes counted against the context's limit
};

class ESString {
public:
    ESString(ESContext* owner, ESStringBuffer* shared, int size, uint32_t epoch)
        : context(owner), buffer(shared), length(size), birth(epoch)
    {
        ++buffer->references;
    }
    ESString(const ESString&) = delete;
    ESString& operator=(const ESString&) = delete;

    // The text, made on first use (its memory counted against the context's
    // limit): a copy that later appends to the buffer never change.
    const QString& text() const
    {
        if (!textMade)
            makeText();
        return textCache;
    }
    int size() const { return length; }
    // Whether appending to this string may extend its buffer in place: it
    // holds all of the buffer's characters and no text shares them.
    bool endsBuffer() const { return length == buffer->characters.size() && buffer->characters.isDetached(); }
    // Bytes its own text holds beyond the buffer.
    size_t textBytes() const { return textCharged; }

    ESContext* const context;
    ESStringBuffer* const buffer;
    const int length;
    const uint32_t birth; // the context's run epoch when made
    bool marked = false;

private:
    void makeText() const;

    mutable QString textCache;
    mutable bool textMade = false;
    mutable size_t textCharged = 0;
};
