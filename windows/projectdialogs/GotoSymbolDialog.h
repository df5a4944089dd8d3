#pragma once

// GotoSymbolDialog: the type-to-narrow popup that jumps to the definition of
// a symbol of the source browser. While no solution is loaded or the index
// is incomplete it says so and looks again every 100 ms.

#include "gui/widgets/ChoiceNarrowingWidget.h"

class SymbolMatcher;
struct SBSymbol;

class GotoSymbolDialog : public ChoiceNarrowingWidget {
    Q_OBJECT
public:
    GotoSymbolDialog(const QString& title, QWidget* parent = nullptr, const char* name = nullptr, unsigned flags = 0,
                     SymbolMatcher* matcher = nullptr);

    void itemClicked(Q3ListBoxItem* item) override;
    // The popup's state text: the no-match message, and the badge unless
    // someone else has put another text there since the last state.
    void setStatus(const QString& text);

    int readyCount() const { return m_readyCount; }
    int timerId() const { return m_timerId; }

    // Goes to the symbol's definition through the source browser.
    static void goToDefinition(const SBSymbol& symbol);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    GotoSymbolDialog(SymbolMatcher* matcher, QWidget* parent, const char* name, unsigned flags);
    static bool indexComplete();

    SymbolMatcher* m_symbolMatcher;
    QString m_status;
    int m_readyCount = 0;
    int m_timerId = 0;
};
