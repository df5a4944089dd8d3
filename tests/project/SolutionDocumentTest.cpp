/*
 * Checks three parts of loading a solution: the element types its document creates, the child
 * process that runs a load command, and the taking back of environment variables a solution sets.
 * ProjectSystemProcess writes its entries into this process's own environment, which is why the
 * tests look at getenv as well as at the child's output. The variables last while their solution
 * is open; opening another one or destroying the project system brings the earlier values back.
 * All tests share one environment, so they prepare the variables they use and clean up after
 * themselves.
 */
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

QByteArray environmentValue(const char* name)
{
    const char* value = getenv(name);
    // The marker keeps an unset variable apart from one that is set but empty.
    return value ? QByteArray(value) : QByteArray("(unset)");
}

TEST(SolutionDocument, ElementsAreProjectElements)
{
    ProjectSystemXMLPP2 document;
    const struct {
        const char* tag;
        ProjectElement::Kind kind;
    } cases[] = {
        {"solution", ProjectElement::SolutionKind}, {"configuration", ProjectElement::ConfigurationKind},
        {"project", ProjectElement::ProjectKind},   {"folder", ProjectElement::FolderKind},
        {"file", ProjectElement::FileKind},         {"import", ProjectElement::NoKind},
    };
    for (const auto& c : cases) {
        char* name = new char[strlen(c.tag) + 1];
        strcpy(name, c.tag);
        std::unique_ptr<XMLElement> element(document.createElement(name));
        // Each tag gives a ProjectElement, also "import", which has no kind of its own.
        ProjectElement* projectElement = dynamic_cast<ProjectElement*>(element.get());
        ASSERT_TRUE(projectElement) << c.tag;
        EXPECT_EQ(projectElement->kind(), c.kind) << c.tag;
        EXPECT_STREQ(element->name(), c.tag);
    }
}

TEST(SolutionDocument, LoadCommandProcess)
{
    QTemporaryDir dir;
    RecordingProgress progress;
    // The constructor runs the command to its end, so the exit status can be read right away. An
    // entry is split at its first '=', which makes the value of ZQ_Q2_ABC "B=C"; an entry without
    // '=' gets its own name as value.
    ProjectSystemProcess process(&progress,
                                 {QStringLiteral("sh"), QStringLiteral("-c"),
                                  QStringLiteral("pwd; echo \"$ZQ_Q2_ABC\"; echo \"$ZQ_Q2_FOO\" >&2")},
                                 dir.path(), {QStringLiteral("ZQ_Q2_ABC=B=C"), QStringLiteral("ZQ_Q2_FOO")});
    EXPECT_EQ(process.exitStatus, 0);
    EXPECT_EQ(process.receiver, &progress);
    // The entries are set in the process itself.
    EXPECT_EQ(environmentValue("ZQ_Q2_ABC"), QByteArray("B=C"));
    EXPECT_EQ(environmentValue("ZQ_Q2_FOO"), QByteArray("ZQ_Q2_FOO"));
    EXPECT_EQ(progress.events.value(0),
              QStringLiteral("begin 1 sh -c pwd; echo \"$ZQ_Q2_ABC\"; echo \"$ZQ_Q2_FOO\" >&2"));
    EXPECT_EQ(progress.events.size(), 5);
    EXPECT_EQ(progress.events.value(4), QStringLiteral("end"));
    ASSERT_EQ(progress.lines.size(), 3);
    // The shell prints the resolved directory, so the temporary path is made canonical in case it
    // goes through a link. The other two lines come from stdout and stderr, whose relative order
    // is not fixed, so they are only looked up.
    EXPECT_EQ(progress.lines.at(0), QFileInfo(dir.path()).canonicalFilePath());
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("B=C")));
    EXPECT_TRUE(progress.lines.contains(QStringLiteral("ZQ_Q2_FOO")));

    // A null progress receiver is accepted. The command's own exit code is passed on, while a
    // program that cannot be found and an empty command both give -1.
    ProjectSystemProcess failing(nullptr, {QStringLiteral("sh"), QStringLiteral("-c"), QStringLiteral("exit 3")},
                                 dir.path(), {});
    EXPECT_EQ(failing.exitStatus, 3);
    ProjectSystemProcess missing(nullptr, {QStringLiteral("zq-q2-no-such-program")}, dir.path(), {});
    EXPECT_EQ(missing.exitStatus, -1);
    ProjectSystemProcess empty(nullptr, {}, dir.path(), {});
    EXPECT_EQ(empty.exitStatus, -1);
}

// Writes a solution whose load command records two variables in a file.
QString recordingSolution(QTemporaryDir& dir, const char* name, const char* environment, const char* variables)
{
    const QString file = dir.path() + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".qvProject");
    // The shell's ${NAME-unset} prints "unset" only if the variable does not exist, not if it is
    // empty. The output file has a relative name, so it lands in the solution's directory, where
    // load commands run.
    QByteArray text = "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"" + QByteArray(name) +
                      "\" load_command=\"sh -c &quot;echo ${ZQ_Q2_V-unset} ${ZQ_Q2_PRE-unset} "
                      "${ZQ_Q2_W-unset} &gt; " +
                      QByteArray(name) + ".txt&quot;\"";
    // These variables are set before the load command runs; those of the Common configuration
    // below are set after it.
    if (environment)
        text += " load_command_environment=\"" + QByteArray(environment) + "\"";
    text += ">\n";
    if (variables)
        text += "<configuration Name=\"Common\" environment_variables=\"" + QByteArray(variables) + "\"/>\n";
    text += "</solution>\n";
    EXPECT_TRUE(writeTextFile(file, text));
    return file;
}

TEST(SolutionDocument, EnvironmentBelongsToTheOpenSolution)
{
    QTemporaryDir dir;
    // ZQ_Q2_PRE exists before any solution opens, so it must get its old value back, while the
    // others must disappear again.
    setenv("ZQ_Q2_PRE", "before", 1);
    unsetenv("ZQ_Q2_V");
    unsetenv("ZQ_Q2_W");
    unsetenv("ZQ_Q2_X");
    const QString first = recordingSolution(dir, "first", "ZQ_Q2_V=one;ZQ_Q2_PRE=changed", "ZQ_Q2_W=w");
    const QString second = recordingSolution(dir, "second", nullptr, nullptr);
    {
        TestProjectSystem system;
        system.openSolution(first, nullptr, nullptr, nullptr);
        // ZQ_Q2_W is still unset for the command, although it is set once the solution is open, as
        // checked below.
        EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/first.txt")), QByteArray("one changed unset\n"));
        // While the solution is open its builds see its variables.
        EXPECT_EQ(environmentValue("ZQ_Q2_V"), QByteArray("one"));
        EXPECT_EQ(environmentValue("ZQ_Q2_PRE"), QByteArray("changed"));
        EXPECT_EQ(environmentValue("ZQ_Q2_W"), QByteArray("w"));

        // The next solution starts from the environment the process had.
        system.openSolution(second, nullptr, nullptr, nullptr);
        // The command of the second solution already sees the restored values, so the first
        // solution's variables are taken back before it runs.
        EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/second.txt")), QByteArray("unset before unset\n"));
        EXPECT_EQ(environmentValue("ZQ_Q2_W"), QByteArray("(unset)"));

        // An import adds its variables to those of the open solution.
        system.openSolution(first, nullptr, nullptr, nullptr);
        const QString third = recordingSolution(dir, "third", "ZQ_Q2_X=x", nullptr);
        ASSERT_TRUE(system.importSolutionFile(system.solution(), third, nullptr, nullptr));
        // The import's command prints "w", because the open solution has set all its variables by
        // the time of the import.
        EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/third.txt")), QByteArray("one changed w\n"));
        EXPECT_EQ(environmentValue("ZQ_Q2_V"), QByteArray("one"));
        EXPECT_EQ(environmentValue("ZQ_Q2_X"), QByteArray("x"));
    }
    // So does the end of the project system.
    EXPECT_EQ(environmentValue("ZQ_Q2_V"), QByteArray("(unset)"));
    EXPECT_EQ(environmentValue("ZQ_Q2_X"), QByteArray("(unset)"));
    EXPECT_EQ(environmentValue("ZQ_Q2_PRE"), QByteArray("before"));
    unsetenv("ZQ_Q2_PRE");
}

TEST(SolutionDocument, EnvironmentOfAFailedLoadIsTakenBack)
{
    QTemporaryDir dir;
    unsetenv("ZQ_Q2_F");
    const QString failing = dir.path() + QStringLiteral("/failing.qvProject");
    // The first command exits with 4, so the one after && must not run and the file "ran" must not
    // appear. The environment entry is set before the failure.
    ASSERT_TRUE(writeTextFile(failing, "<!DOCTYPE Quandrel_Project_File>\n"
                                       "<solution load_command=\"sh -c &quot;exit 4&quot; &amp;&amp; touch ran\" "
                                       "load_command_environment=\"ZQ_Q2_F=1\"/>\n"));
    const QString second = recordingSolution(dir, "second", nullptr, nullptr);
    TestProjectSystem system;
    try {
        system.openSolution(failing, nullptr, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SolutionLoadError& error) {
        EXPECT_EQ(error.reason, QStringLiteral("solution load command failed (4) "));
    }
    EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/ran")));
    // The variable is checked after another solution has opened, so the test says nothing about
    // its value right after the failure.
    system.openSolution(second, nullptr, nullptr, nullptr);
    EXPECT_EQ(environmentValue("ZQ_Q2_F"), QByteArray("(unset)"));
}

TEST(SolutionDocument, EmptyValuesAreRestoredAsEmpty)
{
    setenv("ZQ_Q2_EMPTY", "", 1);
    {
        SolutionEnvironment environment;
        // The call comes before the change, since it records the current values. Naming a variable
        // twice keeps one original, and a null entry or one without a name is tolerated. At the
        // end of the block the variable must be empty again rather than removed.
        environment.remember(
            {QStringLiteral("ZQ_Q2_EMPTY=x"), QStringLiteral("ZQ_Q2_EMPTY=y"), QString(), QStringLiteral("=z")});
        setenv("ZQ_Q2_EMPTY", "x", 1);
    }
    EXPECT_EQ(environmentValue("ZQ_Q2_EMPTY"), QByteArray(""));
    unsetenv("ZQ_Q2_EMPTY");
}

} // namespace
