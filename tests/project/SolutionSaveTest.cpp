/*
 * Checks how a project system saves, watches and packages a solution made of a root file and an
 * imported one. The save tests build both files on disk, change project properties in memory, and
 * compare the modified flags with the text and inodes that saving leaves behind. Failed writes are
 * provoked by putting a directory where a file belongs, with a handler that decides whether to try
 * again. The packaging tests install an archive that writes a plain text listing, so the chosen
 * files, their names and their order can be compared as strings. That archive comes from a factory
 * shared by the process, which has to be set before packaging and cleared afterwards.
 */
#include "ConfigurationNames.h"
#include "TestProjectSystem.h"
#include "base/HException.h"
#include "project/model/PackageArchiveSink.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionSave.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <sys/stat.h>
#include <vector>

namespace {

using testconfigurations::kCommon;

// Gives 0 when the path cannot be read, so a missing file also differs from a real inode. Check
// the file's contents as well before taking a changed number as proof of a replacement.
ino_t inodeOf(const QString& path)
{
    struct stat info;
    return stat(path.toLocal8Bit().constData(), &info) == 0 ? info.st_ino : 0;
}

// A failed ASSERT leaves only this helper, and the calling test runs on. ReadWrite opens the file
// without truncating it, so the time changes while the text stays.
void setModificationTime(const QString& path, const QDateTime& time)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
}

// Root R in a temporary directory with project Main, importing Lib from
// lib/lib.qvProject with project L.
struct Imported {
    // Declared before system and therefore destroyed after it: the files still exist while the
    // project system is torn down.
    QTemporaryDir dir;
    TestProjectSystem system;

    // Uses EXPECT because ASSERT returns from the function, which a constructor does not allow. A
    // failed setup is thus reported but does not stop the test, so the tests go on to check what
    // they need.
    Imported()
    {
        EXPECT_TRUE(writeTextFile(path("R.qvProject"), "<!DOCTYPE Quandrel_Project_File>\n"
                                                       "<solution Name=\"R\" target=\"8\" version=\"2\">\n"
                                                       "  <project Name=\"Main\" />\n"
                                                       "  <import file_name=\"lib/lib.qvProject\" />\n"
                                                       "</solution>\n"));
        EXPECT_TRUE(writeTextFile(path("lib/lib.qvProject"), "<!DOCTYPE Quandrel_Project_File>\n"
                                                             "<solution Name=\"Lib\" target=\"8\" version=\"2\">\n"
                                                             "  <project Name=\"L\" />\n"
                                                             "</solution>\n"));
        system.openSolution(path("R.qvProject"), nullptr, nullptr, nullptr);
    }
    QString path(const char* name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    // Looks up the solution's Name attribute, not its file name, and gives null if the import was
    // not loaded.
    ProjectElement* lib() { return system.solutionsByName.value(QStringLiteral("Lib")); }
    ProjectElement* root() { return system.solution(); }
};

// Answers as told and counts the questions; may clear the way first.
class SaveErrorHandler : public ProjectFileSaveErrorHandler {
public:
    // Without an obstacle the handler only answers; with one it removes that directory before
    // answering.
    explicit SaveErrorHandler(bool givenAnswer, QString givenObstacle = QString())
        : answer(givenAnswer), obstacle(givenObstacle)
    {
    }
    bool handleSaveError(ProjectElement* solution) override
    {
        asked.append(solution);
        // The check is needed because QDir takes an empty path as the current directory, which
        // would then be deleted recursively.
        if (!obstacle.isEmpty())
            QDir(obstacle).removeRecursively();
        return answer;
    }
    bool answer;
    QString obstacle;
    QList<ProjectElement*> asked;
};

TEST(SolutionSave, ModifiedFlagsPerFile)
{
    Imported w;
    ASSERT_TRUE(w.lib());
    EXPECT_FALSE(w.system.isSolutionModified());
    ProjectElement* l = w.lib()->projects().value(QStringLiteral("L"));
    // Only the imported solution's project changes, so the flags below can tell the two files
    // apart.
    w.system.setProperty(l, QStringLiteral("c_flags"), kCommon, QStringLiteral("-O1"));

    // With false the question covers the solution's own file; with true it also covers what it
    // imports. The root is therefore unmodified by the first and modified by the second.
    EXPECT_TRUE(w.system.isModified(w.lib(), false));
    EXPECT_FALSE(w.system.isModified(w.root(), false));
    EXPECT_TRUE(w.system.isModified(w.root(), true));
    EXPECT_TRUE(w.system.isSolutionModified());

    // Taken before the save. Text alone would not reveal a rewrite with identical contents, so the
    // inode is kept too.
    const QByteArray rootText = readTextFile(w.path("R.qvProject"));
    const ino_t rootInode = inodeOf(w.path("R.qvProject"));
    const ino_t libInode = inodeOf(w.path("lib/lib.qvProject"));
    w.system.saveSolutionFiles(nullptr);
    EXPECT_FALSE(w.system.isSolutionModified());
    EXPECT_TRUE(readTextFile(w.path("lib/lib.qvProject")).contains("c_flags=\"-O1\""));
    // The root file was not written; the imported one was replaced by a new
    // file renamed into place, with nothing left beside it.
    EXPECT_EQ(readTextFile(w.path("R.qvProject")), rootText);
    EXPECT_EQ(inodeOf(w.path("R.qvProject")), rootInode);
    // The new file is written while the old one still holds its inode, so the two numbers cannot
    // coincide.
    EXPECT_NE(inodeOf(w.path("lib/lib.qvProject")), libInode);
    // Hidden is included so that a leftover temporary file with a leading dot would show up.
    EXPECT_EQ(QDir(w.path("lib")).entryList(QDir::Files | QDir::Hidden), QStringList{"lib.qvProject"});

    EXPECT_FALSE(w.system.isSolutionModified());
    // With no solution open there is nothing to save, and the answer is false rather than an
    // error.
    TestProjectSystem empty;
    EXPECT_FALSE(empty.isSolutionModified());
}

TEST(SolutionSave, FailedWritesAskTheHandlerOnce)
{
    Imported w;
    ProjectElement* main = w.root()->projects().value(QStringLiteral("Main"));
    ProjectElement* l = w.lib()->projects().value(QStringLiteral("L"));
    w.system.setProperty(main, QStringLiteral("c_flags"), kCommon, QStringLiteral("-O2"));
    w.system.setProperty(l, QStringLiteral("c_flags"), kCommon, QStringLiteral("-O3"));

    // The imported file's place is taken by a directory: it cannot be written.
    ASSERT_TRUE(QFile::remove(w.path("lib/lib.qvProject")));
    // The child x makes the directory non-empty, so a plain removal of it fails as well and only a
    // recursive one clears the way.
    ASSERT_TRUE(QDir().mkpath(w.path("lib/lib.qvProject/x")));

    // "Lib" comes before "R": its failure stops the save before the root.
    for (bool withHandler : {false, true}) {
        // A new handler per round starts the count at zero. A failed round leaves both solutions
        // modified, so the second round meets the same state as the first.
        SaveErrorHandler declining(false);
        try {
            w.system.saveSolutionFiles(withHandler ? &declining : nullptr);
            ADD_FAILURE() << "no error";
        } catch (const SolutionSaveError& error) {
            EXPECT_EQ(error.solution, w.lib());
            // A command boundary catches it as the program's one exception type.
            const HException& common = error;
            EXPECT_EQ(common.message, "cannot save " + w.path("lib/lib.qvProject").toStdString());
        }
        EXPECT_EQ(declining.asked.size(), withHandler ? 1 : 0);
        // The root keeps its flag and its old text, so a later save can still write the change.
        EXPECT_TRUE(w.system.isModified(w.root(), false));
        EXPECT_FALSE(readTextFile(w.path("R.qvProject")).contains("c_flags"));
    }

    // A handler that clears the way gets a second write.
    SaveErrorHandler fixing(true, w.path("lib/lib.qvProject"));
    // The handler deletes the directory and answers true; the write of Lib is repeated and the
    // save then goes on to the root.
    w.system.saveSolutionFiles(&fixing);
    EXPECT_EQ(fixing.asked, QList<ProjectElement*>{w.lib()});
    EXPECT_TRUE(readTextFile(w.path("lib/lib.qvProject")).contains("c_flags=\"-O3\""));
    EXPECT_TRUE(readTextFile(w.path("R.qvProject")).contains("c_flags=\"-O2\""));
    EXPECT_FALSE(w.system.isSolutionModified());

    // A handler that says yes but leaves the obstacle: the second failure throws.
    w.system.setProperty(l, QStringLiteral("c_flags"), kCommon, QStringLiteral("-Os"));
    ASSERT_TRUE(QFile::remove(w.path("lib/lib.qvProject")));
    ASSERT_TRUE(QDir().mkpath(w.path("lib/lib.qvProject/x")));
    SaveErrorHandler stubborn(true);
    EXPECT_THROW(w.system.saveSolutionFiles(&stubborn), SolutionSaveError);
    // Two writes failed but one question was asked: the retry's failure is thrown without
    // consulting the handler again.
    EXPECT_EQ(stubborn.asked.size(), 1);
}

TEST(SolutionSave, FileTimesOnDisk)
{
    Imported w;
    w.system.acceptExternalChanges();
    EXPECT_FALSE(w.system.solutionFilesChangedOnDisk());

    // Another program rewrites the imported file.
    const QDateTime later = QFileInfo(w.path("lib/lib.qvProject")).lastModified().addSecs(60);
    // The new time is counted from the file's own time, not the clock, so the full minute's
    // difference does not depend on when the test runs.
    setModificationTime(w.path("lib/lib.qvProject"), later);
    EXPECT_TRUE(w.system.solutionFilesChangedOnDisk());
    w.system.acceptExternalChanges();
    EXPECT_FALSE(w.system.solutionFilesChangedOnDisk());
    EXPECT_EQ(w.lib()->fileTime(), later);

    // A file that is gone does not count as changed.
    ASSERT_TRUE(QFile::remove(w.path("R.qvProject")));
    // Lib's time was accepted just before, so the missing root is the only difference left that
    // could give true.
    EXPECT_FALSE(w.system.solutionFilesChangedOnDisk());
}

// Keeps what it was given; writes a listing of it.
class ListingArchive : public PackageArchiveSink {
public:
    struct Entry : PackageArchiveEntry {
        explicit Entry(const QString& entryName) : m_name(entryName) {}
        QString name() const override { return m_name; }
        QDateTime lastModified() const override { return QDateTime(); }
        QString m_name;
    };

    // Does not look for duplicates, so a file added twice appears twice in the listing and fails
    // the comparison. The archive owns the entry; the returned pointer survives growth of the
    // vector because the entry itself lives on the heap. The file is not opened, so it need not
    // exist.
    PackageArchiveEntry* addFile(const QString& file, const QString& name) override
    {
        entries.emplace_back(new Entry(name));
        files.append(file);
        return entries.back().get();
    }
    const PackageArchiveEntry* findFile(const QString& name) const override
    {
        for (const std::unique_ptr<Entry>& entry : entries) {
            if (entry->name() == name)
                return entry.get();
        }
        return nullptr;
    }
    void write(const QString& path, int compressionLevel) override
    {
        QByteArray listing = "level " + QByteArray::number(compressionLevel) + "\n";
        for (size_t i = 0; i < entries.size(); ++i)
            listing += entries.at(i)->name().toUtf8() + " <- " + files.at(int(i)).toUtf8() + "\n";
        // Throws the common exception type, which the error test expects to receive unchanged
        // through packageSolution.
        if (!writeTextFile(path, listing))
            throw HException("cannot write " + path.toStdString());
    }

    // The new archive has no owner yet; whoever calls the factory has to take it over.
    static PackageArchiveSink* make() { return new ListingArchive; }

    // Runs parallel to files: entry i is the archive name of files.at(i), so both must grow
    // together, as addFile does.
    std::vector<std::unique_ptr<Entry>> entries;
    QStringList files;
};

class SolutionPackaging : public ::testing::Test {
protected:
    void SetUp() override { PackageArchiveSink::setFactory(&ListingArchive::make); }
    // The factory outlives a test, so it is cleared to keep this archive out of later ones.
    void TearDown() override { PackageArchiveSink::setFactory(nullptr); }
};

TEST_F(SolutionPackaging, PacksEveryFileOnceUnderItsRelativeName)
{
    QTemporaryDir dir;
    // The solution lives one level below the temporary directory, which leaves room for paths that
    // are outside it.
    const QString d = dir.path() + QStringLiteral("/ws");
    ASSERT_TRUE(writeTextFile(d + QStringLiteral("/lib/lib.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"Lib\"><project Name=\"L\">"
                              "<configuration Name=\"Common\" project_directory=\".\"/>"
                              "<file file_name=\"l.c\"/></project></solution>\n"));
    // File names are resolved against project_directory. In A, a plus ../shared/common.c gives
    // shared/common.c, and B reaches the same file from b, so it is listed once. From a,
    // ../../outside.c climbs above the solution's directory and is dropped, as is the absolute
    // path.
    ASSERT_TRUE(writeTextFile(d + QStringLiteral("/app.qvProject"),
                              "<!DOCTYPE Quandrel_Project_File>\n"
                              "<solution Name=\"App\">\n"
                              " <project Name=\"A\">\n"
                              "  <configuration Name=\"Common\" project_directory=\"a\"/>\n"
                              "  <folder Name=\"Source Files\"><file file_name=\"main.c\"/>\n"
                              "   <file file_name=\"../shared/common.c\"/></folder>\n"
                              "  <file file_name=\"$(RezovoDir)/startup.s\"/>\n"
                              "  <file file_name=\"../../outside.c\"/>\n"
                              "  <file file_name=\"/etc/hostname\"/>\n"
                              " </project>\n"
                              " <project Name=\"B\">\n"
                              "  <configuration Name=\"Common\" project_directory=\"b\"/>\n"
                              "  <file file_name=\"../shared/common.c\"/>\n"
                              " </project>\n"
                              " <import file_name=\"lib/lib.qvProject\"/>\n"
                              "</solution>\n"));
    TestProjectSystem system;
    system.openSolution(d + QStringLiteral("/app.qvProject"), nullptr, nullptr, nullptr);

    const QString archive = dir.path() + QStringLiteral("/app.listing");
    // The expected order is the root file, its projects' files, the imported solution with its
    // files, then the extra file. The sources and notes.txt are not created here, so packaging
    // must list them without requiring them on disk.
    system.packageSolution(system.solution(), archive, dir.path() + QStringLiteral("/ws/notes.txt"));
    // $(...) names are left out, and so is every name that would unpack
    // outside the target directory.
    EXPECT_EQ(readTextFile(archive).toStdString(), (QStringLiteral("level -1\n"
                                                                   "app.qvProject <- %1/app.qvProject\n"
                                                                   "a/main.c <- %1/a/main.c\n"
                                                                   "shared/common.c <- %1/shared/common.c\n"
                                                                   "lib/lib.qvProject <- %1/lib/lib.qvProject\n"
                                                                   "lib/l.c <- %1/lib/l.c\n"
                                                                   "notes.txt <- %1/notes.txt\n")
                                                        .arg(QFileInfo(d).absoluteFilePath()))
                                                       .toStdString());

    // An extra file outside the directory is left out too; a null extra
    // file adds nothing.
    system.packageSolution(system.solution(), archive, dir.path() + QStringLiteral("/elsewhere.txt"));
    EXPECT_FALSE(readTextFile(archive).contains("elsewhere"));
    system.packageSolution(system.solution(), archive, QString());
    EXPECT_FALSE(readTextFile(archive).contains("notes"));
}

TEST_F(SolutionPackaging, ArchiveErrorsPassThrough)
{
    QTemporaryDir dir;
    TestProjectSystem system;
    ProjectElement* solution = system.createSolution(QStringLiteral("S"), dir.path());
    // A path below a plain file cannot be written.
    ASSERT_TRUE(writeTextFile(dir.path() + QStringLiteral("/plain"), "x"));
    EXPECT_THROW(system.packageSolution(solution, dir.path() + QStringLiteral("/plain/s.listing"), QString()),
                 HException);
    // With no factory the error comes from packaging itself, before any archive exists. TearDown
    // clears the factory again, which does no harm.
    PackageArchiveSink::setFactory(nullptr);
    try {
        system.packageSolution(solution, dir.path() + QStringLiteral("/s.listing"), QString());
        ADD_FAILURE() << "no error";
    } catch (const HException& error) {
        EXPECT_EQ(error.message, "package archives are not available");
    }
}

TEST(PackageArchiveSink, SafeEntryNames)
{
    // Two dots count only as a whole path component: a..b/c passes, while a/.. is refused even
    // though it leads back to the start. Backslashes separate components too, and a leading one or
    // a drive letter is refused like a leading slash.
    const struct {
        const char* name;
        bool safe;
    } cases[] = {
        {"main.c", true},       {"src/main.c", true}, {"a..b/c", true},     {"./x", true},   {"", false},
        {"/etc/passwd", false}, {"../x", false},      {"a/../../x", false}, {"a/..", false}, {"..", false},
        {"a\\..\\x", false},    {"\\x", false},       {"C:/x", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PackageArchiveSink::isSafeEntryName(QLatin1String(c.name)), c.safe) << c.name;
}

} // namespace
