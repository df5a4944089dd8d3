#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testconfigurations::kCommon;

// A solution with projects named as given; dependencies are set per test.
struct Projects {
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution;

    explicit Projects(const QStringList& names)
    {
        solution = system.createSolution(QStringLiteral("S"), dir.path());
        for (const QString& name : names)
            system.createProject(solution, name, dir.path() + QLatin1Char('/') + name, QStringLiteral("Executable"));
    }
    ProjectElement* operator[](const char* name) { return solution->projects().value(QLatin1String(name)); }
    void depends(const char* name, const char* dependencies, const QString& configuration = kCommon)
    {
        system.setProperty((*this)[name], QStringLiteral("project_dependencies"), configuration,
                           QLatin1String(dependencies));
    }
};

QStringList names(const QList<ProjectElement*>& projects)
{
    QStringList result;
    for (ProjectElement* project : projects)
        result.append(project->name());
    return result;
}

TEST(ProjectDependencies, BuildOrderAndClosure)
{
    Projects p({"App", "Lib", "Base"});
    p.depends("App", "Lib;NoSuchProject");
    p.depends("Lib", "Base");

    EXPECT_EQ(names(p.system.buildOrder(p["App"], kCommon)), (QStringList{"Base", "Lib", "App"}));
    QList<ProjectElement*> closure;
    p.system.collectDependencyClosure(p["App"], kCommon, closure);
    EXPECT_EQ(names(closure), (QStringList{"App", "Lib", "Base"}));
    EXPECT_EQ(names(p.system.projectDependencies(p["App"], kCommon)), QStringList{"Lib"});

    // A project already in the list is not entered again.
    QList<ProjectElement*> order{p["Lib"]};
    p.system.addInBuildOrder(p["App"], kCommon, order);
    EXPECT_EQ(names(order), (QStringList{"Lib", "App"}));

    // Every project once, in name order with each one's dependencies first.
    EXPECT_EQ(names(p.system.buildOrder(p.solution, kCommon)), (QStringList{"Base", "Lib", "App"}));
    EXPECT_TRUE(p.system.buildOrder(p.solution->childElements().value(0)->childElements().value(0), kCommon).isEmpty());
    EXPECT_TRUE(p.system.buildOrder(nullptr, kCommon).isEmpty());
}

TEST(ProjectDependencies, SolutionOrderFollowsSortedNames)
{
    Projects p({"C", "A", "B", "D"});
    p.depends("A", "D");
    p.depends("B", "C;A");
    EXPECT_EQ(names(p.system.buildOrder(p.solution, kCommon)), (QStringList{"D", "A", "C", "B"}));
}

TEST(ProjectDependencies, DependencyNames)
{
    Projects p({"App", "Lib", "Base"});
    const struct {
        const char* text;
        QStringList names;
    } cases[] = {
        {"Lib;\nBase", {"Lib", "Base"}},
        {"Lib\r\n;Base;", {"Lib", "Base"}},
        {"Lib\nBase", {"LibBase"}},
        {";;", {}},
        {"", {}},
    };
    for (const auto& c : cases) {
        p.depends("App", c.text);
        EXPECT_EQ(p.system.projectDependencyNames(p["App"], kCommon, false), c.names) << c.text;
    }

    // Own values only, or every level of configuration inheritance.
    p.depends("App", "Base");
    p.depends("App", "Lib", QStringLiteral("Debug"));
    EXPECT_EQ(p.system.projectDependencyNames(p["App"], QStringLiteral("Debug"), true), QStringList{"Lib"});
    EXPECT_EQ(p.system.projectDependencyNames(p["App"], QStringLiteral("Debug"), false), (QStringList{"Base", "Lib"}));
    EXPECT_EQ(names(p.system.buildOrder(p["App"], QStringLiteral("Debug"))), (QStringList{"Base", "Lib", "App"}));
    EXPECT_EQ(names(p.system.buildOrder(p["App"], kCommon)), (QStringList{"Base", "App"}));
}

TEST(ProjectDependencies, CyclesEndWithEachProjectOnce)
{
    Projects p({"A", "B", "C", "Self"});
    p.depends("A", "B");
    p.depends("B", "C;A");
    p.depends("C", "A");
    p.depends("Self", "Self;A");

    QList<ProjectElement*> closure;
    p.system.collectDependencyClosure(p["A"], kCommon, closure);
    EXPECT_EQ(names(closure), (QStringList{"A", "B", "C"}));

    // The walk stops where a dependency closes a cycle: every project once,
    // and every dependency that is not part of a cycle before its user.
    EXPECT_EQ(names(p.system.buildOrder(p["A"], kCommon)), (QStringList{"C", "B", "A"}));
    EXPECT_EQ(names(p.system.buildOrder(p["Self"], kCommon)), (QStringList{"C", "B", "A", "Self"}));
    EXPECT_EQ(names(p.system.buildOrder(p.solution, kCommon)), (QStringList{"C", "B", "A", "Self"}));
}

TEST(ProjectDependencies, LongChainsNeedNoDeepRecursion)
{
    const int count = 20000;
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution = system.createSolution(QStringLiteral("S"), dir.path());
    // Built by hand: one mapping at the end instead of one per project.
    for (int i = 0; i < count; ++i) {
        ProjectElement* project = new ProjectElement(QStringLiteral("project"));
        project->setName(QStringLiteral("P%1").arg(i));
        solution->appendChild(project);
        if (i + 1 < count)
            system.setProperty(project, QStringLiteral("project_dependencies"), kCommon,
                               QStringLiteral("P%1").arg(i + 1));
    }
    system.updateSolution(nullptr);
    ProjectElement* first = solution->projects().value(QStringLiteral("P0"));
    ProjectElement* last = solution->projects().value(QStringLiteral("P%1").arg(count - 1));

    const QList<ProjectElement*> order = system.buildOrder(first, kCommon);
    ASSERT_EQ(order.size(), count);
    EXPECT_EQ(order.first(), last);
    EXPECT_EQ(order.last(), first);
    QList<ProjectElement*> closure;
    system.collectDependencyClosure(first, kCommon, closure);
    ASSERT_EQ(closure.size(), count);
    EXPECT_EQ(closure.first(), first);
    EXPECT_EQ(closure.last(), last);
}

TEST(ProjectDependencies, CanBuildInParallel)
{
    Projects p({"P"});
    const struct {
        const char* setting;
        const char* type;
        bool parallel;
    } cases[] = {
        {nullptr, "Executable", true},   {"Default", "Executable", true}, {"Default", "Staging", false},
        {"Default", "Combining", false}, {"Default", "Library", true},    {"No", "Executable", false},
        {"Yes", "Staging", true},        {"yes", "Executable", false},
    };
    for (const auto& c : cases) {
        ProjectElement* project = p["P"];
        if (c.setting)
            p.system.setProperty(project, QStringLiteral("project_can_build_in_parallel"), kCommon,
                                 QLatin1String(c.setting));
        p.system.setProperty(project, QStringLiteral("project_type"), kCommon, QLatin1String(c.type));
        EXPECT_EQ(p.system.canBuildInParallel(project, QStringLiteral("Debug")), c.parallel)
            << (c.setting ? c.setting : "(default)") << " " << c.type;
    }
}

TEST(ProjectDependencies, BatchBuildConfigurationsAreRecorded)
{
    Projects p({"P"});
    const int before = p.system.changeHistory.size();
    p.system.setBatchBuildConfigurations(p.solution, kCommon, {QStringLiteral("Debug"), QStringLiteral("Release")});
    EXPECT_EQ(p.system.ownPropertyValue(p.solution, p.system.builtin.batch_build_configurations, kCommon),
              QStringLiteral("Debug;Release"));
    EXPECT_EQ(p.system.changeHistory.size(), before + 1);
}

} // namespace
