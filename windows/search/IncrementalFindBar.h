#pragma once

// The code editor's incremental find bar: a frameless popup over the editor
// that searches again from where it started at every change of the typed
// text, steps through the matches, shows "n of m" and closes on navigation
// keys, recording the text in the find history.

#include "editor/CodeEditBuffer.h"

#include "gui/style/RezovoFrame.h"

class CodeEdit;
class QLineEdit;
class QToolButton;
class SearchBox;

class CodeEditFindIncrementalDialog : public RezovoFrame {
    Q_OBJECT
public:
    CodeEditFindIncrementalDialog(CodeEdit* editor, QWidget* parent, const char* name = nullptr);
    ~CodeEditFindIncrementalDialog() override;

    QLineEdit* lineEdit() const { return m_lineEdit; }
    SearchBox* searchBox() const { return m_searchBox; }
    QToolButton* nextButton() const { return m_nextButton; }
    QToolButton* prevButton() const { return m_prevButton; }
    int matchCount() const { return m_matchCount; }
    // Puts the text in without searching, highlights its matches in the
    // editor and shows "n of m" for the match at the selection.
    void setSearchText(const QString& text);
    CodeBufferPosition startPosition() const { return m_startPosition; }
    // 0 idle, 1 Alt pressed alone, 2 Alt used with another key.
    int altState() const { return m_altState; }

protected slots:
    void findNext();
    void findPrev();
    void textChanged();
    void editMatchCaseToggled(bool on);
    void editMatchWholeWordToggled(bool on);
    void editUseRegularExpressionToggled(bool on);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void search(const QString& text, bool backwards);
    void recordText();
    CodeBufferPosition selectionStartOrCaret() const;
    // The one-based ordinal of the match that starts at the selection.
    int matchOrdinalAtCaret() const;

    QLineEdit* m_lineEdit = nullptr;
    SearchBox* m_searchBox = nullptr;
    CodeEdit* m_editor;
    CodeBufferPosition m_startPosition;
    int m_matchCount = 0;
    bool m_stepping = false;
    int m_altState = 0;
    QToolButton* m_nextButton = nullptr;
    QToolButton* m_prevButton = nullptr;
};
