/*
 * Turns the tag and text attributes of a memory-map element into a kind code and a numeric start
 * and size. The kind is fixed at construction; start and size are snapshots that change only
 * through the evaluate methods or setSize, so they must be evaluated again after the attribute
 * text changes.
 */
#include "MemoryMapElement.h"

#include "base/Numbers.h"
#include "dwarf/expression/SimpleExpressionParser.h"

#include <cstring>
#include <strings.h>

namespace {

// The index of each name is cast to Kind, so the order must match the enumerators.
const char* const kKindNames[] = {"MemorySegment", "Register", "ProgramSection", "Root",  "RegisterGroup",
                                  "BitField",      "Enum",     "Processor",      "Vector"};

MemoryMapElement::Kind kindOfName(const char* name)
{
    if (name) {
        for (size_t i = 0; i < sizeof kKindNames / sizeof kKindNames[0]; ++i) {
            if (strcmp(name, kKindNames[i]) == 0)
                return static_cast<MemoryMapElement::Kind>(i);
        }
    }
    return MemoryMapElement::Other;
}

char* copyElementText(const char* text)
{
    return text ? duplicateString(text, strlen(text)) : nullptr;
}

bool evaluateExpression(const char* text, quint32& value)
{
    bool ok = false;
    const quint64 number = simpleExpressionParser()->evaluateNumber(QString::fromLatin1(text), ok);
    value = ok ? static_cast<quint32>(number) : 0;
    return ok;
}

} // namespace

MemoryMapElement::MemoryMapElement(char* name, bool readOnly)
    : XMLElement(name), m_kind(kindOfName(name)), m_readOnly(readOnly)
{
}

MemoryMapElement::MemoryMapElement(const MemoryMapElement& other)
    : XMLElement(copyElementText(other.name())), m_kind(other.m_kind), m_start(other.m_start), m_size(other.m_size),
      m_readOnly(false)
{
    for (const XMLAttribute& attribute : other.attributes())
        setAttribute(copyElementText(attribute.name), copyElementText(attribute.value));
}

MemoryMapElement::~MemoryMapElement()
{
    // The two elements may point at each other. Clearing the partner's link first keeps its
    // destructor from deleting this element a second time.
    if (m_importElement) {
        m_importElement->m_importElement = nullptr;
        delete m_importElement;
    }
}

bool MemoryMapElement::evaluateStart(quint32 base)
{
    m_start = 0;
    const char* text = attribute("start");
    if (!text || !*text)
        return true;
    const bool ok = evaluateExpression(text, m_start);
    // With base 0x1000, "+0x20" gives 0x1020 and "0x20" stays 0x20. A relative text that does not
    // evaluate leaves start at base and still returns false.
    if (text[0] == '+')
        m_start += base;
    return ok;
}

bool MemoryMapElement::evaluateSizeExpression()
{
    quint32 value = 0;
    // On failure the previous size is kept, unlike evaluateStart, which resets first.
    if (!evaluateExpression(attribute("size"), value))
        return false;
    m_size = value;
    return true;
}

void MemoryMapElement::evaluateSizeNumber()
{
    m_size = static_cast<quint32>(parseCNumber(attribute("size")));
}

int MemoryMapElement::compareByStart(const MemoryMapElement* a, const MemoryMapElement* b)
{
    // The sign is the reverse of strcmp: starts 0x100 and 0x200 give 1.
    if (a->m_start < b->m_start)
        return 1;
    return a->m_start == b->m_start ? 0 : -1;
}

quint32 MemoryMapElement::alignmentValue() const
{
    const char* text = attribute("alignment");
    return text ? static_cast<quint32>(parseCNumber(text)) : 0;
}

bool MemoryMapElement::isNonEmpty(const char* name) const
{
    const char* text = attribute(name);
    return text && *text;
}

bool MemoryMapElement::attributeEquals(const char* name, const char* value) const
{
    const char* text = attribute(name);
    return text && strcmp(text, value) == 0;
}

bool MemoryMapElement::isYes(const char* name) const
{
    const char* text = attribute(name);
    return text && strcasecmp(text, "Yes") == 0;
}
