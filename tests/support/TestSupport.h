// Helpers the test programs share: child processes and a signal between them,
// open descriptors, timing, shell commands, files and temporary directories.
#pragma once

#include "base/HException.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>

#include <dirent.h>
#include <ftw.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

inline long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// CPU milliseconds of the calling thread: bounds that other work on a busy
// machine must not break.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Runs body in a forked child, whose exit status is body's result.
inline pid_t forkChild(const std::function<int()>& body)
{
    fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int status = body();
        fflush(nullptr);
        _exit(status);
    }
    return pid;
}

// The child's exit status; -1 when it cannot be waited for or did not exit.
inline int waitChild(pid_t pid)
{
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Runs body in a child that is ended if it takes over ten seconds; the
// child's exit status.
inline int runInChild(const std::function<int()>& body)
{
    return waitChild(forkChild([&] {
        alarm(10);
        return body();
    }));
}

// One-way byte signal between a parent and forked children.
class PipeSignal {
public:
    PipeSignal() { EXPECT_EQ(pipe(fds), 0); }
    ~PipeSignal()
    {
        close(fds[0]);
        close(fds[1]);
    }
    PipeSignal(const PipeSignal&) = delete;
    PipeSignal& operator=(const PipeSignal&) = delete;

    void raise() { (void)!::write(fds[1], "x", 1); }
    bool wait(int timeoutMs = 10000)
    {
        struct pollfd request = {fds[0], POLLIN, 0};
        char byte;
        return poll(&request, 1, timeoutMs) == 1 && ::read(fds[0], &byte, 1) == 1;
    }

private:
    int fds[2] = {-1, -1};
};

// The descriptors this process has open.
inline std::set<int> openFds()
{
    std::set<int> fds;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir)
        return fds;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.')
            fds.insert(std::atoi(entry->d_name));
    }
    fds.erase(dirfd(dir));
    closedir(dir);
    return fds;
}

inline bool fileExists(const std::string& path)
{
    struct stat status;
    return stat(path.c_str(), &status) == 0;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Children of this process that have ended but were never reaped.
inline int zombieChildren()
{
    int n = 0;
    DIR* d = opendir("/proc");
    if (!d)
        return n;
    while (dirent* e = readdir(d)) {
        const std::string stat = readFile(std::string("/proc/") + e->d_name + "/stat");
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        char state;
        int ppid;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == getpid() && state == 'Z')
            ++n;
    }
    closedir(d);
    return n;
}

// The word quoted for sh.
inline std::string shellQuote(const std::string& word)
{
    std::string quoted = "'";
    for (char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What a shell command writes to standard output; waitStatus, when given,
// receives pclose's result (-1 when the command could not be started).
inline std::string commandOutput(const std::string& command, int* waitStatus = nullptr)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        if (waitStatus)
            *waitStatus = -1;
        return output;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        output.append(buffer, n);
    const int status = pclose(pipe);
    if (waitStatus)
        *waitStatus = status;
    return output;
}

// The message of the HException that action throws.
inline std::string messageOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const HException& e) {
        return e.message;
    }
    return "(no exception)";
}

// Removes a file or a directory with all it holds.
inline void removeTree(const std::string& path)
{
    nftw(
        path.c_str(),
        [](const char* name, const struct stat*, int, FTW*) {
            std::remove(name);
            return 0;
        },
        16, FTW_DEPTH | FTW_PHYS);
}

// A directory made under /tmp, removed with all it holds when it goes.
class TempDir {
public:
    explicit TempDir(const std::string& prefix = "zq-test")
    {
        std::string pattern = "/tmp/" + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]))
            m_path = pattern;
    }
    ~TempDir()
    {
        if (!m_path.empty())
            removeTree(m_path);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    bool isValid() const { return !m_path.empty(); }
    const std::string& path() const { return m_path; }
    std::string path(const std::string& name) const { return m_path + "/" + name; }

    // Writes a file in the directory; its path.
    std::string write(const std::string& name, const std::string& content) const
    {
        const std::string file = path(name);
        std::ofstream(file, std::ios::binary) << content;
        return file;
    }

private:
    std::string m_path;
};
