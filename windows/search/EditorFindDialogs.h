/*
 * Both dialogs read their match options from the environment settings, so what is set in one holds
 * for the other. A receiver of CodeEditFindDialog's signals gets no arguments and asks the dialog
 * for the texts and options. FindDialog needs no receiver, as it calls its target directly.
 */
#pragma once

// The modal find dialogs: CodeEditFindDialog, the code editor's find and
// replace dialog, which records the texts and signals the editor to act,
// and FindDialog, the find dialog of the line-based text panes, which hands
// a pattern to the pane's FindInterface.

#include "gui/widgets/RezovoDialog.h"

class CodeEdit;
class FindInterface;
class FindStringComboBox;
class QCheckBox;
class QPushButton;
class ReplaceStringComboBox;

// Which widgets exist depends on the mode and the selection at construction, and does not change
// afterwards.
class CodeEditFindDialog : public RezovoDialog {
    Q_OBJECT
public:
    CodeEditFindDialog(CodeEdit* editor, bool replaceMode, QWidget* parent, const char* name,
                       Qt::WindowFlags flags = Qt::WindowFlags());
    ~CodeEditFindDialog() override;

    QString findString() const;
    QString replaceString() const;
    static bool matchCase();
    static bool matchWholeWord();
    static bool useRegularExpression();

    FindStringComboBox* findCombo() const { return m_findCombo; }
    // Null in find mode; the getters for the selection box and the Replace, Replace All and Mark
    // All buttons can return null as well.
    ReplaceStringComboBox* replaceCombo() const { return m_replaceCombo; }
    QCheckBox* inSelectionCheck() const { return m_inSelectionCheck; }
    QPushButton* nextButton() const { return m_nextButton; }
    QPushButton* prevButton() const { return m_prevButton; }
    QPushButton* replaceButton() const { return m_replaceButton; }
    QPushButton* replaceAllButton() const { return m_replaceAllButton; }
    QPushButton* markAllButton() const { return m_markAllButton; }

signals:
    // Emitted after the texts have entered the history.
    void findNext();
    void findPrev();
    void replace();
    void replaceAll();
    void markAll();

public slots:
    // Hides the QWidget slot of the same name.
    void update();
    void searchStringChanged(const QString& text);
    void updateButtons();
    void toggleExtension() override;

protected slots:
    void findNextClicked();
    void findPrevClicked();
    void replaceClicked();
    void replaceAllClicked();
    void markAllClicked();
    void modeChanged();
    void appendHistory();

private:
    void updateOptionsTitle();

    // Not owned; null counts as an editor without selection that cannot be written to.
    CodeEdit* m_editor;
    FindStringComboBox* m_findCombo = nullptr;
    ReplaceStringComboBox* m_replaceCombo = nullptr;
    // Exists only in replace mode with a selection.
    QCheckBox* m_inSelectionCheck = nullptr;
    QPushButton* m_nextButton = nullptr;
    QPushButton* m_prevButton = nullptr;
    QPushButton* m_replaceButton = nullptr;
    QPushButton* m_replaceAllButton = nullptr;
    // Exists only in find mode, where the two replace buttons are null.
    QPushButton* m_markAllButton = nullptr;
};

class FindDialog : public RezovoDialog {
    Q_OBJECT
public:
    FindDialog(FindInterface* target, QWidget* parent, const char* name = nullptr);
    ~FindDialog() override;

    FindStringComboBox* findCombo() const { return m_findCombo; }
    QPushButton* prevButton() const { return m_prevButton; }
    QPushButton* nextButton() const { return m_nextButton; }

public slots:
    void toggleExtension() override;

protected slots:
    void find(bool next);
    void findNext() { find(true); }
    void findPrev() { find(false); }
    void findStringChanged(const QString& text);

private:
    void updateOptionsTitle();

    // Not owned; it has to stay valid while the dialog can still search.
    FindInterface* m_target;
    FindStringComboBox* m_findCombo = nullptr;
    QPushButton* m_prevButton = nullptr;
    QPushButton* m_nextButton = nullptr;
};
