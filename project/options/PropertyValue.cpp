/*
 * Implements typed access to an option as conversions around one text, which subclasses supply
 * through the virtual value() and setValue(const QString&). Typed reads start from
 * valueOrClassDefault, so an empty text stands for the class's default. Typed writes turn the
 * number, flag or list into text and end in the virtual setValue, so they reach whatever storage
 * the subclass uses. SimplePropertyValue is the plain case and holds the text itself.
 */
#include "PropertyValue.h"

#include "EscapedList.h"
#include "base/Trace.h"

#include <QObject>

namespace {

bool warningsEnabled()
{
    return (messageMask & 2) != 0;
}

} // namespace

PropertyValue::PropertyValue() = default;

PropertyValue::PropertyValue(PropertyClass* propertyClass)
    : m_locked(propertyClass && propertyClass->isLocked()), m_bound(true), m_propertyClass(propertyClass)
{
}

PropertyValue::~PropertyValue()
{
    delete m_attachedObject;
}

bool PropertyValue::stateFlag() const
{
    return m_locked;
}

bool PropertyValue::isInherited() const
{
    return true;
}

QString PropertyValue::description() const
{
    return m_propertyClass ? m_propertyClass->description() : QString();
}

// The class and its lock are set before the default is written, so a setValue override already
// sees the new class. Any earlier text and any lock set by setStateFlag are replaced.
void PropertyValue::setPropertyClass(PropertyClass* propertyClass)
{
    if (!propertyClass)
        return;
    m_propertyClass = propertyClass;
    m_locked = propertyClass->isLocked();
    setValue(propertyClass->defaultValue());
    m_bound = true;
}

void PropertyValue::setAttachedObject(QObject* object)
{
    // Without this test, passing the current object again would delete it and keep a dangling
    // pointer.
    if (object == m_attachedObject)
        return;
    delete m_attachedObject;
    m_attachedObject = object;
}

QString PropertyValue::valueOrClassDefault() const
{
    const QString text = value();
    if (text.isEmpty() && m_propertyClass)
        return m_propertyClass->defaultValue();
    return text;
}

unsigned PropertyValue::classType() const
{
    // Without a class the type is String. The Boolean, Enumeration and IntegerHex branches
    // elsewhere can therefore use m_propertyClass without a null check.
    return m_propertyClass ? m_propertyClass->type() : PropertyClass::String;
}

// The first two choices mean false and true whatever their words, so "On" is true for the choices
// "Off" and "On". That comparison is case-sensitive; a text matching neither, such as "YES", is
// then tested against the usual words in any case, and anything else is false.
bool PropertyValue::boolValue() const
{
    const QString text = valueOrClassDefault();
    const QStringList choices = m_propertyClass ? m_propertyClass->choices() : QStringList();
    if (!choices.isEmpty() && text == choices.at(0))
        return false;
    if (choices.size() > 1 && text == choices.at(1))
        return true;
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes") || lower == QLatin1String("1");
}

int PropertyValue::intValue() const
{
    const QString text = valueOrClassDefault();
    const unsigned type = classType();
    // indexOf gives -1 for a text outside the choices; qMax turns that into 0, the same result as
    // the first choice.
    if (type == PropertyClass::Boolean || type == PropertyClass::Enumeration)
        return qMax(0, m_propertyClass->choices().indexOf(text));
    bool ok = false;
    // Parsing as 64 bits before the cast lets "0xffffffff" come back as -1, which is how
    // setValue(int) writes -1 for a hexadecimal option. Text that is no number gives 0.
    const qlonglong number = text.toLongLong(&ok, 0);
    return ok ? static_cast<int>(number) : 0;
}

void PropertyValue::setValue(int number)
{
    switch (classType()) {
    case PropertyClass::Boolean:
    case PropertyClass::Enumeration: {
        const QStringList choices = m_propertyClass->choices();
        if (number >= 0 && number < choices.size()) {
            setValue(choices.at(number));
            return;
        }
        if (warningsEnabled()) {
            trace("warning", 1,
                  "PropertyValue::setValue(int): Setting an enumeration to a value which isn't in its enumerates");
            trace("warning", 1, "%s",
                  QStringLiteral("--- setting %1 to %2")
                      .arg(m_propertyClass->name())
                      .arg(number)
                      .toLocal8Bit()
                      .constData());
        }
        // The empty text makes later typed reads fall back to the class default: with three
        // choices, storing 3 leaves "" and not the last choice.
        setValue(QStringLiteral(""));
        return;
    }
    case PropertyClass::Integer:
    case PropertyClass::IntegerRange:
        setValue(QString::number(number));
        return;
    case PropertyClass::IntegerHex:
        // Padded to the width of the class maximum: 255 with maximum 65535 is stored as "0x00ff".
        setValue(PropertyClass::hexadecimalText(static_cast<unsigned>(number),
                                                static_cast<unsigned>(m_propertyClass->maximum())));
        return;
    // The stored text stays as it was.
    default:
        if (warningsEnabled())
            trace("warning", 1, "PropertyValue::setValue(int): Setting a non-integer property");
        return;
    }
}

QStringList PropertyValue::valueOrDefault(bool keepEmpty) const
{
    return splitEscapedList(valueOrClassDefault(), keepEmpty);
}

void PropertyValue::setValueFromList(const QStringList& items)
{
    setValue(joinEscapedList(items));
}

void PropertyValue::setValueFromCString(const char* text)
{
    // A null pointer is stored as an empty text.
    setValue(QString::fromUtf8(text ? text : ""));
}

void PropertyValue::setBoolValue(bool flag)
{
    // The warning does not stop the write: an Integer option stores "1" or "0", an Enumeration its
    // second or first choice, and a String option is refused by setValue(int).
    if (classType() != PropertyClass::Boolean && warningsEnabled())
        trace("warning", 1, "PropertyValue::setValue(int): Setting a non-Boolean property");
    setValue(flag ? 1 : 0);
}

// Starts from the effective value, so an empty text with the default "Yes" toggles to "No".
void PropertyValue::toggle()
{
    setBoolValue(!boolValue());
}

QString PropertyValue::lowerCaseValue() const
{
    return value().toLower();
}

// Compares the raw text: an empty text is not the default when the class's default is non-empty,
// although typed reads would return that default.
bool PropertyValue::isDefault() const
{
    return m_propertyClass && value() == m_propertyClass->defaultValue();
}

void PropertyValue::resetToDefault()
{
    if (m_propertyClass)
        setValue(m_propertyClass->defaultValue());
}

// Locked whatever the class says. The setValue functions here do not consult the lock, so the
// constructors below can still store their value.
SimplePropertyValue::SimplePropertyValue(PropertyClass* propertyClass) : PropertyValue(propertyClass)
{
    m_locked = true;
    m_ownedByList = true;
}

SimplePropertyValue::SimplePropertyValue(PropertyClass* propertyClass, int number) : SimplePropertyValue(propertyClass)
{
    // The base function ends in the virtual setValue, which during construction resolves to this
    // class's version and fills m_text.
    setValue(number);
}

SimplePropertyValue::SimplePropertyValue(PropertyClass* propertyClass, const QString& text)
    : SimplePropertyValue(propertyClass)
{
    setValue(text);
}

// Only the class pointer and the text are carried over; the copy has no attached object and starts
// with the constructor's lock, not this value's current one.
PropertyValue* SimplePropertyValue::clone() const
{
    return new SimplePropertyValue(m_propertyClass, m_text);
}

void SimplePropertyValue::setValue(const QString& text)
{
    m_text = text;
}

QString SimplePropertyValue::value() const
{
    return m_text;
}
