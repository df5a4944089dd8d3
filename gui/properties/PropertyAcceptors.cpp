/*
 * Provides editor widgets that each work on one property value. The constructor loads the value
 * into the widget, and acceptValue() writes the widget's state back; until that call, edits stay
 * in the widget and the value is untouched. With a null value nothing is loaded or stored. Choices
 * and help text come from the value's property class, and are empty when there is none.
 */
#include "PropertyAcceptors.h"

#include "project/options/EscapedList.h"
#include "project/options/PropertyValue.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

#include <climits>

namespace {

QString acceptorDescription(const PropertyValue* value)
{
    return value && value->propertyClass() ? value->propertyClass()->description() : QString();
}

QStringList acceptorChoices(const PropertyValue* value)
{
    return value && value->propertyClass() ? value->propertyClass()->choices() : QStringList();
}

} // namespace

StringComboBoxPropertyAcceptor::StringComboBoxPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : RezovoComboBox(parent, "string-combo-property-acceptor:flat"), PropertyAcceptorInterface(value)
{
    const QStringList choices = acceptorChoices(value);
    insertStringList(choices);
    const QString text = value ? value->value() : QString();
    // The loop does not stop at a match, so with duplicate choices the last one becomes current.
    for (int i = 0; i < choices.size(); ++i) {
        if (choices.at(i) == text)
            setCurrentItem(i);
    }
    setWhatsThis(acceptorDescription(value));
}

void StringComboBoxPropertyAcceptor::acceptValue()
{
    // A property without choices leaves the box empty; the check keeps that from replacing the
    // value with an empty text.
    if (m_value && count() > 0)
        m_value->setValue(currentText());
}

StringLineEditPropertyAcceptor::StringLineEditPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : RezovoLineEdit(parent, "acceptor:flat"), PropertyAcceptorInterface(value)
{
    // QLineEdit's default limit would cut long values on accepting.
    setMaxLength(INT_MAX);
    if (value)
        setText(value->value());
    setWhatsThis(acceptorDescription(value));
}

void StringLineEditPropertyAcceptor::acceptValue()
{
    if (m_value)
        m_value->setValue(text());
}

StringListEditPropertyAcceptor::StringListEditPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : QPlainTextEdit(parent), PropertyAcceptorInterface(value)
{
    if (value)
        setPlainText(value->valueOrDefault(false).join(QLatin1Char('\n')));
    setWhatsThis(acceptorDescription(value));
}

// One item per line, with empty lines dropped: "a", an empty line and "b" are stored as two items.
// Unlike this, StringTextEditPropertyAcceptor stores its text whole, empty lines included.
void StringListEditPropertyAcceptor::acceptValue()
{
    if (m_value)
        m_value->setValueFromList(toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
}

StringTextEditPropertyAcceptor::StringTextEditPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : QPlainTextEdit(parent), PropertyAcceptorInterface(value)
{
    if (value)
        setPlainText(value->value());
    setWhatsThis(acceptorDescription(value));
}

void StringTextEditPropertyAcceptor::acceptValue()
{
    if (m_value)
        m_value->setValue(toPlainText());
}

StringRadioButtonGroupPropertyAcceptor::StringRadioButtonGroupPropertyAcceptor(QWidget* parent, PropertyValue* value,
                                                                               Qt::Orientation orientation)
    : QGroupBox(parent), PropertyAcceptorInterface(value)
{
    if (value && value->propertyClass())
        setTitle(value->propertyClass()->title());
    m_buttons = new QButtonGroup(this);
    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(6);
    outer->setContentsMargins(11, 11, 11, 11);
    if (orientation == Qt::Horizontal)
        m_buttonLayout = new QHBoxLayout;
    else
        m_buttonLayout = new QVBoxLayout;
    m_buttonLayout->setContentsMargins(0, 0, 0, 0);
    m_buttonLayout->setAlignment(Qt::AlignTop);
    outer->addLayout(m_buttonLayout);
    const QString text = value ? value->value() : QString();
    for (const QString& choice : acceptorChoices(value)) {
        auto* button = new QRadioButton(choice, this);
        // The group is exclusive, so with duplicate choices the last wins.
        if (choice == text)
            button->setChecked(true);
        m_buttons->addButton(button);
        m_buttonLayout->addWidget(button);
    }
    setWhatsThis(acceptorDescription(value));
}

// If no choice equals the loaded value, no button is checked, and the value is left alone until
// the user picks one.
void StringRadioButtonGroupPropertyAcceptor::acceptValue()
{
    QAbstractButton* checked = m_buttons->checkedButton();
    if (m_value && checked)
        m_value->setValue(checked->text());
}

IntegerSpinBoxPropertyAcceptor::IntegerSpinBoxPropertyAcceptor(QWidget* parent, PropertyValue* value)
    : SpinBox(INT_MIN, INT_MAX, 1, parent, nullptr, 10), PropertyAcceptorInterface(value)
{
    const PropertyClass* propertyClass = value ? value->propertyClass() : nullptr;
    const bool hexadecimal = propertyClass && propertyClass->type() == PropertyClass::IntegerHex;
    if (hexadecimal)
        setBase(16);
    // A hexadecimal box starts at 0 unless its class sets limits. Limits count only when the
    // maximum is above the minimum, so a class with both at 0 keeps the wide default range.
    int minimum = hexadecimal ? 0 : INT_MIN;
    int maximum = INT_MAX;
    if (propertyClass && propertyClass->maximum() > propertyClass->minimum()) {
        minimum = propertyClass->minimum();
        maximum = propertyClass->maximum();
    }
    // The range has to be set before the value, which would otherwise be fitted to the wrong
    // limits.
    setRange(minimum, maximum);
    if (propertyClass && !propertyClass->suffix().isEmpty())
        setSuffix(QLatin1Char(' ') + propertyClass->suffix());
    // The special text stands for 0, which the box shows at its minimum.
    if (propertyClass && minimum == 0 && !propertyClass->specialValueText().isEmpty())
        setSpecialValueText(propertyClass->specialValueText());
    if (value) {
        m_loadedText = value->value().trimmed();
        // Base 0 accepts C notation, so "0x1F" and "31" both count as well formed, while an empty
        // text or "abc" does not.
        m_loadedText.toLongLong(&m_loadedWellFormed, 0);
        setValue(value->intValue());
    }
    // Read back from the box, because the range may have changed the number: 150 in a box limited
    // to 0 to 100 is remembered as 100.
    m_loadedNumber = this->value();
    setWhatsThis(acceptorDescription(value));
}

// An unchanged number writes back the text as it was loaded, trimmed, so "0x10" does not turn into
// "16" and an out-of-range "150" is not cut to 100 just by accepting. A changed number, or a
// loaded text that was not a number, is stored as the box's value.
void IntegerSpinBoxPropertyAcceptor::acceptValue()
{
    if (!m_value)
        return;
    if (value() == m_loadedNumber && m_loadedWellFormed)
        m_value->setValue(m_loadedText);
    else
        m_value->setValue(value());
}
