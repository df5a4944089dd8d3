// The application style next to plain Fusion on the same widgets, switched in
// one run (the anchor): painting a framework list view of 10,000 rows (parent
// rows with branch marks, headers with alignment marks) and opening a popup
// menu of 200 items, some with badges. RezovoStyle wraps Fusion, so the ratio
// is its own cost. Targets: at most 1.3 times Fusion for both.
#include "BenchSupport.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "gui/style/RezovoStyle.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QStyleFactory>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// The two application styles, kept by this object so that switching does not
// delete them.
struct Styles {
    Styles()
        : fusion(QStyleFactory::create(QStringLiteral("Fusion"))),
          rezovo(new RezovoStyle(QStyleFactory::create(QStringLiteral("Fusion"))))
    {
    }
    void use(QStyle* style)
    {
        QApplication::setStyle(style);
        style->setParent(&keeper);
    }
    QObject keeper;
    QStyle* fusion;
    QStyle* rezovo;
};

Styles& styles()
{
    static Styles* made = new Styles;
    return *made;
}

std::unique_ptr<RezovoListView> newListView()
{
    auto view = std::make_unique<RezovoListView>();
    view->addColumn(QStringLiteral("<Name"), 240);
    view->addColumn(QStringLiteral("=Size"), 100);
    view->addColumn(QStringLiteral("Address"), 160);
    view->setSorting(-1);
    const int parents = fullOrSmoke(1000, 20);
    for (int p = parents - 1; p >= 0; --p) {
        auto* parent =
            new RezovoListViewItem(view.get(), nullptr, QStringLiteral("section_%1").arg(p), QString::number(p * 64));
        for (int c = 8; c >= 0; --c)
            new RezovoListViewItem(parent, nullptr, QStringLiteral("symbol_%1_%2").arg(p).arg(c),
                                   QString::number(c * 4),
                                   QStringLiteral("0x%1").arg(0x20000000 + p * 64 + c * 4, 8, 16, QLatin1Char('0')));
        parent->setOpen(true);
    }
    view->resize(800, 600);
    view->show();
    QCoreApplication::processEvents();
    return view;
}

std::unique_ptr<QMenu> newMenu()
{
    auto menu = std::make_unique<QMenu>();
    for (int i = 0; i < 200; ++i) {
        QString text = QStringLiteral("Command %1").arg(i);
        if (i % 10 == 3)
            text += QChar(0x21E5) + QStringLiteral("+++");
        else if (i % 10 == 7)
            text += QChar(0x21E5) + QString::number(i);
        QAction* action = menu->addAction(text);
        if (i % 5 == 0)
            action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    }
    return menu;
}

double paintList(QStyle* style, RezovoListView& view, QImage& image)
{
    styles().use(style);
    QCoreApplication::processEvents();
    const auto start = Clock::now();
    view.render(&image);
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double openMenu(QStyle* style, QImage& image)
{
    styles().use(style);
    auto menu = newMenu();
    const auto start = Clock::now();
    menu->popup(QPoint(0, 0));
    menu->render(&image);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    menu->hide();
    return seconds;
}

void BM_PaintListView(benchmark::State& state)
{
    auto view = newListView();
    QImage image(view->size(), QImage::Format_ARGB32_Premultiplied);
    // The first painting lays the rows out under each style.
    paintList(styles().fusion, *view, image);
    paintList(styles().rezovo, *view, image);
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = paintList(styles().rezovo, *view, image);
        own += seconds;
        anchor += paintList(styles().fusion, *view, image);
        state.SetIterationTime(seconds);
    }
    state.counters["rows"] = double(view->topLevelItemCount() * 10);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: Fusion painting the same list view (ratio = RezovoStyle / Fusion, target <= 1.3)");
}
BENCHMARK(BM_PaintListView)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(fullOrSmoke(100, 2));

void BM_OpenPopupMenu(benchmark::State& state)
{
    QImage image(QSize(400, 600), QImage::Format_ARGB32_Premultiplied);
    openMenu(styles().fusion, image);
    openMenu(styles().rezovo, image);
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = openMenu(styles().rezovo, image);
        own += seconds;
        anchor += openMenu(styles().fusion, image);
        state.SetIterationTime(seconds);
    }
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: Fusion opening the same 200-item menu (ratio = RezovoStyle / Fusion, target <= 1.3)");
}
BENCHMARK(BM_OpenPopupMenu)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(fullOrSmoke(100, 2));

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(9);
    QApplication::setFont(font);
    return runBenchmarks(argc, argv);
}
