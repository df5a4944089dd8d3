/*
 * Builds option definitions and keeps their derived fields consistent. The three constructors,
 * setGroup and setPage all finish in normalizeGroup, so the stored group and page already have
 * their short, mapped form when the getters return them. setChoices splits choice entries into two
 * parallel lists, of which choices returns the values. Type codes become names through one table.
 */
#include "PropertyClass.h"

namespace {

// Indexed by the type code, so the order must follow PropertyClass::Type from Boolean (0) to
// JavaScript (15).
const char* const kTypeNames[] = {
    "Boolean", "Integer", "IntegerHex", "IntegerRange", "String", "FileName", "ProjFileName", "StringList",
    "DirPath", "DirPathList", "Enumeration", "Color", "Font", "FixedPitchFont", "Custom", "JavaScript",
};

} // namespace

PropertyClass::PropertyClass(const QString& name, unsigned type, const QString& page, const QString& group,
                             const QString& title, const QString& description, const QString& defaultValue,
                             int order)
    : m_name(name), m_group(group), m_title(title), m_description(description), m_defaultValue(defaultValue),
      m_page(page), m_type(type), m_order(order)
{
    // Tests isNull rather than isEmpty, so a caller can pass an empty, non-null string to keep an
    // empty default.
    if (type == Boolean && defaultValue.isNull())
        m_defaultValue = QStringLiteral("No");
    normalizeGroup();
}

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

QStringList PropertyClass::choices() const
{
    // The first constructor leaves a Boolean's choice list empty, so the pair is supplied here.
    if (m_type == Boolean && m_choiceValues.isEmpty())
        return {QStringLiteral("No"), QStringLiteral("Yes")};
    return m_choiceValues;
}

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
    m_choiceValues.clear();
    m_choiceTexts.clear();
    if (choices.isEmpty())
        return;
    const QString separator = QStringLiteral("~~");
    // The first entry decides for the whole list: without a separator there, entries are kept
    // whole, even a later "b~~B", and no texts are stored.
    if (!choices.first().contains(separator)) {
        m_choiceValues = choices;
        return;
    }
    for (const QString& entry : choices) {
        const int at = entry.indexOf(separator);
        if (at < 0) {
            m_choiceValues.append(entry);
            // An empty text keeps both lists the same length: "a~~First", "b" gives the values a,
            // b and the texts First, empty.
            m_choiceTexts.append(QString());
        } else {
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
    // Codes 16 to 18 have no name in the table and give "Unknown".
    if (type < sizeof kTypeNames / sizeof kTypeNames[0])
        return QString::fromLatin1(kTypeNames[type]);
    return QStringLiteral("Unknown");
}

void PropertyClass::normalizeGroup()
{
    // The cut drops the suffix and whatever follows it: "Build Options" becomes "Build".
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
