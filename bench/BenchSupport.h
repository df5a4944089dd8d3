#pragma once

// Timing of a reference program run beside a benchmark, and the benchmark
// programs' common start.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

extern char** environ;

// ZQ_BENCH_SMOKE set (and not "0"): each benchmark runs once on small inputs,
// only to show that it starts, finds its anchor and prints its ratio.
inline bool smokeRun()
{
    static const bool smoke = [] {
        const char* value = std::getenv("ZQ_BENCH_SMOKE");
        return value && *value && std::strcmp(value, "0") != 0;
    }();
    return smoke;
}

// full in a full run, smoke in a smoke run: a count of iterations or inputs.
inline int fullOrSmoke(int full, int smoke = 1)
{
    return smokeRun() ? smoke : full;
}

// Runs a program to its end, its output discarded; its wall-clock seconds, or
// -1 when it cannot start or fails.
inline double timeProgram(const char* const argv[])
{
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Runs a program to its end with its input at end of file and its output and
// errors into outputPath (discarded by default); the CPU seconds (user and
// system) it used, or -1 when it cannot start or fails.
inline double childCpuSeconds(const char* const argv[], const char* outputPath = "/dev/null")
{
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return -1;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

inline double childCpuSeconds(const std::vector<std::string>& arguments, const char* outputPath = "/dev/null")
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    return childCpuSeconds(argv.data(), outputPath);
}

// A fresh directory under /tmp, removed with everything in it.
struct BenchTempDir {
    explicit BenchTempDir(const char* prefix)
    {
        std::string pattern = std::string("/tmp/") + prefix + "-XXXXXX";
        if (mkdtemp(&pattern[0]))
            path = pattern;
    }
    ~BenchTempDir()
    {
        if (!path.empty())
            std::filesystem::remove_all(path);
    }
    BenchTempDir(const BenchTempDir&) = delete;
    BenchTempDir& operator=(const BenchTempDir&) = delete;
    std::string path;
};

// The least CPU seconds of `runs` runs of a program, or -1 when one fails.
inline double bestChildCpuSeconds(const std::vector<std::string>& arguments, int runs)
{
    double best = -1;
    for (int i = 0; i < runs; ++i) {
        const double seconds = childCpuSeconds(arguments);
        if (seconds < 0)
            return -1;
        if (best < 0 || seconds < best)
            best = seconds;
    }
    return best;
}

// A reference program's CPU seconds for its work alone, so that it compares
// with work timed inside this process: the best of `runs` runs on the input
// less the best of `runs` runs on a tiny input of the same kind (start-up,
// loading and the fixed cost of a file). -1 when a run fails.
inline double anchorWorkCpuSeconds(const std::vector<std::string>& withInput,
                                   const std::vector<std::string>& withTinyInput, int runs)
{
    const double whole = bestChildCpuSeconds(withInput, runs);
    const double startUp = bestChildCpuSeconds(withTinyInput, runs);
    if (whole < 0 || startUp < 0)
        return -1;
    return whole > startUp ? whole - startUp : 0;
}

// The CPU seconds this process has used.
inline double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// The CPU seconds the calling thread has used: work timed on one thread is
// not charged for other processes on a busy machine.
inline double threadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// One run of a program in a fresh process: wall-clock and CPU seconds and
// the peak resident set of the child (ru_maxrss, never below this process's
// own resident set); ok when it exited with 0.
struct ColdRun {
    double seconds = -1;
    double cpuSeconds = -1;
    double peakMB = -1;
    bool ok = false;
};

inline ColdRun runCold(const std::vector<std::string>& arguments)
{
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    ColdRun run;
    // A child started with vfork inherits this process's high-water mark of
    // its resident set; it is reset to the current size first.
    if (FILE* clear = fopen("/proc/self/clear_refs", "w")) {
        fputs("5", clear);
        fclose(clear);
    }
    const auto start = std::chrono::steady_clock::now();
    pid_t pid;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int failed = posix_spawnp(&pid, argv[0], &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed)
        return run;
    int status = 0;
    struct rusage usage {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    run.cpuSeconds = seconds(usage.ru_utime) + seconds(usage.ru_stime);
    run.peakMB = double(usage.ru_maxrss) / 1024;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return run;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Medians of cold runs of several programs on one machine, taken in rounds
// that run each program once, the order rotated from round to round so that
// a change of load touches every program alike.
class Interleaved {
public:
    explicit Interleaved(std::vector<std::vector<std::string>> programs)
        : m_programs(std::move(programs)), m_runs(m_programs.size())
    {
    }

    // Runs one round; false when a program failed.
    bool round()
    {
        const size_t count = m_programs.size();
        bool ok = true;
        for (size_t i = 0; i < count; ++i) {
            const size_t index = (i + m_rounds) % count;
            const ColdRun run = runCold(m_programs[index]);
            ok = ok && run.ok;
            m_runs[index].push_back(run);
        }
        ++m_rounds;
        return ok;
    }

    double seconds(size_t program) const { return pick(program, &ColdRun::seconds); }
    double cpuSeconds(size_t program) const { return pick(program, &ColdRun::cpuSeconds); }
    double peakMB(size_t program) const { return pick(program, &ColdRun::peakMB); }

private:
    double pick(size_t program, double ColdRun::*field) const
    {
        std::vector<double> values;
        for (const ColdRun& run : m_runs[program])
            values.push_back(run.*field);
        return median(values);
    }

    std::vector<std::vector<std::string>> m_programs;
    std::vector<std::vector<ColdRun>> m_runs;
    size_t m_rounds = 0;
};

// Short mode (ZQ_BENCH_SHORT set and not "0"): one round on small inputs, a
// smoke run that shows the benchmark starts, finds its anchors and reports.
inline bool shortMode()
{
    const char* value = getenv("ZQ_BENCH_SHORT");
    return value && *value && strcmp(value, "0") != 0;
}

// Reads the benchmark options; false, after naming them, when some are unknown.
inline bool initializeBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    return !benchmark::ReportUnrecognizedArguments(argc, argv);
}

// Runs the registered benchmarks: a main's exit status.
inline int runBenchmarks(int argc, char** argv)
{
    if (!initializeBenchmarks(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
