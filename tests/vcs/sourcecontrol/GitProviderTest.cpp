// The git provider on real repositories, with git itself as the oracle:
// every status against "git status --porcelain=v2", commits against
// "git log", fetched revisions against "git show", and file names that
// look like options, redirections or patterns handled as names.
#include "SourceControlTestSupport.h"

#include "qtx/QTxProcess.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QSet>
#include <QTcpServer>

namespace {

using namespace sctest;

// Gives each test its own temporary directory, removed with the fixture. Repositories are made
// beneath it and named through path().
class GitProviderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        // Git looks for .gitconfig under HOME, so the settings of whoever runs the tests stay out
        // of them.
        qputenv("HOME", temp.path().toLocal8Bit());
        setIdentity();
        root = temp.path();
    }

    QString path(const QString& name) const { return root + QLatin1Char('/') + name; }

    QTemporaryDir temp;
    QString root;
};

// Builds one clone that holds a file in each state, confirms through git's own output that the
// states came about, and then asks the provider about each file. The rest checks revisions,
// authors and fetched contents against the same clone.
TEST_F(GitProviderTest, StatusOfEveryKindMatchesGit)
{
    ASSERT_EQ(git(root, {"init", "-q", "--bare", "-b", "main", "origin.git"}).status, 0);
    const QString seed = path("seed");
    makeRepository(seed, {{"clean.c", "clean\n"},
                          {"mod.c", "mod\n"},
                          {"removed.c", "removed\n"},
                          {"conflict.c", "base\n"},
                          {"upstream.c", "up\n"},
                          {".gitignore", "*.o\n"}});
    // The seed fills a bare repository from which both clones start at the same commit. "work" is
    // the one examined; "other" plays the colleague who pushes.
    ASSERT_EQ(git(seed, {"push", "-q", path("origin.git"), "main"}).status, 0);
    ASSERT_EQ(git(root, {"clone", "-q", path("origin.git"), "work"}).status, 0);
    ASSERT_EQ(git(root, {"clone", "-q", path("origin.git"), "other"}).status, 0);
    const QString work = path("work");
    const QString other = path("other");

    ASSERT_TRUE(writeFile(other + "/upstream.c", "changed upstream\n"));
    ASSERT_EQ(git(other, {"commit", "-q", "-am", "upstream change"}).status, 0);
    ASSERT_EQ(git(other, {"push", "-q"}).status, 0);
    // Fetch moves origin/main in "work" but not its files, so upstream.c is unchanged locally and
    // yet behind.
    ASSERT_EQ(git(work, {"fetch", "-q"}).status, 0);

    ASSERT_EQ(git(work, {"checkout", "-q", "-b", "side"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/conflict.c", "side\n"));
    ASSERT_EQ(git(work, {"commit", "-q", "-am", "side"}).status, 0);
    ASSERT_EQ(git(work, {"checkout", "-q", "main"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/conflict.c", "main\n"));
    ASSERT_EQ(git(work, {"commit", "-q", "-am", "main"}).status, 0);
    // Both branches changed the single line "base", so the merge has to stop with a conflict and a
    // failing exit code.
    ASSERT_NE(git(work, {"merge", "-q", "side"}).status, 0);

    // Edited only after the commits above, because "commit -am" would have taken the change along
    // and left mod.c clean.
    ASSERT_TRUE(writeFile(work + "/mod.c", "modified\n"));
    ASSERT_TRUE(writeFile(work + "/added.c", "added\n"));
    ASSERT_EQ(git(work, {"add", "added.c"}).status, 0);
    ASSERT_EQ(git(work, {"rm", "-q", "removed.c"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/untracked.txt", "u\n"));
    ASSERT_TRUE(writeFile(work + "/build/out.o", "o\n"));

    // The oracle: what git itself says of each path.
    const QString porcelain =
        QString::fromUtf8(git(work, {"status", "--porcelain=v2", "--ignored", "--untracked-files=all"}).out);
    // The two letters are the state in the index and in the work tree, a dot meaning unchanged:
    // ".M" is an unstaged edit, "A." a staged addition, "UU" a conflict changed on both sides.
    // Ignored files show up as their folder, "build/", although the provider is asked about
    // build/out.o itself.
    for (const char* line : {"1 .M N... ", "1 A. N... ", "1 D. N... ", "u UU N... ", "? untracked.txt", "! build/"})
        EXPECT_TRUE(porcelain.contains(QString::fromLatin1(line))) << line << "\n" << porcelain.toStdString();

    HostFixture fixture(gitList(), gitLibrary());
    SourceControlRepositoryInfo info;
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work, &info);
    ASSERT_TRUE(provider);
    EXPECT_EQ(QString::fromStdString(info.workingCopyRoot), work);
    EXPECT_EQ(QString::fromStdString(info.url), path("origin.git"));
    EXPECT_EQ(info.repositoryPath, "");

    // Without a status to fill, the call is expected to fail before the first query and to succeed
    // once the statuses below have been answered.
    EXPECT_FALSE(provider->fileStatus("clean.c", nullptr));
    // Every tracked file carries 0x01, and the other bits add to it: 0x05 is 0x01 with 0x04, and
    // the conflict's 0x15 adds 0x10 to that. The conflict keeps the text "Modified". Untracked and
    // ignored files are both 0.
    struct Case {
        const char* path;
        int flags;
        const char* text;
    } cases[] = {
        {"clean.c", 0x01, "Clean"},
        {"mod.c", 0x05, "Modified"},
        {"added.c", 0x41, "Added"},
        {"removed.c", 0x21, "Removed"},
        {"untracked.txt", 0x00, "Not Controlled"},
        {"build/out.o", 0x00, "Not Controlled"},
        {"conflict.c", 0x15, "Modified"},
        {"upstream.c", 0x09, "Update Available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const SourceControlFileStatus status = statusOf(provider, c.path);
        EXPECT_EQ(status.flags, c.flags);
        const int state = sourceControlStateOfFlags(status.flags);
        EXPECT_EQ(sourceControlStatusText(state, status.flags), QString::fromLatin1(c.text));
    }
    EXPECT_TRUE(provider->fileStatus("clean.c", nullptr));

    const SourceControlFileStatus clean = statusOf(provider, "clean.c");
    // The revision is that of the last commit touching the file, not of HEAD: clean.c dates from
    // the seed's commit, while HEAD is the later commit "main".
    EXPECT_EQ(QString::fromLatin1(clean.localRevision), gitOut(work, {"log", "-1", "--format=%h", "--", "clean.c"}));
    EXPECT_EQ(QString::fromLatin1(clean.lastAuthor), QStringLiteral("Ada Tester"));
    // The remote revision comes from origin/main, whose newest commit is not in the local branch.
    const SourceControlFileStatus behind = statusOf(provider, "upstream.c");
    EXPECT_EQ(QString::fromLatin1(behind.remoteRevision),
              gitOut(work, {"log", "-1", "--format=%h", "origin/main", "--", "upstream.c"}));

    // The fetched revision is the one git shows.
    const QString copy = path("fetched.c");
    ASSERT_TRUE(provider->getFile("upstream.c", behind.remoteRevision, copy.toLocal8Bit().constData()));
    EXPECT_EQ(readFile(copy), QByteArray("changed upstream\n"));
    // HEAD gives the committed text, although mod.c has been edited in the work tree.
    ASSERT_TRUE(provider->getFile("mod.c", "HEAD", copy.toLocal8Bit().constData()));
    EXPECT_EQ(readFile(copy), QByteArray("mod\n"));
    // Git would take a revision beginning with a dash as an option, here one that writes a file,
    // so the provider has to refuse it.
    EXPECT_FALSE(provider->getFile("mod.c", "--output=/tmp/x", copy.toLocal8Bit().constData()));
}

// Each file's last commit and author are those of the newest commit that
// touched it, whichever place its name has in that commit's list.
TEST_F(GitProviderTest, LastCommitOfEachFileMatchesGitLog)
{
    const QString work = path("work");
    makeRepository(work, {{"a.c", "a\n"}, {"m.c", "m\n"}, {"z.c", "z\n"}});
    // The second commit holds z.c alone and the third a.c and m.c, so the newest commit is the
    // wrong answer for z.c.
    ASSERT_TRUE(writeFile(work + "/z.c", "z2\n"));
    ASSERT_EQ(git(work, {"commit", "-q", "-am", "z alone"}).status, 0);
    ASSERT_TRUE(writeFile(work + "/a.c", "a2\n"));
    ASSERT_TRUE(writeFile(work + "/m.c", "m2\n"));
    // Changes the author but not the committer, so a provider reporting the committer would fail
    // for a.c and m.c.
    ASSERT_EQ(git(work, {"commit", "-q", "--author=Second Author <second@example.org>", "-am", "a and m"}).status, 0);

    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    for (const char* name : {"a.c", "m.c", "z.c"}) {
        SCOPED_TRACE(name);
        const SourceControlFileStatus status = statusOf(provider, name);
        EXPECT_EQ(QString::fromLatin1(status.localRevision), gitOut(work, {"log", "-1", "--format=%h", "--", name}));
        EXPECT_EQ(QString::fromLatin1(status.lastAuthor), gitOut(work, {"log", "-1", "--format=%an", "--", name}));
    }
}

// Takes each awkward name through status, add, commit, fetch and revert, with other.c as the
// bystander that a misread name would touch.
TEST_F(GitProviderTest, HostileFileNamesAreOnlyNames)
{
    const QString work = path("work");
    makeRepository(work, {{"other.c", "other\n"}});
    // The first three read like shell redirections and "-rf" like options. "*.c" as a pattern
    // would match other.c too, the umlaut is quoted in git's default output, and the line break
    // splits output that is read by lines.
    const QStringList names = {">x", "2>y", ">", "-rf", "a b", "*.c", QString::fromUtf8("ä.c"), "new\nline"};
    for (const QString& name : names)
        ASSERT_TRUE(writeFile(work + QLatin1Char('/') + name, name.toUtf8() + "\n"));
    // Changed before anything is added, so that "*.c" taken as a pattern would stage it and show
    // in its flags.
    ASSERT_TRUE(writeFile(work + "/other.c", "other changed\n"));

    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    const int commitsBefore = gitOut(work, {"rev-list", "--count", "HEAD"}).toInt();

    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(statusOf(provider, name.toUtf8().constData()).flags, 0x00);
        ASSERT_TRUE(provider->add(name.toUtf8().constData())) << provider->lastError();
        // Asked again straight after the add, so an answer remembered from the query before it
        // would fail here.
        EXPECT_EQ(statusOf(provider, name.toUtf8().constData()).flags, 0x41);
    }
    // "*.c" named one file: other.c stays a plain modification. The
    // literal pathspecs are git's alone: the environment's process, and
    // every program it starts later, keeps git's ordinary rules.
    EXPECT_EQ(statusOf(provider, "other.c").flags, 0x05);
    for (const char* variable : {"GIT_LITERAL_PATHSPECS", "GIT_TERMINAL_PROMPT", "GIT_OPTIONAL_LOCKS"})
        EXPECT_FALSE(qEnvironmentVariableIsSet(variable)) << variable;
    // Names taken as redirections would have left these files: ">x" writes to x and "2>y" to y.
    EXPECT_FALSE(QFileInfo::exists(work + "/x"));
    EXPECT_FALSE(QFileInfo::exists(work + "/y"));

    // One operation run, one commit of exactly these files.
    provider->beginOperation();
    // Between beginOperation() and endOperation() the calls add up to a single commit, so eight
    // names raise the count by one.
    for (const QString& name : names)
        ASSERT_TRUE(provider->commit(name.toUtf8().constData(), "hostile names"));
    ASSERT_TRUE(provider->endOperation()) << provider->lastError();
    EXPECT_EQ(gitOut(work, {"rev-list", "--count", "HEAD"}).toInt(), commitsBefore + 1);
    EXPECT_EQ(gitOut(work, {"log", "-1", "--format=%s"}), QStringLiteral("hostile names"));
    QStringList committed;
    // With -z the names are unquoted and separated by NUL, so "new\nline" stays whole. The piece
    // after the last NUL is empty and skipped.
    for (const QByteArray& name : git(work, {"show", "--name-only", "-z", "--format=", "HEAD"}).out.split('\0'))
        if (!name.isEmpty())
            committed << QString::fromUtf8(name);
    EXPECT_EQ(QSet<QString>(committed.begin(), committed.end()), QSet<QString>(names.begin(), names.end()));
    EXPECT_EQ(statusOf(provider, "other.c").flags, 0x05);

    // Changed, fetched back and reverted by name.
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString file = work + QLatin1Char('/') + name;
        ASSERT_TRUE(writeFile(file, "changed\n"));
        // Tells the provider of an edit made behind its back; the status that follows must already
        // show it.
        ASSERT_TRUE(provider->fileChanged(name.toUtf8().constData()));
        EXPECT_EQ(statusOf(provider, name.toUtf8().constData()).flags, 0x05);
        const QString copy = path("copy");
        // An empty revision is expected to give the committed text. Each file contains its own
        // name, so a mix-up between files would show.
        ASSERT_TRUE(provider->getFile(name.toUtf8().constData(), "", copy.toLocal8Bit().constData()));
        EXPECT_EQ(readFile(copy), name.toUtf8() + "\n");
        ASSERT_TRUE(provider->revert(name.toUtf8().constData()));
        EXPECT_EQ(readFile(file), name.toUtf8() + "\n");
        EXPECT_EQ(statusOf(provider, name.toUtf8().constData()).flags, 0x01);
    }
    // Reverting "*.c" as a pattern would have undone this edit.
    EXPECT_EQ(readFile(work + "/other.c"), QByteArray("other changed\n"));

    // A comment is only the message, whatever its words.
    for (const char* comment : {">", "2>>", "&>"}) {
        SCOPED_TRACE(comment);
        // A new edit each round, since git refuses to commit an unchanged file. These commits
        // stand outside an operation and take effect at once.
        ASSERT_TRUE(writeFile(work + "/other.c", QByteArray("other ") + comment + "\n"));
        ASSERT_TRUE(provider->commit("other.c", comment)) << provider->lastError();
        EXPECT_EQ(gitOut(work, {"log", "-1", "--format=%s"}), QString::fromLatin1(comment));
    }
    // A comment ">" taken as a redirection could write to the argument after it, leaving a file of
    // that name.
    EXPECT_FALSE(QFileInfo::exists(work + "/--"));
}

// Reverting an added file takes it out of the index but leaves it on disk, so the user's text is
// not lost. Removing a tracked file stages the removal.
TEST_F(GitProviderTest, AddedFileRevertsToUntrackedAndRemoveStagesRemoval)
{
    const QString work = path("work");
    makeRepository(work, {{"kept.c", "kept\n"}, {"gone.c", "gone\n"}});
    ASSERT_TRUE(writeFile(work + "/new.c", "new\n"));
    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    ASSERT_TRUE(provider->add("new.c"));
    ASSERT_TRUE(provider->revert("new.c"));
    EXPECT_EQ(statusOf(provider, "new.c").flags, 0x00);
    EXPECT_TRUE(QFileInfo::exists(work + "/new.c"));
    ASSERT_TRUE(provider->remove("gone.c"));
    EXPECT_EQ(statusOf(provider, "gone.c").flags, 0x21);
    // The D stands in the first column, so the removal is in the index; new.c is back to
    // untracked.
    EXPECT_EQ(gitOut(work, {"status", "--porcelain"}), QStringLiteral("D  gone.c\n?? new.c").trimmed());
    EXPECT_FALSE(provider->lock("kept.c", ""));
    // Git records files, not folders, so an empty directory could not be committed. The provider
    // says so instead of pretending success.
    EXPECT_FALSE(provider->makeDirectory("work", "empty"));
    EXPECT_STREQ(provider->lastError(), "git keeps no empty directories");
}

// A probe may start deep inside a working copy and has to report its root. A linked worktree
// counts as a working copy of its own.
TEST_F(GitProviderTest, ProbesSubdirectoriesAndLinkedWorktrees)
{
    const QString work = path("work");
    makeRepository(work, {{"sub/dir/a.c", "a\n"}});
    ASSERT_EQ(git(work, {"worktree", "add", "-q", path("linked"), "-b", "linked"}).status, 0);
    // In a linked worktree .git is a file pointing to the main repository, so a probe that looks
    // for a directory would miss it.
    ASSERT_TRUE(QFileInfo(path("linked/.git")).isFile());

    HostFixture fixture(gitList(), gitLibrary());
    SourceControlRepositoryInfo info;
    ASSERT_TRUE(fixture.host->findProviderFor(work + "/sub/dir", &info));
    EXPECT_EQ(QString::fromStdString(info.workingCopyRoot), work);
    // Relative paths start at the root ("sub/dir/a.c"), so nothing is put
    // before them.
    EXPECT_EQ(info.repositoryPath, "");
    // The repository was made without a remote, so there is no address to report.
    EXPECT_EQ(info.url, "");

    SourceCodeControlSystemInterface* provider = connectGit(fixture, path("linked"), &info);
    ASSERT_TRUE(provider);
    EXPECT_EQ(QString::fromStdString(info.workingCopyRoot), path("linked"));
    // The change is made in the linked worktree alone; the status has to come from there and not
    // from the main working copy.
    ASSERT_TRUE(writeFile(path("linked/sub/dir/a.c"), "changed\n"));
    EXPECT_EQ(statusOf(provider, "sub/dir/a.c").flags, 0x05);

    EXPECT_FALSE(fixture.host->findProviderFor(path("nowhere"), &info));
    // The temporary directory lies above the repositories: the search goes up from the given
    // folder, not down into it.
    EXPECT_FALSE(fixture.host->findProviderFor(temp.path(), &info));
}

// Checks listing, creating and switching, and then deletes the branch that is checked out, which
// git itself refuses to do.
TEST_F(GitProviderTest, BranchesCreateSwitchAndDeleteTheCurrentOneAfterLeavingIt)
{
    const QString work = path("work");
    makeRepository(work, {{"a.c", "a\n"}});
    ASSERT_EQ(git(work, {"branch", "feature"}).status, 0);
    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);

    std::list<const char*> names;
    // The current branch is the returned value; the names in the list come in git's own order.
    EXPECT_STREQ(provider->branches(&names), "main");
    QStringList listed;
    for (const char* name : names)
        listed << QString::fromUtf8(name);
    EXPECT_EQ(listed, gitOut(work, {"branch", "--format=%(refname:short)"}).split(QLatin1Char('\n')));

    provider->createBranch("topic");
    provider->switchBranch("topic");
    EXPECT_EQ(gitOut(work, {"branch", "--show-current"}), QStringLiteral("topic"));
    // Accepted while "topic" is still checked out. The branch has to be gone once the switch to
    // "feature" has been made, as the empty listing below shows.
    EXPECT_TRUE(provider->deleteBranch("topic"));
    provider->switchBranch("feature");
    EXPECT_EQ(gitOut(work, {"branch", "--show-current"}), QStringLiteral("feature"));
    EXPECT_TRUE(gitOut(work, {"branch", "--list", "topic"}).isEmpty());

    // Option-like and invalid names never reach git as options.
    provider->createBranch("-D");
    provider->switchBranch("--orphan=x");
    // Had either name been taken as an option or as a branch, the current branch could have
    // changed.
    EXPECT_EQ(gitOut(work, {"branch", "--show-current"}), QStringLiteral("feature"));
    EXPECT_FALSE(provider->deleteBranch("-D"));
}

TEST_F(GitProviderTest, ListsTheCommittedTreeLevelByLevel)
{
    // The folder's name matters here: repositoryRoot() returns it, and the paths given to
    // listDirectory() begin with it.
    const QString work = path("repo");
    makeRepository(work, {{"a/b/c.txt", "c\n"}, {"a/d.txt", "d\n"}, {"top.txt", "t\n"}, {"e/f g.txt", "f\n"}});
    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    EXPECT_STREQ(provider->repositoryRoot(), "repo");
    // Collects one level, folders or files by the flag, by calling nextEntry() as often as the
    // count says. A failure becomes the entry "failed", so a missing folder differs from an empty
    // one.
    auto list = [&](const char* directory, bool directories) {
        unsigned count = 0;
        QStringList names;
        if (!provider->listDirectory(directory, directories, &count))
            return QStringList({QStringLiteral("failed")});
        for (unsigned i = 0; i < count; ++i)
            names << QString::fromUtf8(provider->nextEntry());
        return names;
    };
    EXPECT_EQ(list("repo", true), QStringList({"a", "e"}));
    EXPECT_EQ(list("repo", false), QStringList({"top.txt"}));
    EXPECT_EQ(list("repo/a", true), QStringList({"b"}));
    EXPECT_EQ(list("repo/a", false), QStringList({"d.txt"}));
    EXPECT_EQ(list("repo/e", false), QStringList({"f g.txt"}));
    // A folder without subfolders is an empty success, unlike the missing folder below.
    EXPECT_EQ(list("repo/a/b", true), QStringList());
    EXPECT_EQ(list("repo/missing", true), QStringList({"failed"}));
}

// Follows a change from a colleague's push into the working copy: unseen at first, shown as
// available after the fetch, and pulled once although two files ask for it.
TEST_F(GitProviderTest, FetchShowsUpstreamChangesAndUpdatePullsOncePerRun)
{
    ASSERT_EQ(git(root, {"init", "-q", "--bare", "-b", "main", "origin.git"}).status, 0);
    makeRepository(path("seed"), {{"a.c", "a\n"}, {"b.c", "b\n"}});
    ASSERT_EQ(git(path("seed"), {"push", "-q", path("origin.git"), "main"}).status, 0);
    ASSERT_EQ(git(root, {"clone", "-q", path("origin.git"), "work"}).status, 0);
    ASSERT_EQ(git(root, {"clone", "-q", path("origin.git"), "other"}).status, 0);
    ASSERT_TRUE(writeFile(path("other/a.c"), "a2\n"));
    ASSERT_TRUE(writeFile(path("other/b.c"), "b2\n"));
    ASSERT_EQ(git(path("other"), {"commit", "-q", "-am", "upstream"}).status, 0);
    ASSERT_EQ(git(path("other"), {"push", "-q"}).status, 0);

    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, path("work"));
    ASSERT_TRUE(provider);
    // The status relies on what was last fetched, so the pushed commit is still unknown and the
    // file counts as clean.
    EXPECT_EQ(statusOf(provider, "a.c").flags, 0x01);
    // The host passes extra commands to its current provider, so one has to be set before they are
    // listed or run.
    fixture.host->setCurrentProvider(fixture.host->findSourceControlProvider(QStringLiteral("Git")));
    EXPECT_EQ(fixture.host->extraCommands(), QStringList({"Fetch", "Garbage Collect"}));
    ASSERT_TRUE(fixture.host->runExtraCommand(QStringLiteral("Fetch")));
    EXPECT_EQ(statusOf(provider, "a.c").flags, 0x09);
    EXPECT_EQ(statusOf(provider, "b.c").flags, 0x09);

    sourceControl().beginGroup(QStringLiteral("update"), 0);
    // Drops the messages gathered so far, so that the count of pulls below covers this run alone.
    fixture.host->takeMessages();
    provider->beginOperation();
    EXPECT_TRUE(provider->update("a.c"));
    EXPECT_TRUE(provider->update("b.c"));
    EXPECT_TRUE(provider->endOperation());
    sourceControl().endGroup(QString());
    EXPECT_EQ(fixture.host->takeMessages().filter(QStringLiteral("git pull")).size(), 1);
    // The one pull brought in the new text, and the status after it no longer says that an update
    // is available.
    EXPECT_EQ(readFile(path("work/a.c")), QByteArray("a2\n"));
    EXPECT_EQ(statusOf(provider, "a.c").flags, 0x01);
}

// A working copy of 100,000 files in 1,000 folders: every file's status is
// git's, from one query.
TEST_F(GitProviderTest, HundredThousandFilesAnsweredFromOneQuery)
{
    const QString work = path("work");
    ASSERT_EQ(git(root, {"init", "-q", "-b", "main", "work"}).status, 0);
    // Committed through fast-import: one pack, where "git add" wrote (and
    // the clean-up removed) 100,000 loose objects.
    QStringList names;
    QByteArray blobs;
    QByteArray tree;
    for (int folder = 0; folder < 1000; ++folder) {
        // Three digits with leading zeros, d000 to d999; the files in each are f0.c to f99.c.
        const QString directory = QStringLiteral("d%1").arg(folder, 3, 10, QLatin1Char('0'));
        ASSERT_TRUE(QDir().mkpath(work + QLatin1Char('/') + directory));
        for (int file = 0; file < 100; ++file) {
            const QString name = directory + QStringLiteral("/f%1.c").arg(file);
            const QByteArray contents = name.toUtf8() + "\n";
            QFile out(work + QLatin1Char('/') + name);
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(contents);
            names << name;
            // Taken after the name was added, so marks run from 1 to 100,000 and each file's mark
            // is its place in the list.
            const QByteArray mark = QByteArray::number(names.size());
            // The data length counts bytes, which is why the size is that of the encoded contents
            // and not of the name's characters.
            blobs += "blob\nmark :" + mark + "\ndata " + QByteArray::number(contents.size()) + "\n" + contents + "\n";
            tree += "M 100644 :" + mark + " " + name.toUtf8() + "\n";
        }
    }
    const QString stream = path("import.stream");
    ASSERT_TRUE(writeFile(stream, blobs +
                                      "commit refs/heads/main\ncommitter Ada Tester <ada@example.org> 0 +0000\n"
                                      "data 5\nmany\n" +
                                      tree + "\n"));
    ASSERT_EQ(git(work, {"fast-import", "--quiet"}, stream).status, 0);
    // fast-import writes the objects and the branch but not the index, so the files would look
    // deleted from it. The reset fills the index from HEAD.
    ASSERT_EQ(git(work, {"reset", "-q"}).status, 0);
    // Records sizes and times of the files in the index, so later status queries need not read
    // every file to see that it is unchanged.
    ASSERT_EQ(git(work, {"update-index", "-q", "--refresh"}).status, 0);
    QSet<QString> modified;
    // Indices 0, 997 and so on up to 99,700 give 101 changed files spread over the folders.
    for (int i = 0; i < names.size(); i += 997) {
        ASSERT_TRUE(writeFile(work + QLatin1Char('/') + names[i], "changed\n"));
        modified.insert(names[i]);
    }
    const QString porcelain = QString::fromUtf8(git(work, {"status", "--porcelain"}).out);
    // Confirms that git sees the changed files and no others before the provider is measured
    // against them.
    ASSERT_EQ(porcelain.count(QLatin1Char('\n')), modified.size());

    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    // The group ties all the queries into one run, within which a single status query has to serve
    // them all.
    sourceControl().beginGroup(QStringLiteral("status"), 0);
    fixture.host->takeMessages();
    QElapsedTimer clock;
    clock.start();
    int wrong = 0;
    for (const QString& name : names) {
        const int expected = modified.contains(name) ? 0x05 : 0x01;
        // Compares the low seven bits only. The first four wrong files are named and the rest just
        // counted, so a general failure does not print 100,000 lines.
        if ((statusOf(provider, name.toUtf8().constData()).flags & 0x7f) != expected && ++wrong < 5)
            ADD_FAILURE() << name.toStdString();
    }
    const qint64 elapsed = clock.elapsed();
    sourceControl().endGroup(QString());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(fixture.host->takeMessages().filter(QStringLiteral("git status")).size(), 1);
    EXPECT_LT(elapsed, 60000);
}

// Status output past the host's output limit fails the query with a reason,
// where a partial status would have been taken for the whole working copy.
TEST_F(GitProviderTest, StatusPastTheOutputLimitFails)
{
    const QString work = path("work");
    makeRepository(work, {{"a.c", "a\n"}});
    // Untracked names of about 3,500 bytes each, short enough for open().
    QString folder = work;
    // Thirteen folders of 249 letters, each with its slash, come to 3,250 bytes below the working
    // copy.
    for (int i = 0; i < 13; ++i)
        folder += QLatin1Char('/') + QString(249, QLatin1Char('a' + i));
    ASSERT_TRUE(QDir().mkpath(folder));
    // What one file takes in the status output: 3,250 for the folders, 250 for the name, and 3 for
    // the mark, the space and the terminator, 3,503 in all.
    const size_t record = size_t(folder.size() - work.size() + 250 + 3);
    // A hundred records more than fit, so the output goes past the limit whatever its value.
    const size_t files = SourceCodeControlSystemProcess::DefaultOutputLimit / record + 100;
    for (size_t i = 0; i < files; ++i) {
        QFile out(folder + QStringLiteral("/%1").arg(i, 250, 10, QLatin1Char('0')));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    }
    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, work);
    ASSERT_TRUE(provider);
    SourceControlFileStatus status;
    // a.c itself is clean, yet its query must fail: with the output cut short, nothing is known
    // for certain about any file.
    EXPECT_FALSE(provider->fileStatus("a.c", &status));
    EXPECT_TRUE(QString::fromLocal8Bit(provider->lastError()).contains(QLatin1String("limit")))
        << provider->lastError();
    // A failed query leaves no answer behind, so the call without a status to fill still fails.
    EXPECT_FALSE(provider->fileStatus("a.c", nullptr));
}

// A remote that accepts the connection and never answers: fetch and pull
// end after the provider's network time-out, over http and over ssh.
TEST_F(GitProviderTest, NetworkCommandsEndWhenTheRemoteStalls)
{
    QTcpServer stalled;
    // The system completes connections to a listening socket by itself, and the test does not read
    // from them or answer, so the client waits. The port is picked by the system.
    ASSERT_TRUE(stalled.listen(QHostAddress::LocalHost));
    makeRepository(path("work"), {{"a.c", "a\n"}});
    HostFixture fixture(gitList(), gitLibrary());
    SourceCodeControlSystemInterface* provider = connectGit(fixture, path("work"));
    ASSERT_TRUE(provider);
    // A short time-out, far below the 30 seconds allowed for each command, which leave room for
    // slow machines.
    provider->setOption("Environment/Source Code Control/Git Network Time-Out", "2");
    const QString port = QString::number(stalled.serverPort());
    // Each transport words its failure in its own way, so the expected text goes with the address.
    struct Case {
        const char* url;
        const char* error;
    } cases[] = {
        {"http://127.0.0.1:%1/r.git", "too slow"},
        {"ssh://git@127.0.0.1:%1/r.git", "timed out"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Fails in the first round, when no origin exists yet, so its result is not checked. In
        // the second it clears the address of the first.
        git(path("work"), {"remote", "remove", "origin"});
        ASSERT_EQ(git(path("work"), {"remote", "add", "origin", QString::fromLatin1(c.url).arg(port)}).status, 0);
        QElapsedTimer clock;
        clock.start();
        EXPECT_FALSE(provider->runExtraCommand("Fetch"));
        EXPECT_LT(clock.elapsed(), 30000);
        EXPECT_STREQ(provider->lastCommand(), "git fetch");
        // The reason has to reach the user, so that a stalled server can be told from other
        // failures.
        EXPECT_TRUE(QString::fromLocal8Bit(provider->lastError()).contains(QLatin1String(c.error)))
            << provider->lastError();
        clock.restart();
        // Update has to reach the remote as well, so it must also give up in time instead of
        // hanging.
        EXPECT_FALSE(provider->update("a.c"));
        EXPECT_LT(clock.elapsed(), 30000);
    }
}

} // namespace
