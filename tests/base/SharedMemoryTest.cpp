#include "TestSupport.h"
#include "base/Process.h"
#include "base/SharedMemory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <string>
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
