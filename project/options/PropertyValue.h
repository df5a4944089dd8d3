#pragma once

// PropertyValue: the value of one option for one object, read and written as
// text; typed reads and writes are helpers over that text.
// SimplePropertyValue: a value that keeps its text in itself.

#include "PropertyClass.h"

#include <QString>
#include <QStringList>

class QColor;
class QFont;
class QObject;

class PropertyValue {
public:
    // Unbound: locked, not owned by a list.
    PropertyValue();
    // Bound to the class; locked as the class is.
    explicit PropertyValue(PropertyClass* propertyClass);
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    // Deletes the attached object.
    virtual ~PropertyValue();

    virtual PropertyValue* clone() const = 0;
    // True while the value must not be edited.
    virtual bool stateFlag() const;
    // True when the value shown is not set on the object itself.
    virtual bool isInherited() const;
    virtual QString description() const;
    virtual void setValue(const QString& text) = 0;
    virtual QString value() const = 0;

    // The property views' name for isInherited.
    bool isEnabled() const { return isInherited(); }

    PropertyClass* propertyClass() const { return m_propertyClass; }
    // Binds the class, takes its lock and writes its default; null does nothing.
    void setPropertyClass(PropertyClass* propertyClass);
    bool isBound() const { return m_bound; }
    void setBound(bool bound) { m_bound = bound; }
    bool isOwnedByList() const { return m_ownedByList; }
    void setStateFlag(bool locked) { m_locked = locked; }
    QObject* attachedObject() const { return m_attachedObject; }
    // Takes the object over; the previous one is deleted.
    void setAttachedObject(QObject* object);

    // The typed reads take the class's default in place of an empty text.
    bool boolValue() const;
    // Stores the choice (or number) 1 or 0; warns when the option is not Boolean.
    void setBoolValue(bool flag);
    // Position among the choices for Boolean and Enumeration options, else the
    // text as a C-style number ("0x" hexadecimal, leading 0 octal).
    int intValue() const;
    // By the option's type: a choice, decimal or hexadecimal text; other
    // types are refused with a warning.
    void setValue(int number);
    QStringList valueOrDefault(bool keepEmpty) const;
    void setValueFromList(const QStringList& items);
    void setValueFromCString(const char* text);
    // Stores the text through the value's own setValue.
    void callSetValue(const QString& text) { setValue(text); }
    QFont fontValue(const QFont& defaultFont) const;
    void setFontValue(const QFont& font);
    // An invalid colour is stored as "Automatic".
    void setColorValue(const QColor& color);
    // "Automatic" gives the invalid colour.
    QColor colorValue() const;
    // Alternates a Boolean option between "Yes" and "No".
    void toggle();
    QString lowerCaseValue() const;
    // True when the text is the class's default value.
    bool isDefault() const;
    // Sets the class's default value through setValue.
    void resetToDefault();

protected:
    // The text, or the class's default when the text is empty.
    QString valueOrClassDefault() const;
    unsigned classType() const;

    bool m_locked = true;
    bool m_ownedByList = false;
    bool m_bound = false;
    PropertyClass* m_propertyClass = nullptr;
    QObject* m_attachedObject = nullptr;
};

class SimplePropertyValue : public PropertyValue {
public:
    explicit SimplePropertyValue(PropertyClass* propertyClass);
    // Stores the number as the integer setValue does.
    SimplePropertyValue(PropertyClass* propertyClass, int number);
    SimplePropertyValue(PropertyClass* propertyClass, const QString& text);

    using PropertyValue::setValue;
    PropertyValue* clone() const override;
    void setValue(const QString& text) override;
    QString value() const override;

protected:
    QString m_text;
};
