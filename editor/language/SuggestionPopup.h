#pragma once

// SuggestionPopup: the frameless window under (or above) the caret that shows
// the signatures of the call being written and the completion suggestions.
// It never takes the keyboard: keys go to its editor, whose key handling
// drives it; any key it does receive goes on to the editor.

#include "CodeSuggestion.h"
#include "editor/SuggestionBox.h"

#include <list>

class CodeEdit;
class Q3ListBoxItem;
class RezovoListBox;
class RezovoToolButton;
class TextIconLabel;
class WidgetSeparator;

class SuggestionPopup : public SuggestionPopupInterface {
    Q_OBJECT
public:
    SuggestionPopup(QWidget* parent, const char* name, Qt::WindowFlags flags, CodeEdit* target);
    ~SuggestionPopup() override;

    void addSuggestion(const CodeSuggestion& suggestion);
    void addPrototype(const CodePrototype& prototype);
    void showPrototype(const CodePrototype& prototype);
    // Adds an entry of the diagnostics section; at most three are kept.
    void addDiagnostic(const CodeSuggestionDiagnostic& entry);
    Q3ListBox* suggestionList() const;
    Q3ListBox* diagnosticList() const;
    int signatureCount() const { return int(signatures.size()); }
    int currentSignatureIndex() const { return currentSignature; }

    // SuggestionPopupInterface
    Q3ListBox* firstList() const override { return suggestionList(); }
    Q3ListBox* secondList() const override { return diagnosticList(); }

    QWidget* signatureRow = nullptr;
    TextIconLabel* signatureLabel = nullptr;
    RezovoToolButton* previousSignatureButton = nullptr;
    RezovoToolButton* nextSignatureButton = nullptr;
    WidgetSeparator* upperSeparator = nullptr;
    WidgetSeparator* lowerSeparator = nullptr;

public slots:
    void cursorDown() override;
    void cursorUp() override;
    void pageDown() override;
    void pageUp();
    void home() override;
    void end() override;
    void nextPrototype();
    void prevPrototype();

private slots:
    void diagnosticSelected(int index);
    void suggestionDoubleClicked(Q3ListBoxItem* item);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // A mouse press anywhere outside the popup closes it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows the suggestion list shows at once.
    int visibleRows() const;

    RezovoListBox* m_diagnosticList = nullptr;
    RezovoListBox* m_suggestionList = nullptr;
    int currentSignature = 0;
    CodeEdit* editor;
    std::list<CodePrototype> signatures;
    QList<CodeSuggestionDiagnostic> diagnosticEntries;
    int eventDepth = 0;
};
