#include "WidgetStrip.h"

#include <QBoxLayout>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

WidgetStrip::WidgetStrip(QWidget* parent, const char* name, unsigned flags) : RezovoFrame(parent, name, flags)
{
    setFrameStyle(QFrame::NoFrame);
    createLayout();
}

WidgetStrip::~WidgetStrip() = default;

void WidgetStrip::createLayout()
{
    if (!outer) {
        outer = new QBoxLayout(QBoxLayout::TopToBottom, this);
        outer->setContentsMargins(0, 0, 0, 0);
        outer->setSpacing(0);
        outer->setSizeConstraint(QLayout::SetMinimumSize);
    }
    row = new QBoxLayout(QBoxLayout::LeftToRight);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setAlignment(Qt::AlignLeft);
    outer->addLayout(row);
}

void WidgetStrip::addWidget(QWidget* widget, int stretch)
{
    if (widget)
        row->addWidget(widget, stretch);
}

void WidgetStrip::addLayout(QLayout* layout)
{
    if (layout)
        row->addLayout(layout, 0);
}

void WidgetStrip::clearRow()
{
    while (QLayoutItem* item = row->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void WidgetStrip::addSeparator()
{
    row->addWidget(new WidgetStripSeparator(this), 0);
}

void WidgetStrip::setMargin(int margin)
{
    row->setContentsMargins(margin, margin, margin, margin);
}

WidgetStripSeparator::WidgetStripSeparator(QWidget* parent, const char* name) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    setEnabled(false);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
}

WidgetStripSeparator::~WidgetStripSeparator() = default;

void WidgetStripSeparator::initSeparatorOption(QStyleOption* option) const
{
    option->initFrom(this);
    option->state |= QStyle::State_Horizontal;
}

QSize WidgetStripSeparator::sizeHint() const
{
    QStyleOption option;
    initSeparatorOption(&option);
    const int extent = style()->pixelMetric(QStyle::PM_ToolBarSeparatorExtent, &option, parentWidget());
    return QSize(extent, extent);
}

void WidgetStripSeparator::paintEvent(QPaintEvent* event)
{
    (void)event;
    QPainter painter(this);
    QStyleOption option;
    initSeparatorOption(&option);
    style()->drawPrimitive(QStyle::PE_IndicatorToolBarSeparator, &option, &painter, parentWidget());
}
