/*
 * Places the widgets of an options page one after another, with a cursor that remembers the next
 * free cell of the open grid. Opening a grid resets its cursor and adds the layout to the page at
 * once, so sections appear in the order they were opened. addWidget then advances the cursor until
 * endGrid forgets the grids, after which widgets go straight into the page layout. An open row
 * grid hides an open column grid, so call endGrid between the two kinds.
 */
#include "OptionsWidget.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

const int kOptionsGridIndent = 20;

QSpacerItem* optionsGridIndent()
{
    return new QSpacerItem(kOptionsGridIndent, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
}

} // namespace

OptionsWidget::OptionsWidget(QWidget* parent, const char* name) : QWidget(parent), m_pageLayout(new QVBoxLayout(this))
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    m_pageLayout->setContentsMargins(15, 15, 15, 15);
    m_pageLayout->setSpacing(2);
}

OptionsWidget::~OptionsWidget() = default;

QGridLayout* OptionsWidget::beginRowGrid(int widgetsPerRow, bool trailingSpacer)
{
    m_rowGridWidth = qMax(1, widgetsPerRow);
    m_rowGridRow = 0;
    // Column 0 holds the indent, so widgets start at column 1.
    m_rowGridColumn = 1;
    m_rowGrid = new QGridLayout;
    m_pageLayout->addLayout(m_rowGrid);
    m_rowGrid->addItem(optionsGridIndent(), 0, 0);
    if (trailingSpacer) {
        // With two widgets a row they fill columns 1 and 2, and the spacer takes the spare width
        // in column 3.
        const int last = m_rowGridWidth + 1;
        m_rowGrid->addItem(new QSpacerItem(0, 0, QSizePolicy::Expanding, QSizePolicy::Minimum), 0, last);
        m_rowGrid->setColumnStretch(last, 1);
    }
    return m_rowGrid;
}

QGridLayout* OptionsWidget::beginColumnGrid(int rows)
{
    m_columnGridHeight = qMax(1, rows);
    m_columnGridRow = 0;
    m_columnGridColumn = 1;
    m_columnGrid = new QGridLayout;
    m_pageLayout->addLayout(m_columnGrid);
    m_columnGrid->addItem(optionsGridIndent(), 0, 0);
    return m_columnGrid;
}

void OptionsWidget::addWidget(QWidget* widget, Qt::Alignment alignment)
{
    if (!widget)
        return;
    if (m_rowGrid) {
        // With two widgets a row, the third finds the cursor at 3, so it moves to row 1, column 1.
        if (m_rowGridColumn > m_rowGridWidth) {
            ++m_rowGridRow;
            m_rowGridColumn = 1;
            m_rowGrid->addItem(optionsGridIndent(), m_rowGridRow, 0);
        }
        m_rowGrid->addWidget(widget, m_rowGridRow, m_rowGridColumn++, alignment);
    } else if (m_columnGrid) {
        // Rows count from 0: in a grid of three rows the fourth widget goes to row 0 of column 2.
        if (m_columnGridRow >= m_columnGridHeight) {
            m_columnGridRow = 0;
            ++m_columnGridColumn;
        }
        m_columnGrid->addWidget(widget, m_columnGridRow++, m_columnGridColumn, alignment);
    } else {
        m_pageLayout->addWidget(widget, 0, alignment);
    }
}

void OptionsWidget::endGrid()
{
    m_rowGrid = nullptr;
    m_columnGrid = nullptr;
}

QGridLayout* OptionsWidget::currentGrid() const
{
    return m_rowGrid ? m_rowGrid : m_columnGrid;
}
