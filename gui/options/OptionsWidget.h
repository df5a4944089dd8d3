#pragma once

// OptionsWidget: the base of an options page. Widgets go into rows of the
// page layout, or into a grid section filled row by row or column by column;
// each grid section is indented by a fixed 20-pixel spacer.

#include "gui/core/ToolkitInterfaces.h"

#include <QWidget>

class QGridLayout;
class QVBoxLayout;

class OptionsWidget : public QWidget, public WidgetInitializer {
    Q_OBJECT

public:
    // The page layout: vertical, margin 15, spacing 2.
    explicit OptionsWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~OptionsWidget() override;

    // Opens a grid section of widgetsPerRow widgets a row (at least one) after
    // the indent column, with an expanding last column when trailingSpacer is
    // set. It replaces a row grid still open.
    QGridLayout* beginRowGrid(int widgetsPerRow, bool trailingSpacer = false);
    // Opens a grid section of the given number of rows (at least one), filled
    // from column 1 top to bottom, then column 2 and on. It replaces a column
    // grid still open.
    QGridLayout* beginColumnGrid(int rows);
    // Into the row grid when one is open, else the column grid, else a new row
    // of the page layout.
    void addWidget(QWidget* widget, Qt::Alignment alignment = Qt::Alignment());

    // Closes both grids; the grid layouts stay in the page layout.
    void endGrid();
    // The row grid when one is open, else the column grid, else null.
    QGridLayout* currentGrid() const;
    QVBoxLayout* pageLayout() const { return m_pageLayout; }

private:
    QVBoxLayout* m_pageLayout;
    QGridLayout* m_rowGrid = nullptr;
    QGridLayout* m_columnGrid = nullptr;
    int m_rowGridWidth = 1;
    int m_rowGridRow = 0;
    int m_rowGridColumn = 1;
    int m_columnGridHeight = 1;
    int m_columnGridRow = 0;
    int m_columnGridColumn = 1;
};
