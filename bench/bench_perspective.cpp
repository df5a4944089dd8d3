// Switching between two perspectives with 40 tool windows in 10 window
// groups, next to the anchor QMainWindow::restoreState switching 40
// QDockWidgets between two saved layouts of the same shape, both shown on the
// offscreen platform. Target: ratio at most 1.
#include "BenchSupport.h"
#include "gui/docking/Perspectives.h"
#include "gui/docking/RezovoDockWindow.h"
#include "gui/docking/WindowGroup.h"
#include "gui/style/RezovoSplitter.h"

#include "project/environment/EnvironmentPropertyValue.h"

#include <QApplication>
#include <QDockWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The groups are named Group0 to Group9, and the numbers passed to place() must stay within that
// range.
const int kGroups = 10;
// Both frames use this count, which keeps the two sides comparable. 40 windows give 4 per group
// here and 10 docks per area there.
const int kWindows = 40;

// A tool window as light as possible, holding one label, so that the switch itself is measured and
// not the content of the windows.
class BenchToolWindow : public RezovoDockWindow {
public:
    BenchToolWindow(const QString& title, QWidget* parent) : RezovoDockWindow(title, QIcon(), title, parent)
    {
        boxLayout()->addWidget(new QLabel(title, this));
    }
    // The same answer for any perspective. GroupFrame stores a site for each window in both
    // perspectives before the first switch.
    QString defaultDockSite(const QString&) override { return QStringLiteral("Group0"); }
};

// Ten groups in two splitters; window i lives in group i % 10 in the first
// perspective and in group (i * 3 + 1) % 10 in the second, every fourth one
// hidden there and the first of each group active.
struct GroupFrame {
    // The order matters: groups first, then the windows with their stored settings, then show, and
    // last the switch that applies those settings.
    GroupFrame()
    {
        root.resize(1200, 800);
        auto* layout = new QHBoxLayout(&root);
        // Even groups go into the left splitter and odd ones into the right, five each.
        RezovoSplitter* splitters[2] = {new RezovoSplitter(Qt::Vertical, &root, "Left"),
                                        new RezovoSplitter(Qt::Vertical, &root, "Right")};
        for (RezovoSplitter* splitter : splitters)
            layout->addWidget(splitter);
        for (int g = 0; g < kGroups; ++g) {
            // The name has to be "Group" plus the number, because place() stores that text as the
            // dock site and the final check compares it with the group's object name.
            const QByteArray name = QByteArray("Group") + QByteArray::number(g);
            auto* group = new WindowGroup(splitters[g % 2], name.constData(), QString::fromLatin1(name));
            splitters[g % 2]->addWidget(group);
        }
        for (int i = 0; i < kWindows; ++i) {
            auto* window = new BenchToolWindow(QStringLiteral("Tool %1").arg(i), &root);
            windows.push_back(window);
            place(QStringLiteral("One"), window, i % kGroups, i < kGroups ? 2 : 1);
            // Window 7 is active in group 7 in the first perspective; in the second it belongs to
            // group (21 + 1) % 10 = 2 but is hidden, as 7 % 4 is 3. Multiplying by 3 modulo 10
            // gives each group a different target, so the four windows of a group move together.
            place(QStringLiteral("Two"), window, (i * 3 + 1) % kGroups, i % 4 == 3 ? 0 : (i < kGroups ? 2 : 1));
        }
        root.show();
        // The empty name means there is no perspective to leave. The timed loop relies on starting
        // in "One".
        switchPerspective(&root, QString(), QStringLiteral("One"));
    }
    // Only stores where the window belongs and in which state (2 active, 1 shown, 0 hidden).
    // Nothing moves until switchPerspective() is called.
    static void place(const QString& perspective, RezovoDockWindow* window, int group, int state)
    {
        WindowGroup::dockSiteHostSetting(perspective, window)->setValue(QStringLiteral("Group%1").arg(group));
        WindowGroup::perspectiveStateSetting(perspective, window)->setValue(state);
    }
    QWidget root;
    // Plain pointers for the final check; the windows were created with root as their parent, and
    // Qt deletes them with it.
    std::vector<BenchToolWindow*> windows;
};

// The same shape of docks: 40 dock widgets in the four areas of a main window,
// tabified in tens, with a second layout that moves them round.
struct DockFrame {
    DockFrame()
    {
        window.resize(1200, 800);
        window.setCentralWidget(new QLabel(QStringLiteral("centre")));
        const Qt::DockWidgetArea areas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::BottomDockWidgetArea,
                                            Qt::TopDockWidgetArea};
        for (int i = 0; i < kWindows; ++i) {
            auto* dock = new QDockWidget(QStringLiteral("Tool %1").arg(i), &window);
            // saveState() and restoreState() recognise a dock by its object name, so each one
            // needs a unique name.
            dock->setObjectName(QStringLiteral("Tool %1").arg(i));
            dock->setWidget(new QLabel(dock->windowTitle()));
            window.addDockWidget(areas[i % 4], dock);
            // The first four docks open one area each. Later ones become tabs on the dock of their
            // area, so dock 4 joins dock 0 and dock 5 joins dock 1.
            if (i >= 4)
                window.tabifyDockWidget(docks[size_t(i % 4)], dock);
            docks.push_back(dock);
        }
        window.show();
        // Pending layout work is finished before the state is saved, so the saved bytes describe
        // the settled window.
        QApplication::processEvents();
        first = window.saveState();
        for (int i = 0; i < kWindows; ++i) {
            // Adding a dock the window already has moves it. Dock 0 goes from the left to area 1,
            // the right one, and dock 1 from the right to (3 + 1) % 4 = 0, the left one.
            window.addDockWidget(areas[(i * 3 + 1) % 4], docks[size_t(i)]);
            docks[size_t(i)]->setVisible(i % 4 != 3);
        }
        QApplication::processEvents();
        second = window.saveState();
    }
    QMainWindow window;
    std::vector<QDockWidget*> docks;
    QByteArray first;
    QByteArray second;
};

void BM_PerspectiveSwitch(benchmark::State& state)
{
    // One round switches there and back, so a full iteration times 100 switches on each side.
    const int rounds = fullOrSmoke(50, 1);
    GroupFrame groups;
    DockFrame docks;
    double ownSeconds = 0;
    double anchorSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int round = 0; round < rounds; ++round) {
            // Each round ends in "One" again, where the next begins. Events are processed after
            // each switch, on both sides, so that layout and painting put off by the switch are
            // counted too.
            switchPerspective(&groups.root, QStringLiteral("One"), QStringLiteral("Two"));
            QApplication::processEvents();
            switchPerspective(&groups.root, QStringLiteral("Two"), QStringLiteral("One"));
            QApplication::processEvents();
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        ownSeconds += seconds;
        start = Clock::now();
        for (int round = 0; round < rounds; ++round) {
            docks.window.restoreState(docks.second);
            QApplication::processEvents();
            docks.window.restoreState(docks.first);
            QApplication::processEvents();
        }
        anchorSeconds += std::chrono::duration<double>(Clock::now() - start).count();
        // The library is given our own time only; the anchor's appears solely through the ratio.
        state.SetIterationTime(seconds);
    }
    // The last switch led to "One", where window i belongs to group i % 10. This catches a switch
    // that is fast because it left windows where they were.
    for (int i = 0; i < kWindows; ++i)
        if (WindowGroup::groupOf(groups.windows[size_t(i)])->objectName() != QStringLiteral("Group%1").arg(i % kGroups))
            state.SkipWithError("a tool window is not where its perspective puts it");
    state.counters["windows"] = kWindows;
    state.counters["ratio"] = anchorSeconds > 0 ? ownSeconds / anchorSeconds : 0;
    state.SetLabel("anchor: QMainWindow::restoreState of 40 QDockWidgets (ratio = groups / anchor, target <= 1)");
}
// The count is fixed because each iteration already repeats the switch many times.
BENCHMARK(BM_PerspectiveSwitch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

} // namespace
