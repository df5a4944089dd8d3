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
// without attributes costs a single null pointer.
class XMLAttributeList {
public:
    XMLAttributeList() = default;
    XMLAttributeList(const XMLAttributeList&) = delete;
    XMLAttributeList& operator=(const XMLAttributeList&) = delete;
    ~XMLAttributeList();

    const XMLAttribute* begin() const { return m_block ? m_block->items() : nullptr; }
    const XMLAttribute* end() const { return m_block ? m_block->items() + m_block->count : nullptr; }
    size_t size() const { return m_block ? m_block->count : 0; }
    bool empty() const { return size() == 0; }
    const XMLAttribute& operator[](size_t index) const { return m_block->items()[index]; }

private:
    friend class XMLElement;

    struct Block {
        uint32_t count;
        uint32_t capacity;
        XMLAttribute* items() { return reinterpret_cast<XMLAttribute*>(this + 1); }
        const XMLAttribute* items() const { return reinterpret_cast<const XMLAttribute*>(this + 1); }
    };

    XMLAttribute* find(const char* name) const;
    void append(char* name, char* value);
    void remove(XMLAttribute* item);

    Block* m_block = nullptr;
};

class XMLElement : public XMLNode {
public:
    // Takes the name over; it may be null and set later.
    explicit XMLElement(char* name);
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
    char* m_name;
    XMLAttributeList m_attributes;
};
