#include "XMLData.h"

#include "XMLArena.h"

namespace {

void replaceText(char*& slot, uint8_t& shift, char* text)
{
    if (slot != text) {
        freeXmlText(slot, shift);
        shift = 0;
    }
    slot = text;
}

} // namespace

XMLData::~XMLData()
{
    freeXmlText(m_text, m_textShift);
}
void XMLData::setText(char* text)
{
    replaceText(m_text, m_textShift, text);
}
const char* XMLData::text() const
{
    return m_text;
}

XMLComment::~XMLComment()
{
    freeXmlText(m_text, m_textShift);
}
void XMLComment::setText(char* text)
{
    replaceText(m_text, m_textShift, text);
}
const char* XMLComment::text() const
{
    return m_text;
}

XMLCDATASection::~XMLCDATASection()
{
    freeXmlText(m_text, m_textShift);
}
void XMLCDATASection::setText(char* text)
{
    replaceText(m_text, m_textShift, text);
}
const char* XMLCDATASection::text() const
{
    return m_text;
}
