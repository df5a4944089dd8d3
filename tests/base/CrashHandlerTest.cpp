#include "TestSupport.h"
#include "base/CrashHandlerCore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// What the dump callback of a crashing child does and reports.
struct Probe {
    int fd = -1;
    CrashHandlerCore* handler = nullptr;
    bool handled = false;
    bool crashInCallback = false;
    bool dumpWanted = true;
};

// A store to the unmapped first page, as through a null structure pointer.
volatile uintptr_t g_lowAddress = 8;

void nullDereference()
{
    *reinterpret_cast<volatile int*>(g_lowAddress) = 1;
}

void append(char* line, size_t& n, const char* text)
{
    const size_t length = strlen(text);
    memcpy(line + n, text, length);
    n += length;
}

bool probeFilter(void* context)
{
    return static_cast<Probe*>(context)->dumpWanted;
}

// Reports "<written> <directory> <id> <path>" on the probe's pipe.
bool probeCallback(const char* directory, const char* id, void* context, bool succeeded)
{
    Probe* probe = static_cast<Probe*>(context);
    char line[3 * PATH_MAX];
    size_t n = 0;
    append(line, n, succeeded ? "1 " : "0 ");
    append(line, n, directory);
    append(line, n, " ");
    append(line, n, id);
    append(line, n, " ");
    append(line, n, probe->handler->dumpPath());
    append(line, n, "\n");
    if (write(probe->fd, line, n) < 0)
        _exit(98);
    if (probe->crashInCallback)
        nullDereference();
    return probe->handled;
}

// The hardware trap is the point, not the sanitizer's report.
__attribute__((no_sanitize("undefined"))) void divideByZero()
{
    volatile int dividend = 7, zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

void illegalInstruction()
{
#if defined(__x86_64__) || defined(__i386__)
    __builtin_trap();
#else
    raise(SIGILL);
#endif
}

// Touches a mapped page past the end of an empty file.
void busError()
{
    char name[] = "/tmp/crash-bus-XXXXXX";
    const int fd = mkstemp(name);
    unlink(name);
    volatile char* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0));
    page[0] = 1;
}

volatile int g_depthLimit = 1 << 30;

int recurse(int depth)
{
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    if (depth >= g_depthLimit)
        return frame[0];
    return recurse(depth + 1) + frame[0];
}

void stackOverflow()
{
    recurse(0);
}

class CrashHandlerCoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(temp.isValid()); }

    // Forks a child that runs body (which installs handlers and crashes);
    // returns its wait status and collects the callback reports.
    int runChild(const std::function<void(Probe&)>& body)
    {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            close(fds[0]);
            const rlimit noCore = {0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            alarm(20);
            // The system's handling, not a sanitizer's.
            for (int s : {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT})
                signal(s, SIG_DFL);
            Probe probe;
            probe.fd = fds[1];
            body(probe);
            _exit(99);
        }
        close(fds[1]);
        int status = 0;
        waitpid(pid, &status, 0);
        reports.clear();
        char buffer[4096];
        ssize_t n;
        while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
            reports.append(buffer, static_cast<size_t>(n));
        close(fds[0]);
        return status;
    }

    std::vector<std::string> dumpFiles(const std::string& directory) const
    {
        std::vector<std::string> files;
        if (DIR* d = opendir(directory.c_str())) {
            while (dirent* e = readdir(d))
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                    files.push_back(directory + "/" + e->d_name);
            closedir(d);
        }
        return files;
    }

    TempDir temp{"crash-core"};
    const std::string dir = temp.path();
    std::string reports;
};

bool killedBy(int status, int signal)
{
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST_F(CrashHandlerCoreTest, EveryFatalSignalWritesOneDumpAndEndsTheProcess)
{
    const struct {
        const char* name;
        int signal;
        void (*crash)();
    } cases[] = {
        {"SIGSEGV", SIGSEGV, nullDereference},  {"SIGABRT", SIGABRT, abort},  {"SIGFPE", SIGFPE, divideByZero},
        {"SIGILL", SIGILL, illegalInstruction}, {"SIGBUS", SIGBUS, busError}, {"SIGSEGV", SIGSEGV, stackOverflow},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        system(("rm -f " + dir + "/*").c_str());
        const int status = runChild([&](Probe& probe) {
            CrashHandlerCore handler(dir.c_str(), probeFilter, probeCallback, &probe, true);
            probe.handler = &handler;
            c.crash();
        });
        EXPECT_TRUE(killedBy(status, c.signal)) << "status " << status;

        const std::vector<std::string> files = dumpFiles(dir);
        ASSERT_EQ(files.size(), 1u);
        const std::string path = files[0];
        EXPECT_EQ(path.substr(path.size() - 4), ".dmp");
        std::istringstream report(reports);
        std::string written, directory, id, reportedPath;
        report >> written >> directory >> id >> reportedPath;
        EXPECT_EQ(written, "1");
        EXPECT_EQ(directory, dir);
        EXPECT_EQ(reportedPath, path);
        EXPECT_EQ(reportedPath, dir + "/" + id + ".dmp");

        const std::string dump = readFile(path);
        EXPECT_NE(dump.find("signal: " + std::to_string(c.signal) + " " + c.name + "\n"), std::string::npos);
        EXPECT_NE(dump.find("\nregisters:\n"), std::string::npos);
#if defined(__x86_64__)
        EXPECT_NE(dump.find("\n  rip 0x"), std::string::npos);
#endif
        const size_t backtrace = dump.find("\nbacktrace:\n");
        const size_t maps = dump.find("\nmemory maps:\n");
        ASSERT_NE(backtrace, std::string::npos);
        ASSERT_NE(maps, std::string::npos);
        // Frames come from the test executable itself.
        EXPECT_NE(dump.substr(backtrace, maps - backtrace).find("base_tests"), std::string::npos);
        EXPECT_NE(dump.find("[stack]", maps), std::string::npos);
    }
}

TEST_F(CrashHandlerCoreTest, CrashesOffTheMainThreadAreCaught)
{
    const int status = runChild([&](Probe& probe) {
        CrashHandlerCore handler(dir.c_str(), probeFilter, probeCallback, &probe, true);
        probe.handler = &handler;
        std::thread(nullDereference).join();
    });
    EXPECT_TRUE(killedBy(status, SIGSEGV));
    EXPECT_EQ(dumpFiles(dir).size(), 1u);
}

void exit42(int)
{
    _exit(42);
}

// An unhandled crash goes on to the action that was there before; a
// handled one to the default action.
TEST_F(CrashHandlerCoreTest, UnhandledCrashesReachThePreviousAction)
{
    for (bool handled : {false, true}) {
        SCOPED_TRACE(handled);
        const int status = runChild([&](Probe& probe) {
            signal(SIGSEGV, exit42);
            CrashHandlerCore handler(dir.c_str(), probeFilter, probeCallback, &probe, true);
            probe.handler = &handler;
            probe.handled = handled;
            nullDereference();
        });
        if (handled)
            EXPECT_TRUE(killedBy(status, SIGSEGV)) << status;
        else
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 42) << status;
    }
}

TEST_F(CrashHandlerCoreTest, ACrashInTheCallbackEndsTheProcessInsteadOfLooping)
{
    const int status = runChild([&](Probe& probe) {
        CrashHandlerCore handler(dir.c_str(), probeFilter, probeCallback, &probe, true);
        probe.handler = &handler;
        probe.crashInCallback = true;
        abort();
    });
    EXPECT_TRUE(killedBy(status, SIGSEGV)) << status;
    EXPECT_EQ(std::count(reports.begin(), reports.end(), '\n'), 1);
    EXPECT_EQ(dumpFiles(dir).size(), 1u);
}

TEST_F(CrashHandlerCoreTest, FilterRefusalAndMissingDirectoryWriteNoDump)
{
    int status = runChild([&](Probe& probe) {
        CrashHandlerCore handler(dir.c_str(), probeFilter, probeCallback, &probe, true);
        probe.handler = &handler;
        probe.dumpWanted = false;
        nullDereference();
    });
    EXPECT_TRUE(killedBy(status, SIGSEGV));
    EXPECT_TRUE(reports.empty());
    EXPECT_TRUE(dumpFiles(dir).empty());

    const std::string missing = dir + "/missing";
    status = runChild([&](Probe& probe) {
        CrashHandlerCore handler(missing.c_str(), probeFilter, probeCallback, &probe, true);
        probe.handler = &handler;
        nullDereference();
    });
    EXPECT_TRUE(killedBy(status, SIGSEGV));
    EXPECT_EQ(reports.substr(0, 2), "0 ");
}

TEST_F(CrashHandlerCoreTest, AnUninstalledHandlerGivesWayToTheOneBefore)
{
    const std::string first = dir + "/first", second = dir + "/second";
    mkdir(first.c_str(), 0700);
    mkdir(second.c_str(), 0700);
    const int status = runChild([&](Probe& probe) {
        CrashHandlerCore older(first.c_str(), probeFilter, probeCallback, &probe, true);
        probe.handler = &older;
        {
            CrashHandlerCore newer(second.c_str(), probeFilter, probeCallback, &probe, true);
        }
        nullDereference();
    });
    EXPECT_TRUE(killedBy(status, SIGSEGV));
    EXPECT_EQ(dumpFiles(first).size(), 1u);
    EXPECT_TRUE(dumpFiles(second).empty());

    // Once every handler is gone, nothing is dumped.
    const int bare = runChild([&](Probe& probe) {
        {
            CrashHandlerCore handler(first.c_str(), probeFilter, probeCallback, &probe, true);
        }
        nullDereference();
    });
    EXPECT_TRUE(killedBy(bare, SIGSEGV));
    EXPECT_EQ(dumpFiles(first).size(), 1u);
}

} // namespace
