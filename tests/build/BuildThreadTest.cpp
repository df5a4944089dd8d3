/*
 * Records the build steps that a scripted generator emits and replays them into a real
 * command-line builder, one stepBuildThread call at a time. A test sets the script, calls
 * generate() to collect the steps, then steps the thread until the call returns true. The builder
 * and the idler append to one shared list, so the log shows the order of calls across both.
 * Commands that must stay running wait for a gate file, which lets the test decide when each one
 * ends.
 */
#include "build/BuildThread.h"
#include "build/KelmarqBuilder.h"

#include "tests/project/StandardTestSystem.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Script = std::function<bool(ProjectElement*, const QString&, Builder*, Idler*, int)>;

// A project system whose build steps are whatever the test's script emits.
class ThreadScriptedSystem : public StandardTestSystem {
public:
    bool generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler,
                            int flags) override
    {
        return script(element, configuration, builder, idler, flags);
    }

    // Must be set before generate() runs, since calling an empty std::function throws
    // std::bad_function_call.
    Script script;
};

// The real command-line builder, logging what is replayed into it.
class LogBuilder : public KelmarqBuilder {
public:
    explicit LogBuilder(QStringList& log)
        : KelmarqBuilder(-1, false, false, true, nullptr, true, false, false), m_log(log)
    {
    }

    void beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int logFlags) override
    {
        // The two-string arg fills %1 and %2 in one pass and the next call fills %3, so title
        // Group, configuration Debug and flags 7 give "group Group Debug 7".
        m_log.append(QStringLiteral("group %1 %2 %3").arg(title, configuration).arg(logFlags));
        KelmarqBuilder::beginGroup(element, title, configuration, logFlags);
    }
    void endGroup(ProjectElement* element, const QString& configuration) override
    {
        m_log.append(QStringLiteral("end group"));
        KelmarqBuilder::endGroup(element, configuration);
    }
    void startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override
    {
        // For an sh -c command the last argument is the script text, which tells the commands
        // apart. The list must not be empty.
        m_log.append(QStringLiteral("start ") + arguments.last());
        KelmarqBuilder::startCommand(directory, arguments, outputFile);
    }
    // Logged without calling the base class, unlike the group and command calls.
    void message(const QString& text) override { m_log.append(QStringLiteral("message ") + text); }
    bool acceptOutput(const QString& path) override
    {
        // The directory is dropped because the tests work in a temporary one whose path changes.
        m_log.append(QStringLiteral("accept ") + QFileInfo(path).fileName());
        return accept;
    }

    bool accept = true;

private:
    QStringList& m_log;
};

class LogIdler : public Idler {
public:
    explicit LogIdler(QStringList& log) : m_log(log) {}
    void beginOperation(ProjectElement*, const QString& title, const QString&, int total) override
    {
        m_log.append(QStringLiteral("operation %1 %2").arg(title).arg(total));
    }
    void updateOperation(ProjectElement*, const QString&) override { m_log.append(QStringLiteral("update")); }
    void endOperation(ProjectElement* element, const QString& configuration) override
    {
        m_log.append(QStringLiteral("end operation ") + element->name() + QLatin1Char(' ') + configuration);
    }

private:
    QStringList& m_log;
};

using ScriptedTree = SolutionTestTree<ThreadScriptedSystem>;

class BuildThreadTest : public testing::Test {
protected:
    void SetUp() override { app = tree.project(QStringLiteral("app"), QStringLiteral("Executable")); }
    void TearDown() override
    {
        tree.system.buildFailed = false;
        tree.system.buildCancelled = false;
    }

    // The shell polls for the gate file every 0.01 seconds, then prints the gate's name, so the
    // captured output also shows which commands ran to their end.
    QStringList gated(const QString& gate)
    {
        return {QStringLiteral("sh"), QStringLiteral("-c"),
                QStringLiteral("while [ ! -e '%1' ]; do sleep 0.01; done; echo %2").arg(tree.dir.filePath(gate), gate)};
    }
    void openGate(const QString& gate) { tree.write(gate, ""); }
    // Steps until the thread has finished; the number of calls it took.
    static int finish(BuildThread& thread)
    {
        // Starts at 1 because the call that returns true ends the loop uncounted: false, false,
        // true gives 3. A gate that stays closed would keep the loop spinning.
        int calls = 1;
        while (!stepBuildThread(&thread))
            ++calls;
        return calls;
    }

    ScriptedTree tree;
    ProjectElement* app = nullptr;
    // Declared before the builder and the idler, which hold references to it: members are built in
    // this order and destroyed in reverse.
    QStringList log;
    LogBuilder builder{log};
    LogIdler idler{log};
};

TEST_F(BuildThreadTest, MessagesPassAtOnceAndGroupsReplayInOneCall)
{
    tree.system.script = [](ProjectElement* element, const QString& configuration, Builder* b, Idler*, int) {
        b->message(QStringLiteral("first"));
        b->beginGroup(element, QStringLiteral("Group"), configuration, 7);
        b->message(QStringLiteral("second"));
        b->endGroup(element, configuration);
        return false;
    };
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.generate();
    // The second message is logged although the group emitted before it is still waiting for
    // replay.
    EXPECT_EQ(log, (QStringList{"message first", "message second"}));
    // The script returned false, and hasSteps() is false even though two steps were recorded.
    EXPECT_FALSE(thread.hasSteps());
    EXPECT_EQ(thread.steps().size(), 2u);

    // With no command to wait for, one call replays the whole list. Stepping the finished thread
    // again returns true and logs nothing, so the size stays at 2 + 2 = 4.
    EXPECT_TRUE(stepBuildThread(&thread));
    EXPECT_EQ(log.mid(2), (QStringList{"group Group Debug 7", "end group"}));
    EXPECT_TRUE(stepBuildThread(&thread));
    EXPECT_EQ(log.size(), 4);

    // Generating again starts from a clean list.
    thread.generate();
    EXPECT_EQ(thread.steps().size(), 2u);
}

TEST_F(BuildThreadTest, CommandsStartOneAtATimeWithoutWaiting)
{
    tree.system.script = [this](ProjectElement* element, const QString& configuration, Builder* b, Idler* i, int) {
        i->beginOperation(element, QStringLiteral("Title"), configuration, 2);
        b->beginGroup(element, QStringLiteral("Compiling"), configuration, 0);
        b->runCommand(tree.dir.path(), gated(QStringLiteral("one")), QString());
        i->updateOperation(element, configuration);
        b->runCommand(tree.dir.path(), gated(QStringLiteral("two")), QString());
        i->updateOperation(element, configuration);
        b->endGroup(element, configuration);
        i->endOperation(element, configuration);
        return true;
    };
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.generate();
    EXPECT_TRUE(thread.hasSteps());
    // Generating has only recorded the idler, group and command calls; the log fills when the
    // thread is stepped.
    EXPECT_TRUE(log.isEmpty());

    testing::internal::CaptureStdout();
    // The first call replays up to and including the start of the first command, then returns
    // false while that command runs.
    EXPECT_FALSE(stepBuildThread(&thread));
    const QStringList started{"operation Title 2", "group Compiling Debug 0",
                              QStringLiteral("start ") + gated(QStringLiteral("one")).last()};
    EXPECT_EQ(log, started);
    // The gate is still closed, so these calls must return without waiting and without replaying
    // more.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(stepBuildThread(&thread));
    EXPECT_EQ(log, started);

    openGate(QStringLiteral("one"));
    // How many calls pass before the command's end is noticed depends on timing, so this steps
    // until the log grows. Both new entries are expected after that one call: the update and the
    // next start are replayed together.
    while (log.size() == started.size())
        EXPECT_FALSE(stepBuildThread(&thread));
    EXPECT_EQ(log.mid(started.size()),
              (QStringList{"update", QStringLiteral("start ") + gated(QStringLiteral("two")).last()}));
    openGate(QStringLiteral("two"));
    finish(thread);
    // Skips the 3 entries of the first call and the 2 that followed the first gate.
    EXPECT_EQ(log.mid(started.size() + 2), (QStringList{"update", "end group", "end operation app Debug"}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "one\ntwo\n");
    EXPECT_FALSE(tree.system.buildFailed);
}

TEST_F(BuildThreadTest, FailureOrStopSkipsTheRemainingSteps)
{
    for (const bool stop : {false, true}) {
        SCOPED_TRACE(stop ? "stop requested" : "command failed");
        log.clear();
        tree.system.buildFailed = false;
        tree.system.buildCancelled = false;
        tree.system.script = [this, stop](ProjectElement* element, const QString& configuration, Builder* b, Idler* i,
                                          int) {
            b->beginGroup(element, QStringLiteral("Compiling"), configuration, 0);
            b->runCommand(tree.dir.path(), stop ? gated(QStringLiteral("stop")) : QStringList{"sh", "-c", "exit 3"},
                          QString());
            // Must not run in either round; its output and a second start entry would both give it
            // away.
            b->runCommand(tree.dir.path(), {"sh", "-c", "echo never"}, QString());
            b->endGroup(element, configuration);
            i->endOperation(element, configuration);
            return true;
        };
        BuildThread thread(app, QStringLiteral("Release"), &builder, &idler, 0);
        thread.generate();
        testing::internal::CaptureStdout();
        EXPECT_FALSE(stepBuildThread(&thread));
        if (stop) {
            // Set while the first command is running and before its gate opens. That command then
            // ends normally, so it is the flag that holds back the second one.
            tree.system.buildCancelled = true;
            openGate(QStringLiteral("stop"));
        }
        finish(thread);
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.find("never"), std::string::npos);
        EXPECT_EQ(log.filter(QStringLiteral("start")).size(), 1);
        // The end of the operation is replayed even when the steps before it are skipped, exactly
        // once and last, so the idler's operation is closed.
        EXPECT_EQ(log.last(), QStringLiteral("end operation app Release"));
        EXPECT_EQ(log.filter(QStringLiteral("end operation")).size(), 1);
        // A stop does not count as a failure: the flag is set after exit status 3 but stays false
        // after a cancel.
        EXPECT_EQ(tree.system.buildFailed, !stop);
        EXPECT_TRUE(stepBuildThread(&thread));
    }
}

TEST_F(BuildThreadTest, RejectedOutputIsDeletedAndReplayGoesOn)
{
    const QString output = tree.dir.filePath(QStringLiteral("out.o"));
    tree.system.script = [&](ProjectElement* element, const QString& configuration, Builder* b, Idler*, int) {
        b->runCommand(tree.dir.path(), {"sh", "-c", "echo made > out.o"}, output);
        // While generating, the answer is true although builder.accept is already false; the real
        // builder is asked during replay.
        EXPECT_TRUE(b->acceptOutput(output));
        b->beginGroup(element, QStringLiteral("After"), configuration, 0);
        return true;
    };
    builder.accept = false;
    BuildThread thread(app, QStringLiteral("Debug"), &builder, &idler, 0);
    thread.generate();
    finish(thread);
    // Leaves out the start entry. The group after the rejected output is still replayed, although
    // the build is marked as failed.
    EXPECT_EQ(log.mid(1), (QStringList{"accept out.o", "group After Debug 0"}));
    EXPECT_FALSE(QFile::exists(output));
    EXPECT_TRUE(tree.system.buildFailed);
}

} // namespace
