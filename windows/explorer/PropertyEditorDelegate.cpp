/*
 * Clones the given value, deletes the clone with the delegate, and writes edited text to it only
 * after acceptance; built from null, it makes editProperty() do nothing.
 */
#include "PropertyEditorDelegate.h"

#include "gui/properties/PropertyEditor.h"
#include "project/options/PropertyValue.h"

PropertyEditorDelegate::PropertyEditorDelegate(QObject* parent, const PropertyValue* value)
    : QObject(parent), m_value(value ? value->clone() : nullptr)
{
}

PropertyEditorDelegate::~PropertyEditorDelegate()
{
    delete m_value;
}

void PropertyEditorDelegate::editProperty()
{
    if (!m_value)
        return;
    QString text;
    bool accepted = false;
    editPropertyValue(m_value, text, accepted);
    if (accepted)
        m_value->setValue(text);
}
