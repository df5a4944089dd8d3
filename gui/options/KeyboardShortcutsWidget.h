#pragma once

// The "Keyboard" page of the options dialog: gives any named action of the
// registry a shortcut, removes one, shows which actions use a sequence and
// resets every action to the installation's key map. Assign and Remove change
// the live actions at once; the user's key map file is written when the
// dialog accepts the page (acceptValue), not on Cancel or destruction.

#include "gui/core/ToolkitInterfaces.h"

#include <QLineEdit>
#include <QString>
#include <QWidget>

class Q3Action;
class QKeyEvent;
class QLabel;
class QListWidget;
class QPushButton;

// A line edit that captures one key combination as it is pressed and shows
// it in native text; text cannot be typed into it.
class KeySequenceEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit KeySequenceEdit(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
};

class KeyboardShortcutsWidget : public QWidget,
                                public WidgetInitializer,
                                public EnvironmentOptionsPageFilterInterface,
                                public PropertyAcceptorInterface {
    Q_OBJECT
public:
    // Builds nothing: initializeWidget builds the page when first shown.
    explicit KeyboardShortcutsWidget(QWidget* parent = nullptr);
    ~KeyboardShortcutsWidget() override;

    void initializeWidget() override;
    // True unless a typed sequence is still unassigned and the user keeps it.
    bool canLeavePage() override;
    // Shows only the commands whose name holds every word, case-blind.
    void setFilter(const QString& text) override;
    // Writes the user's key map after a change; a failure is shown and the
    // page stays modified.
    void acceptValue() override;

    bool isModified() const { return m_modified; }

    // The user data directory's "keyboard.xml" and the installation's.
    static QString userKeyboardFile();
    static QString defaultKeyboardFile();

    QListWidget* commandsList() const { return m_commands; }
    QLineEdit* currentShortcutField() const { return m_currentShortcut; }
    QPushButton* removeButton() const { return m_remove; }
    KeySequenceEdit* keyEdit() const { return m_keyEdit; }
    QPushButton* assignButton() const { return m_assign; }
    QLineEdit* usedByField() const { return m_usedBy; }
    QPushButton* resetButton() const { return m_reset; }

protected slots:
    void actionChanged();
    void keySequenceChanged(const QString& text);
    void removeClicked();
    void assignClicked();
    void resetClicked();
    void checkClicked();

private:
    QString selectedCommand() const;
    Q3Action* selectedAction() const;
    void updateAssignButton();
    void applyFilter();

    QListWidget* m_commands = nullptr;
    QLabel* m_currentShortcutLabel = nullptr;
    QLineEdit* m_currentShortcut = nullptr;
    QPushButton* m_remove = nullptr;
    QLabel* m_keyLabel = nullptr;
    KeySequenceEdit* m_keyEdit = nullptr;
    QPushButton* m_assign = nullptr;
    QLabel* m_usedByLabel = nullptr;
    QLineEdit* m_usedBy = nullptr;
    QPushButton* m_reset = nullptr;
    QString m_filter;
    bool m_modified = false;
};
