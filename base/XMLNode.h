#pragma once
// Node of the base library's own XML tree: parent, sibling and child links
// over owned, NUL-terminated 8-bit texts.
#include <cstddef>
#include <cstdint>

// A text buffer of the XML model: the first length bytes of text and a NUL,
// allocated with new[] (a node that takes it over frees it with delete[]).
// A null text gives no buffer.
char* duplicateString(const char* text, size_t length);

class XMLNode {
public:
    XMLNode() = default;
    XMLNode(const XMLNode&) = delete;
    XMLNode& operator=(const XMLNode&) = delete;

    // Deletes the children (and so the whole subtree), not the siblings.
    virtual ~XMLNode();
    // Puts the node, with any siblings chained behind it, after the last child.
    virtual void appendChild(XMLNode* node);
    virtual void prependChild(XMLNode* node);
    // Unlinks the child and returns the sibling that followed it (null when
    // it was last or is no child); the node keeps its own links.
    virtual XMLNode* removeChild(XMLNode* node);
    // The new node takes the old child's place; the old node keeps its links.
    // Nothing changes when the old node is not a child.
    virtual void replaceChild(XMLNode* oldNode, XMLNode* newNode);
    // Inserts the chain starting at first after the reference child; a node
    // without children takes the chain as its children. Nothing changes when
    // the reference is not a child of a node that has children.
    virtual void insertAfter(XMLNode* reference, XMLNode* first);

    XMLNode* parent() const { return m_parent; }
    XMLNode* nextSibling() const { return m_nextSibling; }
    XMLNode* firstChild() const { return m_firstChild; }
    void setNextSibling(XMLNode* node) { m_nextSibling = node; }

    // Line of the node in the text it was read from (0 for nodes made by code).
    int32_t line() const { return m_line; }
    void setLine(int32_t line) { m_line = line; }

    // Nodes come from per-thread free lists of a few small sizes: a read
    // document has one node for every tag and text run.
    static void* operator new(size_t size);
    static void operator delete(void* pointer, size_t size);

private:
    friend class XMLLexer;

    XMLNode* m_parent = nullptr;
    XMLNode* m_nextSibling = nullptr;
    XMLNode* m_firstChild = nullptr;
    // Where the last append ended: a hint that keeps appends from walking
    // every child. Removing or replacing that child updates it.
    XMLNode* m_lastChild = nullptr;
    int32_t m_line = 0;

protected:
    // The element's name or the node's text lives in a text block aligned to
    // 1 << m_textShift; 0 when it was made with new[].
    uint8_t m_textShift = 0;
};
