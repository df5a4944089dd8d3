// Building a menu bar of 500 items in 10 menus from a GUI definition, next to
// building the same bar by hand with QMenu and QAction (the anchor). The
// actions exist beforehand in both cases, as in the environment, where the
// windows create them and the definition only arranges them; every tenth
// item is followed by a separator. Times are the thread's CPU time. Target:
// at most 1.5 times the anchor.
#include "BenchSupport.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

const int kMenuCount = 10;
const int kItemsPerMenu = 50;

QString menuBarActionName(int i)
{
    return QStringLiteral("BenchMenuAction%1").arg(i);
}

struct MenuBarFixture {
    QTemporaryDir directory;
    GUIBuilder builder;
    QWidget owner;
    std::vector<RezovoAction*> actions;
};

MenuBarFixture& fixture()
{
    static MenuBarFixture* made = [] {
        auto* f = new MenuBarFixture;
        QByteArray xml = "<gui><messagescheme name=\"Bench\">";
        for (int m = 0; m < kMenuCount; ++m)
            xml += "<item name=\"BenchMenu" + QByteArray::number(m) + "\"><caption>&amp;Menu " + QByteArray::number(m) +
                   "</caption></item>";
        xml += "</messagescheme><definemenu name=\"BenchMenuBar\">";
        for (int m = 0; m < kMenuCount; ++m)
            xml += "<menu name=\"BenchMenu" + QByteArray::number(m) + "\"/>";
        xml += "</definemenu>";
        for (int m = 0; m < kMenuCount; ++m) {
            xml += "<definemenu name=\"BenchMenu" + QByteArray::number(m) + "\">";
            for (int i = 0; i < kItemsPerMenu; ++i) {
                xml += "<item name=\"" + menuBarActionName(m * kItemsPerMenu + i).toLatin1() + "\"/>";
                if (i % 10 == 9)
                    xml += "<separator/>";
            }
            xml += "</definemenu>";
        }
        xml += "</gui>";
        const QString path = f->directory.filePath(QStringLiteral("gui.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            std::abort();
        file.close();
        if (!f->builder.loadMessageScheme(path))
            std::abort();
        currentGUIBuilder = &f->builder;
        for (int i = 0; i < kMenuCount * kItemsPerMenu; ++i)
            f->actions.push_back(new RezovoAction(QStringLiteral("Action %1").arg(i),
                                                  QStringLiteral("&Action %1...").arg(i), QKeySequence(), &f->owner,
                                                  menuBarActionName(i).toLatin1().constData()));
        return f;
    }();
    return *made;
}

double buildFromDefinition()
{
    MenuBarFixture& f = fixture();
    const double start = threadCpuSeconds();
    {
        QMenuBar bar;
        if (!f.builder.populateMenuBarAware(&bar, QStringLiteral("BenchMenuBar")) || bar.actions().size() != kMenuCount)
            std::abort();
    }
    return threadCpuSeconds() - start;
}

double buildByHand()
{
    MenuBarFixture& f = fixture();
    const double start = threadCpuSeconds();
    {
        QMenuBar bar;
        for (int m = 0; m < kMenuCount; ++m) {
            auto* menu = new QMenu(QStringLiteral("&Menu %1").arg(m), &bar);
            for (int i = 0; i < kItemsPerMenu; ++i) {
                menu->addAction(f.actions[size_t(m * kItemsPerMenu + i)]);
                if (i % 10 == 9)
                    menu->addSeparator();
            }
            bar.addMenu(menu);
        }
    }
    return threadCpuSeconds() - start;
}

void BM_BuildMenuBar(benchmark::State& state)
{
    fixture();
    std::vector<double> own;
    std::vector<double> anchor;
    bool ownFirst = true;
    for (auto _ : state) {
        // Alternating which build goes first evens out what the previous
        // build leaves behind.
        double seconds = 0;
        if (ownFirst) {
            seconds = buildFromDefinition();
            anchor.push_back(buildByHand());
        } else {
            anchor.push_back(buildByHand());
            seconds = buildFromDefinition();
        }
        ownFirst = !ownFirst;
        own.push_back(seconds);
        state.SetIterationTime(seconds);
    }
    populatingMenuBar = false;
    // Medians: the two builds alternate, and a median shrugs off the odd
    // iteration that another process slowed down.
    auto median = [](std::vector<double> times) {
        std::sort(times.begin(), times.end());
        return times.empty() ? 0.0 : times[times.size() / 2];
    };
    const double anchorMedian = median(anchor);
    state.counters["items"] = kMenuCount * kItemsPerMenu;
    state.counters["ratio"] = anchorMedian > 0 ? median(own) / anchorMedian : 0;
    state.SetLabel(
        "anchor: the same bar built by hand with QMenu/QAction (ratio of medians = builder / hand, target <= 1.5)");
}
BENCHMARK(BM_BuildMenuBar)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(60, 1));

} // namespace
