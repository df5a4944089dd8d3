#pragma once

// The Boolean acceptors (a check box and a check-list item bound to one
// option value) and CheckSlider, a tool button drawn as a label beside an
// on/off switch; EnvironmentPropertyCheckSlider toggles a Boolean setting.

#include "gui/core/ToolkitInterfaces.h"

#include "qtx/q3/Q3ListView.h"

#include <QCheckBox>
#include <QToolButton>

class EnvironmentPropertyValue;

class BooleanCheckBoxPropertyAcceptor : public QCheckBox, public PropertyAcceptorInterface {
    Q_OBJECT
public:
    BooleanCheckBoxPropertyAcceptor(QWidget* parent, PropertyValue* value);
    // Writes the checked state; nothing without a value.
    void acceptValue() override;
};

class BooleanCheckListItemPropertyAcceptor : public Q3CheckListItem, public PropertyAcceptorInterface {
public:
    BooleanCheckListItemPropertyAcceptor(Q3ListView* parent, const QString& text, PropertyValue* value);
    BooleanCheckListItemPropertyAcceptor(Q3ListViewItem* parent, const QString& text, PropertyValue* value);
    void acceptValue() override;
};

class CheckSlider : public QToolButton {
    Q_OBJECT
public:
    enum { Off = 0, On = 1, ThirdState = 2 };

    explicit CheckSlider(QWidget* parent = nullptr, const char* name = nullptr);
    CheckSlider(const QString& text, QWidget* parent = nullptr, const char* name = nullptr);

    int state() const { return m_state; }
    // Stores a changed state and repaints.
    void setState(int state);
    bool isOn() const { return m_state != Off; }

    QSize sizeHint() const override;
    // Where paintEvent draws the switch image.
    QRect switchRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

    int m_state = Off;
};

class EnvironmentPropertyCheckSlider : public CheckSlider {
    Q_OBJECT
public:
    EnvironmentPropertyCheckSlider(EnvironmentPropertyValue* value, QWidget* parent = nullptr,
                                   const char* name = nullptr);

    // As CheckSlider::setState; the tool tip then tells " Enabled" or " Disabled".
    void setState(int on);
    EnvironmentPropertyValue* propertyValue() const { return m_value; }

protected slots:
    // Flips the setting and writes it at once.
    void toggle();

private:
    EnvironmentPropertyValue* m_value;
};
