// The duvurov_import executable, run as a child process.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CliTestSupport.h"

#include <unistd.h>

namespace {

const char kUsage[] = "Usage: duvurov_import directory -device device -build -verbose\n";

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

// An empty ".project" fails to import with a message that names it, so the
// error lines show which projects the scan found, in scan order.
void addBrokenProject(const QString& directory, const QString& projectName = QStringLiteral(".project"))
{
    touch(directory + "/" + projectName);
    touch(directory + "/.cproject");
}

QStringList errorPaths(const QString& out)
{
    QStringList paths;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith("error: "))
            continue;
        paths.append(line.mid(7).section(':', 0, 0));
    }
    return paths;
}

}  // namespace

TEST(DuvurovCli, UsageErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    const QList<QStringList> cases = {
        {},
        {"-build"},
        {"-device", "STM32F407VG"},
        {"-verbose", "-build"},
        {d, "-device"},
        {d, ""},
        {"-build", "-device"},
    };
    for (const QStringList& arguments : cases) {
        const ToolRun run = runTool(arguments);
        SCOPED_TRACE(arguments.join(' ').toStdString());
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.toStdString(), kUsage);
        EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    }
}

TEST(DuvurovCli, DirectoryWithoutProjects)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    touch(dir.path() + "/only/.project");  // no .cproject beside it

    ToolRun run = runTool({dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    run = runTool({"-verbose", dir.path(), "-build"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.toStdString(), "0 succeded 0 failures\n");
}

TEST(DuvurovCli, DirectoryThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.path() + "/missing";
    ToolRun run = runTool({missing, "-verbose"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.toStdString(), "error: cannot read directory " + missing.toStdString() + "\n0 succeded 1 failures\n");

    touch(dir.path() + "/file");
    run = runTool({dir.path() + "/file"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith("error: cannot read directory ")) << run.out.toStdString();

    if (geteuid() != 0) {
        const QString locked = dir.path() + "/locked";
        addBrokenProject(locked);
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        run = runTool({locked});
        QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.out.startsWith("error: cannot read directory ")) << run.out.toStdString();
    }
}

TEST(DuvurovCli, ScanOrderAndSkippedDirectories)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The given directory is scanned even when it is named TrueREZOVO.
    const QString root = dir.path() + "/TrueREZOVO";
    addBrokenProject(root);
    addBrokenProject(root + "/a");
    addBrokenProject(root + "/a/deep");
    addBrokenProject(root + "/b", ".PROJECT");
    addBrokenProject(root + "/truerezovo");
    addBrokenProject(root + "/TrueREZOVO");
    addBrokenProject(root + "/a/TrueREZOVO/inner");
    addBrokenProject(root + "/.hidden");
    touch(root + "/c/.project");

    const ToolRun run = runTool({root, "-verbose"});
    EXPECT_EQ(run.status, 1);
    const QStringList found = errorPaths(run.out);
    QStringList expected = {root + "/.project", root + "/a/.project", root + "/a/deep/.project",
                            root + "/b/.PROJECT", root + "/truerezovo/.project"};
    QStringList sortedFound = found;
    sortedFound.sort();
    expected.sort();
    EXPECT_EQ(sortedFound, expected) << run.out.toStdString();
    // A directory's own project first; a sub-directory's tree before the next sub-directory.
    ASSERT_FALSE(found.isEmpty());
    EXPECT_EQ(found.first(), root + "/.project");
    const int a = found.indexOf(root + "/a/.project");
    EXPECT_EQ(found.indexOf(root + "/a/deep/.project"), a + 1);
    EXPECT_TRUE(run.out.endsWith("0 succeded 5 failures\n")) << run.out.toStdString();
}

TEST(DuvurovCli, SymbolicLinkCycleEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    addBrokenProject(dir.path() + "/p");
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + "/p/up"));

    const ToolRun run = runTool({dir.path()}, 30000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(errorPaths(run.out), QStringList{dir.path() + "/p/.project"}) << run.out.toStdString();
}

TEST(DuvurovCli, DeviceTakesTheNextArgumentAndImportGoesOnAfterAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.path() + "/F1_GPIO";
    ASSERT_TRUE(copyTree(QStringLiteral(ZQ_CORPUS_DIR "/cdt-projects/STM32F1_TrueStudio/F1_GPIO"), project));
    addBrokenProject(dir.path() + "/broken");

    // "-build" is the device name here, so nothing is built.
    const ToolRun run = runTool({"-device", "-build", dir.path(), "-verbose"}, 120000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(errorPaths(run.out), QStringList{dir.path() + "/broken/.project"}) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("building")) << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("0 succeded 1 failures\n")) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + "/project.qvProject"));
}

TEST(DuvurovCli, BuildReportsEachConfiguration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.path() + "/I2C_HAL";
    ASSERT_TRUE(copyTree(QStringLiteral(ZQ_CORPUS_DIR "/cdt-projects/STM32F1_TrueStudio/I2C_HAL"), project));

    const ToolRun run = runTool({dir.path(), "-build", "-verbose"}, 600000);
    QStringList results;
    int successes = 0;
    int failures = 0;
    for (const QString& line : run.out.split('\n')) {
        if (line.startsWith("Success building ") || line.startsWith("Failed building ")) {
            const bool success = line.startsWith("Success");
            (success ? successes : failures)++;
            EXPECT_TRUE(line.contains(" " + project + "/.project in Configuration ")) << line.toStdString();
            results.append(line.section(" in Configuration ", 1));
        }
    }
    // Every buildable configuration is built, in sorted order, whatever the first one did.
    EXPECT_FALSE(results.isEmpty()) << run.out.toStdString();
    QStringList sorted = results;
    sorted.sort();
    EXPECT_EQ(results, sorted);
    EXPECT_FALSE(results.contains("Debug")) << "hidden base configurations are not built";
    EXPECT_TRUE(run.out.endsWith(QString("%1 succeded %2 failures\n").arg(successes).arg(failures)))
        << run.out.toStdString();
    EXPECT_EQ(run.status, failures == 0 ? 0 : 1);
}
