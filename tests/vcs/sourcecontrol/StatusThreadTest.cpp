// The background status query: one query at a time under the mutex, its
// result arriving on the GUI thread with the provider's texts copied, and
// the exclusive access that lets a running query's result be handled first
// or backs off while the lock is held.
#include "SourceControlTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <ctime>

namespace {

using namespace sctest;

QMap<QString, QString> fakeLibrary()
{
    return {{QStringLiteral("libfake.so"), QString::fromStdString(ZQ_FAKE_PROVIDER)}};
}

// Receives the result events and clears the query flag as the explorer does.
class Receiver : public QObject {
public:
    void customEvent(QEvent* event) override
    {
        if (event->type() != QEvent::Type(SourceControlStatusUpdateEvent::EventType))
            return;
        auto* result = static_cast<SourceControlStatusUpdateEvent*>(event);
        onGuiThread = QThread::currentThread() == thread();
        paths << result->relativePath();
        texts << QString::fromLatin1(result->status().providerStatus) + QLatin1Char('|') +
                     QString::fromLatin1(result->status().lastAuthor) + QLatin1Char('|') + result->errorText();
        flags = result->status().flags;
        setSourceControlQueryRunning(false);
    }
    bool onGuiThread = false;
    QStringList paths;
    QStringList texts;
    int flags = 0;
};

double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

class StatusThreadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture = std::make_unique<HostFixture>(
            "<p><a name=\"Fake\" dll=\"libfake.so\"><property name=\"sleep\" type=\"Integer\" default=\"200\"/>"
            "</a></p>",
            fakeLibrary());
        provider = fixture->current("Fake");
        ASSERT_TRUE(provider);
        sourceControl().statusThread()->setReceiver(&receiver);
    }
    void TearDown() override
    {
        sourceControl().statusThread()->wait();
        QCoreApplication::sendPostedEvents();
        sourceControl().statusThread()->setReceiver(nullptr);
        setSourceControlQueryRunning(false);
        fixture.reset();
    }

    void launch(const char* path)
    {
        setSourceControlQueryRunning(true);
        sourceControl().statusThread()->queryStatus(QString::fromUtf8(path));
    }

    std::unique_ptr<HostFixture> fixture;
    SourceCodeControlSystemInterface* provider = nullptr;
    Receiver receiver;
};

TEST_F(StatusThreadTest, ResultArrivesOnTheGuiThreadWithItsTextsCopied)
{
    launch("dir/a.c");
    sourceControl().statusThread()->wait();
    // A provider call before the event is handled replaces its texts.
    {
        QMutexLocker lock(&sourceControl().mutex());
        SourceControlFileStatus other;
        provider->fileStatus("dir/other.c", &other);
    }
    QCoreApplication::sendPostedEvents(&receiver);
    EXPECT_TRUE(receiver.onGuiThread);
    EXPECT_EQ(receiver.paths, QStringList({"dir/a.c"}));
    EXPECT_EQ(receiver.texts, QStringList({"status of dir/a.c|author of dir/a.c|error after status of dir/a.c"}));
    EXPECT_EQ(receiver.flags, 0x05);
    EXPECT_FALSE(sourceControlQueryRunning());
}

TEST_F(StatusThreadTest, ExclusiveAccessFirstLetsTheRunningQuerysResultBeHandled)
{
    launch("a.c");
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(60000);
    {
        SourceControlExclusiveAccess access(&timer);
        ASSERT_TRUE(access.acquired());
        EXPECT_FALSE(timer.isActive());
        EXPECT_TRUE(sourceControlLockHeld());
        EXPECT_EQ(receiver.paths, QStringList({"a.c"}));
        EXPECT_FALSE(sourceControlQueryRunning());

        // While it is held the backing-off variant refuses, and the mutex
        // is taken again by the same thread.
        SourceControlExclusiveAccess refused(nullptr, true);
        EXPECT_FALSE(refused.acquired());
        QMutexLocker again(&sourceControl().mutex());
    }
    EXPECT_FALSE(sourceControlLockHeld());
    EXPECT_TRUE(timer.isActive());
    EXPECT_EQ(timer.interval(), 0);
}

TEST_F(StatusThreadTest, TheGuiThreadNeverWaitsOnTheMutexOutsideTheAccess)
{
    // The query sleeps 200 ms inside the provider; meanwhile the GUI thread
    // keeps handling events and takes no lock, so it spends its time idle.
    launch("slow.c");
    QElapsedTimer clock;
    clock.start();
    int turns = 0;
    const double cpuBefore = threadCpuSeconds();
    while (sourceControlQueryRunning() && clock.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ++turns;
    }
    EXPECT_FALSE(sourceControlQueryRunning());
    EXPECT_GE(clock.elapsed(), 150);
    EXPECT_GT(turns, 5);
    EXPECT_LT(threadCpuSeconds() - cpuBefore, 2.0);
    EXPECT_EQ(receiver.paths, QStringList({"slow.c"}));
}

TEST_F(StatusThreadTest, MenuNamesDuringAQueryDoNotWaitForIt)
{
    // Opening the extra-commands menu asks for the names; while the query
    // sleeps inside the provider the last answer serves at once.
    ASSERT_EQ(fixture->host->extraCommands(), QStringList({"Echo", "Fail"}));
    launch("slow.c");
    QThread::msleep(30);
    ASSERT_TRUE(sourceControl().statusThread()->isRunning());
    QElapsedTimer clock;
    clock.start();
    const QStringList names = fixture->host->extraCommands();
    EXPECT_LT(clock.elapsed(), 100);
    EXPECT_EQ(names, QStringList({"Echo", "Fail"}));
    EXPECT_TRUE(sourceControl().statusThread()->isRunning());
}

TEST_F(StatusThreadTest, OptionChangesAndExtraCommandsWaitForTheQuery)
{
    class Service : public SourceControlService {
    public:
        explicit Service(SourceCodeControlSystem* host) : m_host(host) {}
        bool runProviderExtraCommand(const QString& name) override { return m_host->runExtraCommand(name); }
        QStringList takeMessages() override { return m_host->takeMessages(); }
        SourceCodeControlSystem* m_host;
    } service(fixture->host.get());
    services().setSourceControl(&service);

    // Each call is made while the query sleeps inside the provider; the
    // provider notes any call that enters beside it.
    launch("a.c");
    QThread::msleep(30);
    fixture->host->settingChanged(QStringLiteral("sleep"));
    EXPECT_EQ(receiver.paths, QStringList({"a.c"}));
    launch("b.c");
    QThread::msleep(30);
    sourceControl().runExtraCommand(QStringLiteral("Echo"));
    EXPECT_EQ(receiver.paths, QStringList({"a.c", "b.c"}));
    services().setSourceControl(nullptr);

    const QString calls = QString::fromLocal8Bit(provider->lastCommand());
    EXPECT_FALSE(calls.contains(QStringLiteral("overlap"))) << calls.toStdString();
    EXPECT_TRUE(calls.endsWith(QStringLiteral("sleep=200;"))) << calls.toStdString();
}

TEST_F(StatusThreadTest, AnUnhandledResultDoesNotFreezeTheAccess)
{
    sourceControl().statusThread()->setReceiver(new QObject(&receiver));
    launch("lost.c");
    QElapsedTimer clock;
    clock.start();
    {
        SourceControlExclusiveAccess access;
        EXPECT_TRUE(access.acquired());
    }
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(receiver.paths.isEmpty());
}

TEST_F(StatusThreadTest, AReceiverThatUnregistersWhileAQueryRunsGetsNothing)
{
    // As the explorer does when its bounded wait ran out: it unregisters and
    // is destroyed while the provider still sleeps in the query.
    auto doomed = std::make_unique<Receiver>();
    sourceControl().statusThread()->setReceiver(doomed.get());
    launch("doomed.c");
    ASSERT_TRUE(sourceControl().statusThread()->isRunning());
    sourceControl().statusThread()->setReceiver(nullptr);
    doomed.reset();
    ASSERT_TRUE(sourceControl().statusThread()->wait(10000));
    QCoreApplication::sendPostedEvents();
    EXPECT_FALSE(sourceControlQueryRunning());

    // A live receiver shows that the dropped result is never posted.
    sourceControl().statusThread()->setReceiver(&receiver);
    launch("forgotten.c");
    ASSERT_TRUE(sourceControl().statusThread()->isRunning());
    sourceControl().statusThread()->setReceiver(nullptr);
    ASSERT_TRUE(sourceControl().statusThread()->wait(10000));
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(receiver.paths.isEmpty());
    EXPECT_FALSE(sourceControlQueryRunning());

    // The next query goes to the receiver set before it starts.
    sourceControl().statusThread()->setReceiver(&receiver);
    launch("next.c");
    ASSERT_TRUE(sourceControl().statusThread()->wait(10000));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(receiver.paths, QStringList({"next.c"}));
}

} // namespace
