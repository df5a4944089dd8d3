/*
 * Builds option definitions from message texts, from the attributes of an XML element or from
 * explicit arguments, and answers questions about them such as choices, type name and search text.
 * The constructors here finish with normalizeGroup, and setGroup and setPage run it again, so page
 * and group names are stored in their shortened form whichever way they arrive. Choice lists may
 * carry display texts, which setChoices splits into two parallel lists. Definitions that take
 * their texts by name need the global string provider to be installed first.
 */
#include "PropertyClass.h"

#include "base/Trace.h"
#include "base/XMLElement.h"

// While this is null, loadMessages returns at once, so a definition built by name alone before
// then keeps empty texts and gets no warning.
StringProvider* stringProvider = nullptr;

namespace {

// The index is the Type code, so the order must match the enum from Boolean (0) to JavaScript
// (15). Codes from 16 up have no entry: typeName gives "Unknown" for them and an XML definition
// cannot ask for them.
const char* const kTypeNames[] = {
    "Boolean", "Integer",     "IntegerHex",  "IntegerRange", "String", "FileName",       "ProjFileName", "StringList",
    "DirPath", "DirPathList", "Enumeration", "Color",        "Font",   "FixedPitchFont", "Custom",       "JavaScript",
};

const unsigned kNamedTypes = sizeof kTypeNames / sizeof kTypeNames[0];

QString propertyAttributeText(const XMLElement* element, const char* name)
{
    return QString::fromUtf8(element->attribute(name));
}

// Unsigned decimal, 0 when not a number; the bit pattern is kept.
int unsignedAttribute(const XMLElement* element, const char* name)
{
    // Reading as unsigned lets "4294967295" through as -1, while "-5" or "0x10" is not an unsigned
    // decimal number and gives 0.
    return static_cast<int>(propertyAttributeText(element, name).toUInt(nullptr, 10));
}

} // namespace

PropertyClass::PropertyClass(const QString& name, unsigned type, int order) : m_name(name), m_type(type), m_order(order)
{
    loadMessages(false);
    normalizeGroup();
}

PropertyClass::PropertyClass(const QString& name, unsigned type, int minimum, int maximum, int order)
    : m_name(name), m_type(type), m_minimum(minimum), m_maximum(maximum), m_order(order)
{
    // The limits are already set from the arguments; true stops loadMessages from overwriting them
    // with message texts.
    loadMessages(true);
    normalizeGroup();
}

PropertyClass::PropertyClass(const QString& name, unsigned type, int minimum, int maximum, const QString& page,
                             const QString& group, const QString& title, const QString& description, int defaultNumber,
                             int order)
    : m_name(name), m_group(group), m_title(title), m_description(description),
      m_defaultValue(type == IntegerHex
                         ? hexadecimalText(static_cast<unsigned>(defaultNumber), static_cast<unsigned>(maximum))
                         : QString::number(defaultNumber)),
      m_page(page), m_type(type), m_minimum(minimum), m_maximum(maximum), m_order(order)
{
    normalizeGroup();
}

// The page stays empty here, so normalizeGroup only shortens the group; the page names are mapped
// when the caller uses setPage.
PropertyClass::PropertyClass(const XMLElement* element)
    : m_name(propertyAttributeText(element, "name")), m_group(propertyAttributeText(element, "group")),
      m_title(propertyAttributeText(element, "short")), m_description(propertyAttributeText(element, "long"))
{
    const QString type = propertyAttributeText(element, "type");
    // The match is case-sensitive, and an unknown or missing type name leaves m_type at its
    // initial Boolean.
    for (unsigned code = 0; code < kNamedTypes; ++code) {
        if (type == QLatin1String(kTypeNames[code]))
            m_type = code;
    }
    // Optional attributes are tested first so that a missing one leaves the member's initial
    // value: a null default, no choices, and 0 for limits and order.
    if (element->hasAttribute("default"))
        m_defaultValue = propertyAttributeText(element, "default");
    if (element->hasAttribute("minimum"))
        m_minimum = unsignedAttribute(element, "minimum");
    if (element->hasAttribute("maximum"))
        m_maximum = unsignedAttribute(element, "maximum");
    // Empty parts are dropped so that a trailing ";" adds no blank choice.
    if (element->hasAttribute("enumeration"))
        setChoices(propertyAttributeText(element, "enumeration").split(QLatin1Char(';'), Qt::SkipEmptyParts));
    if (element->hasAttribute("specialvalue"))
        m_specialValueText = propertyAttributeText(element, "specialvalue");
    if (element->hasAttribute("order"))
        m_order = unsignedAttribute(element, "order");
    normalizeGroup();
}

PropertyClass::PropertyClass(const QString& name, unsigned type, const QString& page, const QString& group,
                             const QString& title, const QString& description, const QString& defaultValue, int order)
    : m_name(name), m_group(group), m_title(title), m_description(description), m_defaultValue(defaultValue),
      m_page(page), m_type(type), m_order(order)
{
    // Only a null default is replaced; an empty but non-null text is kept as given.
    if (type == Boolean && defaultValue.isNull())
        m_defaultValue = QStringLiteral("No");
    normalizeGroup();
}

// "No" comes before "Yes" because PropertyValue takes choice 0 as false and choice 1 as true.
PropertyClass::PropertyClass(const QString& name, const QString& page, const QString& group, const QString& title,
                             const QString& description, bool defaultFlag, int order)
    : m_name(name), m_group(group), m_title(title), m_description(description),
      m_defaultValue(defaultFlag ? QStringLiteral("Yes") : QStringLiteral("No")), m_page(page), m_type(Boolean),
      m_choiceValues({QStringLiteral("No"), QStringLiteral("Yes")}), m_order(order)
{
    normalizeGroup();
}

PropertyClass::PropertyClass(const QString& name, unsigned type, const QStringList& choices, const QString& page,
                             const QString& group, const QString& title, const QString& description,
                             const QString& defaultValue, int order)
    : m_name(name), m_group(group), m_title(title), m_description(description), m_defaultValue(defaultValue),
      m_page(page), m_type(type), m_order(order)
{
    setChoices(choices);
    normalizeGroup();
}

PropertyClass::~PropertyClass() = default;

QString PropertyClass::description() const
{
    return m_description;
}

// A Boolean without stored choices reports No and Yes here, but the list is not saved:
// choiceValues() stays empty and searchText leaves the two words out.
QStringList PropertyClass::choices() const
{
    if (m_type == Boolean && m_choiceValues.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return m_choiceValues;
}

// False tells the caller that this class has no canonical form; the second argument is then left
// untouched.
bool PropertyClass::canonicalValue(const QString&, QString&) const
{
    return false;
}

void PropertyClass::setGroup(const QString& group)
{
    m_group = group;
    normalizeGroup();
}

void PropertyClass::setPage(const QString& page)
{
    m_page = page;
    normalizeGroup();
}

void PropertyClass::setChoices(const QStringList& choices)
{
    // Both lists are cleared together so that display texts of an earlier set never pair with new
    // values.
    m_choiceValues.clear();
    m_choiceTexts.clear();
    if (choices.isEmpty())
        return;
    const QString separator = QStringLiteral("~~");
    // The first entry alone decides the format. If it has no "~~", the entries are stored whole,
    // even a later one that contains "~~", and there are no display texts.
    if (!choices.first().contains(separator)) {
        m_choiceValues = choices;
        return;
    }
    for (const QString& entry : choices) {
        const int at = entry.indexOf(separator);
        if (at < 0) {
            // The null text holds the place, so that value and text keep the same index.
            m_choiceValues.append(entry);
            m_choiceTexts.append(QString());
        } else {
            // The cut is at the first "~~": "1~~Fast" gives value "1" and text "Fast", and
            // "a~~b~~c" gives "a" and "b~~c".
            m_choiceValues.append(entry.left(at));
            m_choiceTexts.append(entry.mid(at + separator.size()));
        }
    }
}

QString PropertyClass::typeName() const
{
    return typeName(m_type);
}

QString PropertyClass::typeName(unsigned type)
{
    if (type < kNamedTypes)
        return QString::fromLatin1(kTypeNames[type]);
    return QStringLiteral("Unknown");
}

// Everything from the first match on is dropped, so "Compiler Options (extra)" becomes "Compiler".
// The leading space in the pattern keeps a group named just "Options" intact. " Settings" is
// looked for only when " Options" is not found.
void PropertyClass::normalizeGroup()
{
    int cut = m_group.indexOf(QLatin1String(" Options"));
    if (cut < 0)
        cut = m_group.indexOf(QLatin1String(" Settings"));
    if (cut >= 0)
        m_group.truncate(cut);
    if (m_page == QLatin1String("General") || m_page == QLatin1String("C/C++") || m_page == QLatin1String("Linker"))
        m_page = QStringLiteral("Code");
    else if (m_page == QLatin1String("Debugging"))
        m_page = QStringLiteral("Debug");
}

QString PropertyClass::searchText() const
{
    QString text = m_title + QLatin1Char(' ') + description();
    if (!m_choiceValues.isEmpty())
        text += QLatin1Char(' ') + m_choiceValues.join(QLatin1Char(' '));
    return text.toLower();
}

// The width comes from maximum, not from the number: 10 with maximum 255 gives "0x0a", with 65535
// "0x000a". A number wider than that keeps its digits, as rightJustified does not truncate by
// default.
QString PropertyClass::hexadecimalText(unsigned number, unsigned maximum)
{
    int digits = 1;
    // The bound of 8 digits also ends the loop: after the eighth digit the shift has moved limit
    // to 0, and maximum >= 0 would hold forever.
    for (unsigned limit = 0x10; digits < 8 && maximum >= limit; limit <<= 4)
        ++digits;
    return QStringLiteral("0x") + QString::number(number, 16).rightJustified(digits, QLatin1Char('0'));
}

// Each text read here replaces the member even when the provider has no such message, so a missing
// one leaves the member empty, and a missing limit becomes 0.
void PropertyClass::loadMessages(bool limitsGiven)
{
    if (!stringProvider)
        return;
    auto text = [this](const char* key) { return stringProvider->message(m_name + QLatin1String(key)); };
    m_page = text(".page");
    m_group = text(".group");
    m_title = text(".short");
    m_description = text(".long");
    m_defaultValue = text(".default");
    m_choiceValues = text(".enumerates").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    m_suffix = text(".suffix");
    if (limitsGiven) {
        m_specialValueText = text(".special");
    } else {
        m_minimum = text(".minimum").toInt(nullptr, 10);
        m_maximum = text(".maximum").toInt(nullptr, 10);
    }
    // Only a missing page is reported; other absent texts pass silently. The check needs the
    // warning bit (2) in messageMask.
    if (m_page.isEmpty() && (messageMask & 2))
        trace("warning", 1, "PropertyClass::PropertyClass GUIBuilder message %s not found",
              (m_name + QLatin1String(".page")).toLocal8Bit().constData());
}
