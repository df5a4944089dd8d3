#pragma once
// Element of the own XML tree: an owned name and an ordered list of owned
// attribute texts.
#include "XMLNode.h"

struct XMLAttribute {
    char* name;
    char* value;
};

// The attributes of one element in the order their names were first set.
// Kept as one compact block (count, capacity, pairs) so that an element
// without attributes costs a single null pointer. A block the reader made
// lives in a document's arena (marked in the low bit of the pointer) and its
// texts in the text block read; before it changes, its pairs move to a heap
// block that keeps the texts where they are until they are replaced or
// removed.
class XMLAttributeList {
public:
    XMLAttributeList() = default;
    XMLAttributeList(const XMLAttributeList&) = delete;
    XMLAttributeList& operator=(const XMLAttributeList&) = delete;
    ~XMLAttributeList();

    const XMLAttribute* begin() const { return m_block ? block()->items() : nullptr; }
    const XMLAttribute* end() const { return m_block ? block()->items() + block()->count : nullptr; }
    size_t size() const { return m_block ? block()->count : 0; }
    bool empty() const { return size() == 0; }
    const XMLAttribute& operator[](size_t index) const { return block()->items()[index]; }

private:
    friend class XMLElement;
    friend class XMLLexer;

    struct Block {
        uint32_t count;
        uint32_t capacity;
        // The text block read (its start and end), whose texts are not freed
        // one by one; the block holds one reference to it.
        const char* read;
        const char* readEnd;
        XMLAttribute* items() { return reinterpret_cast<XMLAttribute*>(this + 1); }
        const XMLAttribute* items() const { return reinterpret_cast<const XMLAttribute*>(this + 1); }
    };

    static constexpr uintptr_t inArena = 1;

    Block* block() const { return reinterpret_cast<Block*>(m_block & ~inArena); }
    XMLAttribute* find(const char* name) const;
    void freeText(char* text) const;
    void makeOwned();
    void append(char* name, char* value);
    void remove(XMLAttribute* item);

    uintptr_t m_block = 0;
};

class XMLElement : public XMLNode {
public:
    // Takes the name over; it may be null and set later.
    explicit XMLElement(char* name) : m_name(name) {}
    ~XMLElement() override;

    // Takes the name over and frees the one it replaces.
    virtual void setName(char* name);
    virtual const char* name() const;
    // Takes both texts over. A name already present keeps its position: the
    // given name is freed and the value replaced.
    virtual void setAttribute(char* name, char* value);
    virtual void removeAttribute(const char* name);
    virtual bool hasAttribute(const char* name) const;
    // The value, or null when the element has no such attribute.
    virtual const char* attribute(const char* name) const;
    virtual const XMLAttributeList& attributes() const;

private:
    friend class XMLLexer;

    char* m_name;
    XMLAttributeList m_attributes;
};
