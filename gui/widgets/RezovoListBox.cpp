#include "RezovoListBox.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>

RezovoListBox::RezovoListBox(bool fitToItems, QWidget* parent, const char* name, Qt::WindowFlags f)
    : Q3ListBox(parent, name, f), m_fitToItems(fitToItems)
{
}

RezovoListBox::RezovoListBox(QWidget* parent, const char* name, Qt::WindowFlags f)
    : RezovoListBox(false, parent, name, f)
{
}

RezovoListBox::~RezovoListBox() = default;

QSize RezovoListBox::minimumSizeHint() const
{
    if (m_fitToItems)
        return QSize(1, 1);
    return Q3ListBox::minimumSizeHint();
}

int RezovoListBox::fittedWidth() const
{
    int widest = 0;
    for (int i = 0, n = count(); i < n; ++i) {
        if (const Q3ListBoxItem* it = item(i))
            widest = qMax(widest, it->width(this));
        else if (QListWidgetItem* plain = QListWidget::item(i))
            widest = qMax(widest, fontMetrics().horizontalAdvance(plain->text()) + 6);
    }
    int w = 20 + widest;
    if (verticalScrollBar()->isVisible())
        w += verticalScrollBar()->width();
    return w;
}

void RezovoListBox::showEvent(QShowEvent* e)
{
    if (m_fitToItems) {
        const int parentWidth = parentWidget() ? parentWidget()->width() : 0;
        setMinimumWidth(qMax(fittedWidth(), parentWidth));
    }
    Q3ListBox::showEvent(e);
}

void RezovoListBox::mousePressEvent(QMouseEvent* e)
{
    const QWidget* under = parentWidget() ? nullptr : QApplication::widgetAt(e->globalPos());
    if (!parentWidget() && (!under || (under != this && !isAncestorOf(under)))) {
        hide();
        e->accept();
        return;
    }
    Q3ListBox::mousePressEvent(e);
}
