/*
 * Checks how projects and solutions become ordered lists of build items, how dependency problems
 * are reported, and how build titles read. Most tests set up a small project tree in the fixture,
 * ask for the item list, and compare a shorthand rendering of it with expected strings, while a
 * recording builder collects the groups and warnings raised on the way. That log lives as long as
 * the fixture, so reports from several calls in one test add up unless the test clears them. The
 * last test goes further and runs a real cross compiler through two builders.
 */
#include "build/BuildItems.h"
#include "build/KelmarqBuilder.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/environment/PunctuationProvider.h"
#include "project/options/ConfigurationSets.h"

#include "ConfigurationNames.h"
#include "tests/project/StandardTestSystem.h"

#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using testconfigurations::kDebug;

// Records the dependency reports that reach slot 0's builder.
class ReportBuilder : public NullBuilder {
public:
    // Flattens each report to one string, so a test can compare the order of group, warnings and
    // end as a single list. The element and the last argument are left out of the record.
    void beginGroup(ProjectElement*, const QString& title, const QString& configuration, int) override
    {
        log.append(QStringLiteral("group ") + title + QStringLiteral(" / ") + configuration);
    }
    void endGroup(ProjectElement*, const QString&) override { log.append(QStringLiteral("end")); }
    void warning(const QString& text) override { log.append(QStringLiteral("warning ") + text); }

    QStringList log;
};

// Quotes through the global provider, so expected texts need not spell out the quotation marks.
// The Titles test pins the actual characters once.
QString q(const char* text)
{
    return g_punctuationProvider.singleQuoted(QLatin1String(text));
}

// The list in short: "|" a barrier, "+P" a begin item, "-P" an end item ("-P."
// one that builds the project's own steps only), a plain name a file item.
QStringList describe(const BuildItemList& items)
{
    QStringList shown;
    for (const BuildItem& item : items) {
        if (item.isBarrier()) {
            // A barrier must carry neither flags nor a configuration. Checking it here covers
            // every list that a test renders.
            EXPECT_EQ(item.flags, 0);
            EXPECT_TRUE(item.configuration.isEmpty());
            shown.append(QStringLiteral("|"));
        } else if (item.flags & BuildFlag::BeginItem) {
            shown.append(QLatin1Char('+') + item.element->name());
        } else if (item.flags & BuildFlag::EndItem) {
            shown.append(QLatin1Char('-') + item.element->name() +
                         ((item.flags & BuildFlag::ElementOnly) ? QStringLiteral(".") : QString()));
        } else {
            // Whatever is not a barrier, a begin or an end lands here, so a folder that is built
            // as one unit shows up under its own name just like a file.
            shown.append(ProjectElement::name(item.element));
        }
    }
    return shown;
}

class BuildItems : public testing::Test {
protected:
    // Debug is the one configuration declared here. The test for dependency problems relies on
    // Release being unknown.
    void SetUp() override { addConfigurationElement(tree.solution, kDebug); }

    // The dependencies are project names separated by semicolons. They are stored as text and
    // looked up later, so a project may name one that is created after it or not at all; the cycle
    // and problem tests use both.
    ProjectElement* project(const char* name, const char* dependencies = "", const char* type = "Executable")
    {
        ProjectElement* created = tree.project(QLatin1String(name), QLatin1String(type));
        tree.set(created, tree.system.builtin.project_dependencies, QLatin1String(dependencies));
        return created;
    }
    // Starts from an empty list on each call, but the warnings go to the shared log and pile up
    // across calls.
    QStringList resolve(ProjectElement* element, bool whole, bool withDependencies = true)
    {
        BuildItemList items;
        resolveProjectDependencies(&tree.system, element, kDebug, 0, false, kDebug, &reports, &idler, whole,
                                   withDependencies, items);
        return describe(items);
    }
    QStringList solutionItems(bool whole)
    {
        BuildItemList items;
        collectSolutionItems(&tree.system, tree.solution, kDebug, 0, false, &reports, &idler, whole, items);
        return describe(items);
    }

    StandardTestTree tree;
    ReportBuilder reports;
    Idler idler;
};

TEST_F(BuildItems, DependenciesComeFirstAndSerialProjectsAreFenced)
{
    project("L1");
    project("L2");
    ProjectElement* app = project("App", "L1;L2");
    // L1 and L2 have no barrier between them and may overlap. The one before App holds it back
    // until both have ended.
    EXPECT_EQ(resolve(app, true), (QStringList{"+L1", "-L1", "+L2", "-L2", "|", "+App", "-App"}));
    // Without dependencies the barrier goes too, since App has nothing to wait for.
    EXPECT_EQ(resolve(app, true, false), (QStringList{"+App", "-App"}));

    // A staging project may not build beside others by default; "Yes" lets it.
    ProjectElement* stage = project("Stage", "", "Staging");
    ProjectElement* user = project("User", "Stage");
    // Stage is fenced on both sides because it must run alone. User then adds the barrier for its
    // own dependency, which is why two stand in a row.
    EXPECT_EQ(resolve(user, true), (QStringList{"|", "+Stage", "-Stage", "|", "|", "+User", "-User"}));
    tree.set(stage, tree.system.builtin.project_can_build_in_parallel, QStringLiteral("Yes"));
    // The fences around Stage are gone; the barrier left over is the one User needs for its
    // dependency.
    EXPECT_EQ(resolve(user, true), (QStringList{"+Stage", "-Stage", "|", "+User", "-User"}));
    // "No" fences an ordinary project too.
    tree.set(stage, tree.system.builtin.project_can_build_in_parallel, QStringLiteral("No"));
    // Takes the staging type away, so that the fences expected next can come from the "No" setting
    // alone.
    tree.set(stage, tree.system.builtin.project_type, QStringLiteral("Executable"));
    EXPECT_EQ(resolve(user, true), (QStringList{"|", "+Stage", "-Stage", "|", "|", "+User", "-User"}));
    EXPECT_TRUE(reports.log.isEmpty()) << reports.log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(BuildItems, SolutionListsEachProjectOnceAndSkipsExcludedOnes)
{
    project("Lib");
    project("A", "Lib");
    // B sits in a solution folder, so the list has to reach projects below the top level as well.
    ProjectElement* folder = tree.folder(tree.solution, QStringLiteral("group"));
    ProjectElement* b = tree.system.createProject(folder, QStringLiteral("B"), tree.dir.path() + QStringLiteral("/B"),
                                                  QStringLiteral("Executable"));
    tree.system.updateSolution(nullptr);
    tree.set(b, tree.system.builtin.project_dependencies, QStringLiteral("Lib"));
    ProjectElement* off = project("Off");
    // Off must be missing from both lists below.
    tree.set(off, tree.system.builtin.build_exclude_from_build, QStringLiteral("Yes"));

    // A waits for Lib, listed before it; the same barrier fences Lib for B.
    EXPECT_EQ(solutionItems(true), (QStringList{"+Lib", "-Lib", "|", "+A", "-A", "+B", "-B"}));
    // Split projects get a barrier between begin and end even when they have no files, and their
    // end item builds the project's own steps only. The barrier after "-Lib." is the dependency
    // fence for A; B needs no second one, as Lib has ended by then.
    EXPECT_EQ(solutionItems(false), (QStringList{"+Lib", "|", "-Lib.", "|", "+A", "|", "-A.", "+B", "|", "-B."}));
    EXPECT_TRUE(reports.log.isEmpty());
}

TEST_F(BuildItems, DependencyProblemsAreReportedInOneGroup)
{
    project("Other");
    ProjectElement* app = project("App", "Missing;Other;Gone");
    tree.set(app, tree.system.builtin.build_exclude_from_build, QStringLiteral("No"));
    // Other is known in Debug; "Release" is no configuration of it.
    BuildItemList items;
    resolveProjectDependencies(&tree.system, app, QStringLiteral("Release"), 0, false, QStringLiteral("Release"),
                               &reports, &idler, true, true, items);
    // All three dependencies are dropped, so App stands alone with no barrier, yet it is still
    // listed.
    EXPECT_EQ(describe(items), (QStringList{"+App", "-App"}));
    // The group opens once, before the first problem, and closes after the last. Warnings keep the
    // order in which App names its dependencies, whatever their kind.
    EXPECT_EQ(
        reports.log,
        (QStringList{QStringLiteral("group Dependency error detected in ") + q("App") + QStringLiteral(" / Release"),
                     QStringLiteral("warning Can't find project ") + q("Missing"),
                     QStringLiteral("warning Configuration ") + q("Release") +
                         QStringLiteral(" doesn't apply to dependent project ") + q("Other"),
                     QStringLiteral("warning Can't find project ") + q("Gone"), QStringLiteral("end")}));
}

TEST_F(BuildItems, DependencyCycleEndsWithAWarning)
{
    project("A", "B");
    project("B", "C");
    project("C", "A;B");
    // Starting at A the walk goes to B and then C, whose links back to A and B meet projects still
    // being resolved. Both links are ignored with a warning, so C has nothing to wait for and
    // comes first, then B, then A. B and C are not listed again when the solution reaches them.
    EXPECT_EQ(solutionItems(true), (QStringList{"+C", "-C", "|", "+B", "-B", "|", "+A", "-A"}));
    EXPECT_EQ(
        reports.log.filter(QStringLiteral("warning")),
        (QStringList{QStringLiteral("warning Circular dependency on project ") + q("A") + QStringLiteral(" ignored"),
                     QStringLiteral("warning Circular dependency on project ") + q("B") + QStringLiteral(" ignored")}));

    // A project naming itself.
    reports.log.clear();
    // The shortest cycle: the link is dropped with one warning, and Self is listed once without a
    // barrier.
    ProjectElement* self = project("Self", "Self");
    EXPECT_EQ(resolve(self, true), (QStringList{"+Self", "-Self"}));
    EXPECT_EQ(reports.log.filter(QStringLiteral("warning")).size(), 1);
}

TEST_F(BuildItems, ProjectSplitsIntoFileItemsUnlessWhole)
{
    ProjectElement* app = project("App");
    for (int i = 0; i < 3; ++i)
        tree.file(app, QStringLiteral("f%1.c").arg(i));
    ProjectElement* plain = tree.folder(app, QStringLiteral("src"));
    tree.file(plain, QStringLiteral("g.c"));
    // A folder with a unity file name becomes a single item, so u1.c and u2.c do not appear,
    // whereas the plain folder src is replaced by its file g.c.
    ProjectElement* unity = tree.folder(app, QStringLiteral("unity"));
    tree.file(unity, QStringLiteral("u1.c"));
    tree.file(unity, QStringLiteral("u2.c"));
    tree.set(unity, tree.system.unity_build_file_name, QStringLiteral("all.c"));

    EXPECT_EQ(resolve(app, false), (QStringList{"+App", "f0.c", "f1.c", "f2.c", "g.c", "unity", "|", "-App."}));
    EXPECT_EQ(resolve(app, true), (QStringList{"+App", "-App"}));

    // The begin item carries the step total and the title.
    BuildItemList items;
    resolveProjectDependencies(&tree.system, app, kDebug, BuildFlag::KeepGoing, false, kDebug, &reports, &idler, false,
                               true, items);
    ASSERT_FALSE(items.empty());
    const BuildItem& begin = items.front();
    // The low 16 bits hold the flags, and the step total is stored above BuildStepTotalShift, so
    // flags must be masked before they are compared as a whole.
    EXPECT_EQ(begin.flags & 0xffff, BuildFlag::KeepGoing | BuildFlag::BeginItem);
    EXPECT_EQ(begin.flags >> BuildStepTotalShift, tree.system.buildStepCount(app, kDebug, BuildFlag::KeepGoing));
    EXPECT_GT(begin.flags >> BuildStepTotalShift, 0);
    EXPECT_EQ(begin.title, composeBuildTitle(app, kDebug, BuildFlag::KeepGoing));
    // Starts at 1 because the begin item alone has a title. The caller's flags must reach every
    // item except the barriers, which keep 0.
    for (size_t i = 1; i < items.size(); ++i) {
        EXPECT_TRUE(items[i].title.isEmpty());
        if (!items[i].isBarrier()) {
            EXPECT_TRUE(items[i].flags & BuildFlag::KeepGoing);
        }
    }
}

TEST_F(BuildItems, Titles)
{
    ProjectElement* app = project("P");
    ProjectElement* folder = tree.folder(app, QStringLiteral("src"));
    ProjectElement* file = tree.file(folder, QStringLiteral("f.c"));
    const QString tail =
        QStringLiteral(" from solution ") + q("sol") + QStringLiteral(" in configuration ") + q("Debug");
    struct Case {
        ProjectElement* element;
        int flags;
        QString title;
    };
    // Check wins over Clean, and Clean means a rebuild unless NoCommands turns it into a mere
    // clean. A file in a folder names its project, not the folder. NoBanner gives an empty title,
    // and a null element leaves the quotes empty.
    const Case cases[] = {
        {file, 0, QStringLiteral("Building ") + q("f.c") + QStringLiteral(" from project ") + q("P") + tail},
        {folder, BuildFlag::Check | BuildFlag::Clean,
         QStringLiteral("Checking ") + q("src") + QStringLiteral(" from project ") + q("P") + tail},
        {app, BuildFlag::Clean, QStringLiteral("Rebuilding ") + q("P") + tail},
        {app, BuildFlag::Clean | BuildFlag::NoCommands, QStringLiteral("Cleaning ") + q("P") + tail},
        {app, BuildFlag::NoBanner, QString()},
        {nullptr, 0,
         QStringLiteral("Building ") + q("") + QStringLiteral(" from solution ") + q("") +
             QStringLiteral(" in configuration ") + q("Debug")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(composeBuildTitle(c.element, kDebug, c.flags), c.title) << c.title.toStdString();
    // Spells out the curly quotes, so a change in the provider is noticed although q() would
    // follow it.
    EXPECT_EQ(composeBuildTitle(file, kDebug, 0),
              QString::fromUtf8("Building \u2018f.c\u2019 from project \u2018P\u2019 from solution \u2018sol\u2019 in "
                                "configuration \u2018Debug\u2019"));
}

// A solution of a library and an application that uses it, compiled and
// linked by Debian's arm-none-eabi-gcc over two slots.
TEST_F(BuildItems, RealSolutionBuildsOverTwoSlots)
{
    if (QStandardPaths::findExecutable(QStringLiteral("arm-none-eabi-gcc")).isEmpty())
        GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
    const auto configure = [this](ProjectElement* element) {
        tree.set(element, tree.system.external_c_compile_command,
                 QStringLiteral("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -c -o $(TargetPath) $(InputPath)"));
        tree.set(element, tree.system.external_archive_command,
                 QStringLiteral("arm-none-eabi-ar rcs $(TargetPath) $(Objects)"));
        // The link leaves out the startup files, so main is named as the entry point, and
        // nosys.specs supplies stub system calls.
        tree.set(element, tree.system.external_link_command,
                 QStringLiteral("arm-none-eabi-gcc -mcpu=cortex-m3 -mthumb -nostartfiles -specs=nosys.specs "
                                "-Wl,--entry=main -o $(TargetPath) $(Objects)"));
        tree.set(element, tree.system.linker_output_format, QStringLiteral("None"));
        tree.set(element, tree.system.linker_map_file, QStringLiteral("No"));
    };
    ProjectElement* lib = project("lib", "", "Library");
    ProjectElement* app = project("app", "lib");
    configure(lib);
    configure(app);
    for (int i = 0; i < 3; ++i) {
        tree.file(lib, QStringLiteral("l%1.c").arg(i));
        // QString::arg replaces both %1 marks with the same number, so l2.c defines l2 returning
        // 2. main calls l2, so the link succeeds only if the library is archived first.
        tree.write(QStringLiteral("lib/l%1.c").arg(i),
                   QStringLiteral("int l%1(void) { return %1; }\n").arg(i).toLatin1());
    }
    tree.file(app, QStringLiteral("main.c"));
    tree.write(QStringLiteral("app/main.c"), "int l2(void);\nint main(void) { return l2(); }\n");

    KelmarqBuilder slot1(1, false, false, true, nullptr, true, false, false);
    KelmarqBuilder slot2(2, false, false, true, nullptr, true, false, false);
    Builder* builders[] = {&slot1, &slot2};
    testing::internal::CaptureStdout();
    // The first call returns 1 because it built something. The second finds nothing out of date
    // and returns 0. Output is captured so that it can be shown if either check fails.
    const int first = buildSolutionItem(&tree.system, tree.solution, kDebug, 2, builders, &slot1, 0, true, false);
    const int again = buildSolutionItem(&tree.system, tree.solution, kDebug, 2, builders, &slot1, 0, true, false);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_EQ(first, 1) << output;
    EXPECT_EQ(again, 0) << output;
    const QString executable = tree.system.outputFileName(app, kDebug, true);
    EXPECT_TRUE(QFileInfo::exists(executable)) << executable.toStdString();
    EXPECT_TRUE(QFileInfo::exists(tree.system.outputFileName(lib, kDebug, true)));
}

} // namespace
