/*
 * Runs real shell commands to check how programs are started, awaited and read. A waiting run
 * returns the exit status and fills the caller's lists, while a run without waiting returns at
 * once and leaves its effects in files, which waitForFile polls for. Redirection words within the
 * argument list are acted on by runCommand itself. The last fixture puts its own xdg-open first in
 * PATH to see which folder revealInFinder asks for.
 */
#include "TestSupport.h"
#include "qtx/Path.h"
#include "qtx/QTxProcess.h"
#include "qtx/RunCommand.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char* const kTwoOutOneErr = "echo one; echo two; echo oops >&2";

QString readAll(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

// Waits for a file that a detached program writes.
QString waitForFile(const QString& path)
{
    // Gives up after 1000 waits of 10 ms, about ten seconds. The further 20 ms let the writer
    // finish, since a file exists before its content is complete.
    for (int i = 0; i < 1000 && !QFile::exists(path); ++i)
        QThread::msleep(10);
    QThread::msleep(20);
    return readAll(path);
}

TEST(RunCommandTest, WaitingRunFillsTheLists)
{
    QStringList out, err;
    EXPECT_EQ(runCommand({"sh", "-c", kTwoOutOneErr}, true, QString(), &out, &err), 0);
    EXPECT_EQ(out, QStringList({"one", "two"}));
    EXPECT_EQ(err, QStringList({"oops"}));

    // The status comes back as a signed byte: 200 - 256 = -56. Either list may be null.
    EXPECT_EQ(runCommand({"sh", "-c", QString(kTwoOutOneErr) + "; exit 200"}, true, QString(), nullptr, nullptr), -56);
    out.clear();
    EXPECT_EQ(runCommand({"sh", "-c", kTwoOutOneErr}, true, QString(), &out, nullptr), 0);
    EXPECT_EQ(out, QStringList({"one", "two"}));
}

TEST(RunCommandTest, OutputLimitEndsAPipelineThatNeverStops)
{
    // The shell is hung up at the limit; the pipeline it started keeps the
    // pipe open and writing, and must not keep the run going.
    QStringList out;
    bool reached = false;
    runCommand({"sh", "-c", "yes | cat"}, QString(), &out, nullptr, 1 << 20, &reached);
    EXPECT_TRUE(reached);
    // "yes" writes two bytes for each line, so a limit of 1 << 20 bytes allows at most 524288
    // lines.
    EXPECT_LE(out.size(), (1 << 20) / 2);
}

TEST(RunCommandTest, NothingToRunOrAProgramThatCannotStart)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QStringList out{"kept"}, err;
    EXPECT_EQ(runCommand({}, true, QString(), &out, &err), -1);
    EXPECT_EQ(runCommand({}, false, QString()), -1);
    // A redirection with no program beside it also counts as nothing to run.
    EXPECT_EQ(runCommand({">", "x"}, false, tmp.path()), -1);
    EXPECT_EQ(runCommand({"no-such-program-zq"}, true, QString(), &out, &err), -1);
    // A run that fails to start leaves the caller's lists as they were.
    EXPECT_EQ(out, QStringList({"kept"}));
    EXPECT_TRUE(err.isEmpty());
}

TEST(RunCommandTest, WordsAndDirectoryGoOutInTheLocalEncoding)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    const QString odd = tmp.path() + QString::fromUtf8("/caf\xc3\xa9 d\xe2\x82\xac");
    ASSERT_TRUE(QDir().mkpath(odd));
    QStringList out;
    const QString word = QString::fromUtf8("\xc3\xa9\xe2\x82\xac \"x\" $HOME");
    // The word after the script becomes $0 and the next one $1. Quotes and $HOME must arrive
    // literally, which shows that no further shell expands the arguments.
    EXPECT_EQ(runCommand({"sh", "-c", "pwd; printf '%s\\n' \"$1\"", "sh", word}, true, odd, &out), 0);
    // Lines come back one character per byte.
    EXPECT_EQ(out, QStringList({QString::fromLatin1(QFile::encodeName(odd)), QString::fromLatin1(word.toUtf8())}));

    // ">" and the name after it are taken out of the arguments, and the file is created in the
    // working directory of the run.
    EXPECT_EQ(runCommand({"sh", "-c", "echo hi", ">", QString::fromUtf8("\xc3\xbc.txt")}, true, odd), 0);
    EXPECT_EQ(readAll(odd + QString::fromUtf8("/\xc3\xbc.txt")), "hi\n");
}

TEST(RunCommandTest, StartWithoutWaitingLeavesNoZombie)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // Counted beforehand so that children left by other tests do not matter.
    const int zombies = zombieChildren();
    auto start = std::chrono::steady_clock::now();
    QStringList out{"untouched"};
    EXPECT_EQ(runCommand({"sh", "-c", "sleep 2; pwd > done", "2>", "err"}, false, tmp.path(), &out), 0);
    // The command sleeps two seconds, so returning within 1.5 proves that nobody waited for it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1500));
    EXPECT_EQ(out, QStringList({"untouched"}));
    EXPECT_EQ(waitForFile(tmp.path() + "/done"), tmp.path() + "\n");
    EXPECT_TRUE(QFile::exists(tmp.path() + "/err"));
    // The child may still be ending just after its file appears.
    QThread::msleep(50);
    EXPECT_EQ(zombieChildren(), zombies);
}

TEST(SourceCodeControlSystemProcessTest, KeepsByteExactLinesPerStream)
{
    SourceCodeControlSystemProcess p;
    EXPECT_TRUE(p.outputLines().empty());
    // printf turns the octal escapes into the bytes E9 and FF, which are not valid UTF-8 and must
    // survive. An empty line is kept, a last line needs no newline, and a carriage return before
    // the newline is dropped.
    std::list<const char*> words = {"sh", "-c", "printf 'first \\351\\377\\n\\nlast'; printf 'bad\\r\\n' >&2"};
    EXPECT_EQ(p.run(words, true, nullptr, true, true), 0);
    std::vector<std::string> out(p.outputLines().begin(), p.outputLines().end());
    std::vector<std::string> err(p.errorLines().begin(), p.errorLines().end());
    EXPECT_EQ(out, (std::vector<std::string>{"first \xe9\xff", "", "last"}));
    EXPECT_EQ(err, std::vector<std::string>{"bad"});
}

class RevealInFinderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        // A stand-in xdg-open that records its arguments.
        const QString bin = tmp.path() + "/bin";
        QDir().mkpath(bin);
        QFile script(bin + "/xdg-open");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The arguments go to args.tmp, which is then renamed, so waitForFile cannot see a
        // half-written file. Each argument gets a line of its own, which shows whether a folder
        // name with spaces arrived whole.
        script.write(("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + tmp.path() + "/args.tmp' && mv '" + tmp.path() +
                      "/args.tmp' '" + tmp.path() + "/args'\n")
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The old PATH stays behind the new entry because the script itself still needs mv.
        // TearDown restores it for the rest of the process.
        qputenv("PATH", QFile::encodeName(bin) + ":" + oldPath);
    }
    void TearDown() override { qputenv("PATH", oldPath); }

    QTemporaryDir tmp;
    QByteArray oldPath;
};

TEST_F(RevealInFinderTest, OpensTheContainingFolder)
{
    const QString dir = tmp.path() + "/a \"quoted\" folder";
    QDir().mkpath(dir);
    // The temporary object creates an empty file and closes it at the end of the statement.
    QFile(dir + "/file \"x\".txt").open(QIODevice::WriteOnly);
    EXPECT_TRUE(revealInFinder(Path(dir + "/file \"x\".txt")));
    EXPECT_EQ(waitForFile(tmp.path() + "/args"), dir + "\n");
    EXPECT_FALSE(revealInFinder(Path()));
}

} // namespace
