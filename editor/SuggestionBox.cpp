/*
 * Draws a template's row in the suggestion list from its icon and indented name, with a gradient
 * behind it when selected.
 */
#include "SuggestionBox.h"

#include "gui/style/RezovoLinearGradient.h"

#include <QPainter>

SuggestionBoxText::SuggestionBoxText(Q3ListBox* list, const CodeTemplate& t)
    : Q3ListBoxPixmap(list, t.icon, QStringLiteral("  ") + t.name), suggestion(t)
{
}

void SuggestionBoxText::paint(QPainter* painter)
{
    if (isSelected()) {
        // Uses the viewport's width so the gradient spans the full row, not just the item's text.
        const QRect row(0, 0, listBox() ? listBox()->viewport()->width() : width(listBox()), height(listBox()));
        RezovoLinearGradient(40).paint(painter, row, true, 0);
    }
    Q3ListBoxPixmap::paint(painter);
}
