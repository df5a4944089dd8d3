#pragma once

// The entry of a search or replacement text: a history combo bound to a
// string-list setting, with an arrow button (shown while the bound
// regular-expression setting is on) whose menu inserts ready-made pieces at
// the caret.

#include <QList>
#include <QString>
#include <QWidget>

class EnvironmentPropertyValue;
class PropertyHistoryComboBox;
class QToolButton;

struct FindShortcut {
    QString label; // empty: a separator
    QString text;
    int cursorOffset = 0;
};

// Records the combo's current text first in its history setting.
void addCurrentTextToHistory(PropertyHistoryComboBox* combo);

class FindComboBox : public QWidget {
    Q_OBJECT
public:
    FindComboBox(EnvironmentPropertyValue* history, EnvironmentPropertyValue* regexpSetting, QWidget* parent,
                 bool allowEmpty, const char* name);
    ~FindComboBox() override;

    PropertyHistoryComboBox* historyCombo() const { return m_combo; }
    QToolButton* shortcutButton() const { return m_button; }
    const QList<FindShortcut>& shortcuts() const { return m_shortcuts; }
    QString currentText() const;

    void addRegExpShortcuts();
    void addReplacementShortcuts();

signals:
    void textChanged(const QString& text);

public slots:
    void setDescription(const QString& text);

protected slots:
    void buttonClicked();
    void shortcutSelected(int identifier);
    void regexpPropertyChanged();

private:
    PropertyHistoryComboBox* m_combo = nullptr;
    EnvironmentPropertyValue* m_regexpSetting = nullptr;
    QToolButton* m_button = nullptr;
    QList<FindShortcut> m_shortcuts;
};

// The editor's search and replacement entries.
class FindStringComboBox : public FindComboBox {
public:
    FindStringComboBox(QWidget* parent, const char* name);
};

class ReplaceStringComboBox : public FindComboBox {
public:
    ReplaceStringComboBox(QWidget* parent, const char* name);
};
