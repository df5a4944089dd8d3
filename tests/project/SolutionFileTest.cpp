/*
 * Tests solution files from both ends: elements built or read by TestProjectSystem are written out
 * and compared byte for byte, and faulty input has to end in a SolutionLoadError with the right
 * reason, file name and location. Between these lie imports, load commands, command line splitting
 * and solution variables. After a failed load there must be no open solution and no entry left in
 * the list of files being loaded, which several tests check by using one project system again and
 * again. The work is done in temporary directories, and relative names inside a solution count
 * from its own directory.
 */
#include "TestProjectSystem.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A fixture is copied from here into a temporary directory before anything is written.
const QString kSolutionsDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/solutions");

// Opens the path and returns the reason of the load error. A load that succeeds returns a marker
// text instead, so an expected error that does not come shows up as a readable mismatch. fileName
// is set only on failure, and other exceptions pass through.
QString loadError(ProjectSystem& system, const QString& path, QString* fileName = nullptr,
                  ProjectLoadProgressInterface* progress = nullptr)
{
    try {
        system.openSolution(path, nullptr, nullptr, progress);
    } catch (const SolutionLoadError& error) {
        if (fileName)
            *fileName = error.fileName;
        return error.reason;
    }
    return QStringLiteral("(no error)");
}

TEST(SolutionFile, NewSolutionIsWrittenByteForByte)
{
    QTemporaryDir dir;
    // Neither "new" nor "new/App" exists yet; createSolution has to make the whole path.
    const QString directory = dir.path() + QStringLiteral("/new/App");
    TestProjectSystem system;
    ProjectElement* solution = system.createSolution(QStringLiteral("App"), directory);
    EXPECT_TRUE(QFileInfo(directory).isDir());
    system.createProject(solution, QStringLiteral("App"), directory, QStringLiteral("Executable"));

    QStringList saved;
    // Connected only after the elements are created, so the list holds just what the write
    // reports; one write must give one signal.
    QObject::connect(&system, &ProjectSystem::fileSaved, [&](const Path& path) { saved.append(path.toString()); });
    ASSERT_TRUE(system.writeSolutionFile(solution));
    const QString file = directory + QStringLiteral("/App.qvProject");
    // The target and version attributes appear although the test sets neither. A tag that gets too
    // long is folded with one attribute to a line, as the configuration is, while the shorter
    // solution and project tags stay on one line.
    EXPECT_EQ(readTextFile(file).toStdString(), std::string("<!DOCTYPE Quandrel_Project_File>\n"
                                                            "<solution Name=\"App\" target=\"8\" version=\"2\">\n"
                                                            "  <project Name=\"App\">\n"
                                                            "    <configuration\n"
                                                            "      Name=\"Common\"\n"
                                                            "      project_directory=\"\"\n"
                                                            "      project_type=\"Executable\" />\n"
                                                            "  </project>\n"
                                                            "</solution>\n"));
    EXPECT_EQ(saved, QStringList{file});
    EXPECT_FALSE(solution->isModified());
    // Nothing but the solution file is left in the directory.
    EXPECT_EQ(QDir(directory).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("App.qvProject")});
}

TEST(SolutionFile, ReadingAndWritingChangesNothing)
{
    QTemporaryDir dir;
    // The fixture is in the writer's own form: names sorted, long tags
    // folded, characters outside ASCII as references.
    const QByteArray original = readTextFile(kSolutionsDir + QStringLiteral("/roundtrip.qvProject"));
    // With an empty original the comparisons below would prove nothing.
    ASSERT_FALSE(original.isEmpty());
    const QString file = dir.path() + QStringLiteral("/roundtrip.qvProject");
    ASSERT_TRUE(writeTextFile(file, original));

    TestProjectSystem system;
    system.openSolution(file, nullptr, nullptr, nullptr);
    ProjectElement* solution = system.solution();
    ASSERT_TRUE(solution);
    EXPECT_FALSE(solution->isModified());
    ProjectElement* project = system.findProject(solution, QStringLiteral("Blinky"));
    ASSERT_TRUE(project);
    // findFile gets the folder that findFolder returned, so main.c is looked up inside "Source
    // Files" of the project.
    ProjectElement* file0 =
        system.findFile(system.findFolder(project, QStringLiteral("Source Files")), QStringLiteral("main.c"));
    ASSERT_TRUE(file0);
    // In memory the references are decoded: the value holds a real line feed, a tab and the
    // letters ü and ß. The literal is split before the "e", because otherwise that letter would be
    // read as another hex digit of \x9F.
    EXPECT_EQ(
        file0->configurationChild(QStringLiteral("Debug"))->property(QStringLiteral("c_preprocessor_definitions")),
        QString::fromUtf8("GREETING=\"Gr\xC3\xBC\xC3\x9F"
                          "e\"\n;TAB=\t"));

    // A file that holds the text already is left as it is; otherwise the new
    // text replaces the file as a whole (a new inode renamed into place), so
    // a crash while writing never leaves half a solution behind.
    struct stat before = {};
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &before), 0);
    ASSERT_TRUE(system.writeSolutionFile(solution));
    EXPECT_EQ(readTextFile(file).toStdString(), original.toStdString());
    struct stat after = {};
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &after), 0);
    EXPECT_EQ(before.st_ino, after.st_ino);
    // One extra newline makes the file differ from the text to be written, which forces a
    // replacement. The inode is read again afterwards because this write may have changed it.
    ASSERT_TRUE(writeTextFile(file, original + "\n"));
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &before), 0);
    ASSERT_TRUE(system.writeSolutionFile(solution));
    EXPECT_EQ(readTextFile(file).toStdString(), original.toStdString());
    ASSERT_EQ(stat(file.toLocal8Bit().constData(), &after), 0);
    EXPECT_NE(before.st_ino, after.st_ino);
    // Writing through a new file must not leave that file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("roundtrip.qvProject")});

    // A second open and write of what was written is stable too.
    system.openSolution(file, nullptr, nullptr, nullptr);
    ASSERT_TRUE(system.writeSolutionFileCopy(system.solution(), dir.path() + QStringLiteral("/copy.qvProject")));
    EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/copy.qvProject")).toStdString(), original.toStdString());
    // Writing a copy does not move the solution: its path is still the file it was opened from.
    EXPECT_EQ(system.commonFilePath(system.solution()), file);
}

TEST(SolutionFile, WriterCleanUpsAndOrder)
{
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution = system.createSolution(QStringLiteral("S"), dir.path());
    // A target that is already set must be kept; the value 8 seen in other tests is only filled in
    // when there is none.
    solution->setProperty(QStringLiteral("target"), QStringLiteral("3"));
    ProjectElement* project = new ProjectElement(QStringLiteral("project"));
    // The attributes are set out of order on purpose. They are written sorted, with capitals
    // before small letters, which gives Name, a, b.
    project->setProperty(QStringLiteral("b"), QStringLiteral("2"));
    project->setProperty(QStringLiteral("Name"), QStringLiteral("P"));
    project->setProperty(QStringLiteral("a"), QStringLiteral("1"));
    solution->appendChild(project);
    ProjectElement* folder = new ProjectElement(QStringLiteral("folder"));
    // An empty name and a file name on an ordinary folder are dropped by the writer, which leaves
    // "<folder/>". They are removed from the element too, as the checks after the write show.
    folder->setName(QString());
    folder->setFileName(QStringLiteral("x.c"));
    project->appendChild(folder);

    ProjectElement* dynamic = new ProjectElement(QStringLiteral("folder"));
    dynamic->setName(QString());
    // With a path the folder is written differently: its empty Name is kept and its file children
    // are left out, while the configuration child is written. The three files stay in the tree, so
    // the write does not change the folder's contents in memory.
    dynamic->setProperty(QStringLiteral("path"), QStringLiteral("src"));
    project->appendChild(dynamic);
    for (const char* name : {"a.c", "b.c", "c.c"}) {
        ProjectElement* file = new ProjectElement(QStringLiteral("file"));
        file->setFileName(QString::fromLatin1(name));
        dynamic->appendChild(file);
    }
    ProjectElement* common = new ProjectElement(QStringLiteral("configuration"));
    common->setName(QStringLiteral("Common"));
    dynamic->appendChild(common);

    ASSERT_TRUE(system.writeSolutionFile(solution));
    EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/S.qvProject")).toStdString(),
              std::string("<!DOCTYPE Quandrel_Project_File>\n"
                          "<solution Name=\"S\" target=\"3\" version=\"2\">\n"
                          "  <project Name=\"P\" a=\"1\" b=\"2\">\n"
                          "    <folder/>\n"
                          "    <folder Name=\"\" path=\"src\">\n"
                          "      <configuration Name=\"Common\" />\n"
                          "    </folder>\n"
                          "  </project>\n"
                          "</solution>\n"));
    EXPECT_FALSE(folder->hasProperty(QStringLiteral("file_name")));
    EXPECT_FALSE(folder->hasProperty(QStringLiteral("Name")));
    EXPECT_EQ(dynamic->countNonConfigurationChildren(), 3);
}

TEST(SolutionFile, OlderVersionOpensAsVersionTwoUnmodified)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/old.qvProject");
    // Opening raises the version to 2 in memory without marking the solution as modified, so
    // merely opening an old file does not count as a change. The new version and the target reach
    // the disk with the next write.
    ASSERT_TRUE(writeTextFile(file, "<!DOCTYPE Quandrel_Project_File>\n"
                                    "<solution Name=\"old\" version=\"1\">\n"
                                    "  <project Name=\"P\"/>\n"
                                    "</solution>\n"));
    TestProjectSystem system;
    system.openSolution(file, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.solution()->property(QStringLiteral("version")), QStringLiteral("2"));
    EXPECT_FALSE(system.solution()->isModified());
    ASSERT_TRUE(system.writeSolutionFile(system.solution()));
    EXPECT_EQ(readTextFile(file).toStdString(), std::string("<!DOCTYPE Quandrel_Project_File>\n"
                                                            "<solution Name=\"old\" target=\"8\" version=\"2\">\n"
                                                            "  <project Name=\"P\" />\n"
                                                            "</solution>\n"));
}

TEST(SolutionFile, RootNameIsNotCheckedButDocumentTypeIs)
{
    QTemporaryDir dir;
    const QString other = dir.path() + QStringLiteral("/other.qvProject");
    ASSERT_TRUE(writeTextFile(other, "<!DOCTYPE Quandrel_Project_File>\n<anything Name=\"X\"/>\n"));
    TestProjectSystem system;
    system.openSolution(other, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.solution()->name(), QStringLiteral("X"));

    const QString untyped = dir.path() + QStringLiteral("/untyped.qvProject");
    ASSERT_TRUE(writeTextFile(untyped, "<solution Name=\"X\"/>\n"));
    // Solution X is still open at this point. The failed load leaves no solution at all, rather
    // than the earlier one.
    EXPECT_EQ(loadError(system, untyped), QStringLiteral(" not a solution file"));
    EXPECT_FALSE(system.hasSolution());
}

// Broken and hostile files: each gives its message, nothing crashes, and the
// file on disk is left exactly as it was.
TEST(SolutionFile, BrokenFilesGiveTheirErrorsAndStayUntouched)
{
    QTemporaryDir dir;
    // 5000 folders are opened and none is closed. The load has to end in an error with a location;
    // its wording is left open.
    QByteArray deep = "<!DOCTYPE Quandrel_Project_File>\n<solution>";
    for (int i = 0; i < 5000; ++i)
        deep += "<folder>";
    // The closing tag is missing here and is added where the file is used, after the loop.
    QByteArray wide = "<!DOCTYPE Quandrel_Project_File>\n<solution>";
    for (int i = 0; i < 20000; ++i)
        wide += "<file file_name=\"f" + QByteArray::number(i) + ".c\"/>";
    // A null message with hasLocation set means that any non-empty reason will do. A null message
    // without a location means the file must open. The binary case passes its length of 16 because
    // the zero bytes would otherwise end the text early, and its literal is split after \x7f
    // because the "E" of "ELF" would count as a hex digit.
    const struct {
        const char* name;
        QByteArray text;
        const char* message;
        bool hasLocation;
    } cases[] = {
        {"notype", "<solution Name=\"A\"/>\n", " not a solution file", false},
        {"othertype", "<!DOCTYPE Other_File>\n<solution Name=\"A\"/>\n", " not a solution file", false},
        {"noroot", "<!DOCTYPE Quandrel_Project_File>\n", " is a malformed solution file (bad XML)", false},
        {"empty", "", " not a solution file", false},
        {"truncated", "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"A\">\n  <project Na",
         " is a malformed solution file (bad XML)", false},
        {"mismatch", "<!DOCTYPE Quandrel_Project_File>\n<solution>\n</project>\n", nullptr, true},
        {"binary",
         QByteArray("\x7f"
                    "ELF\x01\x02\x00\x00\xff\xfe<<>>&&",
                    16),
         " not a solution file", false},
        {"deep", deep, nullptr, true},
        // Readable: unknown references are kept as text.
        {"badentity", "<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"&bogus;&#99999999999;\"/>\n", nullptr, false},
    };
    TestProjectSystem system;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.path() + QLatin1Char('/') + QLatin1String(c.name) + QStringLiteral(".qvProject");
        ASSERT_TRUE(writeTextFile(file, c.text));
        // The read-only mode and the time stamp below help to show that loading does not write to
        // the file.
        ASSERT_EQ(chmod(file.toLocal8Bit().constData(), 0444), 0);
        const QDateTime before = QFileInfo(file).lastModified();
        try {
            system.openSolution(file, nullptr, nullptr, nullptr);
            // Only the case with neither message nor location may get past openSolution without an
            // exception.
            if (c.message || c.hasLocation)
                ADD_FAILURE() << "no error";
        } catch (const SolutionLoadError& error) {
            EXPECT_EQ(error.fileName, file);
            EXPECT_EQ(error.hasLocation, c.hasLocation);
            if (c.message)
                EXPECT_EQ(error.reason, QLatin1String(c.message));
            else
                EXPECT_FALSE(error.reason.isEmpty());
            // Errors that carry a line still leave the column at 0.
            EXPECT_EQ(error.column, 0);
        }
        EXPECT_EQ(system.hasSolution(), !c.message && !c.hasLocation);
        // Starts the next case without an open solution; after a failed load the call has nothing
        // to close and must cope with that.
        system.closeSolution();
        EXPECT_EQ(readTextFile(file), c.text);
        EXPECT_EQ(QFileInfo(file).lastModified(), before);
        EXPECT_TRUE(system.solutionFilesBeingLoaded.isEmpty());
    }

    // A file of many elements reads and writes back unchanged in count.
    const QString wideFile = dir.path() + QStringLiteral("/wide.qvProject");
    // Unlike the deep case this document is complete, so 20000 siblings must load without loss.
    ASSERT_TRUE(writeTextFile(wideFile, wide + "</solution>\n"));
    system.openSolution(wideFile, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.solution()->countNonConfigurationChildren(), 20000);
}

TEST(SolutionFile, MissingAndUnreadableFiles)
{
    QTemporaryDir dir;
    TestProjectSystem system;
    const QString missing = dir.path() + QStringLiteral("/missing.qvProject");
    QString fileName;
    EXPECT_EQ(loadError(system, missing, &fileName), QStringLiteral(" does not exist"));
    EXPECT_EQ(fileName, missing);
    // The reason is appended directly to the file name, which is why such reasons begin with a
    // space. With a location the text becomes name, line and reason separated by colons, and a
    // column of 0 is left out.
    EXPECT_EQ(SolutionLoadError(missing, QStringLiteral(" does not exist")).text(), missing + " does not exist");
    EXPECT_EQ(SolutionLoadError(missing, true, QStringLiteral("tagName mismatch"), 3, 0).text(),
              missing + ":3: tagName mismatch");
    // A directory is not a solution file.
    EXPECT_EQ(loadError(system, dir.path()), QStringLiteral(" does not exist"));

    // A handler that says the file is there lets the loader try to open it.
    struct Handler : ProjectFileNotFoundErrorHandler {
        // Returning true sends the loader on to open the file, so the reason changes from " does
        // not exist" to " cannot access". The names are recorded to show that it asks exactly
        // once, with the full path.
        bool fileNotFound(const QString& name) override
        {
            asked.append(name);
            return true;
        }
        QStringList asked;
    } handler;
    try {
        system.openSolution(missing, &handler, nullptr, nullptr);
        ADD_FAILURE() << "no error";
    } catch (const SolutionLoadError& error) {
        EXPECT_EQ(error.reason, QStringLiteral(" cannot access"));
        // Code that only knows the base class finds the same text there, as a std::string.
        const HException& common = error;
        EXPECT_EQ(common.message, (missing + QStringLiteral(" cannot access")).toStdString());
    }
    EXPECT_EQ(handler.asked, QStringList{missing});

    // Permission bits do not stop root from reading, so the locked file only works as a test for
    // other users.
    if (geteuid() != 0) {
        const QString locked = dir.path() + QStringLiteral("/locked.qvProject");
        ASSERT_TRUE(writeTextFile(locked, "<!DOCTYPE Quandrel_Project_File>\n<solution/>\n"));
        chmod(locked.toLocal8Bit().constData(), 0);
        EXPECT_EQ(loadError(system, locked), QStringLiteral(" cannot access"));
    }
}

TEST(SolutionFile, ImportsAndImportCycles)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/root.qvProject");
    ASSERT_TRUE(writeTextFile(root, "<!DOCTYPE Quandrel_Project_File>\n"
                                    "<solution Name=\"root\" version=\"2\">\n"
                                    "  <import file_name=\"lib/lib.qvProject\" can_modify_solution=\"No\"/>\n"
                                    "</solution>\n"));
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/lib/lib.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"lib\" version=\"2\"><project Name=\"P\"/></solution>\n"));
    TestProjectSystem system;
    system.openSolution(root, nullptr, nullptr, nullptr);
    // In the tree an import is replaced by the solution it names, so the first child is a solution
    // and no longer an import element. It keeps the relative file name and the flag from the
    // import, which are needed to write the reference again.
    ProjectElement* imported = system.solution()->childElements().value(0);
    ASSERT_TRUE(imported && imported->isSolution());
    EXPECT_TRUE(imported->isImported());
    EXPECT_FALSE(imported->canModify());
    EXPECT_EQ(imported->fileName(), QStringLiteral("lib/lib.qvProject"));
    EXPECT_EQ(system.commonFilePath(imported), dir.path() + QStringLiteral("/lib/lib.qvProject"));
    EXPECT_TRUE(system.replacedImports.empty());

    // Writing the root keeps the import as a reference and its flag as it was.
    ASSERT_TRUE(system.writeSolutionFile(system.solution()));
    EXPECT_EQ(readTextFile(root).toStdString(),
              std::string("<!DOCTYPE Quandrel_Project_File>\n"
                          "<solution Name=\"root\" target=\"8\" version=\"2\">\n"
                          "  <import file_name=\"lib/lib.qvProject\" can_modify_solution=\"No\" />\n"
                          "</solution>\n"));
    // Written on its own, the imported solution becomes a complete file without the import's
    // attributes. The flag that it may not be modified does not prevent this, and its state as an
    // import must be the same afterwards.
    ASSERT_TRUE(system.writeSolutionFile(imported));
    EXPECT_FALSE(imported->canModify());
    EXPECT_TRUE(imported->isImported());
    EXPECT_EQ(imported->fileName(), QStringLiteral("lib/lib.qvProject"));
    EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/lib/lib.qvProject")).toStdString(),
              std::string("<!DOCTYPE Quandrel_Project_File>\n"
                          "<solution Name=\"lib\" target=\"8\" version=\"2\">\n"
                          "  <project Name=\"P\" />\n"
                          "</solution>\n"));

    const QString self = dir.path() + QStringLiteral("/self.qvProject");
    // The file is still being loaded when its own import asks for it again, which is how the cycle
    // is noticed.
    ASSERT_TRUE(writeTextFile(self, "<!DOCTYPE Quandrel_Project_File>\n"
                                    "<solution><import file_name=\"self.qvProject\"/></solution>\n"));
    QString fileName;
    EXPECT_EQ(loadError(system, self, &fileName), QStringLiteral(" solution already loaded"));
    EXPECT_EQ(fileName, self);

    // a imports b, b imports a through a link and another spelling.
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/a.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution><import file_name=\"sub/b.qvProject\"/></solution>\n"));
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/sub/b.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution><import file_name=\"../sub/./alias.qvProject\"/></solution>\n"));
    // The link target is relative to "sub", so alias.qvProject leads back to a.qvProject.
    // Comparing paths as text would miss this cycle, as no two spellings in it are equal; the
    // loader has to compare the files they resolve to.
    ASSERT_EQ(
        symlink("../a.qvProject", (dir.path() + QStringLiteral("/sub/alias.qvProject")).toLocal8Bit().constData()), 0);
    EXPECT_EQ(loadError(system, dir.path() + QStringLiteral("/a.qvProject")),
              QStringLiteral(" solution already loaded"));
    // The list must be empty after a failure as well, or a later attempt to open one of these
    // files would be taken for a cycle.
    EXPECT_TRUE(system.solutionFilesBeingLoaded.isEmpty());

    // A file whose root is itself an import stands for the imported solution.
    const QString forward = dir.path() + QStringLiteral("/forward.qvProject");
    ASSERT_TRUE(
        writeTextFile(forward, "<!DOCTYPE Quandrel_Project_File>\n<import file_name=\"lib/lib.qvProject\"/>\n"));
    system.openSolution(forward, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.solution()->name(), QStringLiteral("lib"));
    // As the top solution, lib gives its project the plain name "P", while a project of an
    // imported solution gets the solution's name in brackets, as in "disco_fast(part)".
    EXPECT_EQ(system.projectNames, QStringList{QStringLiteral("P")});

    const QString broken = dir.path() + QStringLiteral("/broken.qvProject");
    ASSERT_TRUE(writeTextFile(broken, "<!DOCTYPE Quandrel_Project_File>\n"
                                      "<solution><import file_name=\"nowhere.qvProject\"/></solution>\n"));
    EXPECT_EQ(loadError(system, broken, &fileName), QStringLiteral(" does not exist"));
    // The error names the import's resolved path, not the file that contains the import.
    EXPECT_EQ(fileName, dir.path() + QStringLiteral("/nowhere.qvProject"));
}

TEST(SolutionFile, ImportMacrosReachThePreprocessor)
{
    QTemporaryDir dir;
    const QString root = dir.path() + QStringLiteral("/root.qvProject");
    // The macros are pairs separated by semicolons. They are put into the text of part.qvProject
    // as it is read, so "$(Board)_$(Speed)" becomes "disco_fast".
    ASSERT_TRUE(writeTextFile(root, "<!DOCTYPE Quandrel_Project_File>\n"
                                    "<solution Name=\"root\">\n"
                                    "  <import file_name=\"part.qvProject\" macros=\"Board=disco;Speed=fast\"/>\n"
                                    "</solution>\n"));
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/part.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"part\"><project Name=\"$(Board)_$(Speed)\"/></solution>\n"));
    TestProjectSystem system;
    system.openSolution(root, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.projectNames, QStringList{QStringLiteral("disco_fast(part)")});

    // Saving the root keeps the macros the import was read with.
    system.setProperty(system.solution(), QStringLiteral("c_flags"), QStringLiteral("Common"), QStringLiteral("-O1"));
    system.saveSolutionFiles(nullptr);
    EXPECT_TRUE(
        readTextFile(root).contains("<import file_name=\"part.qvProject\" macros=\"Board=disco;Speed=fast\" />"))
        << readTextFile(root).toStdString();
    // Opening the saved file again shows that the written macros still work, not just that they
    // are there.
    system.openSolution(root, nullptr, nullptr, nullptr);
    EXPECT_EQ(system.projectNames, QStringList{QStringLiteral("disco_fast(part)")});
}

TEST(SolutionFile, LoadCommandsRunInTheSolutionDirectory)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/cmd.qvProject");
    // The text holds two commands joined by &&, with quotes and signs escaped for XML. The first
    // sends pwd to a file and echoes two lines to the progress receiver; the second prints the two
    // variables, one with '=' in its value and one given without a value.
    ASSERT_TRUE(writeTextFile(
        file,
        "<!DOCTYPE Quandrel_Project_File>\n"
        "<solution Name=\"cmd\" load_command=\"sh -c &quot;pwd &gt; first.txt; echo one; echo two&quot; &amp;&amp; "
        "sh -c &quot;echo $ZQ_P1_A:$ZQ_P1_B &gt; second.txt&quot;\" "
        "load_command_environment=\"ZQ_P1_A=x=y;ZQ_P1_B\"/>\n"));
    TestProjectSystem system;
    RecordingProgress progress;
    system.openSolution(file, nullptr, nullptr, &progress);
    // pwd prints the resolved path, hence the canonical form on the other side.
    EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/first.txt")).trimmed(),
              QFileInfo(dir.path()).canonicalFilePath().toLocal8Bit());
    EXPECT_EQ(readTextFile(dir.path() + QStringLiteral("/second.txt")).toStdString(), std::string("x=y:ZQ_P1_B\n"));
    EXPECT_EQ(qgetenv("ZQ_P1_A"), QByteArray("x=y"));
    EXPECT_EQ(progress.lines, (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The begin events are nested: the load of the solution, then the group of commands, then the
    // first command itself.
    EXPECT_EQ(progress.events.value(0), QStringLiteral("begin 2 Loading solution cmd.qvProject"));
    EXPECT_EQ(progress.events.value(1), QStringLiteral("begin 2 Executing load commands"));
    EXPECT_TRUE(progress.events.value(2).startsWith(QStringLiteral("begin 1 sh -c pwd > first.txt")));
    // Each begin must have been matched by an end.
    EXPECT_EQ(progress.open, 0);

    // Arguments reach the program in the local encoding, as file names do.
    for (const char* name : {"\xc3\xbc.txt", "\xe6\x97\xa5\xe6\x9c\xac.txt"}) {
        SCOPED_TRACE(name);
        // The same file is overwritten in each round and opened again with the same system, so the
        // previous solution is replaced.
        ASSERT_TRUE(writeTextFile(
            file, QByteArray("<!DOCTYPE Quandrel_Project_File>\n<solution load_command=\"touch ") + name + "\"/>\n"));
        system.openSolution(file, nullptr, nullptr, nullptr);
        EXPECT_TRUE(QFileInfo::exists(dir.path() + QLatin1Char('/') + QString::fromUtf8(name)));
    }
}

TEST(SolutionFile, FailingLoadCommandsStopTheLoad)
{
    QTemporaryDir dir;
    // A command that runs and fails is reported with its exit status, while one that cannot be
    // started is reported by its program name without the arguments. In both cases the touch after
    // && must not run, which the missing ran.txt confirms.
    const struct {
        const char* command;
        const char* message;
    } cases[] = {
        {"sh -c &quot;exit 2&quot; &amp;&amp; touch ran.txt", "solution load command failed (2) "},
        {"zq-no-such-program-p1 arg &amp;&amp; touch ran.txt",
         "solution load command \"zq-no-such-program-p1\" not found"},
    };
    TestProjectSystem system;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const QString file = dir.path() + QStringLiteral("/fail.qvProject");
        ASSERT_TRUE(writeTextFile(file, QByteArray("<!DOCTYPE Quandrel_Project_File>\n<solution load_command=\"") +
                                            c.command + "\"/>\n"));
        RecordingProgress progress;
        QString fileName;
        // The caller's own spelling of the path is the error's file name.
        QDir::setCurrent(dir.path());
        EXPECT_EQ(loadError(system, QStringLiteral("fail.qvProject"), &fileName, &progress), QLatin1String(c.message));
        EXPECT_EQ(fileName, QStringLiteral("fail.qvProject"));
        EXPECT_FALSE(QFileInfo::exists(dir.path() + QStringLiteral("/ran.txt")));
        // The open progress steps must also be ended when an error leaves the load early.
        EXPECT_EQ(progress.open, 0);
        EXPECT_FALSE(system.hasSolution());
    }
}

TEST(SolutionFile, SplitCommandLine)
{
    // Only spaces separate words, so a tab stays inside its word. Quotes group text and join it to
    // what touches them: pre"mid dle"post is one word. An empty pair of quotes gives no word, and
    // a missing closing quote extends the word to the end. A backslash matters only before a
    // quote, so \x stays as it is while \" becomes a plain quote.
    const struct {
        const char* text;
        QStringList words;
    } cases[] = {
        {"cc  -o out   main.c", {"cc", "-o", "out", "main.c"}},
        {"say \"hello world\" x", {"say", "hello world", "x"}},
        {"say \"a \\\"quoted\\\" b\"", {"say", "a \"quoted\" b"}},
        {"a\tb \"\" c", {"a\tb", "c"}},
        {"pre\"mid dle\"post", {"premid dlepost"}},
        {"", {}},
        {"   ", {}},
        {"\\x \\\"", {"\\x", "\""}},
        {"open \"unterminated quote", {"open", "unterminated quote"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(splitCommandLine(QString::fromLatin1(c.text)), c.words) << c.text;
}

TEST(SolutionFile, EnvironmentVariablesOfTheSolution)
{
    QTemporaryDir dir;
    const QString file = dir.path() + QStringLiteral("/env.qvProject");
    ASSERT_TRUE(writeTextFile(file,
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"env\">\n"
                              "  <configuration Name=\"Common\" environment_variables=\"ZQ_P1_E1=a=b;ZQ_P1_E2\"/>\n"
                              "</solution>\n"));
    TestProjectSystem system;
    system.openSolution(file, nullptr, nullptr, nullptr);
    // Read while the project system is alive, because its end takes the variables back. The first
    // '=' separates name and value, and an entry without one gets its own name as value.
    EXPECT_EQ(qgetenv("ZQ_P1_E1"), QByteArray("a=b"));
    EXPECT_EQ(qgetenv("ZQ_P1_E2"), QByteArray("ZQ_P1_E2"));
}

TEST(SolutionFile, FailedWriteLeavesTheFileAlone)
{
    QTemporaryDir dir;
    TestProjectSystem system;
    // Root may write to read-only files, so this part would not fail for it.
    if (geteuid() != 0) {
        ProjectElement* solution = system.createSolution(QStringLiteral("R"), dir.path());
        const QString file = dir.path() + QStringLiteral("/R.qvProject");
        ASSERT_TRUE(writeTextFile(file, "previous"));
        chmod(file.toLocal8Bit().constData(), 0444);
        // Renaming a new file over this one would need no write permission on the file itself, so
        // the refusal has to come from looking at the old file's mode. The solution stays
        // modified, which keeps the unsaved change visible.
        EXPECT_FALSE(system.writeSolutionFile(solution));
        EXPECT_EQ(readTextFile(file), QByteArray("previous"));
        EXPECT_TRUE(solution->isModified());
        EXPECT_TRUE(solution->hasProperty(QStringLiteral("target")));
        // The test deletes the elements it created itself, here before the next solution is made.
        delete solution;
    }
    // The solution's path names a directory: nothing is written over it.
    ProjectElement* clash = system.createSolution(QStringLiteral("D"), dir.path());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("D.qvProject")));
    // From here on any report of a saved file fails the test, which covers the two remaining
    // writes.
    QObject::connect(&system, &ProjectSystem::fileSaved, [](const Path&) { ADD_FAILURE() << "saved"; });
    EXPECT_FALSE(system.writeSolutionFile(clash));
    EXPECT_TRUE(QFileInfo(dir.path() + QStringLiteral("/D.qvProject")).isDir());
    EXPECT_TRUE(clash->isModified());
    delete clash;

    // The directory is created with the solution and then removed; the write must fail rather than
    // report success.
    ProjectElement* lost = system.createSolution(QStringLiteral("L"), dir.path() + QStringLiteral("/gone"));
    QDir(dir.path() + QStringLiteral("/gone")).removeRecursively();
    EXPECT_FALSE(system.writeSolutionFile(lost));
    delete lost;
    // The elements were deleted by hand, so the project system must not still point to one of them
    // when it is destroyed.
    system.solutionElement = nullptr;
    // The one file left is R.qvProject, which exists only if the first part ran. D.qvProject is a
    // directory and is not counted, so any higher number would mean that a failed write left a
    // file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), geteuid() != 0 ? 1 : 0);
}

} // namespace
