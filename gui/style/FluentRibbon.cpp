/*
 * Builds the ribbon and its panels out of nested box layouts. A panel adds itself to the ribbon's
 * row on construction and stacks a row of columns above its caption. Filling a panel depends on
 * the order of calls: newColumn() and newRow() move the current insertion point, and
 * addToolWidget() puts the widget there. The panel paints its own frame in drawFrame(), using the
 * colour last set.
 */
#include "FluentRibbon.h"

#include "RezovoFrame.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

FluentRibbon::FluentRibbon(QWidget* parent, const char* name, unsigned flags) : QWidget(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    applyToolkitWindowFlags(this, flags);
    row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
}

FluentRibbon::~FluentRibbon() = default;

void FluentRibbon::addWidget(QWidget* widget, int stretch)
{
    row->addWidget(widget, stretch);
}

void FluentRibbon::addStretch(int stretch)
{
    row->addStretch(stretch);
}

FluentPanelLabel::FluentPanelLabel(QWidget* parent, const char* name, unsigned flags) : QLabel(parent)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    applyToolkitWindowFlags(this, flags);
}

FluentPanelLabel::FluentPanelLabel(const QString& text, QWidget* parent, const char* name, unsigned flags)
    : FluentPanelLabel(parent, name, flags)
{
    setText(text);
}

FluentPanelLabel::~FluentPanelLabel() = default;

FluentPanel::FluentPanel(const QString& caption, FluentRibbon* ribbon) : Q3Frame(ribbon)
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(2, 2, 2, 2);
    m_columns = new QHBoxLayout();
    m_columns->setSpacing(0);
    // The stretch of 100 gives spare height to the columns, so the caption, with stretch 0, stays
    // at the bottom.
    outer->addLayout(m_columns, 100);
    outer->addSpacing(1);
    m_caption = new FluentPanelLabel(caption, this);
    m_caption->setAlignment(Qt::AlignCenter);
    // Ignoring the horizontal size hint keeps a long caption from widening the panel; the tool
    // widgets decide its width.
    m_caption->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    outer->addWidget(m_caption, 0, Qt::AlignBottom);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    if (ribbon)
        ribbon->addWidget(this);
}

FluentPanel::~FluentPanel() = default;

void FluentPanel::newColumn()
{
    m_column = new QVBoxLayout();
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(2);
    m_columns->addLayout(m_column, 0);
    // The old row belongs to the previous column. Clearing it makes the next tool widget go
    // straight into the new column until newRow() is called.
    m_row = nullptr;
}

void FluentPanel::newRow()
{
    if (!m_column)
        return;
    m_row = new QHBoxLayout();
    m_row->setContentsMargins(0, 0, 0, 0);
    m_row->setSpacing(0);
    m_column->addLayout(m_row);
}

// Without a current row, widgets stack vertically in the column; after newRow() they line up side
// by side in that row.
void FluentPanel::addToolWidget(QWidget* widget)
{
    if (!m_column)
        newColumn();
    if (m_row)
        m_row->addWidget(widget);
    else
        m_column->addWidget(widget, 0, Qt::AlignLeft);
}

void FluentPanel::setFrameColor(const QColor& color)
{
    m_frameColor = color;
    update();
}

void FluentPanel::drawFrame(QPainter* painter)
{
    // Shape and shadow must both be zero to match NoFrame here, because frameStyle() combines the
    // two.
    if (frameStyle() == QFrame::NoFrame)
        return;
    painter->save();
    painter->setPen(m_frameColor.isValid() ? m_frameColor : palette().color(QPalette::Mid));
    if (frameShape() == QFrame::HLine && frameShadow() == QFrame::Plain) {
        const QRect frame = frameRect();
        const int y = frame.y() + frame.height() / 2;
        painter->drawLine(frame.left(), y, frame.right() + 1, y);
    } else {
        // An outline drawn with a one pixel pen covers one pixel more than the given width and
        // height, so both are reduced by 1 to keep the right and bottom lines inside the widget.
        painter->drawRect(0, 0, width() - 1, height() - 1);
    }
    painter->restore();
}
