/*
 * Checks the single-instance message format inside the test process, then the behaviour of real
 * processes that use it. The format tests build frames from a four-byte count and a text and run
 * fixed and mutated ones through the decoder. The process tests start the child program through
 * Instance, learn its process id and socket path from the "ready" line, and read delivered
 * messages from its standard output. The fixture's environment carries a fresh id and temporary
 * directories, which lets a second start find the first. waitReady() has to succeed before pid or
 * serverName is used.
 */
#include "ByteMutator.h"
#include "QtTestSupport.h"
#include "SingleInstanceMessageHarness.h"

#include <QDataStream>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "tests/support/ZqPaths.h"
#include <signal.h>
#include <sys/stat.h>

namespace {

// Builds a frame without the encoder under test, so it can also produce frames the encoder
// refuses, such as oversized ones. "main.c" becomes 00 00 00 06 and then its six bytes.
QByteArray frame(const QByteArray& text)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint32(text.size());
    // The text is appended raw, because streaming a QByteArray would write a second count in front
    // of it.
    return bytes + text;
}

// Gives each test an empty but existing main.c, since the decoder accepts a path only when a file
// is there. The temporary directory removes it again with the fixture.
class SingleInstanceMessageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(directory.isValid());
        file = directory.path() + QStringLiteral("/main.c");
        QFile created(file);
        ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    }

    QTemporaryDir directory;
    QString file;
};

// Each refused case breaks the format or the path rules in one way, and a refusal shows as an
// empty string. The "not clean" path does lead to the existing main.c, so it is the spelling with
// "/../" that gets it refused.
TEST_F(SingleInstanceMessageTest, OnlyWholeFramesNamingAnExistingFileByACleanAbsolutePathPass)
{
    const QByteArray path = file.toUtf8();
    struct Case {
        const char* name;
        QByteArray bytes;
        bool passes;
    };
    const Case cases[] = {
        {"existing file", frame(path), true},
        {"missing file", frame(path + "x"), false},
        {"directory", frame(directory.path().toUtf8()), false},
        {"relative", frame("main.c"), false},
        {"not clean",
         frame(directory.path().toUtf8() + "/../" + QFileInfo(directory.path()).fileName().toUtf8() + "/main.c"),
         false},
        {"NUL inside", frame(path + QByteArray(1, '\0') + "x"), false},
        {"invalid UTF-8", frame(directory.path().toUtf8() + "/\xff.c"), false},
        {"empty", frame(QByteArray()), false},
        {"count short", frame(path).left(4 + path.size() - 1), false},
        {"bytes beyond", frame(path) + "x", false},
        {"count only", frame(path).left(3), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decodeSingleInstanceMessage(c.bytes), c.passes ? file : QString()) << c.name;
        // The harness answers true for a refusal as well as for a consistent success, so it has to
        // hold for the failing cases too.
        EXPECT_TRUE(runSingleInstanceMessageInput(c.bytes)) << c.name;
    }
    // Sizes: unknown until the count is whole, refused beyond 4 KiB.
    EXPECT_EQ(singleInstanceFrameSize(frame(path).left(3)), 0);
    // Four bytes are enough to know the whole size, before any of the text has arrived.
    EXPECT_EQ(singleInstanceFrameSize(frame(path).left(4)), 4 + path.size());
    EXPECT_EQ(singleInstanceFrameSize(frame(QByteArray(4096, 'a'))), 4100);
    // The count alone decides: 4096 gives a frame of 4100 bytes, while 4097 gives -1 from the
    // first four bytes, so a reader can give up without collecting the text.
    EXPECT_EQ(singleInstanceFrameSize(frame(QByteArray(4097, 'a')).left(4)), -1);
    EXPECT_EQ(encodeSingleInstanceMessage(QString(4096, QLatin1Char('a'))).size(), 4100);
    // Past the limit the encoder returns an empty array, not a shortened frame. Characters of two
    // UTF-8 bytes pass it sooner: 2049 of them are 4098 bytes.
    EXPECT_TRUE(encodeSingleInstanceMessage(QString(4097, QLatin1Char('a'))).isEmpty());
    // The limit counts bytes, not characters.
    EXPECT_TRUE(encodeSingleInstanceMessage(QString(2049, QChar(0xe9))).isEmpty());
}

// Runs 500 mutants of each of four seeds. Two seeds name existing files, the other two name
// directories and are refused as they stand; the harness accepts a decoded path only if it is a
// file and encodes back to the very same input.
TEST_F(SingleInstanceMessageTest, MutatedFramesNeverNameAnythingButAnExistingFile)
{
    const QString other = directory.path() + QStringLiteral("/b.h");
    QFile created(other);
    ASSERT_TRUE(created.open(QIODevice::WriteOnly));
    std::vector<QByteArray> seeds = {frame(file.toUtf8()), frame(other.toUtf8()), frame(directory.path().toUtf8()),
                                     frame("/")};
    // "\xff" cannot occur in valid UTF-8, while "\xc3\xa9" is one valid two-byte character, so
    // both broken and sound texts come up.
    const char* const tokens[] = {"", "/", "..", "/./", "//", "\xff", "\xc3\xa9", "main.c", "\x10\x00", "\xff\xff"};
    ByteMutator mutator({std::begin(tokens), std::end(tokens)}, {8, 8}, 20260318, &seeds);
    for (const QByteArray& seed : seeds) {
        for (int i = 0; i < 500; ++i) {
            const QByteArray input = mutator.mutate(seed);
            ASSERT_TRUE(runSingleInstanceMessageInput(input)) << input.toHex().toStdString();
        }
    }
}

// A start of the test program with its own runtime directory and id.
class Instance {
public:
    // The working directory matters because the child makes relative file arguments absolute.
    // Separate channels keep error output out of the lines that line() searches.
    Instance(const QProcessEnvironment& environment, const QString& workingDirectory)
    {
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(workingDirectory);
        process.setProcessChannelMode(QProcess::SeparateChannels);
    }
    // A failed ASSERT leaves a test early, so the child is killed here and not by the tests.
    // Waiting afterwards lets the process end before its QProcess is destroyed.
    ~Instance()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Returns without waiting for the child; waitReady() or waitForFinished() has to follow.
    void start(const QStringList& files = {})
    {
        process.start(QString::fromStdString(ZQ_SINGLE_INSTANCE_CHILD), files);
    }
    // The next line of the output that starts with prefix, without it; empty after the time.
    QString line(const char* prefix, int timeoutMs = 10000)
    {
        // Lines with another prefix are read and dropped, so callers must ask in the order the
        // child prints: a search for "message " also consumes a "ready" line before it.
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            // Lines already buffered are taken before waiting, because waitForReadyRead() reports
            // new data only and would sit out the time although an answer is there.
            while (process.canReadLine()) {
                const QString text = QString::fromUtf8(process.readLine()).trimmed();
                if (text.startsWith(QLatin1String(prefix)))
                    return text.mid(int(qstrlen(prefix)));
            }
            // The remaining time is kept at 1 ms or more, since QProcess takes -1 as waiting
            // without limit. With a limit of 300 and 301 ms gone, the bare difference would be
            // exactly that. A child that has ended makes this fail early.
            if (!process.waitForReadyRead(int(qMax<qint64>(1, timeoutMs - timer.elapsed()))))
                break;
        }
        return QString();
    }
    // Waits for the "ready" line: the process id and the socket path.
    bool waitReady()
    {
        // Exactly two parts are expected, so a socket path with a space would fail here. On a
        // timeout line() is empty, the split gives one part, and pid and serverName stay as they
        // were.
        const QStringList parts = line("ready ").split(QLatin1Char(' '));
        if (parts.size() != 2)
            return false;
        pid = parts.at(0).toLongLong();
        serverName = parts.at(1);
        // The id the child reports must be that of the process started here, which later checks of
        // the lock file rely on.
        return pid == process.processId();
    }

    QProcess process;
    qint64 pid = 0;
    QString serverName;
};

// Starts real processes with three directories apart: runtime for the socket, root for the user
// directory, work for the files and as working directory.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid() && root.isValid() && work.isValid());
        environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), root.path());
        // A new UUID for each test keeps its instance apart from those of other tests and of runs
        // at the same time.
        environment.insert(QStringLiteral("ZQ_SINGLE_INSTANCE_ID"),
                           QStringLiteral("Tester Product 1.0 ") + QUuid::createUuid().toString());
    }
    QString makeFile(const QString& name)
    {
        const QString path = work.path() + QLatin1Char('/') + name;
        QFile file(path);
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
        // function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    // Runs a second start to its end; its exit code, or -1.
    int secondStart(const QStringList& files)
    {
        Instance second(environment, work.path());
        second.start(files);
        // On a timeout the destructor of second kills the process that is still running.
        if (!second.process.waitForFinished(15000))
            return -1;
        // After a crash the exit code means nothing, so -1 is returned and a comparison with 0
        // fails.
        return second.process.exitStatus() == QProcess::NormalExit ? second.process.exitCode() : -1;
    }
    // The first line of the lock file beside the socket, or an empty string when it cannot be
    // opened, which matches no process id.
    static QString lockOwner(const QString& serverName)
    {
        QFile lock(serverName + QStringLiteral(".lock"));
        return lock.open(QIODevice::ReadOnly) ? QString::fromLatin1(lock.readLine()).trimmed() : QString();
    }

    QTemporaryDir runtime;
    QTemporaryDir root;
    QTemporaryDir work;
    QProcessEnvironment environment;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsExistingFilesToTheFirstAndExits)
{
    const QString relative = makeFile(QStringLiteral("main.c"));
    const QString absolute = makeFile(QStringLiteral("x.c"));
    Instance first(environment, work.path());
    first.start();
    ASSERT_TRUE(first.waitReady());
    EXPECT_TRUE(first.serverName.startsWith(runtime.path() + QLatin1Char('/')));
    // The lock file carries the holder's process id.
    EXPECT_EQ(lockOwner(first.serverName), QString::number(first.pid));

    // Each file its own message, relative ones made absolute; what names no file is answered but dropped.
    EXPECT_EQ(secondStart({QStringLiteral("main.c"), work.path() + QStringLiteral("/missing.c"), work.path(),
                           QStringLiteral("-option"), absolute}),
              0);
    EXPECT_EQ(first.line("message ", 5000), relative);
    EXPECT_EQ(first.line("message ", 5000), absolute);
    // Five arguments went over but two messages came; the short wait shows that the missing file,
    // the directory and the option caused none.
    EXPECT_EQ(first.line("message ", 500), QString());
    EXPECT_EQ(first.process.state(), QProcess::Running);
}

TEST_F(SingleInstanceTest, FrameSentInPiecesIsReadAndAnOversizedOneCutOff)
{
    const QString file = makeFile(QStringLiteral("piece.c"));
    Instance first(environment, work.path());
    first.start();
    ASSERT_TRUE(first.waitReady());

    QLocalSocket socket;
    socket.connectToServer(first.serverName);
    ASSERT_TRUE(socket.waitForConnected(5000));
    // One byte at a time, with a pause, makes the server meet an incomplete count first and then
    // an incomplete text.
    for (const char byte : frame(file.toUtf8())) {
        socket.write(&byte, 1);
        socket.waitForBytesWritten(1000);
        QThread::msleep(1);
    }
    ASSERT_TRUE(socket.waitForReadyRead(5000));
    EXPECT_EQ(socket.readAll(), QByteArray("1"));
    EXPECT_EQ(first.line("message ", 5000), file);

    // A count beyond 4 KiB: the connection ends without an answer, and nothing arrives.
    QLocalSocket oversized;
    oversized.connectToServer(first.serverName);
    ASSERT_TRUE(oversized.waitForConnected(5000));
    oversized.write(frame(QByteArray(5000, 'a')));
    oversized.waitForBytesWritten(1000);
    // The peer may have hung up while the bytes were being written, and then there is no
    // disconnect left to wait for, so the state is looked at first.
    EXPECT_TRUE(oversized.state() == QLocalSocket::UnconnectedState || oversized.waitForDisconnected(5000));
    EXPECT_TRUE(oversized.readAll().isEmpty());
    EXPECT_EQ(first.line("message ", 300), QString());
}

TEST_F(SingleInstanceTest, StartAfterTheFirstWasKilledTakesTheLockOver)
{
    QString serverName;
    {
        // The inner block ends the crashed Instance before the next one starts; the socket path is
        // copied out because it is compared afterwards.
        Instance crashed(environment, work.path());
        crashed.start();
        ASSERT_TRUE(crashed.waitReady());
        serverName = crashed.serverName;
        // SIGKILL cannot be caught, so the child gets no chance to remove its files.
        ASSERT_EQ(::kill(pid_t(crashed.pid), SIGKILL), 0);
        // Waiting also reaps the process; until then its id would still exist as a zombie.
        ASSERT_TRUE(crashed.process.waitForFinished(5000));
    }
    // The crashed holder's lock and socket files are left behind.
    ASSERT_TRUE(QFileInfo::exists(serverName + QStringLiteral(".lock")));

    Instance next(environment, work.path());
    next.start();
    ASSERT_TRUE(next.waitReady());
    EXPECT_EQ(next.serverName, serverName);
    EXPECT_EQ(lockOwner(serverName), QString::number(next.pid));
    const QString file = makeFile(QStringLiteral("after.c"));
    EXPECT_EQ(secondStart({file}), 0);
    EXPECT_EQ(next.line("message ", 5000), file);
}

// A program that restarts itself gives the instance up before it ends: its
// successor, started while it still runs, is the instance and not a second
// start that hands over nothing and ends.
TEST_F(SingleInstanceTest, StartAfterTheFirstReleasedItRunsAsTheInstance)
{
    // A copy, so that the successor and the later second start, which use the fixture's
    // environment, do not release the instance as well.
    QProcessEnvironment releasing = environment;
    releasing.insert(QStringLiteral("ZQ_SINGLE_INSTANCE_RELEASE"), QStringLiteral("1"));
    Instance first(releasing, work.path());
    first.start();
    ASSERT_TRUE(first.waitReady());
    ASSERT_EQ(first.line("released "), QStringLiteral("instance"));
    EXPECT_FALSE(QFile::exists(first.serverName));

    Instance successor(environment, work.path());
    // The file argument makes the difference visible: as a second start the successor would hand
    // it over and exit without printing "ready".
    successor.start({makeFile(QStringLiteral("main.c"))});
    ASSERT_TRUE(successor.waitReady());
    EXPECT_EQ(successor.serverName, first.serverName);
    EXPECT_EQ(lockOwner(successor.serverName).toLongLong(), successor.pid);
    EXPECT_EQ(first.process.state(), QProcess::Running);
    // A later start hands its files to the successor.
    const QString file = makeFile(QStringLiteral("x.c"));
    EXPECT_EQ(secondStart({file}), 0);
    EXPECT_EQ(successor.line("message "), file);
}

TEST_F(SingleInstanceTest, SocketLivesOnlyInAPrivateDirectory)
{
    QTemporaryDir open;
    ASSERT_TRUE(open.isValid());
    // Qt's permission flags are hexadecimal digits for owner, user, group and other, so 0x7777
    // lets everyone read, write and enter, mode 0777.
    ASSERT_TRUE(QFile::setPermissions(open.path(), QFileDevice::Permissions(0x7777)));
    const QString fallback = root.path() + QStringLiteral("/run");
    struct Case {
        const char* name;
        QString runtime;
        QString directory;
    };
    const Case cases[] = {
        {"private runtime directory", runtime.path(), runtime.path()},
        {"runtime directory open to others", open.path(), fallback},
        {"no runtime directory", QString(), fallback},
        {"runtime path is a file", makeFile(QStringLiteral("runtime")), fallback},
    };
    for (const Case& c : cases) {
        QProcessEnvironment variables = environment;
        // A null runtime means the variable is removed altogether, not set to an empty value.
        if (c.runtime.isNull())
            variables.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        else
            variables.insert(QStringLiteral("XDG_RUNTIME_DIR"), c.runtime);
        Instance first(variables, work.path());
        first.start();
        ASSERT_TRUE(first.waitReady()) << c.name;
        EXPECT_EQ(QFileInfo(first.serverName).absolutePath(), c.directory) << c.name;
        struct stat status;
        ASSERT_EQ(stat(QFile::encodeName(c.directory).constData(), &status), 0) << c.name;
        // Mode 0700 is demanded of the fallback too, which the started program has to bring about
        // under root.
        EXPECT_EQ(status.st_mode & 0777, 0700u) << c.name;
    }
}

} // namespace
