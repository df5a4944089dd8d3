#pragma once

// The suggestion popup as the editor's key handling sees it, and the list
// items that carry a code template.

#include "gui/core/GUIBuilder.h"
#include "qtx/q3/Q3ListBox.h"

#include <QWidget>

// The one open popup of language support: two lists (either may be hidden)
// and the moves key handling hands it.
class SuggestionPopupInterface : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;

    virtual Q3ListBox* firstList() const = 0;
    virtual Q3ListBox* secondList() const = 0;
    virtual void home() = 0;
    virtual void end() = 0;
    virtual void cursorUp() = 0;
    virtual void cursorDown() = 0;
    virtual void pageDown() = 0;
};

// A list item holding a template; its text is the name after two spaces.
class SuggestionBoxText : public Q3ListBoxPixmap {
public:
    SuggestionBoxText(Q3ListBox* list, const CodeTemplate& t);

    const CodeTemplate& codeTemplate() const { return suggestion; }
    int rtti() const override { return RTTI; }
    static constexpr int RTTI = 0x5347;

protected:
    void paint(QPainter* painter) override;

private:
    CodeTemplate suggestion;
};
