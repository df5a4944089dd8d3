#include "XMLData.h"

namespace {

void replaceText(char*& slot, char* text)
{
    if (slot != text)
        delete[] slot;
    slot = text;
}

} // namespace

XMLData::XMLData(char* text) : m_text(text) {}
XMLData::~XMLData()
{
    delete[] m_text;
}
void XMLData::setText(char* text)
{
    replaceText(m_text, text);
}
const char* XMLData::text() const
{
    return m_text;
}

XMLComment::XMLComment(char* text) : m_text(text) {}
XMLComment::~XMLComment()
{
    delete[] m_text;
}
void XMLComment::setText(char* text)
{
    replaceText(m_text, text);
}
const char* XMLComment::text() const
{
    return m_text;
}

XMLCDATASection::XMLCDATASection(char* text) : m_text(text) {}
XMLCDATASection::~XMLCDATASection()
{
    delete[] m_text;
}
void XMLCDATASection::setText(char* text)
{
    replaceText(m_text, text);
}
const char* XMLCDATASection::text() const
{
    return m_text;
}
