#pragma once

// Settings shown directly in menus, tool bars and dialogs: an action that
// switches a Boolean setting, an action that stands for one value of an
// enumerated setting, a check box, and a combo box listing a remembered
// history. Each keeps a pointer to the value it shows and never owns it;
// actions follow every change of the settings store.

#include "RezovoComboBoxQt4.h"
#include "gui/commands/RezovoAction.h"

#include <QCheckBox>

class EnvironmentPropertyValue;
class PropertyValue;

class PropertyAction : public RezovoAction {
    Q_OBJECT
public:
    // The text is the option's title.
    PropertyAction(PropertyValue* value, QObject* parent, const char* name);
    PropertyAction(PropertyValue* value, const QIcon& icon, QObject* parent, const char* name);
    // The text is the option's title, or the one given.
    PropertyAction(PropertyValue* value, const QIcon& icon, const QString& menuText, const QKeySequence& key,
                   QObject* parent, const char* name);
    PropertyAction(PropertyValue* value, const QString& text, const QIcon& icon, const QString& menuText,
                   const QKeySequence& key, QObject* parent, const char* name);

    PropertyValue* value() const { return m_value; }

public slots:
    // Sets the state, then always writes "Yes" or "No" to the value.
    void setOn(bool on) override;
    void settingChanged();

private:
    void bind(PropertyValue* value, bool titleAsText);

    PropertyValue* m_value = nullptr;
};

class PropertyValueAction : public RezovoAction {
    Q_OBJECT
public:
    PropertyValueAction(PropertyValue* value, const QString& valueText, const QIcon& icon, const QString& menuText,
                        const QKeySequence& key, QObject* parent, const char* name);
    // The text argument is not used.
    PropertyValueAction(PropertyValue* value, const QString& valueText, const QString& text, const QIcon& icon,
                        const QString& menuText, const QKeySequence& key, QObject* parent, const char* name);
    PropertyValueAction(PropertyValue* value, const QString& valueText, const QString& menuText,
                        const QKeySequence& key, QObject* parent, const char* name);
    PropertyValueAction(PropertyValue* value, const QString& valueText, const QString& text, const QString& menuText,
                        const QKeySequence& key, QObject* parent, const char* name);

    PropertyValue* value() const { return m_value; }
    QString valueText() const { return m_valueText; }

public slots:
    // Sets the state; switching on writes the value text.
    void setOn(bool on) override;
    // On when the value holds the value text; otherwise nothing.
    void settingChanged();

private:
    void bind(PropertyValue* value, const QString& valueText);

    PropertyValue* m_value = nullptr;
    QString m_valueText;
};

class PropertyCheckBox : public QCheckBox {
    Q_OBJECT
public:
    PropertyCheckBox(EnvironmentPropertyValue* value, const QString& text, QWidget* parent);

    EnvironmentPropertyValue* value() const { return m_value; }

public slots:
    // Any state but unchecked stores "Yes".
    void stateChanged(int state);
    void propertyChanged();

private:
    EnvironmentPropertyValue* m_value;
};

class PropertyHistoryComboBox : public RezovoComboBoxQt4 {
    Q_OBJECT
public:
    PropertyHistoryComboBox(EnvironmentPropertyValue* value, QWidget* parent, bool keepEmpty,
                            const char* name = nullptr);

    EnvironmentPropertyValue* value() const { return m_value; }
    // Whether an empty text is recorded in the history.
    bool keepsEmpty() const { return m_keepEmpty != 0; }
    // Width 150.
    QSize sizeHint() const override;

public slots:
    // Lists the value's items (its default when empty), the first selected.
    void propertyChanged();

private:
    EnvironmentPropertyValue* m_value;
    quint8 m_keepEmpty;
};
