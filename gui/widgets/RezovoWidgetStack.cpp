/*
 * Swaps the pages of a widget stack and paints a centred text while there are none. Raising by id
 * looks up the widget and takes the same path as raising by pointer.
 */
#include "RezovoWidgetStack.h"

#include <QPainter>

RezovoWidgetStack::RezovoWidgetStack(QWidget* parent, const char* name) : Q3WidgetStack(parent, name) {}

RezovoWidgetStack::~RezovoWidgetStack() = default;

void RezovoWidgetStack::setEmptyText(const QString& text)
{
    m_emptyText = text;
    update();
}

void RezovoWidgetStack::raiseWidget(QWidget* widget)
{
    if (!widget || widget == currentWidget() || indexOf(widget) < 0)
        return;
    Q3WidgetStack::raiseWidget(widget);
    widget->show();
    widget->raise();
    // contentsRect leaves the frame out, so the page is sized to the area inside it.
    widget->resize(contentsRect().size());
}

void RezovoWidgetStack::raiseWidget(int id)
{
    raiseWidget(widget(id));
}

void RezovoWidgetStack::paintEvent(QPaintEvent* event)
{
    Q3WidgetStack::paintEvent(event);
    if (count() > 0 || m_emptyText.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(contentsRect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
}
