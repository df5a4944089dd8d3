// The duvurov_import executable, run as a child process.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "CliTestSupport.h"
#include "SmallFileSystem.h"

#include <QDirIterator>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>

#include "tests/support/ZqPaths.h"
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Builds small project trees in temporary directories, runs the import tool on them as a child
// process and checks its exit status, its output and the files it leaves. A test sets up its tree
// with touch, addBrokenProject, makeDeepProject or a copied project, starts the tool, then reads
// the "error: " lines back through errorPaths. Where the scan order of siblings does not matter,
// both lists are sorted before they are compared. Tests that must leave files alone take a
// treeContents map before and after the run. Modes, links and disk filling have to be in place
// before the tool starts, as the run is the step under test.
const char kUsage[] = "Usage: duvurov_import directory -device device -build -verbose\n";

// Creates missing parent directories first, because opening a QFile does not. WriteOnly truncates,
// so a file already there ends up empty. A failed ASSERT here returns from this helper alone: the
// test is marked failed but runs on.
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
    // Both files are needed: the scan passes over a .project with no .cproject beside it, as
    // DirectoryWithoutProjects checks.
    touch(directory + "/.cproject");
}

QStringList errorPaths(const QString& out)
{
    QStringList paths;
    for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
        if (!line.startsWith("error: "))
            continue;
        // Drops the 7 characters of "error: " and keeps the text up to the next colon: "error:
        // /t/a/.project: message" gives "/t/a/.project". A line with no further colon is kept
        // whole, so tested paths must not contain a colon.
        paths.append(line.mid(7).section(':', 0, 0));
    }
    return paths;
}

// Makes `levels` nested directories named `name` below root with a broken
// project in the last, working from open directories so that the paths may
// pass PATH_MAX.
bool makeDeepProject(const QByteArray& root, const QByteArray& name, int levels)
{
    // Each step passes the kernel one short name relative to an open descriptor, so the length of
    // the full path does not count. With levels 0 the two files go into root itself.
    int directory = open(root.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    for (int i = 0; i < levels && directory >= 0; ++i) {
        // A name that already exists makes mkdirat fail, which ends the loop and makes the
        // function return false.
        const int next = mkdirat(directory, name.constData(), 0755) == 0
                             ? openat(directory, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)
                             : -1;
        // The parent is closed whether or not the child opened, so two directories at most are
        // open at once and a failure leaves no descriptor behind.
        close(directory);
        directory = next;
    }
    if (directory < 0)
        return false;
    // Stays false once a file could not be created, yet the second file is still tried and each
    // handle that opened is closed.
    bool made = true;
    for (const char* file : {".project", ".cproject"}) {
        const int handle = openat(directory, file, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        made = made && handle >= 0;
        if (handle >= 0)
            close(handle);
    }
    close(directory);
    return made;
}

// Removes a tree however deep (QDir stops at PATH_MAX) and whatever its permissions.
struct TreeRemover {
    // Declare it after the QTemporaryDir that owns the path: locals are destroyed in reverse
    // order, so the tree is gone before QTemporaryDir tries to remove it. It also runs when an
    // ASSERT or GTEST_SKIP leaves the test early.
    explicit TreeRemover(const QString& givenPath) : path(givenPath) {}
    ~TreeRemover()
    {
        // Must come before rm: for an ordinary user, rm cannot list or empty a directory that a
        // test has set to mode 0.
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("u+rwx"), path});
        QProcess::execute(QStringLiteral("rm"), {QStringLiteral("-rf"), path});
    }
    QString path;
};

// Every file below a directory with its contents.
QMap<QString, QByteArray> treeContents(const QString& directory)
{
    QMap<QString, QByteArray> files;
    // Hidden is needed for names such as .project. Links to directories are not entered, and empty
    // directories leave no entry. Keys are paths that start with the given directory, so compare
    // maps of the same directory.
    QDirIterator it(directory, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        files.insert(path, readFile(path));
    }
    return files;
}

// The run names exactly the expected paths in its error lines, one failure each.
void expectErrorPaths(const ToolRun& run, QStringList expected)
{
    EXPECT_EQ(run.status, 1) << run.out.toStdString() << run.err.toStdString();
    // Sorting drops the scan order but keeps duplicates, so a path reported twice still fails the
    // comparison.
    QStringList found = errorPaths(run.out);
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected) << run.out.toStdString();
    // The total must equal the number of expected paths. Callers pass -verbose, since this line
    // closes the verbose output.
    EXPECT_TRUE(run.out.endsWith(QString("0 succeded %1 failures\n").arg(expected.size()))) << run.out.toStdString();
}

} // namespace

TEST(DuvurovCli, UsageErrors)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString d = dir.path();
    // In these cases the directory is missing, -device has no argument after it, or an argument is
    // empty. In {"-device", "STM32F407VG"} the second word is taken as the device, which leaves no
    // directory.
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
    touch(dir.path() + "/only/.project"); // no .cproject beside it

    // Finding no project is not a failure: the status is 0, and without -verbose nothing is
    // printed.
    ToolRun run = runTool({dir.path()});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();

    // Options are accepted on both sides of the directory.
    run = runTool({"-verbose", dir.path(), "-build"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.toStdString(), "0 succeded 0 failures\n");
}

TEST(DuvurovCli, DirectoryThatCannotBeReadIsAnError)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.path() + "/missing";
    // The unreadable start directory itself counts as one failure in the total.
    ToolRun run = runTool({missing, "-verbose"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out.toStdString(),
              "error: cannot read directory " + missing.toStdString() + "\n0 succeded 1 failures\n");

    touch(dir.path() + "/file");
    run = runTool({dir.path() + "/file"});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.out.startsWith("error: cannot read directory ")) << run.out.toStdString();

    // Root is not held back by permission bits, so the directory would still be readable and the
    // check would fail.
    if (geteuid() != 0) {
        const QString locked = dir.path() + "/locked";
        addBrokenProject(locked);
        ASSERT_TRUE(QFile::setPermissions(locked, QFileDevice::WriteOwner));
        run = runTool({locked});
        // Restored before the checks, so that QTemporaryDir can remove the directory whatever they
        // find.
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
    // The file name is matched whatever its case, and the error line keeps the spelling on disk.
    addBrokenProject(root + "/b", ".PROJECT");
    // Differs from the skipped name in case alone and must still be scanned, so the test needs a
    // case-sensitive file system.
    addBrokenProject(root + "/truerezovo");
    addBrokenProject(root + "/TrueREZOVO");
    // The skip covers the whole tree below such a directory, at any depth: "inner" must not be
    // reported.
    addBrokenProject(root + "/a/TrueREZOVO/inner");
    addBrokenProject(root + "/.hidden");
    touch(root + "/c/.project");

    const ToolRun run = runTool({root, "-verbose"});
    EXPECT_EQ(run.status, 1);
    const QStringList found = errorPaths(run.out);
    QStringList expected = {root + "/.project", root + "/a/.project", root + "/a/deep/.project", root + "/b/.PROJECT",
                            root + "/truerezovo/.project"};
    // Siblings may come in any order, so a sorted copy is compared, while found keeps the scan
    // order for the checks below.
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
    // The link points back at the given directory, so p/up/p/up and so on would go on without end.
    // The project must be reported once, under its direct path, and the link must add no error
    // line.
    ASSERT_TRUE(QFile::link(dir.path(), dir.path() + "/p/up"));

    const ToolRun run = runTool({dir.path()}, 30000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(errorPaths(run.out), QStringList{dir.path() + "/p/.project"}) << run.out.toStdString();
}

// Imports write beside the projects they find: a link to a directory outside
// the given one is reported and not followed, so nothing is written there;
// links that stay inside are followed as ever.
TEST(DuvurovCli, LinksLeadingOutsideAreReportedAndNotFollowed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + "/tree";
    const QString outside = dir.path() + "/outside";
    addBrokenProject(root + "/p");
    ASSERT_TRUE(
        copyTree(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../samples/blinky"), outside + "/blinky"));
    // A relative target is resolved from the directory that holds the link, so this one leads to
    // outside beside tree. The next link covers an absolute target.
    ASSERT_TRUE(QFile::link("../outside", root + "/out"));
    ASSERT_TRUE(QFile::link(outside + "/blinky", root + "/p/sample"));
    // Gives p a second name inside the tree, so its project can be reached in two ways.
    ASSERT_TRUE(QFile::link("p", root + "/alias"));
    const QMap<QString, QByteArray> before = treeContents(outside);

    const ToolRun run = runTool({root, "-verbose"}, 30000);
    EXPECT_EQ(run.status, 1);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    QStringList outsideLines = lines.filter(" link leads outside ");
    outsideLines.sort();
    QStringList expected;
    // Whichever of p and alias is scanned first claims the directory, and the link inside it is
    // reported under that name. If the errors hold alias/.project, alias/sample is expected,
    // otherwise p/sample.
    for (const QString& path :
         {root + "/out",
          errorPaths(run.out).contains(root + "/alias/.project") ? root + "/alias/sample" : root + "/p/sample"})
        expected.append("error: " + path + ": link leads outside " + root);
    expected.sort();
    EXPECT_EQ(outsideLines, expected) << run.out.toStdString();
    // The broken project is found once, through the link or the directory.
    EXPECT_EQ(errorPaths(run.out).filter("/.project").size(), 1) << run.out.toStdString();
    // One broken project and two links leading outside make 3.
    EXPECT_TRUE(run.out.endsWith("0 succeded 3 failures\n")) << run.out.toStdString();
    EXPECT_EQ(treeContents(outside), before);
}

// The project folder as a source folder: its scan reports a directory it
// cannot read and a link that leads outside the project once, leaves out a
// link back into the folder, and the import goes on.
TEST(DuvurovCli, ProjectFolderScanReportsAndGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    TreeRemover remover(root);
    // QTemporaryDir creates its directory for the owner alone; another user needs read and search
    // rights to scan it.
    ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0755), 0);
    // A trial run without arguments should print the usage and return 1. Any other result means
    // the tool did not start properly as that user, so the test is skipped rather than failed.
    const ToolRun usage = runToolUnprivileged({});
    if (usage.status != 1 || usage.err.isEmpty())
        GTEST_SKIP() << "the staged tool cannot run as an unprivileged user here";

    const QString project = root + "/rootfolder";
    writeRootFolderProject(project, cdtDialects().front());
    touch(root + "/shared/s.c");
    ASSERT_TRUE(QFile::link("../shared", project + "/ext"));
    // The target "." is the directory holding the link, so loop leads back to example.
    ASSERT_TRUE(QFile::link(".", project + "/example/loop"));
    touch(project + "/locked/l.c");
    // The unprivileged run has to create its solution in this folder.
    ASSERT_EQ(chmod(QFile::encodeName(project).constData(), 0777), 0);
    // Locked last, after l.c has been put inside.
    ASSERT_EQ(chmod(QFile::encodeName(project + "/locked").constData(), 0), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The copied environment names the home directory of the user running the tests; the tool gets
    // the temporary tree instead.
    environment.insert("HOME", root);

    const ToolRun run = runToolUnprivileged({root, "-verbose"}, 60000, environment);
    const QStringList errors = run.out.split('\n', Qt::SkipEmptyParts).filter(QRegularExpression("^error: "));
    // Compared unsorted, so the order of the two lines is checked as well, and a second report of
    // either would fail.
    EXPECT_EQ(errors, (QStringList{"error: " + project + "/locked: Permission denied",
                                   "error: " + project + "/ext: link leads outside " + project}))
        << run.out.toStdString();
    EXPECT_TRUE(run.out.endsWith("0 succeded 2 failures\n")) << run.out.toStdString();
    const QByteArray solution = readFile(project + "/project.qvProject");
    // Both links stand in the written solution as paths from the project folder.
    EXPECT_TRUE(solution.contains(";/ext;")) << solution.toStdString();
    EXPECT_TRUE(solution.contains(";/example/loop;")) << solution.toStdString();
}

TEST(DuvurovCli, DeviceTakesTheNextArgumentAndImportGoesOnAfterAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString project = dir.path() + "/F1_GPIO";
    ASSERT_TRUE(copyTree(
        QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32F1_TrueStudio/F1_GPIO"), project));
    addBrokenProject(dir.path() + "/broken");

    // "-build" is the device name here, so nothing is built.
    const ToolRun run = runTool({"-device", "-build", dir.path(), "-verbose"}, 120000);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(errorPaths(run.out), QStringList{dir.path() + "/broken/.project"}) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("building")) << run.out.toStdString();
    // An import without a build adds nothing to the successes: F1_GPIO is imported, yet the total
    // is 0, and the 1 is the broken project.
    EXPECT_TRUE(run.out.endsWith("0 succeded 1 failures\n")) << run.out.toStdString();
    EXPECT_TRUE(QFileInfo::exists(project + "/project.qvProject"));
}

TEST(DuvurovCli, BuildReportsEachConfiguration)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Under a Cyrillic name, printed in the locale's encoding (UTF-8 here).
    const QString project = dir.path() + QString::fromUtf8("/\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82/I2C_HAL");
    ASSERT_TRUE(copyTree(
        QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32F1_TrueStudio/I2C_HAL"), project));
    // The output is compared byte for byte, one character for each byte: a Cyrillic letter of two
    // UTF-8 bytes becomes two characters here.
    const QString printedProject = QString::fromLatin1(project.toUtf8());

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    const ToolRun run = runTool({dir.path(), "-build", "-verbose"}, 600000, environment);
    QStringList results;
    int successes = 0;
    int failures = 0;
    for (const QString& line : run.out.split('\n')) {
        if (line.startsWith("Success building ") || line.startsWith("Failed building ")) {
            const bool success = line.startsWith("Success");
            (success ? successes : failures)++;
            EXPECT_TRUE(line.contains(" " + printedProject + "/.project in Configuration ")) << line.toStdString();
            // Keeps what follows the separator: a line ending in " in Configuration Release" gives
            // "Release".
            results.append(line.section(" in Configuration ", 1));
        }
    }
    // Every buildable configuration is built, in sorted order, whatever the first one did.
    EXPECT_FALSE(results.isEmpty()) << run.out.toStdString();
    QStringList sorted = results;
    sorted.sort();
    EXPECT_EQ(results, sorted);
    EXPECT_FALSE(results.contains("Debug")) << "hidden base configurations are not built";
    // The totals are counted from the result lines, so the test holds whether the builds succeed
    // or fail, provided the tool counts the same.
    EXPECT_TRUE(run.out.endsWith(QString("%1 succeded %2 failures\n").arg(successes).arg(failures)))
        << run.out.toStdString();
    EXPECT_EQ(run.status, failures == 0 ? 0 : 1);
}

TEST(DuvurovCli, ScanReportsWhatItCannotTakeAndGoesOn)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    const QByteArray rootBytes = QFile::encodeName(root);
    TreeRemover remover(root);
    QStringList expected;

    // Projects the scan takes; their imports fail with their own messages.
    const QString umlauts = QString::fromUtf8("gr\xC3\xBC\xC3\x9F"
                                              "e");
    // The final "e" of the second name is a separate literal because a hex escape takes in every
    // hex digit after it: joined, \x9F and e would be read as one escape.
    for (const QString& name : {QStringLiteral("a"), umlauts, QStringLiteral("z")}) {
        addBrokenProject(root + "/" + name);
        expected.append(QString::fromLatin1(rootBytes + "/" + name.toUtf8() + "/.project"));
    }
    // Named pipes are reported, never opened.
    touch(root + "/pipe/.cproject");
    // Opening a pipe for reading waits for a writer, so a scan that opened it would hang. Each of
    // the two file names is tried as a pipe, and the error must name the pipe itself.
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/pipe/.project").constData(), 0644), 0);
    expected.append(root + "/pipe/.project");
    touch(root + "/cpipe/.project");
    ASSERT_EQ(mkfifo(QFile::encodeName(root + "/cpipe/.cproject").constData(), 0644), 0);
    expected.append(root + "/cpipe/.cproject");
    // A name that is not UTF-8, the locale's encoding in this run.
    const QByteArray badName = rootBytes + "/bad\xFF";
    ASSERT_EQ(mkdir(badName.constData(), 0755), 0);
    // The project lies one level below the bad name, but the directory with that name is what gets
    // reported, with no line for p.
    ASSERT_TRUE(makeDeepProject(badName, "p", 1));
    expected.append(QString::fromLatin1(badName));
    // Nested past PATH_MAX: the first directory whose path is too long.
    const QByteArray deepName(200, 'd');
    // Each level adds 201 bytes, so 25 levels add 5025, beyond a PATH_MAX of 4096. The project at
    // the bottom gets no line of its own.
    ASSERT_TRUE(makeDeepProject(rootBytes, deepName, 25));
    QByteArray deep = rootBytes;
    // PATH_MAX includes the closing null, so a path of exactly that many bytes is already too
    // long. With a root of 20 bytes, 20 levels give 4040 and the 21st gives 4241, the path
    // expected.
    while (deep.size() < PATH_MAX)
        deep += "/" + deepName;
    expected.append(QString::fromLatin1(deep));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("LC_ALL", "C.UTF-8");
    // Three broken projects, two pipes, the bad name and the deep directory make 7 failures.
    expectErrorPaths(runTool({root, "-verbose"}, 30000, environment), expected);
}

TEST(DuvurovCli, ScanReportsWhatItCannotRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    TreeRemover remover(root);
    ASSERT_EQ(chmod(QFile::encodeName(root).constData(), 0755), 0);
    const ToolRun usage = runToolUnprivileged({});
    if (usage.status != 1 || usage.err.isEmpty())
        GTEST_SKIP() << "the staged tool cannot run as an unprivileged user here";

    addBrokenProject(root + "/a");
    addBrokenProject(root + "/locked");
    addBrokenProject(root + "/secret");
    // A directory with mode 0 cannot be listed, so it is reported itself, not the project inside.
    ASSERT_EQ(chmod(QFile::encodeName(root + "/locked").constData(), 0), 0);
    // Here the directory stays readable and the file does not: the scan finds the project, and the
    // error names its .project.
    ASSERT_EQ(chmod(QFile::encodeName(root + "/secret/.project").constData(), 0), 0);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("HOME", root);
    expectErrorPaths(runToolUnprivileged({root, "-verbose"}, 30000, environment),
                     {root + "/a/.project", root + "/locked", root + "/secret/.project"});
}

TEST(DuvurovCli, FullDiskKeepsWhatWasThereAndFails)
{
    struct Case {
        const char* what;
        // The tree is imported once before the disk is filled, so output files are already there.
        bool existing;
        bool build;
        // Without its linker script the import writes the solution alone.
        bool linkerScript;
        // The files there already hold what the import writes: it succeeds
        // without writing. Otherwise they were edited since.
        bool unchanged = false;
    };
    const Case cases[] = {
        {"first import", false, false, false},
        {"first import, -build", false, true, false},
        {"import over a solution", true, false, false},
        {"import over a solution, -build", true, true, false},
        {"first import with a placement file, -build", false, true, true},
        {"import over a solution and a placement file", true, false, true},
        {"import over the same solution and placement file", true, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own file system, so nothing left by one case affects the next.
        SmallFileSystem disk(8192);
        if (!disk.isMounted())
            GTEST_SKIP() << disk.whyNotMounted();
        const QString project = disk.path() + "/F1_GPIO";
        ASSERT_TRUE(copyTree(
            QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32F1_TrueStudio/F1_GPIO"), project));
        if (!c.linkerScript) {
            ASSERT_TRUE(QFile::remove(project + "/stm32_flash.ld"));
        }
        if (c.existing) {
            const ToolRun first = runTool({disk.path()}, 120000);
            ASSERT_EQ(first.status, 0) << first.out.toStdString();
            ASSERT_TRUE(QFileInfo::exists(project + "/project.qvProject"));
            // Confirms that the placement file appears exactly when the linker script was kept.
            ASSERT_EQ(QFileInfo::exists(project + "/stm32_flash.icf"), c.linkerScript);
            for (const char* name : {"/project.qvProject", "/stm32_flash.icf"}) {
                QFile file(project + name);
                // The added newline makes the file differ from what the import would write, which
                // forces a write on the full disk. The exists check matters because opening with
                // Append would create a missing placement file.
                if (!c.unchanged && file.exists()) {
                    ASSERT_TRUE(file.open(QIODevice::Append) && file.write("\n") == 1);
                }
            }
        }

        // Comes after the copy, the first import and the edits, which all need free space. The map
        // is taken after filling, so whatever the filling leaves there counts as already present.
        ASSERT_TRUE(disk.fill());
        const QMap<QString, QByteArray> before = treeContents(disk.path());
        QStringList arguments = {disk.path(), "-verbose"};
        if (c.build)
            arguments.append("-build");
        const ToolRun run = runTool(arguments, 300000);
        if (c.unchanged) {
            EXPECT_EQ(run.status, 0) << run.out.toStdString();
        } else {
            EXPECT_EQ(run.status, 1);
            EXPECT_TRUE(run.out.startsWith("error: ") && run.out.contains(project)) << run.out.toStdString();
            EXPECT_FALSE(run.out.contains("building")) << run.out.toStdString();
            EXPECT_TRUE(run.out.endsWith("0 succeded 1 failures\n")) << run.out.toStdString();
        }
        // No file changed, none added (no ".new", no empty solution), none lost.
        const QMap<QString, QByteArray> after = treeContents(disk.path());
        EXPECT_EQ(QStringList(after.keys()), QStringList(before.keys()));
        // Contents are compared file by file with EXPECT_TRUE, so a failure prints the path and
        // not the whole contents.
        for (auto it = before.begin(); it != before.end(); ++it)
            EXPECT_TRUE(after.value(it.key()) == it.value()) << it.key().toStdString();
    }
}
