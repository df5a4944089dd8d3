/*
 * Two separator widgets share one painting function, which fills the widget with the palette's
 * Base colour and draws a line across or down it by orientation. The constructors settle the
 * thickness through a size policy or a fixed extent, the size hints report that same thickness,
 * and the two paint events differ only in the line colour they pass.
 */
#include "RezovoMenuSeparator.h"

#include <QPainter>

void paintSeparatorLine(QWidget* widget, int orientation, const QColor& color)
{
    QPainter painter(widget);
    painter.fillRect(widget->rect(), widget->palette().color(QPalette::Base));
    painter.setPen(color);
    // The horizontal line is centred, at y = 1 for a height of 3. The vertical one stays at x = 1,
    // which is the middle only for a width of 3.
    if (orientation == 1)
        painter.drawLine(0, widget->height() / 2, widget->width() - 1, widget->height() / 2);
    else
        painter.drawLine(1, 1, 1, widget->height() - 1);
}

RezovoMenuSeparator::RezovoMenuSeparator(QWidget* parent, int orientation) : QWidget(parent), m_orientation(orientation)
{
    if (orientation == 2)
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    else
        setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    setAutoFillBackground(false);
}

RezovoMenuSeparator::~RezovoMenuSeparator() = default;

QSize RezovoMenuSeparator::sizeHint() const
{
    return m_orientation == 1 ? QSize(0, 3) : QSize(3, 0);
}

void RezovoMenuSeparator::paintEvent(QPaintEvent*)
{
    paintSeparatorLine(this, m_orientation, palette().color(QPalette::Mid));
}

WidgetSeparator::WidgetSeparator(QWidget* parent, int orientation) : WidgetSeparator(3, parent, orientation) {}

// A negative thickness counts as 0.
WidgetSeparator::WidgetSeparator(int thickness, QWidget* parent, int orientation)
    : QWidget(parent), m_orientation(orientation), m_thickness(qMax(0, thickness))
{
    if (orientation == 1)
        setFixedHeight(m_thickness);
    else
        setFixedWidth(m_thickness);
}

WidgetSeparator::~WidgetSeparator() = default;

QSize WidgetSeparator::sizeHint() const
{
    return m_orientation == 1 ? QSize(0, m_thickness) : QSize(m_thickness, 0);
}

QSize WidgetSeparator::minimumSizeHint() const
{
    return sizeHint();
}

void WidgetSeparator::paintEvent(QPaintEvent*)
{
    paintSeparatorLine(this, m_orientation, QColor(204, 204, 204));
}
