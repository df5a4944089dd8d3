// The options dialog over every built-in setting (a page per settings page,
// then the keyboard and colour-scheme pages, each page built), next to a
// plain dialog of a QTreeWidget per page in a QStackedWidget with the same
// heading, name and value rows (the anchor), built in the same run.
// Filtering: "text editor" typed one key at a time into the dialog's search
// box, each keystroke narrowing every settings page, against every tree
// refilled with the rows whose title or value holds every word. Then
// Actions::keyConflicts over 400 actions with two sequences each.
// Times are this thread's CPU time. Targets: construction at most 3 times the anchor's, every filter step
// under 20 ms, keyConflicts under 10 ms.
#include "BenchSupport.h"
#include "PropertyTreeAnchor.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/options/EnvironmentOptionsDialog.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"
#include "project/options/PropertyClass.h"
#include "project/options/PropertyValueList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

// Times are this thread's CPU time.
double secondsSince(double start)
{
    return threadCpuSeconds() - start;
}

const QString typedFilter = QStringLiteral("text editor");

// Pages, groups and titles from the setting names, as an installation's
// message scheme gives them: "Environment/Build/Threads" is on the page
// "Environment/Build" in the group "Build" with the title "Threads".
class OptionsBenchMessages : public StringProvider {
public:
    QString message(const QString& key) override
    {
        const int dot = key.lastIndexOf(QLatin1Char('.'));
        if (dot < 0)
            return QString();
        const QStringList parts = key.left(dot).split(QLatin1Char('/'));
        const QStringRef suffix = key.midRef(dot);
        if (suffix == QLatin1String(".page"))
            return parts.size() >= 3 && parts.first() == QLatin1String("Environment")
                       ? parts[0] + QLatin1Char('/') + parts[1]
                       : parts.first();
        if (suffix == QLatin1String(".group"))
            return parts.size() >= 2 ? parts[parts.size() - 2] : QString();
        if (suffix == QLatin1String(".short"))
            return parts.last();
        return QString();
    }
};

struct OptionsFixture {
    OptionsFixture() : directory("zq-bench-options")
    {
        cachedRootUserDir() = QString::fromStdString(directory.path);
        stringProvider = &messages;
        settings = std::make_unique<EnvironmentSettings>(false);
        setEnvironmentSettings(settings.get());
        settings->initialize();
        stringProvider = nullptr;
    }
    ~OptionsFixture()
    {
        settings.reset();
        setEnvironmentSettings(nullptr);
    }

    BenchTempDir directory;
    OptionsBenchMessages messages;
    std::unique_ptr<EnvironmentSettings> settings;
};

OptionsFixture& fixture()
{
    static OptionsFixture made;
    return made;
}

// The anchor: a column of page buttons beside a stack of trees, a search
// field above them and an OK button below.
struct PlainOptionsDialog {
    explicit PlainOptionsDialog(const QMap<QString, PropertyValueList*>& pages)
    {
        auto* outer = new QVBoxLayout(&dialog);
        auto* header = new QHBoxLayout;
        header->addWidget(new QLabel(QStringLiteral("Environment Options")));
        header->addStretch(100);
        search = new QLineEdit;
        search->setFixedWidth(150);
        header->addWidget(search);
        outer->addLayout(header);
        auto* main = new QHBoxLayout;
        auto* buttons = new QVBoxLayout;
        stack = new QStackedWidget;
        for (auto it = pages.cbegin(); it != pages.cend(); ++it) {
            auto* button = new QToolButton;
            button->setCheckable(true);
            button->setText(it.key());
            buttons->addWidget(button);
            auto* tree = new QTreeWidget;
            tree->setColumnCount(2);
            tree->setHeaderLabels({QStringLiteral("Option"), QStringLiteral("Value")});
            stack->addWidget(tree);
            trees.append({tree, it.value()});
            fill(trees.last(), QString());
        }
        main->addLayout(buttons, 0);
        main->addWidget(stack, 100);
        outer->addLayout(main);
        outer->addWidget(new QPushButton(QStringLiteral("OK")), 0, Qt::AlignRight);
        dialog.resize(600, 500);
        dialog.show();
        for (int index = 0; index < stack->count(); ++index) {
            stack->setCurrentIndex(index);
            QCoreApplication::processEvents();
        }
    }

    struct Page {
        QTreeWidget* tree;
        PropertyValueList* values;
    };

    static void fill(const Page& page, const QString& filter) { fillPropertyTree(*page.tree, *page.values, filter); }

    void filter(const QString& text)
    {
        for (const Page& page : qAsConst(trees))
            fill(page, text);
        QCoreApplication::processEvents();
    }

    QDialog dialog;
    QLineEdit* search = nullptr;
    QStackedWidget* stack = nullptr;
    QList<Page> trees;
};

std::unique_ptr<EnvironmentOptionsDialog> newOptionsDialog()
{
    auto dialog = std::make_unique<EnvironmentOptionsDialog>(nullptr, true);
    dialog->show();
    for (const QString& name : dialog->pageNames()) {
        dialog->selectPage(name);
        QCoreApplication::processEvents();
    }
    return dialog;
}

void BM_BuildOptionsDialog(benchmark::State& state)
{
    OptionsFixture& options = fixture();
    double own = 0;
    double anchor = 0;
    int pages = 0;
    for (auto _ : state) {
        auto start = threadCpuSeconds();
        {
            auto dialog = newOptionsDialog();
            pages = dialog->pageNames().size();
        }
        const double seconds = secondsSince(start);
        own += seconds;
        start = threadCpuSeconds();
        {
            PlainOptionsDialog plain(options.settings->pages());
        }
        anchor += secondsSince(start);
        state.SetIterationTime(seconds);
    }
    state.counters["pages"] = pages;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: a QDialog of a QTreeWidget per page in a QStackedWidget with the same rows "
                   "(target ratio <= 3)");
}
BENCHMARK(BM_BuildOptionsDialog)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

void BM_FilterEveryPage(benchmark::State& state)
{
    OptionsFixture& options = fixture();
    auto dialog = newOptionsDialog();
    dialog->selectPage(dialog->pageNames().first());
    PlainOptionsDialog plain(options.settings->pages());
    QLineEdit* search = dialog->searchBox()->lineEdit();
    double own = 0;
    double anchor = 0;
    double slowest = 0;
    int steps = 0;
    for (auto _ : state) {
        double round = 0;
        for (int length = 0; length <= typedFilter.size(); ++length) {
            // Each round starts from the empty text.
            const QString typed = typedFilter.left(length);
            auto start = threadCpuSeconds();
            search->setText(typed);
            QCoreApplication::processEvents();
            const double seconds = secondsSince(start);
            if (length == 0)
                continue;
            round += seconds;
            slowest = std::max(slowest, seconds);
            ++steps;
            start = threadCpuSeconds();
            plain.filter(typed);
            anchor += secondsSince(start);
        }
        own += round;
        state.SetIterationTime(round);
    }
    state.counters["steps"] = steps;
    state.counters["slowest_step_ms"] = slowest * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("per keystroke of \"text editor\" over every page; anchor: every QTreeWidget refilled "
                   "(target: every step under 20 ms)");
}
BENCHMARK(BM_FilterEveryPage)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5, 1));

// Two sequences per action: a distinct primary chord and an alternate
// three-stroke sequence under Ctrl+K or Ctrl+Q, so that most alternates share
// their first stroke; every 40th alternate is another action's primary.
QKeySequence benchPrimaryKey(int i)
{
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
                                    Qt::META | Qt::CTRL | Qt::SHIFT,
                                    Qt::META | Qt::ALT | Qt::SHIFT};
    const int key = i % 36 < 26 ? Qt::Key_A + i % 36 : Qt::Key_0 + i % 36 - 26;
    return QKeySequence(modifiers[(i / 36) % 12] | key);
}

void BM_KeyConflicts(benchmark::State& state)
{
    const int count = 400;
    QWidget parent;
    Actions registry(&parent);
    for (int i = 0; i < count; ++i) {
        auto* action = new RezovoAction(&parent, QStringLiteral("BenchConflict%1").arg(i).toLatin1().constData());
        action->setAccel(benchPrimaryKey(i));
        if (i % 40 == 39)
            action->setAlternateAccel(benchPrimaryKey(i - 20));
        else
            action->setAlternateAccel(QKeySequence(i % 2 ? Qt::META | Qt::Key_F11 : Qt::META | Qt::Key_F12,
                                                   Qt::Key_A + (i / 2) % 26, Qt::Key_0 + (i / 52) % 10));
    }
    int lines = 0;
    double slowest = 0;
    for (auto _ : state) {
        const auto start = threadCpuSeconds();
        const QString conflicts = registry.keyConflicts();
        const double seconds = secondsSince(start);
        slowest = std::max(slowest, seconds);
        lines = conflicts.count(QLatin1Char('\n')) + 1;
        state.SetIterationTime(seconds);
    }
    state.counters["actions"] = registry.actionNames().size();
    state.counters["conflicts"] = lines;
    state.counters["slowest_ms"] = slowest * 1000;
    state.SetLabel("400 actions with two sequences each; no anchor (target: under 10 ms)");
}
BENCHMARK(BM_KeyConflicts)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(20, 1));

} // namespace
