/*
 * Runs the scheduler against real child processes and checks when they ran. A scripted project
 * system turns each element into one shell command that logs its start and end, and a builder
 * subclass counts commands handed to it while it is busy. A test fills an item list or a solution,
 * runs it over some slots, then reads the log back as intervals to judge order, overlap and which
 * steps ran at all. The log and the failure and stop marks outlast a run, so tests that loop must
 * reset them between rounds.
 */
#include "build/BuildItems.h"
#include "build/BuildScheduler.h"
#include "build/KelmarqBuilder.h"

#include "ConfigurationNames.h"
#include "tests/project/StandardTestSystem.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

using testconfigurations::kDebug;

// How the step of one element behaves.
struct Plan {
    // Handed to sleep in the script. A long value keeps a slot busy while something else happens,
    // such as a failure in the other slot.
    double seconds = 0.2;
    int status = 0;
    // When false, the element reports that it had nothing to build and no command runs.
    bool steps = true;
    // Generating the steps asks the build to stop, as a user would.
    bool stop = false;
};

// A project system whose every element builds in one real command, a shell
// script that logs "start"/"end" with its process id, the time and the
// element's name; the out-of-date probe answers probeResult.
class ScriptedSystem : public StandardTestSystem {
public:
    bool generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler,
                            int flags) override
    {
        // A call with NoCommands merely asks whether something is out of date, so it answers at
        // once and leaves no trace in the log.
        if (flags & BuildFlag::NoCommands)
            return probeResult;
        const QString name = ProjectElement::name(element);
        // An element without an entry gets the default plan: 0.2 seconds, status 0, with steps.
        const Plan plan = plans.value(name);
        if (!plan.steps)
            return false;
        // The stop is raised before the command is issued, so the stopping element still runs and
        // is logged; elements after it are the ones affected.
        if (plan.stop)
            buildCancelled = true;
        builder->beginGroup(element, QStringLiteral("Building ") + name, configuration, 0);
        // The script sees the name as $1, the seconds as $2 and the exit status as $3.
        builder->runCommand(
            QString(),
            {QStringLiteral("sh"), script, name, QString::number(plan.seconds), QString::number(plan.status)},
            QString());
        builder->endGroup(element, configuration);
        idler->updateOperation(element, configuration);
        // True says that steps were generated, not that they succeeded; a failing status comes
        // from the command itself.
        return true;
    }

    QString script;
    QHash<QString, Plan> plans;
    bool probeResult = true;
};

// The real command-line builder, counting what the scheduler asks of it and
// every command it is given while its own child still runs.
class SlotBuilder : public KelmarqBuilder {
public:
    explicit SlotBuilder(int slot) : KelmarqBuilder(slot, false, false, true, nullptr, true, true, false) {}

    void runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override
    {
        // Adds 1 if an earlier started command has not yet been seen to finish, so a correct
        // schedule leaves the count at 0.
        overlaps += running;
        KelmarqBuilder::runCommand(directory, arguments, outputFile);
    }
    void startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override
    {
        overlaps += running;
        running = true;
        KelmarqBuilder::startCommand(directory, arguments, outputFile);
    }
    bool commandFinished(ProjectElement* element, const QString& configuration) override
    {
        // The builder counts as busy until the scheduler asks and is told that the command is
        // over, not just until the process exits.
        const bool finished = KelmarqBuilder::commandFinished(element, configuration);
        if (finished)
            running = false;
        return finished;
    }
    // Counts the call without passing it on to the base class, so a command that is still running
    // goes on to its end and gets logged. The failure test depends on this.
    void terminateGroup() override { ++terminated; }

    bool running = false;
    int overlaps = 0;
    int terminated = 0;
};

// Times are nanoseconds from "date +%s%N". A start or end of -1 means that it was never logged,
// which is also what looking up an unknown name gives.
struct Interval {
    qint64 start = -1;
    qint64 end = -1;
    int pid = 0;
};

class Scheduler : public testing::Test {
protected:
    void SetUp() override
    {
        // Each run appends one line before its sleep and one after it, with four fields parted by
        // spaces. Element names must therefore contain no space, or runs() would skip their lines.
        // Appending lets scripts in several slots share the log.
        tree.system.script = tree.write(
            QStringLiteral("step.sh"),
            "echo \"start $$ $(date +%s%N) $1\" >> '" + QFile::encodeName(tree.dir.filePath(QStringLiteral("log"))) +
                "'\nsleep $2\necho \"end $$ $(date +%s%N) $1\" >> '" +
                QFile::encodeName(tree.dir.filePath(QStringLiteral("log"))) + "'\nexit $3\n");
    }
    void TearDown() override
    {
        tree.system.buildFailed = false;
        tree.system.buildCancelled = false;
    }

    // Replaces all builders, which also resets their counters. The raw pointers refer to objects
    // owned by the other vector, so the two are always rebuilt together. Slot numbers start at 1,
    // and a count of 0 leaves both empty.
    void makeSlots(int count)
    {
        builders.clear();
        pointers.clear();
        for (int slot = 0; slot < count; ++slot) {
            builders.push_back(std::make_unique<SlotBuilder>(slot + 1));
            pointers.push_back(builders.back().get());
        }
    }
    ProjectElement* project(const QString& name) { return tree.project(name, QStringLiteral("Executable")); }
    // A project's items: begin, one per file, a barrier and its end.
    void addProject(BuildItemList& items, ProjectElement* project, const QStringList& files, int flags = 0)
    {
        items.push_back(BuildItem{project, kDebug, flags | BuildFlag::BeginItem, QString()});
        for (const QString& name : files)
            items.push_back(BuildItem{tree.file(project, name), kDebug, flags, QString()});
        // A default item is a barrier. It makes the end item wait until all the files are done.
        items.push_back(BuildItem());
        // ElementOnly keeps the end item from building the files again, as they are items of their
        // own.
        items.push_back(BuildItem{project, kDebug, flags | BuildFlag::EndItem | BuildFlag::ElementOnly, QString()});
    }
    // The result tells whether something was built, not whether it succeeded. The first builder
    // also serves as the idler; with no slots the plain one takes its place.
    bool run(const BuildItemList& items)
    {
        testing::internal::CaptureStdout();
        const bool built = runProjectBuilds(&tree.system, items, int(pointers.size()), pointers.data(),
                                            builders.empty() ? &idler : builders.front().get());
        output = QString::fromStdString(testing::internal::GetCapturedStdout());
        return built;
    }
    // The logged runs by name, and the most that ran at once.
    QHash<QString, Interval> runs(int* most = nullptr)
    {
        // Keyed by name, so a second run of the same element overwrites the first. Tests that
        // repeat names remove the log between rounds.
        QHash<QString, Interval> result;
        QList<QPair<qint64, int>> events;
        QFile log(tree.dir.filePath(QStringLiteral("log")));
        if (log.open(QIODevice::ReadOnly)) {
            for (const QByteArray& line : log.readAll().split('\n')) {
                const QList<QByteArray> fields = line.split(' ');
                // Skips the empty piece after the last newline.
                if (fields.size() != 4)
                    continue;
                Interval& run = result[QString::fromLatin1(fields[3])];
                const bool start = fields[0] == "start";
                (start ? run.start : run.end) = fields[2].toLongLong();
                run.pid = fields[1].toInt();
                events.append(qMakePair(fields[2].toLongLong(), start ? 1 : -1));
            }
        }
        // Pairs sort by time and then by sign, so at equal times an end (-1) comes before a start
        // (+1) and runs that merely touch do not count as overlapping.
        std::sort(events.begin(), events.end());
        int now = 0;
        int peak = 0;
        // Keeps a running sum: start, start, end, start gives 1, 2, 1, 2 and so a peak of 2.
        for (const auto& event : qAsConst(events))
            peak = std::max(peak, now += event.second);
        if (most)
            *most = peak;
        return result;
    }
    // Arguments are the name, seconds and status for the script. The text is stored as a command
    // line, so a caller may append a second part with "&&".
    void setCommand(ProjectElement* element, const PropertyClass* option, const QString& arguments)
    {
        tree.set(element, option, QStringLiteral("sh ") + tree.system.script + QLatin1Char(' ') + arguments);
    }

    // Declared before the builders, so it is destroyed after them.
    SolutionTestTree<ScriptedSystem> tree;
    std::vector<std::unique_ptr<SlotBuilder>> builders;
    std::vector<Builder*> pointers;
    Idler idler;
    QString output;
};

TEST_F(Scheduler, SlotsBoundTheCommandsRunningAtOnce)
{
    struct Case {
        int slotCount;
        int files;
    };
    for (const Case c : {Case{1, 3}, Case{2, 4}, Case{3, 5}}) {
        SCOPED_TRACE(testing::Message() << c.slotCount << " slots, " << c.files << " files");
        QFile::remove(tree.dir.filePath(QStringLiteral("log")));
        makeSlots(c.slotCount);
        // The tree keeps the projects of earlier rounds, so each case needs its own project name.
        ProjectElement* app = project(QStringLiteral("app%1").arg(c.slotCount));
        QStringList files;
        for (int i = 0; i < c.files; ++i)
            files.append(QStringLiteral("f%1.c").arg(i));
        BuildItemList items;
        addProject(items, app, files);

        EXPECT_TRUE(run(items)) << output.toStdString();
        int most = 0;
        const QHash<QString, Interval> ran = runs(&most);
        // One run for each file plus the project's own step from the end item.
        ASSERT_EQ(ran.size(), c.files + 1) << output.toStdString();
        // Every case has more files than slots, so the peak must reach the slot count as well as
        // stay within it; with 3 slots and 5 files it is 3.
        EXPECT_EQ(most, c.slotCount);
        QSet<int> pids;
        const Interval end = ran.value(app->name());
        for (const QString& file : qAsConst(files)) {
            const Interval run = ran.value(file);
            // The barrier holds the project's own step back until the last file has ended.
            EXPECT_LT(run.end, end.start) << file.toStdString();
            pids.insert(run.pid);
        }
        EXPECT_EQ(pids.size(), c.files);
        // A single slot must also keep the order of the list, with no two files overlapping.
        if (c.slotCount == 1) {
            for (int i = 1; i < c.files; ++i)
                EXPECT_LT(ran.value(files[i - 1]).end, ran.value(files[i]).start);
        }
        for (const auto& builder : builders)
            EXPECT_EQ(builder->overlaps + builder->terminated, 0);
    }
}

TEST_F(Scheduler, WithoutSlotsOnlyBeginItemsRun)
{
    ProjectElement* app = project(QStringLiteral("app"));
    BuildItemList items;
    addProject(items, app, {QStringLiteral("f.c")});
    // With no builder no command can be placed, so the call has to return false instead of waiting
    // for a free slot.
    makeSlots(0);
    EXPECT_FALSE(run(items));
    EXPECT_TRUE(runs().isEmpty());
}

// Three whole projects over two slots; the second fails at once while the
// first still runs.
TEST_F(Scheduler, FailureStopsPlacingUnlessKeepGoing)
{
    ProjectElement* a = project(QStringLiteral("A"));
    ProjectElement* b = project(QStringLiteral("B"));
    ProjectElement* c = project(QStringLiteral("C"));
    // A is busy for half a second while B exits with 1 at once, so the failure is seen with A
    // still running and before C is placed.
    tree.system.plans[QStringLiteral("A")] = Plan{0.5, 0, true};
    tree.system.plans[QStringLiteral("B")] = Plan{0, 1, true};
    for (const bool keepGoing : {false, true}) {
        SCOPED_TRACE(keepGoing ? "keep going" : "stop on failure");
        QFile::remove(tree.dir.filePath(QStringLiteral("log")));
        // The mark survives a run, so the failure from the first round would otherwise carry over
        // into the second.
        tree.system.buildFailed = false;
        makeSlots(2);
        const int flags = keepGoing ? BuildFlag::KeepGoing : 0;
        BuildItemList items;
        for (ProjectElement* project : {a, b, c}) {
            items.push_back(BuildItem{project, kDebug, flags | BuildFlag::BeginItem, QString()});
            // Without ElementOnly the end item builds the whole project, so no file items are
            // needed.
            items.push_back(BuildItem{project, kDebug, flags | BuildFlag::EndItem, QString()});
        }
        // True despite the failure, because commands did run; buildFailed carries the outcome.
        EXPECT_TRUE(run(items));
        const QHash<QString, Interval> ran = runs();
        EXPECT_NE(ran.value(QStringLiteral("A")).end, -1) << "the running command finishes";
        EXPECT_EQ(ran.contains(QStringLiteral("C")), keepGoing);
        EXPECT_EQ(
            output.contains(QStringLiteral("Build failed - continuing because 'keep going on error' has been enabled")),
            keepGoing)
            << output.toStdString();
        // The failure stays visible to the caller either way.
        EXPECT_TRUE(tree.system.buildFailed);
        // A stop on failure calls terminateGroup once on both builders, the idle one included.
        // Keeping going calls it on neither.
        for (const auto& builder : builders)
            EXPECT_EQ(builder->terminated, keepGoing ? 0 : 1);
    }

    // The whole request reports the failure, also when it kept going.
    tree.system.plans[QStringLiteral("A")] = Plan{0, 0, true};
    // A no longer needs to be slow, as one slot runs the projects in turn. The result is 2 for a
    // failed build with either flag value.
    for (const int flags : {0, int(BuildFlag::KeepGoing)}) {
        makeSlots(1);
        testing::internal::CaptureStdout();
        EXPECT_EQ(buildSolutionItem(&tree.system, tree.solution, kDebug, 1, pointers.data(), builders[0].get(), flags,
                                    true, false),
                  2);
        testing::internal::GetCapturedStdout();
    }
}

TEST_F(Scheduler, StopDrainsWithoutTerminatingGroups)
{
    project(QStringLiteral("A"));
    project(QStringLiteral("B"));
    project(QStringLiteral("C"));
    // A completes normally, then B raises the stop while its steps are generated, so C is never
    // placed.
    tree.system.plans[QStringLiteral("A")] = Plan{0, 0, true, false};
    tree.system.plans[QStringLiteral("B")] = Plan{0, 0, true, true};
    makeSlots(1);
    testing::internal::CaptureStdout();
    // A stopped build returns 3, which sets it apart from 2 for a failed one.
    EXPECT_EQ(
        buildSolutionItem(&tree.system, tree.solution, kDebug, 1, pointers.data(), builders[0].get(), 0, true, false),
        3);
    testing::internal::GetCapturedStdout();
    const QHash<QString, Interval> ran = runs();
    EXPECT_TRUE(ran.contains(QStringLiteral("B")));
    EXPECT_FALSE(ran.contains(QStringLiteral("C")));
    // Unlike a failure, a stop lets the running command finish and does not end the group by
    // force.
    EXPECT_EQ(builders[0]->terminated, 0);
}

TEST_F(Scheduler, UserCommandsRunEachPartAndFollowTheirControl)
{
    ProjectElement* app = project(QStringLiteral("app"));
    makeSlots(1);
    Builder* builder = pointers[0];
    // The first part exits with 1. A shell would skip what follows "&&", but here both parts are
    // expected to run.
    setCommand(app, tree.system.builtin.pre_build_command,
               QStringLiteral("pre1 0 1 && sh ") + tree.system.script + QStringLiteral(" pre2 0 0"));
    setCommand(app, tree.system.builtin.post_build_command, QStringLiteral("post 0 0"));
    // This directory does not exist yet, so the pre-build step has to create it, parent included.
    tree.set(app, tree.system.builtin.pre_build_command_wd, tree.dir.filePath(QStringLiteral("made/here")));

    struct Case {
        bool pre;
        const char* control;
        bool probe;
        bool forced;
        bool runs;
    };
    // "Run When Build Required" follows the probe unless forced. "Run When Build Has Occurred"
    // ignores the probe: with probe true it still stays idle until the forced argument is set.
    // "Always Run" needs neither.
    const Case cases[] = {
        {true, "Run When Build Required", true, false, true},
        {true, "Run When Build Required", false, false, false},
        {true, "Run When Build Required", false, true, true},
        {true, "Always Run", false, false, true},
        {false, "Run When Build Has Occurred", true, false, false},
        {false, "Run When Build Has Occurred", true, true, true},
        {false, "Always Run", false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.pre ? "pre " : "post ") << c.control << " probe " << c.probe << " forced "
                                        << c.forced);
        QFile::remove(tree.dir.filePath(QStringLiteral("log")));
        // The first pre-build part fails whenever it runs, so the mark must be cleared for the
        // later check to mean something.
        tree.system.buildFailed = false;
        tree.system.probeResult = c.probe;
        tree.set(app,
                 c.pre ? tree.system.builtin.pre_build_command_control : tree.system.builtin.post_build_command_control,
                 QLatin1String(c.control));
        testing::internal::CaptureStdout();
        (c.pre ? runPreBuildCommand : runPostBuildCommand)(&tree.system, app, kDebug, builder, &idler, c.forced);
        testing::internal::GetCapturedStdout();
        const QHash<QString, Interval> ran = runs();
        if (!c.runs) {
            EXPECT_TRUE(ran.isEmpty());
        } else if (c.pre) {
            // The failing first part does not stop the second.
            EXPECT_TRUE(ran.contains(QStringLiteral("pre1")) && ran.contains(QStringLiteral("pre2")));
            // The success of the second part must not hide the failure of the first.
            EXPECT_TRUE(tree.system.buildFailed);
            EXPECT_TRUE(QFileInfo(tree.dir.filePath(QStringLiteral("made/here"))).isDir());
        } else {
            EXPECT_TRUE(ran.contains(QStringLiteral("post")));
        }
    }
}

TEST_F(Scheduler, PostBuildRunsWhenAnyProjectOfTheCallBuilt)
{
    ProjectElement* a = project(QStringLiteral("A"));
    ProjectElement* b = project(QStringLiteral("B"));
    setCommand(b, tree.system.builtin.post_build_command, QStringLiteral("postB 0 0"));
    // B itself never has anything to build, so its post-build command can run only on account of
    // A.
    tree.system.plans[QStringLiteral("B")] = Plan{0, 0, false};
    for (const bool aBuilds : {true, false}) {
        QFile::remove(tree.dir.filePath(QStringLiteral("log")));
        tree.system.plans[QStringLiteral("A")] = Plan{0, 0, aBuilds};
        makeSlots(1);
        BuildItemList items;
        for (ProjectElement* project : {a, b}) {
            items.push_back(BuildItem{project, kDebug, BuildFlag::BeginItem, QString()});
            items.push_back(BuildItem{project, kDebug, BuildFlag::EndItem, QString()});
        }
        EXPECT_EQ(run(items), aBuilds);
        // With A built, B's post-build command runs although B did nothing; with A idle too, it
        // must not run.
        EXPECT_EQ(runs().contains(QStringLiteral("postB")), aBuilds);
    }
}

// Slot 0 runs a slow project while the next project's pre-build command and
// another project's post-build command come due.
TEST_F(Scheduler, UserCommandsNeverShareABusyBuilder)
{
    ProjectElement* slow = project(QStringLiteral("slow"));
    ProjectElement* quick = project(QStringLiteral("quick"));
    ProjectElement* next = project(QStringLiteral("next"));
    // slow holds its slot for 0.6 seconds while quick frees the other after 0.05, so both user
    // commands come due with slow still running.
    tree.system.plans[QStringLiteral("slow")] = Plan{0.6, 0, true};
    tree.system.plans[QStringLiteral("quick")] = Plan{0.05, 0, true};
    setCommand(quick, tree.system.builtin.post_build_command, QStringLiteral("postQuick 0 0"));
    setCommand(next, tree.system.builtin.pre_build_command, QStringLiteral("preNext 0 0"));
    // Makes the pre-build command run whatever the probe answers.
    tree.set(next, tree.system.builtin.pre_build_command_control, QStringLiteral("Always Run"));
    makeSlots(2);
    BuildItemList items;
    for (ProjectElement* project : {slow, quick, next}) {
        items.push_back(BuildItem{project, kDebug, BuildFlag::BeginItem, QString()});
        items.push_back(BuildItem{project, kDebug, BuildFlag::EndItem, QString()});
    }
    EXPECT_TRUE(run(items)) << output.toStdString();
    const QHash<QString, Interval> ran = runs();
    // Three project steps and two user commands.
    ASSERT_EQ(ran.size(), 5) << output.toStdString();
    // The pre-build command waits for slow although the other slot is free by then.
    EXPECT_GT(ran.value(QStringLiteral("preNext")).start, ran.value(QStringLiteral("slow")).end);
    // The post-build command does not wait: it ends while slow still runs, so it cannot have gone
    // through the same builder.
    EXPECT_LT(ran.value(QStringLiteral("postQuick")).end, ran.value(QStringLiteral("slow")).end);
    for (const auto& builder : builders)
        EXPECT_EQ(builder->overlaps, 0);
    EXPECT_FALSE(tree.system.buildFailed);
}

} // namespace
