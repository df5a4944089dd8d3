#pragma once

// The string and integer acceptors: toolkit widgets bound to one option
// value. Each shows the value when built and writes it only when its owner
// calls acceptValue(); the Boolean ones are in BooleanPropertyAcceptors.h.

#include "gui/core/ToolkitInterfaces.h"
#include "gui/widgets/BaseValidator.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoLineEdit.h"

#include <QGroupBox>
#include <QPlainTextEdit>

class QButtonGroup;
class QBoxLayout;

// The class's choices; the entry equal to the value's text is current.
class StringComboBoxPropertyAcceptor : public RezovoComboBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringComboBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    // Writes the current entry's text.
    void acceptValue() override;
};

class StringLineEditPropertyAcceptor : public RezovoLineEdit, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringLineEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void acceptValue() override;
};

// One list item per line; accepting stores the non-empty lines as a list.
class StringListEditPropertyAcceptor : public QPlainTextEdit, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringListEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void acceptValue() override;
};

class StringTextEditPropertyAcceptor : public QPlainTextEdit, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringTextEditPropertyAcceptor(QWidget* parent, PropertyValue* value);
    void acceptValue() override;
};

// One radio button per choice under the option's title, in a row for
// Qt::Horizontal, else in a column.
class StringRadioButtonGroupPropertyAcceptor : public QGroupBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    StringRadioButtonGroupPropertyAcceptor(QWidget* parent, PropertyValue* value, Qt::Orientation orientation);
    // Writes the checked button's text; nothing while none is checked.
    void acceptValue() override;

    QButtonGroup* buttonGroup() const { return m_buttons; }
    QBoxLayout* buttonLayout() const { return m_buttonLayout; }

private:
    QButtonGroup* m_buttons = nullptr;
    QBoxLayout* m_buttonLayout = nullptr;
};

// A spin box over the option's limits (the whole int range without them),
// in hexadecimal for IntegerHex, with the option's suffix and special text.
class IntegerSpinBoxPropertyAcceptor : public SpinBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    IntegerSpinBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    // Writes the number, in hexadecimal for IntegerHex. A number the box
    // could not hold (out of its range) is written back as it was while the
    // user left the box unchanged.
    void acceptValue() override;

private:
    QString m_loadedText;
    int m_loadedNumber = 0;
    bool m_loadedWellFormed = false;
};
