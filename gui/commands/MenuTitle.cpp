/*
 * Lets QLabel lay out and paint the title, then draws a second text over it at the right. The size
 * hints and the painting both depend on that text, so changing it asks for a new layout as well as
 * a repaint.
 */
#include "MenuTitle.h"

#include <QPainter>

MenuTitle::MenuTitle(QWidget* parent) : MenuTitle(QString(), parent) {}

MenuTitle::MenuTitle(const QString& text, QWidget* parent) : QLabel(text, parent)
{
    QFont bold = font();
    bold.setBold(true);
    setFont(bold);
    setTextFormat(Qt::PlainText);
    setMargin(3);
}

MenuTitle::~MenuTitle() = default;

void MenuTitle::setSecondText(const QString& text)
{
    if (text == m_secondText)
        return;
    m_secondText = text;
    updateGeometry();
    update();
}

int MenuTitle::secondTextWidth() const
{
    // The 10 pixels keep the texts apart: a second text 40 pixels wide adds 50 to the hints.
    return m_secondText.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_secondText) + 10;
}

QSize MenuTitle::sizeHint() const
{
    return QLabel::sizeHint() + QSize(secondTextWidth(), 0);
}

QSize MenuTitle::minimumSizeHint() const
{
    return QLabel::minimumSizeHint() + QSize(secondTextWidth(), 0);
}

void MenuTitle::paintEvent(QPaintEvent* event)
{
    // The label's own painter must be finished before another is opened on the same widget.
    QLabel::paintEvent(event);
    if (m_secondText.isEmpty())
        return;
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect().adjusted(margin(), 0, -margin(), 0), Qt::AlignRight | Qt::AlignVCenter,
                     m_secondText);
}
