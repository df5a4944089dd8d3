// Creating 400 named actions and resolving keys to actions, next to plain
// QActions in the same run (the anchor). Each RezovoAction takes its text,
// menu text, tips and key from a loaded GUI definition of 400 message items
// by its name, enters the dictionary of named objects and binds its
// alternate key; each QAction gets the same texts and key from a hash table.
// Then 10,000 key sequences are resolved: Actions::activateByKey over the
// registry's actions beside a loop over the QActions' shortcuts() that
// triggers the first match. Targets: creation at most 2 times the QActions',
// resolution no slower.
#include "BenchSupport.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/GUIBuilder.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const int kActionCount = 400;

QString actionName(int i)
{
    return QStringLiteral("BenchAction%1").arg(i);
}

// A key per action: a letter with one of eleven modifier combinations.
QKeySequence actionKey(int i)
{
    // Eleven combinations of 26 letters make 286 distinct sequences, fewer than the 400 actions.
    // Action 286 therefore has Ctrl+A again, as action 0 does, and so on up to action 399, which
    // repeats action 113.
    static const int modifiers[] = {Qt::CTRL,
                                    Qt::ALT,
                                    Qt::CTRL | Qt::SHIFT,
                                    Qt::ALT | Qt::SHIFT,
                                    Qt::CTRL | Qt::ALT,
                                    Qt::CTRL | Qt::ALT | Qt::SHIFT,
                                    Qt::META,
                                    Qt::META | Qt::CTRL,
                                    Qt::META | Qt::ALT,
                                    Qt::META | Qt::SHIFT,
                                    Qt::META | Qt::CTRL | Qt::SHIFT};
    // The letter changes fastest and the combination moves on every 26 actions: for 30 the letter
    // is E (30 % 26 = 4) and the combination Alt (30 / 26 = 1).
    const int key = Qt::Key_A + i % 26;
    return QKeySequence(modifiers[(i / 26) % 11] | key);
}

struct BenchDefinition {
    QTemporaryDir directory;
    GUIBuilder builder;
    QHash<QString, QString> texts;
};

// Built on the first call and shared by both benchmarks. The object is not deleted, so
// currentGUIBuilder stays valid until the process ends.
BenchDefinition& definition()
{
    static BenchDefinition* loaded = [] {
        auto* made = new BenchDefinition;
        QByteArray xml = "<gui><messagescheme name=\"Bench\">";
        for (int i = 0; i < kActionCount; ++i) {
            const QByteArray name = actionName(i).toLatin1();
            const QByteArray key = actionKey(i).toString(QKeySequence::PortableText).toLatin1();
            // &amp; reads back as a plain &, which matches the "&Action" text in the hash table
            // below. The portable key text, such as Ctrl+A, holds no character that XML needs
            // escaped.
            xml += "<item name=\"" + name + "\"><text>Action " + QByteArray::number(i) + "</text><menu>&amp;Action " +
                   QByteArray::number(i) + "</menu><tip>Runs action " + QByteArray::number(i) +
                   "</tip><status>Runs the action</status><key>" + key + "</key></item>";
            // The table's keys are the action's name and a field, as in "BenchAction7.menu";
            // createPlainActions looks them up with the same endings.
            made->texts.insert(QString::fromLatin1(name + ".text"), QStringLiteral("Action %1").arg(i));
            made->texts.insert(QString::fromLatin1(name + ".menu"), QStringLiteral("&Action %1").arg(i));
            made->texts.insert(QString::fromLatin1(name + ".tip"), QStringLiteral("Runs action %1").arg(i));
            made->texts.insert(QString::fromLatin1(name + ".status"), QStringLiteral("Runs the action"));
            made->texts.insert(QString::fromLatin1(name + ".key"), QString::fromLatin1(key));
        }
        xml += "</messagescheme></gui>";
        const QString path = made->directory.filePath(QStringLiteral("gui.xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size())
            std::abort();
        // Flushes the buffered text, as the builder opens the file anew by its path.
        file.close();
        if (!made->builder.loadMessageScheme(path))
            std::abort();
        // Set only after the load succeeded, and before any RezovoAction is made, since those take
        // their texts from the current definition.
        currentGUIBuilder = &made->builder;
        return made;
    }();
    return *loaded;
}

// Returns the seconds taken. The parent widget is the only handle on the actions, so a caller
// finds them among its children.
double createRezovoActions(QWidget& parent)
{
    const auto start = Clock::now();
    for (int i = 0; i < kActionCount; ++i)
        new RezovoAction(&parent, actionName(i).toLatin1().constData());
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Appends the actions in number order, which decides the first match in the key loop; the parent
// owns them and the vector only points to them.
double createPlainActions(QWidget& parent, std::vector<QAction*>& actions)
{
    // Fetched before the clock starts, so that a first call's loading is not charged to the
    // QActions.
    const QHash<QString, QString>& texts = definition().texts;
    const auto start = Clock::now();
    for (int i = 0; i < kActionCount; ++i) {
        const QString name = actionName(i);
        auto* action = new QAction(&parent);
        action->setObjectName(name);
        action->setText(texts.value(name + QLatin1String(".menu")));
        action->setIconText(texts.value(name + QLatin1String(".text")));
        action->setToolTip(texts.value(name + QLatin1String(".tip")));
        action->setStatusTip(texts.value(name + QLatin1String(".status")));
        action->setShortcut(
            QKeySequence::fromString(texts.value(name + QLatin1String(".key")), QKeySequence::PortableText));
        actions.push_back(action);
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Times both kinds in each iteration, but reports only the RezovoAction time as the benchmark's
// own; the QAction time enters through the ratio of the two sums. With 0.040 s against 0.025 s the
// ratio is 1.6.
void BM_CreateActions(benchmark::State& state)
{
    // Loads the definition outside the measured part.
    definition();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        // Fresh parents for each iteration keep actions from piling up; their destruction falls
        // outside both timings.
        QWidget rezovoParent;
        QWidget plainParent;
        std::vector<QAction*> plain;
        const double seconds = createRezovoActions(rezovoParent);
        own += seconds;
        anchor += createPlainActions(plainParent, plain);
        state.SetIterationTime(seconds);
    }
    state.counters["actions"] = kActionCount;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: 400 QActions given the same texts and keys (ratio = RezovoAction / QAction, target <= 2)");
}
// Manual time is needed for SetIterationTime to count. The fixed iteration count keeps the library
// from choosing one itself.
BENCHMARK(BM_CreateActions)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 1));

void BM_ResolveKeys(benchmark::State& state)
{
    definition();
    const int lookups = fullOrSmoke(10000, 100);
    QWidget rezovoParent;
    // Declared after its parent widget, so it is destroyed first, while the widget still lives.
    Actions registry(&rezovoParent);
    createRezovoActions(rezovoParent);
    QWidget plainParent;
    std::vector<QAction*> plain;
    createPlainActions(plainParent, plain);
    std::vector<QKeySequence> keys;
    for (int i = 0; i < lookups; ++i)
        keys.push_back(actionKey((i * 7919) % kActionCount));
    int ownHits = 0;
    int anchorHits = 0;
    for (QAction* action : plain)
        QObject::connect(action, &QAction::triggered, [&anchorHits] { ++anchorHits; });
    // The cast passes over children of other classes. Both sides count through a connected lambda,
    // so the cost of a handler is in both timings.
    for (QObject* child : rezovoParent.children())
        if (auto* action = qobject_cast<Q3Action*>(child))
            QObject::connect(action, &Q3Action::activated, [&ownHits] { ++ownHits; });
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const QKeySequence& key : keys)
            registry.activateByKey(key);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        own += seconds;
        start = Clock::now();
        for (const QKeySequence& key : keys) {
            // The scan stops at the first match, so its cost grows with the action's position. The
            // key of action 300 is also that of action 14, which is triggered after 15 checks.
            for (QAction* action : plain) {
                if (action->isEnabled() && action->shortcuts().contains(key)) {
                    action->trigger();
                    break;
                }
            }
        }
        anchor += std::chrono::duration<double>(Clock::now() - start).count();
        state.SetIterationTime(seconds);
    }
    // Compares the totals of fired signals over all iterations, 50,000 a side in a full run when
    // every key fires. The test for zero is needed because two lookups that find nothing would
    // also agree.
    if (ownHits != anchorHits || ownHits == 0)
        state.SkipWithError("the two lookups found different actions");
    state.counters["keys"] = lookups;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a loop over 400 QActions' shortcuts() (ratio = activateByKey / loop, target <= 1)");
}
BENCHMARK(BM_ResolveKeys)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

} // namespace
