#include "build/ConsoleBuild.h"

#include "CommandLog.h"
#include "base/HException.h"

#include "ConfigurationNames.h"
#include "tests/project/StandardTestSystem.h"

#include <QFile>
#include <QHash>

#include <gtest/gtest.h>

#include <sched.h>

#include <algorithm>

namespace {

using testconfigurations::kDebug;

// What the generator does for one file or for the project's own step.
struct ConsolePlan {
    double seconds = 0.05;
    // The command's exit status; -1 names a program that does not exist.
    int status = 0;
    // A message before the command, and a note followed by a second command after it.
    const char* before = nullptr;
    const char* between = nullptr;
    // The generator reports an error and fails the build instead of a command.
    bool generatorFails = false;
    // The generator throws instead.
    bool generatorThrows = false;
};

// A generator shaped like the standard one: a project visits its children
// unless the request is for the element only, stops after a failure, then runs
// its own step; a failed command leaves its group open. Every command is a
// script that prints to both streams and logs its start and end.
class GeneratingSystem : public StandardTestSystem {
public:
    bool generateBuildSteps(ProjectElement* element, const QString& configuration, Builder* builder, Idler*,
                            int flags) override
    {
        if (element->isProject() && !(flags & BuildFlag::ElementOnly)) {
            for (ProjectElement* child : element->childElements()) {
                generateBuildSteps(child, configuration, builder, nullptr, flags);
                if (buildFailed)
                    return false;
            }
        }
        // Like the standard generator, nothing for configurations and files without steps.
        if (element->isConfiguration() || (element->isFile() && buildKind(element, configuration) == BuildKind::None))
            return false;
        const QString name = ProjectElement::name(element);
        const ConsolePlan plan = plans.value(name);
        if (plan.before)
            builder->message(QLatin1String(plan.before));
        if (plan.generatorThrows)
            throw HException("cannot read " + name.toStdString());
        if (plan.generatorFails) {
            builder->error(QStringLiteral("cannot generate ") + name);
            buildFailed = true;
            return false;
        }
        builder->beginGroup(element, QStringLiteral("Compiling ") + name, configuration, 0);
        builder->runCommand(directory, command(name, plan.seconds, plan.status), QString());
        if (buildFailed)
            return true;
        if (plan.between) {
            builder->note(QLatin1String(plan.between));
            builder->runCommand(directory, command(name + QStringLiteral("-post"), 0, 0), QString());
        }
        builder->endGroup(element, configuration);
        return true;
    }

    QStringList command(const QString& name, double seconds, int status) const
    {
        if (status == -1)
            return {QStringLiteral("no-such-compiler-zq"), name};
        return {QStringLiteral("sh"), script, name, QString::number(seconds), QString::number(status)};
    }

    QString directory;
    QString script;
    QHash<QString, ConsolePlan> plans;
};

struct BuildRun {
    std::string out;
    std::string err;
    std::string exception;
    bool failed = false;
    CommandLog log;
};

class ConsoleBuild : public testing::Test {
protected:
    void SetUp() override
    {
        log = tree.dir.filePath(QStringLiteral("log"));
        tree.system.directory = tree.dir.path();
        // Both lines on standard output: the order of lines from two pipes of
        // one child is the kernel's and the scheduler's, not the build's.
        tree.system.script = tree.write(QStringLiteral("cc.sh"), "echo \"start $(date +%s%N) $1\" >> log\n"
                                                                 "echo \"$1: warning: unused\"\n"
                                                                 "sleep $2\n"
                                                                 "echo \"$1: compiled\"\n"
                                                                 "echo \"end $(date +%s%N) $1\" >> log\n"
                                                                 "exit $3\n");
        app = tree.project(QStringLiteral("app"), QStringLiteral("Executable"));
    }
    void TearDown() override { tree.system.buildFailed = false; }

    void addFiles(const QStringList& names)
    {
        for (const QString& name : names)
            tree.file(app, name);
    }

    BuildRun build(int slotCount)
    {
        QFile::remove(log);
        tree.system.buildFailed = false;
        BuildRun run;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        try {
            buildConfigurationInSlots(&tree.system, app, kDebug,
                                      BuildFlag::AlwaysRebuild | BuildFlag::Quiet | BuildFlag::NoBanner, slotCount);
        } catch (const HException& exception) {
            run.exception = exception.message;
        }
        run.err = testing::internal::GetCapturedStderr();
        run.out = testing::internal::GetCapturedStdout();
        run.failed = tree.system.buildFailed;
        QFile file(log);
        if (file.open(QIODevice::ReadOnly))
            run.log = readCommandLog(file.readAll());
        return run;
    }

    SolutionTestTree<GeneratingSystem> tree;
    ProjectElement* app = nullptr;
    QString log;
};

TEST_F(ConsoleBuild, SlotsPrintWhatOneAtATimePrints)
{
    struct Case {
        const char* name;
        QHash<QString, ConsolePlan> plans;
        bool failed;
        // Logged commands that a one-at-a-time run never starts.
        QStringList notRun;
    };
    const ConsolePlan slow{0.6};
    const ConsolePlan fail{0.2, 2};
    const ConsolePlan throws{0, 0, nullptr, nullptr, false, true};
    const Case cases[] = {
        // The first compile outlasts the scheduler's longest wait.
        {"success with output on every command", {{"a.c", ConsolePlan{1.2}}, {"b.c", slow}}, false, {}},
        {"messages between the commands of a file",
         {{"a.c", ConsolePlan{0.3, 0, "before a", "between a"}},
          {"c.c", ConsolePlan{0.05, 0, "before c", "between c"}}},
         false,
         {}},
        {"failure in the middle", {{"a.c", slow}, {"b.c", fail}}, true, {"c.c", "d.c", "e.c", "app"}},
        {"command that cannot start", {{"a.c", slow}, {"b.c", ConsolePlan{0.05, -1}}}, true, {"c.c", "d.c", "e.c"}},
        {"generator failure in the middle",
         {{"a.c", slow}, {"c.c", ConsolePlan{0.05, 0, nullptr, nullptr, true}}},
         true,
         {"c.c", "d.c", "e.c", "app"}},
        {"an earlier file goes on after a later one failed",
         {{"a.c", ConsolePlan{0.4, 0, nullptr, "between a"}}, {"b.c", fail}},
         true,
         {"c.c", "app"}},
        {"an earlier file fails after a later one",
         {{"a.c", ConsolePlan{0.5, 1}}, {"b.c", fail}},
         true,
         {"b.c", "c.c", "app"}},
        {"failing link", {{"app", ConsolePlan{0.05, 3}}}, true, {}},
        // The exception leaves once the files before it have ended.
        {"generator exception in the middle", {{"a.c", slow}, {"c.c", throws}}, false, {"c.c", "d.c", "app"}},
        {"generator exception after a failure", {{"a.c", fail}, {"c.c", throws}}, true, {"c.c", "app"}},
    };

    addFiles({"a.c", "b.c", "c.c", "d.c", "e.c", "notes.txt"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tree.system.plans = c.plans;
        const BuildRun one = build(1);
        const BuildRun three = build(3);
        EXPECT_EQ(three.out, one.out);
        EXPECT_EQ(three.err, one.err);
        EXPECT_EQ(one.failed, c.failed);
        EXPECT_EQ(three.failed, c.failed);
        EXPECT_EQ(one.log.most, 1);
        for (const QString& name : c.notRun) {
            EXPECT_FALSE(one.log.ran.contains(name)) << name.toStdString();
            EXPECT_EQ(one.out.find(name.toStdString() + ": compiled"), std::string::npos) << name.toStdString();
        }
        EXPECT_EQ(one.out.find("poll timeout"), std::string::npos);
        EXPECT_EQ(three.exception, one.exception);
        if (c.failed || !one.exception.empty())
            continue;
        EXPECT_GE(three.log.most, 2) << "the files compile side by side";
        // The link starts once every file has ended.
        for (const BuildRun* run : {&one, &three}) {
            const qint64 link = run->log.ran.value(QStringLiteral("app")).start;
            for (const char* file : {"a.c", "b.c", "c.c", "d.c", "e.c"}) {
                EXPECT_NE(run->log.ran.value(QLatin1String(file)).end, -1) << file;
                EXPECT_LT(run->log.ran.value(QLatin1String(file)).end, link) << file;
            }
        }
    }
}

// Only projects whose own step collects compiled files build file by file;
// anything else is one generator call, as with one slot.
TEST_F(ConsoleBuild, OtherProjectsBuildWhole)
{
    addFiles({"a.c", "b.c", "c.c"});
    for (const char* type : {"Staging", "Combining"}) {
        SCOPED_TRACE(type);
        tree.set(app, tree.system.builtin.project_type, QLatin1String(type));
        const BuildRun three = build(3);
        EXPECT_EQ(three.out, build(1).out);
        EXPECT_EQ(three.log.most, 1);
    }
}

TEST(UsableProcessors, FollowTheAffinityMask)
{
    cpu_set_t original;
    ASSERT_EQ(sched_getaffinity(0, sizeof(original), &original), 0);
    EXPECT_EQ(usableProcessorCount(), CPU_COUNT(&original));
    cpu_set_t one;
    CPU_ZERO(&one);
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &original)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof(one), &one), 0);
    EXPECT_EQ(usableProcessorCount(), 1);
    sched_setaffinity(0, sizeof(original), &original);
}

} // namespace
