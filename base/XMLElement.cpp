#include "XMLElement.h"

#include <cstring>
#include <new>

XMLAttributeList::~XMLAttributeList()
{
    if (!m_block)
        return;
    XMLAttribute* items = m_block->items();
    for (uint32_t i = 0; i < m_block->count; ++i) {
        delete[] items[i].name;
        delete[] items[i].value;
    }
    ::operator delete(m_block);
}

XMLAttribute* XMLAttributeList::find(const char* name) const
{
    if (!m_block || !name)
        return nullptr;
    XMLAttribute* items = m_block->items();
    for (uint32_t i = 0; i < m_block->count; ++i) {
        if (items[i].name && strcmp(items[i].name, name) == 0)
            return &items[i];
    }
    return nullptr;
}

void XMLAttributeList::append(char* name, char* value)
{
    const uint32_t count = m_block ? m_block->count : 0;
    const uint32_t capacity = m_block ? m_block->capacity : 0;
    if (count == capacity) {
        const uint32_t grown = capacity ? capacity * 2 : 1;
        Block* block = static_cast<Block*>(::operator new(sizeof(Block) + grown * sizeof(XMLAttribute)));
        block->count = count;
        block->capacity = grown;
        if (m_block) {
            memcpy(block->items(), m_block->items(), count * sizeof(XMLAttribute));
            ::operator delete(m_block);
        }
        m_block = block;
    }
    m_block->items()[count] = XMLAttribute{name, value};
    m_block->count = count + 1;
}

void XMLAttributeList::remove(XMLAttribute* item)
{
    XMLAttribute* items = m_block->items();
    delete[] item->name;
    delete[] item->value;
    memmove(item, item + 1, (items + m_block->count - (item + 1)) * sizeof(XMLAttribute));
    --m_block->count;
}

XMLElement::XMLElement(char* name) : m_name(name) {}

XMLElement::~XMLElement()
{
    delete[] m_name;
}

void XMLElement::setName(char* name)
{
    if (name != m_name)
        delete[] m_name;
    m_name = name;
}

const char* XMLElement::name() const
{
    return m_name;
}

void XMLElement::setAttribute(char* name, char* value)
{
    if (XMLAttribute* item = m_attributes.find(name)) {
        if (item->name != name)
            delete[] name;
        if (item->value != value)
            delete[] item->value;
        item->value = value;
        return;
    }
    m_attributes.append(name, value);
}

void XMLElement::removeAttribute(const char* name)
{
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
