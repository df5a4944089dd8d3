/*
 * Tests the lock file within one process and between several. Forked children play the other
 * holder, and signals set up before the fork fix the order: a test waits until the child has the
 * lock, tries its own, then lets the child go. Lower time limits show that a call really waited,
 * upper ones that it gave up or did not pause. Throughout, the file's existence is checked along
 * with the lock, as releasing deletes it.
 */
#include "LockHolder.h"
#include "TestSupport.h"
#include "qtx/LockFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class LockFileTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    QString at(const QString& name) const { return temp.path() + "/" + name; }

    QTemporaryDir temp;
};

TEST_F(LockFileTest, TakesAndReleasesByDeletingTheLockFile)
{
    const QString path = at("file.lck");
    QTx::LockFile lock(path);
    // Constructing the object leaves the disk untouched; the file appears with the first
    // successful attempt.
    EXPECT_FALSE(QFile::exists(path));
    ASSERT_TRUE(lock.tryLock());
    EXPECT_TRUE(lock.isHeld());
    EXPECT_TRUE(QFile::exists(path));
    // Asking again while holding the lock succeeds at once, and a single unlock is still enough to
    // release it.
    EXPECT_TRUE(lock.tryLock());
    EXPECT_TRUE(lock.lock(0));

    lock.unlock();
    EXPECT_FALSE(lock.isHeld());
    EXPECT_FALSE(QFile::exists(path));
    // Unlocking without holding the lock is allowed.
    lock.unlock();

    ASSERT_TRUE(lock.lock(1000));
    EXPECT_TRUE(QFile::exists(path));
    {
        // Leaving the block without unlock shows that the destructor releases the lock and deletes
        // the file.
        QTx::LockFile scoped(at("scoped.lck"));
        ASSERT_TRUE(scoped.lock(0));
    }
    EXPECT_FALSE(QFile::exists(at("scoped.lck")));
}

TEST_F(LockFileTest, MissingDirectoryRefusesEveryAttempt)
{
    QTx::LockFile lock(at("missing/file.lck"));
    const auto start = Clock::now();
    EXPECT_FALSE(lock.lock(30));
    // A missing directory does not end the attempts early: lock keeps trying until the time is
    // used up.
    EXPECT_GE(msSince(start), 30);
    EXPECT_FALSE(lock.isHeld());
}

TEST_F(LockFileTest, OtherProcessHoldingMakesLockGiveUpAfterTimeout)
{
    const QString path = at("held.lck");
    PipeSignal locked, release;
    const pid_t child = forkLockHolder(path, locked, release);
    // Until this returns, the child may not have the lock yet and the attempts below could
    // succeed.
    ASSERT_TRUE(locked.wait());

    QTx::LockFile lock(path);
    EXPECT_FALSE(lock.tryLock());

    auto start = Clock::now();
    EXPECT_FALSE(lock.lock(1000));
    const qint64 elapsed = msSince(start);
    EXPECT_GE(elapsed, 1000);
    // Generous, so that a busy machine does not fail the test.
    EXPECT_LT(elapsed, 5000);

    // Below 10 ms a time-out allows one attempt and no pause: twenty calls
    // that each paused once would take at least 200 ms.
    start = Clock::now();
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(lock.lock(0));
        EXPECT_FALSE(lock.lock(9));
    }
    EXPECT_LT(msSince(start), 200);
    EXPECT_FALSE(lock.isHeld());
    EXPECT_TRUE(QFile::exists(path));

    release.raise();
    EXPECT_EQ(waitChild(child), 0);
    EXPECT_FALSE(QFile::exists(path));
    // The same object can be used again after its failed attempts.
    EXPECT_TRUE(lock.lock(0));
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LockFileTest, WaiterTakesTheLockOnceTheHolderReleases)
{
    const QString path = at("wait.lck");
    PipeSignal locked, release;
    const pid_t child = forkLockHolder(path, locked, release);
    ASSERT_TRUE(locked.wait());

    // This process is blocked inside lock, so another one has to release the holder after 300 ms.
    const pid_t releaser = forkChild([&] {
        usleep(300 * 1000);
        release.raise();
        return 0;
    });
    QTx::LockFile lock(path);
    const auto start = Clock::now();
    EXPECT_TRUE(lock.lock(5000));
    // Less than 300, because the clock starts only after the releasing child was forked and part
    // of its pause may be over.
    EXPECT_GE(msSince(start), 250);
    EXPECT_EQ(waitChild(releaser), 0);
    EXPECT_EQ(waitChild(child), 0);
    // The holder deleted its file; the waiter holds a file under the same name.
    EXPECT_TRUE(QFile::exists(path));
}

TEST_F(LockFileTest, LockFileOfADeadProcessIsTakenAtOnce)
{
    const QString path = at("stale.lck");
    const pid_t child = forkChild([&] {
        // Never destroyed: the process ends without releasing, so the file
        // stays and only its record lock goes.
        auto* lock = new QTx::LockFile(path);
        return lock->tryLock() ? 0 : 1;
    });
    ASSERT_EQ(waitChild(child), 0);
    ASSERT_TRUE(QFile::exists(path));

    QTx::LockFile lock(path);
    // The file left behind does not count as held; what matters is the lock on it, which ended
    // with the process.
    EXPECT_TRUE(lock.tryLock());
}

TEST_F(LockFileTest, ExcludesProcessesUnderContention)
{
    // Each process increments a counter file under the lock; a lost update
    // shows two holders at once.
    const QString path = at("counter.lck");
    const QString counter = at("counter");
    {
        QFile file(counter);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0");
    }
    const int processes = 4;
    const int rounds = 100;
    // Holds the children back until all of them exist, so that they really compete; it is raised
    // once for each child.
    PipeSignal start;
    std::vector<pid_t> children;
    for (int p = 0; p < processes; ++p) {
        children.push_back(forkChild([&] {
            if (!start.wait())
                return 3;
            for (int i = 0; i < rounds; ++i) {
                // A new object each round means the file is created and deleted again and again,
                // 400 times in all, while others are waiting for it.
                QTx::LockFile lock(path);
                if (!lock.lock(20000))
                    return 1;
                // Declared after the lock and so destroyed before it: the new number is written
                // out and the file closed while the lock is still held.
                QFile file(counter);
                if (!file.open(QIODevice::ReadWrite))
                    return 2;
                const int value = file.readAll().toInt();
                // Widens the gap between reading and writing, so that two holders at once would
                // very likely lose an update.
                usleep(200);
                // Overwriting without truncating is enough, since the number only grows and never
                // gets shorter.
                file.seek(0);
                file.write(QByteArray::number(value + 1));
            }
            return 0;
        }));
    }
    for (int p = 0; p < processes; ++p)
        start.raise();
    for (pid_t child : children)
        EXPECT_EQ(waitChild(child), 0);
    QFile file(counter);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll().toInt(), processes * rounds);
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(LockFileTest, LocksAnOpenFile)
{
    const QString path = at("recovery");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QFile closed(path);
    // A file that has not been opened has nothing to lock, so the call is refused.
    EXPECT_FALSE(lockOpenFile(closed));
    ASSERT_TRUE(lockOpenFile(file));

    // A child makes the attempt, as the lock is meant to keep other processes out: 1 means
    // refused, 0 means taken. What the child takes goes when it ends.
    auto otherProcessLocks = [&] {
        return waitChild(forkChild([&] {
            QFile other(path);
            return other.open(QIODevice::ReadWrite) && lockOpenFile(other) ? 0 : 1;
        }));
    };
    EXPECT_EQ(otherProcessLocks(), 1);
    EXPECT_TRUE(unlockOpenFile(file));
    EXPECT_EQ(otherProcessLocks(), 0);
}

} // namespace
