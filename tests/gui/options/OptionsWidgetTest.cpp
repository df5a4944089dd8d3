/*
 * Checks how an options page places the widgets handed to it, by asking the layouts for cells and,
 * once, for real geometry. A widget goes to the open row grid, else to the open column grid, else
 * to a row of its own in the page's vertical layout, so the order of the begin, add and end calls
 * decides its place. The tests use a small page class that counts its builds, and helpers that
 * turn a grid's contents into a cell or an indent width.
 */
#include "gui/options/OptionsWidget.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// The build only counts its calls, so the tests can see when a page is built and start with an
// empty layout.
class CountingOptionsPage : public OptionsWidget {
public:
    using OptionsWidget::OptionsWidget;
    void initializeWidget() override { ++builds; }
    int builds = 0;
};

struct GridCell {
    int row = -1;
    int column = -1;
};

// Both numbers stay -1 when the widget is not in the grid, so a misplaced widget fails the
// comparison instead of matching cell 0, 0.
GridCell optionsCellOf(QGridLayout* grid, QWidget* widget)
{
    GridCell cell;
    const int index = grid->indexOf(widget);
    if (index >= 0) {
        int rowSpan = 0;
        int columnSpan = 0;
        grid->getItemPosition(index, &cell.row, &cell.column, &rowSpan, &columnSpan);
    }
    return cell;
}

// The width of the fixed spacer in column 0 of the row, 0 when there is none.
int optionsIndentAt(QGridLayout* grid, int row)
{
    // Null for an empty cell, and a cell that holds a widget has no spacer; both count as no
    // indent.
    QLayoutItem* item = grid->itemAtPosition(row, 0);
    QSpacerItem* spacer = item ? item->spacerItem() : nullptr;
    return spacer && spacer->sizePolicy().horizontalPolicy() == QSizePolicy::Fixed ? spacer->sizeHint().width() : 0;
}

} // namespace

TEST(OptionsWidgetTest, PageLayoutAndInterfaces)
{
    CountingOptionsPage page(nullptr, "page");
    EXPECT_EQ(page.objectName(), QStringLiteral("page"));
    QVBoxLayout* layout = page.pageLayout();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(page.layout(), layout);
    EXPECT_EQ(layout->contentsMargins(), QMargins(15, 15, 15, 15));
    EXPECT_EQ(layout->spacing(), 2);
    EXPECT_EQ(page.currentGrid(), nullptr);

    // Found as a lazily built page by the dialogs.
    QWidget* widget = &page;
    // A cross cast from the plain widget to the second interface, which works only if the page
    // really derives from both.
    auto* initializer = dynamic_cast<WidgetInitializer*>(widget);
    ASSERT_NE(initializer, nullptr);
    EXPECT_FALSE(initializer->initialized);
    EXPECT_TRUE(initializer->canLeavePage());
    initializer->initializeWidget();
    EXPECT_EQ(page.builds, 1);
}

TEST(OptionsWidgetTest, WidgetsGoToRowGridThenColumnGridThenPageRows)
{
    CountingOptionsPage page;
    auto* first = new QLabel(QStringLiteral("first"));
    page.addWidget(first);
    EXPECT_EQ(page.pageLayout()->indexOf(first), 0);

    // The number is how many widgets go into a column before the next one starts. With 2, the
    // third widget begins column 2 at row 0; column 0 is kept for the indent.
    QGridLayout* columns = page.beginColumnGrid(2);
    EXPECT_EQ(page.currentGrid(), columns);
    EXPECT_EQ(optionsIndentAt(columns, 0), 20);
    QList<QLabel*> inColumns;
    for (int i = 0; i < 3; ++i) {
        inColumns.append(new QLabel(QString::number(i)));
        page.addWidget(inColumns.last());
    }
    // Column 1 top to bottom, then column 2.
    const GridCell columnCells[] = {{0, 1}, {1, 1}, {0, 2}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(optionsCellOf(columns, inColumns[i]).row, columnCells[i].row) << i;
        EXPECT_EQ(optionsCellOf(columns, inColumns[i]).column, columnCells[i].column) << i;
    }

    // With both grids open the row grid wins.
    QGridLayout* rows = page.beginRowGrid(2, true);
    // The column grid was never ended, yet the newer row grid takes the widgets.
    EXPECT_EQ(page.currentGrid(), rows);
    QList<QLabel*> inRows;
    for (int i = 0; i < 5; ++i) {
        inRows.append(new QLabel(QStringLiteral("r%1").arg(i)));
        page.addWidget(inRows.last());
    }
    // Here the number is widgets per row: the fifth one, index 4, lands in row 4 / 2 = 2 at column
    // 1 + 4 % 2 = 1.
    const GridCell rowCells[] = {{0, 1}, {0, 2}, {1, 1}, {1, 2}, {2, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(optionsCellOf(rows, inRows[i]).row, rowCells[i].row) << i;
        EXPECT_EQ(optionsCellOf(rows, inRows[i]).column, rowCells[i].column) << i;
    }
    for (int row = 0; row < 3; ++row)
        EXPECT_EQ(optionsIndentAt(rows, row), 20) << row;
    // Two widgets a row, the indent and the trailing spacer.
    EXPECT_EQ(rows->columnCount(), 4);
    EXPECT_EQ(rows->columnStretch(3), 1);
    EXPECT_EQ(columns->indexOf(inRows[0]), -1);

    // After endGrid: none, the grids stay and a widget gets a row of its own.
    page.endGrid();
    EXPECT_EQ(page.currentGrid(), nullptr);
    auto* last = new QLabel(QStringLiteral("last"));
    page.addWidget(last);
    QVBoxLayout* layout = page.pageLayout();
    // The first label, the two grids and the last label: ending the grids removes neither from the
    // page.
    ASSERT_EQ(layout->count(), 4);
    EXPECT_EQ(layout->itemAt(1)->layout(), columns);
    EXPECT_EQ(layout->itemAt(2)->layout(), rows);
    EXPECT_EQ(layout->indexOf(last), 3);

    // Laid out: the page margin, then the indent before the grids' widgets.
    page.resize(400, 300);
    // Positions are real only after the layout has run, so the page is shown and the layout
    // activated before any geometry is read.
    page.show();
    layout->activate();
    EXPECT_EQ(first->geometry().left(), 15);
    EXPECT_EQ(last->geometry().left(), 15);
    EXPECT_GE(inRows[0]->geometry().left(), 15 + 20);
    EXPECT_GE(inColumns[0]->geometry().left(), 15 + 20);
    EXPECT_EQ(inRows[2]->geometry().left(), inRows[0]->geometry().left());
    EXPECT_GT(inRows[1]->geometry().left(), inRows[0]->geometry().right());
    EXPECT_EQ(first->parentWidget(), &page);
    EXPECT_EQ(inRows[4]->parentWidget(), &page);
}

TEST(OptionsWidgetTest, EmptyGridSizesCountAsOne)
{
    CountingOptionsPage page;
    // Zero is taken as one widget per row, so the second label drops to row 1.
    QGridLayout* rows = page.beginRowGrid(0);
    auto* a = new QLabel;
    auto* b = new QLabel;
    page.addWidget(a);
    page.addWidget(b);
    EXPECT_EQ(optionsCellOf(rows, b).row, 1);
    EXPECT_EQ(optionsCellOf(rows, b).column, 1);
    page.endGrid();
    // A negative number counts as one too: each column holds a single label, and the second goes
    // to column 2.
    QGridLayout* columns = page.beginColumnGrid(-3);
    auto* c = new QLabel;
    auto* d = new QLabel;
    page.addWidget(c);
    page.addWidget(d);
    EXPECT_EQ(optionsCellOf(columns, d).row, 0);
    EXPECT_EQ(optionsCellOf(columns, d).column, 2);
    page.addWidget(nullptr);
    // The indent spacer and two labels; adding null put nothing in the grid.
    EXPECT_EQ(columns->count(), 3);
}
