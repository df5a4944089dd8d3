/*
 * Keeps an element's name and attributes and settles how their texts are freed. Attribute pairs
 * sit in one block, either in the reader's arena or on the heap. Lookups work on both kinds;
 * setAttribute and removeAttribute first call makeOwned, which moves an arena block to the heap.
 * The texts stay where they are, so freeText goes by address to tell those in the text block read
 * from those made with new[].
 */
#include "XMLElement.h"

#include "XMLArena.h"

#include <cstring>
#include <new>

XMLAttributeList::~XMLAttributeList()
{
    if (!m_block)
        return;
    Block* current = block();
    // Copied out first, since the block is gone by the time the text reference is dropped. An
    // arena block's texts lie in that text block, so they are not freed singly.
    const char* read = current->read;
    if (m_block & inArena) {
        XMLArena::release(current);
    } else {
        XMLAttribute* items = current->items();
        for (uint32_t i = 0; i < current->count; ++i) {
            freeText(items[i].name);
            freeText(items[i].value);
        }
        ::operator delete(current);
    }
    if (read)
        XMLArena::releaseTextBlock(read);
}

XMLAttribute* XMLAttributeList::find(const char* name) const
{
    if (!m_block || !name)
        return nullptr;
    XMLAttribute* items = block()->items();
    for (uint32_t i = 0; i < block()->count; ++i) {
        if (items[i].name && strcmp(items[i].name, name) == 0)
            return &items[i];
    }
    return nullptr;
}

void XMLAttributeList::freeText(char* text) const
{
    const Block* current = block();
    // Compared as integers, because ordering pointers into unrelated blocks is unspecified. The
    // range is half open: an address equal to readEnd lies outside it and is deleted.
    const uintptr_t address = reinterpret_cast<uintptr_t>(text);
    if (current->read && address >= reinterpret_cast<uintptr_t>(current->read) &&
        address < reinterpret_cast<uintptr_t>(current->readEnd))
        return;
    delete[] text;
}

void XMLAttributeList::makeOwned()
{
    if (!(m_block & inArena))
        return;
    const Block* arenaBlock = block();
    const uint32_t count = arenaBlock->count;
    Block* owned = static_cast<Block*>(::operator new(sizeof(Block) + count * sizeof(XMLAttribute)));
    owned->count = count;
    owned->capacity = count;
    // The reference to the text block passes to the new block with these pointers, so it is
    // neither taken again nor released.
    owned->read = arenaBlock->read;
    owned->readEnd = arenaBlock->readEnd;
    memcpy(owned->items(), arenaBlock->items(), count * sizeof(XMLAttribute));
    m_block = reinterpret_cast<uintptr_t>(owned);
    XMLArena::release(arenaBlock);
}

void XMLAttributeList::append(char* name, char* value)
{
    makeOwned();
    Block* current = block();
    const uint32_t count = current ? current->count : 0;
    const uint32_t capacity = current ? current->capacity : 0;
    if (count == capacity) {
        // Capacity runs 1, 2, 4 from nothing; a block of 3 moved from the arena is full and grows
        // to 6.
        const uint32_t grown = capacity ? capacity * 2 : 1;
        Block* grownBlock = static_cast<Block*>(::operator new(sizeof(Block) + grown * sizeof(XMLAttribute)));
        grownBlock->count = count;
        grownBlock->capacity = grown;
        grownBlock->read = current ? current->read : nullptr;
        grownBlock->readEnd = current ? current->readEnd : nullptr;
        if (current) {
            memcpy(grownBlock->items(), current->items(), count * sizeof(XMLAttribute));
            ::operator delete(current);
        }
        current = grownBlock;
        m_block = reinterpret_cast<uintptr_t>(current);
    }
    current->items()[count] = XMLAttribute{name, value};
    current->count = count + 1;
}

void XMLAttributeList::remove(XMLAttribute* item)
{
    Block* current = block();
    XMLAttribute* items = current->items();
    freeText(item->name);
    freeText(item->value);
    // With four pairs and the second removed, two pairs move down; for the last pair the length is
    // 0.
    memmove(item, item + 1, (items + current->count - (item + 1)) * sizeof(XMLAttribute));
    --current->count;
}

XMLElement::~XMLElement()
{
    freeXmlText(m_name, m_textShift);
}

void XMLElement::setName(char* name)
{
    if (name != m_name) {
        freeXmlText(m_name, m_textShift);
        // The shift belonged to the old name; the new one lies outside the text block.
        m_textShift = 0;
    }
    m_name = name;
}

const char* XMLElement::name() const
{
    return m_name;
}

void XMLElement::setAttribute(char* name, char* value)
{
    // Must come before find, whose result would otherwise point into the arena block that
    // makeOwned releases.
    m_attributes.makeOwned();
    if (XMLAttribute* item = m_attributes.find(name)) {
        if (item->name != name)
            delete[] name;
        if (item->value != value)
            m_attributes.freeText(item->value);
        item->value = value;
        return;
    }
    m_attributes.append(name, value);
}

void XMLElement::removeAttribute(const char* name)
{
    m_attributes.makeOwned();
    if (XMLAttribute* item = m_attributes.find(name))
        m_attributes.remove(item);
}

bool XMLElement::hasAttribute(const char* name) const
{
    return m_attributes.find(name) != nullptr;
}

const char* XMLElement::attribute(const char* name) const
{
    const XMLAttribute* item = m_attributes.find(name);
    return item ? item->value : nullptr;
}

const XMLAttributeList& XMLElement::attributes() const
{
    return m_attributes;
}
