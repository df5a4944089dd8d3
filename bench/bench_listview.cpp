// Filling 100,000 three-column rows into a Q3ListView and painting one
// viewport of them, next to a plain QTreeWidget with the same rows in the same
// run (the anchor). The list view sorts by column 0 through each item's
// compare(), asks each row's item for its height and paints every cell through
// the item's paintCell; the QTreeWidget sorts by column 0 too. Targets: the
// fill at most 1.5 times and the painting at most 2 times the QTreeWidget's.
// The shared painter case paints a viewport of 1,000 framework rows through
// RezovoListViewItem::paintCell (detailed layout: fill styles, grid lines)
// next to a QTreeWidget's default delegate on the same rows: at most 2 times.
#include "BenchSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "qtx/q3/Q3ListView.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

namespace {

using Row = std::array<QString, 3>;
using Clock = std::chrono::steady_clock;

const std::vector<Row>& rows()
{
    static const std::vector<Row> all = [] {
        const int count = fullOrSmoke(100000, 2000);
        std::vector<Row> made;
        made.reserve(count);
        for (int i = 0; i < count; ++i) {
            const int key = int((i * 7919LL) % count);
            made.push_back({QStringLiteral("symbol_%1").arg(key, 6, 10, QLatin1Char('0')), QString::number(i * 4),
                            QStringLiteral("0x%1").arg(0x20000000 + i * 4, 8, 16, QLatin1Char('0'))});
        }
        return made;
    }();
    return all;
}

template <class View> void setUp(View& view)
{
    view.resize(800, 600);
    view.show();
    QCoreApplication::processEvents();
}

std::unique_ptr<Q3ListView> newListView()
{
    auto view = std::make_unique<Q3ListView>();
    view->addColumn(QStringLiteral("Name"), 200);
    view->addColumn(QStringLiteral("Size"), 100);
    view->addColumn(QStringLiteral("Address"), 150);
    setUp(*view);
    return view;
}

std::unique_ptr<QTreeWidget> newTreeWidget()
{
    auto view = std::make_unique<QTreeWidget>();
    view->setColumnCount(3);
    view->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Address")});
    view->setColumnWidth(0, 200);
    view->setColumnWidth(1, 100);
    view->setColumnWidth(2, 150);
    view->setSortingEnabled(true);
    view->sortByColumn(0, Qt::AscendingOrder);
    setUp(*view);
    return view;
}

// The rows added, and the view settled (sorted, laid out): seconds.
double fill(Q3ListView& view)
{
    const auto start = Clock::now();
    for (const Row& row : rows())
        new Q3ListViewItem(&view, row[0], row[1], row[2]);
    QCoreApplication::processEvents();
    view.firstChild();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double fill(QTreeWidget& view)
{
    const auto start = Clock::now();
    for (const Row& row : rows())
        new QTreeWidgetItem(&view, QStringList{row[0], row[1], row[2]});
    QCoreApplication::processEvents();
    view.topLevelItem(0);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double paint(QAbstractItemView& view, QImage& image)
{
    const auto start = Clock::now();
    view.viewport()->render(&image);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_FillRows(benchmark::State& state)
{
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        auto listView = newListView();
        auto treeWidget = newTreeWidget();
        const double seconds = fill(*listView);
        own += seconds;
        anchor += fill(*treeWidget);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = double(rows().size());
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a QTreeWidget filled with the same rows (ratio = Q3ListView / QTreeWidget, target <= 1.5)");
}
BENCHMARK(BM_FillRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(3, 1));

void BM_PaintViewport(benchmark::State& state)
{
    auto listView = newListView();
    auto treeWidget = newTreeWidget();
    fill(*listView);
    fill(*treeWidget);
    QImage image(listView->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // The first painting sets up the rows shown.
    paint(*listView, image);
    paint(*treeWidget, image);
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = paint(*listView, image);
        own += seconds;
        anchor += paint(*treeWidget, image);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a QTreeWidget painting the same rows (ratio = Q3ListView / QTreeWidget, target <= 2)");
}
BENCHMARK(BM_PaintViewport)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(fullOrSmoke(200, 2));

// A view tall enough to show count rows at once.
template <class View> void showRows(View& view, int count, int rowHeight)
{
    view.resize(800, count * rowHeight + view.header()->height() + 4);
    view.show();
    QCoreApplication::processEvents();
}

void BM_PaintSharedPainter(benchmark::State& state)
{
    const int count = fullOrSmoke(1000, 100);
    RezovoListView listView;
    listView.addColumn(QStringLiteral("Name"), 200);
    listView.addColumn(QStringLiteral("Size"), 100);
    listView.addColumn(QStringLiteral("Address"), 150);
    listView.setSorting(-1);
    listView.setAllColumnsShowFocus(true);
    listView.setGridLines(RezovoListView::HorizontalGridLines | RezovoListView::VerticalGridLines);
    QTreeWidget treeWidget;
    treeWidget.setColumnCount(3);
    treeWidget.setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Size"), QStringLiteral("Address")});
    treeWidget.setColumnWidth(0, 200);
    treeWidget.setColumnWidth(1, 100);
    treeWidget.setColumnWidth(2, 150);
    RezovoListViewItem* last = nullptr;
    for (int i = 0; i < count; ++i) {
        const Row& row = rows()[size_t(i)];
        last = new RezovoListViewItem(&listView, last, row[0], row[1], row[2]);
        if (i % 7 == 0)
            last->setColumnBrush(2, 0xF04);
        new QTreeWidgetItem(&treeWidget, QStringList{row[0], row[1], row[2]});
    }
    const int rowHeight = listView.firstChild()->height();
    showRows(listView, count, rowHeight);
    showRows(treeWidget, count, rowHeight);
    QImage image(listView.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    QImage anchorImage(treeWidget.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    paint(listView, image);
    paint(treeWidget, anchorImage);
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = paint(listView, image);
        own += seconds;
        anchor += paint(treeWidget, anchorImage);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = count;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a QTreeWidget's default delegate on the same rows (ratio = paintCell / QTreeWidget, "
                   "target <= 2)");
}
BENCHMARK(BM_PaintSharedPainter)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 1));

// Every row of 20,000 repainted before the event loop runs again, as a
// window refreshing its rows in a loop does, then the view painted; beside a
// QTreeWidget updating each row's index. Target: at most 2 times.
void BM_RepaintEveryRow(benchmark::State& state)
{
    const int count = fullOrSmoke(20000, 2000);
    auto listView = newListView();
    auto treeWidget = newTreeWidget();
    for (int i = 0; i < count; ++i) {
        const Row& row = rows()[size_t(i)];
        new Q3ListViewItem(listView.get(), row[0], row[1], row[2]);
        new QTreeWidgetItem(treeWidget.get(), QStringList{row[0], row[1], row[2]});
    }
    QCoreApplication::processEvents();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (Q3ListViewItem* item = listView->firstChild(); item; item = item->nextSibling())
            item->repaint();
        QCoreApplication::processEvents();
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        own += seconds;
        start = Clock::now();
        for (int i = 0, rowCount = treeWidget->topLevelItemCount(); i < rowCount; ++i)
            treeWidget->update(treeWidget->model()->index(i, 0));
        QCoreApplication::processEvents();
        anchor += std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = count;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: QTreeWidget::update of each row's index (ratio = Q3ListView / QTreeWidget, target <= 2)");
}
BENCHMARK(BM_RepaintEveryRow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

} // namespace
