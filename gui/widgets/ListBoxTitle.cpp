/*
 * Paints title and separator rows for the Qt 3 style list box and sets up a title item for
 * QListWidget. The first two draw themselves in row coordinates, starting at 0, 0, and take width
 * and colours from the list at paint time. The third only sets item properties and leaves painting
 * to the list widget.
 */
#include "ListBoxTitle.h"

#include "gui/style/RezovoLinearGradient.h"

#include <QPainter>

namespace {

// Fill 53 with lines along its top and bottom edges.
const int kListBoxTitleFill = 821;

} // namespace

ListBoxTitle::ListBoxTitle(Q3ListBox* listbox, const QString& text) : Q3ListBoxText(listbox, text)
{
    setSelectable(false);
}

ListBoxTitle::~ListBoxTitle() = default;

int ListBoxTitle::width(const Q3ListBox* lb) const
{
    return Q3ListBoxText::width(lb) + 20;
}

void ListBoxTitle::paint(QPainter* p)
{
    Q3ListBox* lb = listBox();
    // A row that is in no list box has no viewport or palette to paint with.
    if (!lb)
        return;
    // The viewport's width is used, not the row's own, so the band spans the visible list.
    const QRect r(0, 0, lb->viewport()->width(), height(lb));
    RezovoLinearGradient(kListBoxTitleFill).paint(p, r, true, 0);
    QFont font = p->font();
    // 75 is QFont::Bold on the Qt 5 weight scale.
    font.setWeight(75);
    p->setFont(font);
    p->setPen(lb->palette().color(QPalette::Text));
    p->drawText(r, Qt::AlignCenter, text());
}

ListBoxSeparator::ListBoxSeparator(Q3ListBox* listbox) : Q3ListBoxText(listbox, QString())
{
    setSelectable(false);
}

ListBoxSeparator::ListBoxSeparator() : Q3ListBoxText(QString())
{
    setSelectable(false);
}

ListBoxSeparator::~ListBoxSeparator() = default;

int ListBoxSeparator::width(const Q3ListBox* lb) const
{
    return Q3ListBoxText::width(lb);
}

void ListBoxSeparator::paint(QPainter* p)
{
    Q3ListBox* lb = listBox();
    if (!lb)
        return;
    const int h = height(lb);
    const int w = lb->viewport()->width();
    p->fillRect(QRect(0, 0, w, h), lb->palette().brush(QPalette::Base));
    p->setPen(lb->palette().color(QPalette::Mid));
    // For a row 19 pixels high the line lies at y = 9.
    p->drawLine(0, h / 2, w - 1, h / 2);
}

ListBoxTitleQt4::ListBoxTitleQt4(QListWidget* listWidget, const QString& text) : QListWidgetItem(text, listWidget)
{
    setTextAlignment(Qt::AlignCenter);
    if (listWidget)
        setForeground(listWidget->palette().brush(listWidget->foregroundRole()));
    setFlags(Qt::NoItemFlags);
    // Without a list the item's own font is the base, and the foreground is left unset.
    QFont bold = listWidget ? listWidget->font() : font();
    bold.setWeight(75);
    setFont(bold);
}

ListBoxTitleQt4::~ListBoxTitleQt4() = default;
