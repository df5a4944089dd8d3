// The page's process object against real children, with an event loop for
// its signals.
#include "HostTestSupport.h"

#include "script/host/JavaScriptProcessObject.h"

#include <QEventLoop>
#include <QMetaMethod>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The application object is made before each test body if none exists yet, because the event loop
// in waitForSignal needs one. waitForSignal must be called before the end has been reported: a
// finished signal emitted earlier is missed, and the loop then runs for the full ten seconds.
class JavaScriptProcessObjectTest : public ::testing::Test {
protected:
    void SetUp() override { testApplication(); }

    // Runs the event loop until the object reports its end.
    bool waitForSignal(JavaScriptProcessObject& process)
    {
        QEventLoop loop;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(&process, &JavaScriptProcessObject::finished, &loop, &QEventLoop::quit);
        timer.start(10000);
        loop.exec();
        // A single-shot timer is inactive once it has fired, so an active one means that the
        // finished signal ended the loop.
        return timer.isActive();
    }
};

} // namespace

TEST_F(JavaScriptProcessObjectTest, PagesSeeThreeSignalsAndSeventeenMethods)
{
    const QMetaObject& meta = JavaScriptProcessObject::staticMetaObject;
    QStringList signalNames;
    QStringList methods;
    // Starting at methodOffset leaves out what is inherited from QObject, so the lists hold only
    // what this class adds.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        QMetaMethod method = meta.method(i);
        if (method.methodType() == QMetaMethod::Signal)
            signalNames << QString::fromLatin1(method.methodSignature());
        else if (method.methodType() == QMetaMethod::Method)
            methods << QString::fromLatin1(method.name());
    }
    EXPECT_EQ(signalNames, QStringList({"standardOutputAvailable()", "standardErrorAvailable()", "finished()"}));
    EXPECT_EQ(methods.size(), 18); // start twice
    EXPECT_EQ(methods.first(), "start");
    EXPECT_EQ(methods.last(), "waitForFinished");
}

TEST_F(JavaScriptProcessObjectTest, LinesKeepCarriageReturnsAndBytesReadAsLatin1UpToANul)
{
    JavaScriptProcessObject process(nullptr, true);
    // The doubled backslashes leave the escapes to the shell's printf, where \377 is the byte ff
    // and \0 a NUL.
    ASSERT_TRUE(process.start("/bin/sh", {"-c", "printf 'abc\\r\\n\\377x\\n'; printf 'err\\n' >&2; printf 'p\\0q'"}));
    EXPECT_TRUE(waitForSignal(process));
    EXPECT_TRUE(process.canReadStandardOutputLine());
    EXPECT_EQ(process.readStandardOutputLine(), "abc\r");
    EXPECT_EQ(process.readStandardErrorLine(), "err");
    // Each line method selects its own stream again.
    EXPECT_TRUE(process.canReadStandardOutputLine());
    EXPECT_EQ(process.readStandardOutputLine(), QString::fromUtf8("\u00ffx"));
    // The remaining "p\0q" has no newline, so no full line is reported, yet reading still returns
    // the text up to the NUL. That read uses up the rest as well, and the next one is empty.
    EXPECT_FALSE(process.canReadStandardOutputLine());
    EXPECT_EQ(process.readStandardOutputLine(), "p");
    EXPECT_EQ(process.readStandardOutputLine(), "");
    EXPECT_FALSE(process.canReadStandardErrorLine());
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.normalExit());
    EXPECT_FALSE(process.isRunning());
}

TEST_F(JavaScriptProcessObjectTest, StandardInputGoesOutAsUtf8AndWholeStreamsComeBack)
{
    JavaScriptProcessObject process(nullptr, true);
    int outputSignals = 0;
    QObject::connect(&process, &JavaScriptProcessObject::standardOutputAvailable, [&] { ++outputSignals; });
    // od reads until its input ends, so the child stays alive until the write channel is closed
    // below. This makes the checks for a running process independent of timing.
    ASSERT_TRUE(process.start("/bin/sh", {"-c", "od -An -tx1 | tr -d ' \\n'; echo e >&2; exit 3"}));
    EXPECT_TRUE(process.isRunning());
    process.writeStandardInput(QString::fromUtf8("\u00e9"));
    EXPECT_FALSE(process.waitForFinished(0));
    process.start(QString()); // refused while running: nothing changes
    // The wrapped QProcess is reached as a QObject child so that the test can close its input
    // directly.
    QProcess* child = process.findChild<QProcess*>();
    ASSERT_NE(child, nullptr);
    child->closeWriteChannel();
    EXPECT_TRUE(waitForSignal(process));
    EXPECT_GT(outputSignals, 0);
    // U+00E9 is c3 a9 in UTF-8, and od prints those two bytes.
    EXPECT_EQ(process.readStandardOutput(), "c3a9");
    EXPECT_EQ(process.readStandardError(), "e\n");
    EXPECT_EQ(process.exitCode(), 3);
    // An exit code other than 0 still counts as a normal exit; only a killed or crashed child does
    // not, as the kill test shows.
    EXPECT_TRUE(process.normalExit());
}

TEST_F(JavaScriptProcessObjectTest, EnvironmentIsEmptyOnceSetWithoutInheriting)
{
    qputenv("ZQ_PROCESS_PROBE", "inherited");
    JavaScriptProcessObject plain(nullptr, false);
    // An object made with false does not list inherited variables, even though its child still
    // receives them until a variable is set.
    EXPECT_EQ(plain.getEnvironmentVariable("ZQ_PROCESS_PROBE", "none"), "none");
    // Removing a name that was never set does not switch to an own environment, so the child below
    // still inherits.
    plain.removeEnvironmentVariable("PATH");
    ASSERT_TRUE(plain.start("env"));
    EXPECT_TRUE(plain.waitForFinished(10000));
    EXPECT_TRUE(plain.readStandardOutput().contains("ZQ_PROCESS_PROBE=inherited"));

    // From the first set variable on, the child gets exactly the object's own list and nothing
    // inherited.
    plain.setEnvironmentVariable("ONLY", "one");
    EXPECT_EQ(plain.getEnvironmentVariable("ONLY", QString()), "one");
    EXPECT_EQ(plain.getEnvironmentVariable("only", "case"), "case");
    ASSERT_TRUE(plain.start("env", {}));
    EXPECT_TRUE(plain.waitForFinished(10000));
    EXPECT_EQ(plain.readStandardOutput(), "ONLY=one\n");

    // Emptied again, it stays empty rather than inherited.
    plain.removeEnvironmentVariable("ONLY");
    ASSERT_TRUE(plain.start("env"));
    EXPECT_TRUE(plain.waitForFinished(10000));
    EXPECT_EQ(plain.readStandardOutput(), "");
    // The argument after the command text becomes the shell's $0, so "zero" shows that arguments
    // arrive in order.
    ASSERT_TRUE(plain.start("/bin/sh", {"-c", "echo \"[$ZQ_PROCESS_PROBE]\" $0", "zero"}));
    EXPECT_TRUE(plain.waitForFinished(10000));
    EXPECT_EQ(plain.readStandardOutput(), "[] zero\n");

    JavaScriptProcessObject inheriting(nullptr, true);
    EXPECT_EQ(inheriting.getEnvironmentVariable("ZQ_PROCESS_PROBE", "none"), "inherited");
    inheriting.setEnvironmentVariable("ZQ_PROCESS_PROBE", "changed");
    QTemporaryDir directory;
    inheriting.setWorkingDirectory(directory.path());
    ASSERT_TRUE(inheriting.start("/bin/sh", {"-c", "echo $ZQ_PROCESS_PROBE; pwd"}));
    EXPECT_TRUE(inheriting.waitForFinished(10000));
    // pwd may print the path with symbolic links resolved, hence the canonical form of the
    // temporary directory.
    EXPECT_EQ(inheriting.readStandardOutput(), "changed\n" + QDir(directory.path()).canonicalPath() + "\n");
    qunsetenv("ZQ_PROCESS_PROBE");
}

TEST_F(JavaScriptProcessObjectTest, KillFailedStartsAndWaitsWithoutAChild)
{
    JavaScriptProcessObject never(nullptr, true);
    // With no child there is nothing to wait for, which counts as finished.
    EXPECT_TRUE(never.waitForFinished(0));
    EXPECT_FALSE(never.isRunning());
    // The start is asynchronous: the failure shows once it has been seen.
    never.start("/nonexistent/program");
    EXPECT_TRUE(never.waitForFinished(10000));
    EXPECT_FALSE(never.isRunning());
    EXPECT_FALSE(never.start(QString()));

    JavaScriptProcessObject sleeper(nullptr, true);
    ASSERT_TRUE(sleeper.start("sleep", {"30"}));
    EXPECT_FALSE(sleeper.waitForFinished(0));
    sleeper.kill();
    EXPECT_TRUE(waitForSignal(sleeper));
    // A child ended by kill has not exited normally.
    EXPECT_FALSE(sleeper.normalExit());
    EXPECT_TRUE(sleeper.waitForFinished(0));

    // A child still running when the object goes is killed and reaped.
    auto running = std::make_unique<JavaScriptProcessObject>(nullptr, true);
    ASSERT_TRUE(running->start("sleep", {"30"}));
    running.reset();
}

// The program and its arguments reach exec as given, also with an emptied
// environment: a "=" in the program's name makes it no variable, and a
// leading "-" no option, of another program that runs it.
TEST_F(JavaScriptProcessObjectTest, ProgramNamesStayProgramsWithAnEmptiedEnvironment)
{
    QTemporaryDir directory;
    ASSERT_TRUE(QDir(directory.path()).mkdir("a=b"));
    const QString program = directory.filePath("a=b/c=d");
    QFile script(program);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\necho \"ran $* [$ZQ_PROCESS_PROBE]\"\n");
    // Closing writes out the text and releases the file, since exec can refuse a file that is
    // still open for writing.
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    qputenv("ZQ_PROCESS_PROBE", "inherited");
    // The script echoes its arguments and the probe variable, so "[]" proves that nothing was
    // inherited. If a program such as env were put in front, "a=b/c=d" would be taken for a
    // variable and /bin/echo would run instead. No program is called "-S", so that case must print
    // nothing.
    const struct {
        QString program;
        QStringList arguments;
        QString output;
    } cases[] = {
        {program, {"/bin/echo", "hijacked"}, "ran /bin/echo hijacked []\n"},
        {"./c=d", {"/bin/echo", "hijacked"}, "ran /bin/echo hijacked []\n"},
        {"-S", {"/bin/echo hijacked"}, ""},
    };
    for (const auto& k : cases) {
        JavaScriptProcessObject process(nullptr, false);
        // Setting and removing a variable leaves an own but empty environment, unlike an untouched
        // object, whose child inherits.
        process.setEnvironmentVariable("ONLY", "one");
        process.removeEnvironmentVariable("ONLY");
        // The relative "./c=d" is found only from this directory.
        process.setWorkingDirectory(directory.filePath("a=b"));
        process.start(k.program, k.arguments);
        EXPECT_TRUE(process.waitForFinished(10000));
        EXPECT_EQ(process.readStandardOutput(), k.output) << k.program.toStdString();
    }
    qunsetenv("ZQ_PROCESS_PROBE");
}
