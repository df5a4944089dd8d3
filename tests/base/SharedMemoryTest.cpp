#include "TestSupport.h"
#include "base/Process.h"
#include "base/SharedMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mman.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

struct LinesProcess : Process {
    void outputLine(bool, const char* line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

std::string uniqueName(const char* what)
{
    return "/zq_test_" + std::to_string(Process::currentProcessId()) + "_" + what;
}

TEST(SharedMemoryTest, AnotherProgramSeesTheBytesAndDestroyRemovesTheName)
{
    const std::string name = uniqueName("shm");
    SharedMemory shm;
    ASSERT_TRUE(shm.create(name.c_str(), 0x10000));
    ASSERT_NE(shm.address(), nullptr);
    EXPECT_EQ(shm.length(), 0x10000u);
    std::memcpy(static_cast<char*>(shm.address()) + 0xFFF0, "hello\n", 6);

    const std::string file = "/dev/shm" + name;
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0x10000);
    LinesProcess reader;
    std::list<const char*> words = {"sh", "-c", "tail -c 16 \"$0\" | tr -d '\\000'", file.c_str()};
    EXPECT_EQ(reader.run(words, true, nullptr, true, true), 0);
    EXPECT_EQ(reader.lines, std::vector<std::string>{"hello"});

    shm.destroy();
    EXPECT_EQ(shm.address(), nullptr);
    EXPECT_FALSE(fileExists(file));
    shm.destroy(); // harmless twice
}

TEST(SharedMemoryTest, NameThatCannotBeCreatedLeavesNothing)
{
    SharedMemory shm;
    EXPECT_FALSE(shm.create("/no/such/dir", 4096));
    EXPECT_EQ(shm.address(), nullptr);
    const std::string name = uniqueName("empty");
    EXPECT_FALSE(shm.create(name.c_str(), 0));
    EXPECT_EQ(shm.address(), nullptr);
    EXPECT_FALSE(fileExists("/dev/shm" + name));
    shm.destroy();
}

TEST(SharedMemoryTest, ExclusiveCreationReplacesALeftoverAndTheOwnerOpensIt)
{
    const std::string name = uniqueName("exclusive");
    const std::string file = "/dev/shm" + name;
    const int leftover = shm_open(name.c_str(), O_CREAT | O_RDWR, 0666);
    ASSERT_GE(leftover, 0);
    ASSERT_EQ(fchmod(leftover, 0666), 0);
    ASSERT_EQ(pwrite(leftover, "old", 3, 0), 3);
    close(leftover);

    SharedMemory shm;
    ASSERT_TRUE(shm.createExclusive(name.c_str(), 0x10000));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_size, 0x10000);
    EXPECT_EQ(static_cast<const char*>(shm.address())[0], 0) << "a fresh object, not the leftover";
    std::memcpy(shm.address(), "new", 3);

    // The partner maps it by name, but only at its exact size.
    SharedMemory partner;
    EXPECT_FALSE(partner.open(name.c_str(), 0x20000));
    ASSERT_TRUE(partner.open(name.c_str(), 0x10000));
    EXPECT_EQ(std::string(static_cast<const char*>(partner.address()), 3), "new");
    EXPECT_FALSE(SharedMemory().open("/zq_test_no_such_object", 0x10000));

    // One that others may read is not opened.
    ASSERT_EQ(chmod(file.c_str(), 0644), 0);
    EXPECT_FALSE(SharedMemory().open(name.c_str(), 0x10000));
    shm.destroy();
    EXPECT_FALSE(fileExists(file));
}

TEST(SharedMemoryTest, ExclusiveCreationFailsOnANameOfAnotherUserOrWithoutRoom)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to plant a name as another user and to mount";
    const std::string name = uniqueName("planted");
    const int planted = shm_open(name.c_str(), O_CREAT | O_RDWR, 0666);
    ASSERT_GE(planted, 0);
    ASSERT_EQ(fchmod(planted, 0666), 0);
    close(planted);
    // As nobody, the planted name can be neither removed nor taken over.
    EXPECT_EQ(runInChild([&] {
                  if (setgid(65534) != 0 || setuid(65534) != 0)
                      return 2;
                  SharedMemory shm;
                  return !shm.createExclusive(name.c_str(), 4096) && shm.address() == nullptr ? 0 : 1;
              }),
              0);
    shm_unlink(name.c_str());

    // A shared-memory file system smaller than the object.
    const int status = runInChild([&] {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/dev/shm", "tmpfs", 0, "size=1m") != 0)
            return 77;
        SharedMemory shm;
        const bool refused = !shm.createExclusive(name.c_str(), 2 << 20);
        const bool fits = shm.createExclusive(name.c_str(), 4096);
        shm.destroy();
        return refused && fits ? 0 : 1;
    });
    if (status == 77)
        GTEST_SKIP() << "no mount namespace here";
    EXPECT_EQ(status, 0);
}

class SharedMemorySemaphoreTest : public ::testing::Test {
protected:
    void TearDown() override { sem.unlink(); }
    std::string name = uniqueName("sem");
    NamedSemaphore sem;
};

TEST_F(SharedMemorySemaphoreTest, TriesWithoutBlocking)
{
    ASSERT_TRUE(sem.create(name.c_str(), 0));
    testing::internal::CaptureStderr();
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(sem.wait(0));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(100));
    start = Clock::now();
    EXPECT_FALSE(sem.wait(5));
    auto waited = Clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(5));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");

    sem.post();
    EXPECT_TRUE(sem.wait(0));
    EXPECT_FALSE(sem.wait(0));
}

TEST_F(SharedMemorySemaphoreTest, InitialValueOneIsTakenOnce)
{
    ASSERT_TRUE(sem.create(name.c_str(), 1));
    EXPECT_TRUE(sem.wait(0));
    EXPECT_FALSE(sem.wait(0));
}

TEST_F(SharedMemorySemaphoreTest, PartnerProcessPostsWhileWeWait)
{
    ASSERT_TRUE(sem.create(name.c_str(), 0));
    for (int tries : {500, -1}) {
        // The child posts no sooner than a time both sides know, however late
        // either of them runs after the fork.
        const Clock::time_point posted = Clock::now() + std::chrono::milliseconds(20);
        const pid_t pid = forkChild([&] {
            sem_t* other = sem_open(name.c_str(), 0);
            std::this_thread::sleep_until(posted);
            return other != SEM_FAILED && sem_post(other) == 0 ? 0 : 1;
        });
        EXPECT_TRUE(sem.wait(tries)) << tries;
        EXPECT_GE(Clock::now(), posted);
        EXPECT_EQ(waitChild(pid), 0);
    }
}

TEST_F(SharedMemorySemaphoreTest, ExclusiveCreationDropsAStalePost)
{
    ASSERT_TRUE(sem.create(name.c_str(), 1)); // a leftover, posted
    NamedSemaphore fresh;
    ASSERT_TRUE(fresh.createExclusive(name.c_str(), 0));
    EXPECT_FALSE(fresh.wait(0));
    NamedSemaphore partner;
    EXPECT_FALSE(partner.open("/zq_test_no_such_semaphore"));
    ASSERT_TRUE(partner.open(name.c_str()));
    partner.post();
    EXPECT_TRUE(fresh.wait(0));
}

TEST_F(SharedMemorySemaphoreTest, TimedWaitEndsAtThePostOrAfterItsTime)
{
    ASSERT_TRUE(sem.create(name.c_str(), 0));
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(sem.waitFor(30));
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(30));
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(1000));

    const Clock::time_point posted = Clock::now() + std::chrono::milliseconds(20);
    const pid_t pid = forkChild([&] {
        sem_t* other = sem_open(name.c_str(), 0);
        std::this_thread::sleep_until(posted);
        return other != SEM_FAILED && sem_post(other) == 0 ? 0 : 1;
    });
    start = Clock::now();
    EXPECT_TRUE(sem.waitFor(10000));
    EXPECT_GE(Clock::now(), posted);
    EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(5000));
    EXPECT_EQ(waitChild(pid), 0);
    EXPECT_FALSE(NamedSemaphore().waitFor(1));
}

TEST_F(SharedMemorySemaphoreTest, UnlinkRemovesTheName)
{
    const std::string file = "/dev/shm/sem." + name.substr(1);
    NamedSemaphore none;
    none.unlink(); // never opened: nothing happens
    EXPECT_FALSE(none.wait(0));
    ASSERT_TRUE(sem.create(name.c_str(), 0));
    struct stat st;
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    sem.unlink();
    EXPECT_FALSE(fileExists(file));
    // The open handle keeps working after the name is gone.
    sem.post();
    EXPECT_TRUE(sem.wait(0));
}

} // namespace
