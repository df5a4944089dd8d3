#include "qtx/CrashHandler.h"

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

// A store to the unmapped first page, as through a null structure pointer.
volatile uintptr_t g_lowAddress = 8;

void nullDereference()
{
    *reinterpret_cast<volatile int*>(g_lowAddress) = 1;
}

void abortProcess()
{
    abort();
}

class CrashHandlerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        dumps = temp.path() + "/dumps";
        ASSERT_TRUE(QDir().mkpath(dumps));
        record = temp.path() + "/reporter.out";
        // The reporter records its argument count, $0 and its arguments.
        reporter = temp.path() + "/reporter.sh";
        QFile script(reporter);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QString("#!/bin/sh\n"
                             "{ echo \"$#\"; echo \"$0\"; for a in \"$@\"; do echo \"$a\"; done; } > '%1.tmp'\n"
                             "mv '%1.tmp' '%1'\n")
                         .arg(record)
                         .toUtf8());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // Forks a child that installs a CrashHandler and crashes; returns its
    // wait status.
    int crashChild(const QString& reporterPath, bool passOn, void (*crash)() = nullDereference)
    {
        const QByteArray dumpDir = dumps.toUtf8();
        const pid_t pid = fork();
        if (pid == 0) {
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            alarm(20);
            // The system's handling, not a sanitizer's.
            for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
                signal(s, SIG_DFL);
            new CrashHandler(QString::fromUtf8(dumpDir), reporterPath, passOn);
            crash();
            _exit(99);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return status;
    }

    QStringList dumpFiles() const
    {
        QStringList files;
        for (const QString& name : QDir(dumps).entryList(QDir::Files | QDir::Hidden))
            files << QDir(dumps).absoluteFilePath(name);
        return files;
    }

    // Waits for the detached reporter's record.
    QStringList reporterRecord(int milliseconds = 10000) const
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < deadline) {
            QFile file(record);
            if (file.open(QIODevice::ReadOnly))
                return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return QStringList();
    }

    QTemporaryDir temp;
    QString dumps, reporter, record;
};

bool exitedWith(int status, int code)
{
    return WIFEXITED(status) && WEXITSTATUS(status) == code;
}

TEST_F(CrashHandlerTest, CrashWritesDumpStartsReporterWithItsPathAndExitsWithOne)
{
    for (void (*crash)() : {nullDereference, abortProcess}) {
        QFile::remove(record);
        for (const QString& f : dumpFiles())
            QFile::remove(f);
        const int status = crashChild(reporter, false, crash);
        EXPECT_TRUE(exitedWith(status, 1)) << status;
        const QStringList files = dumpFiles();
        ASSERT_EQ(files.size(), 1);
        EXPECT_TRUE(files[0].endsWith(".dmp"));
        EXPECT_TRUE(QFile(files[0]).size() > 0);
        EXPECT_EQ(reporterRecord(), QStringList({"1", reporter, files[0]}));
    }
}

TEST_F(CrashHandlerTest, WithoutReporterTheProcessStillExitsWithOne)
{
    const int status = crashChild(QString(), false);
    EXPECT_TRUE(exitedWith(status, 1)) << status;
    EXPECT_EQ(dumpFiles().size(), 1);
    EXPECT_TRUE(reporterRecord(300).isEmpty());
}

TEST_F(CrashHandlerTest, PassOnLeavesTheCrashToTheSystemAfterTheDump)
{
    const int status = crashChild(reporter, true);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_EQ(dumpFiles().size(), 1);
    EXPECT_TRUE(reporterRecord(300).isEmpty());
}

TEST_F(CrashHandlerTest, AMissingReporterOrDumpDirectory)
{
    // The reporter cannot start: the crashed process still ends with 1.
    int status = crashChild(temp.path() + "/no-such-reporter", false);
    EXPECT_TRUE(exitedWith(status, 1)) << status;
    EXPECT_EQ(dumpFiles().size(), 1);

    // No dump written: the crash goes on to the system and nothing starts.
    ASSERT_TRUE(QDir(dumps).removeRecursively());
    status = crashChild(reporter, false);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGSEGV) << status;
    EXPECT_TRUE(reporterRecord(300).isEmpty());
}

TEST(CrashHandlerUtf8CopyTest, CopiesUtf8OrGivesNullForEmptyText)
{
    EXPECT_EQ(utf8Copy(QString()), nullptr);
    EXPECT_EQ(utf8Copy(""), nullptr);
    char* copy = utf8Copy(QString::fromUtf8("/tmp/d\xC3\xBCmps"));
    ASSERT_NE(copy, nullptr);
    EXPECT_STREQ(copy, "/tmp/d\xC3\xBCmps");
    delete[] copy;
}

} // namespace
