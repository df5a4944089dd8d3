// The STAPL player: idcode.jam compiled, and a generated program of 10,000
// 32-bit DRSCANs with CAPTURE compiled and run on the software JTAG chain;
// next to openocd playing the same scans as SVF with TDO checks over
// remote_bitbang against the same chain (TDI to TDO: 0x3BA00477 IR 4, a
// bypass-only device IR 5, 0x4BA00477 IR 4) in the same run. openocd's time
// is taken inside it around the svf command alone; both are wall-clock. The
// target: at least twice openocd's scan rate (rate_x_anchor >= 2).
#include "target/stapl/STAPLCompiler.h"
#include "target/stapl/STAPLDriver.h"
#include "target/stapl/STAPLEvaluator.h"
#include "target/stapl/STAPLExecutor.h"
#include "target/stapl/STAPLLog.h"
#include "target/stapl/STAPLTree.h"

#include "tests/target/RecordingHelper.h"
#include "tests/target/SoftJtagChain.h"

#include "BenchSupport.h"

#include <benchmark/benchmark.h>

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ZqPaths.h"
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const char kOpenocd[] = "openocd";
const std::string kIdcodeJam = std::string(ZQ_CORPUS_DIR) + "/stapl/jam-stapl/test/idcode.jam";
constexpr uint32_t kIdcode = 0x4BA00477;
// Seconds an openocd run may take before it is killed.
constexpr int kOpenocdTimeout = 120;

int scanCount()
{
    return fullOrSmoke(10000, 100);
}

std::vector<SoftTapDevice> chainDevices()
{
    SoftTapDevice first;
    first.idcode = 0x3BA00477;
    SoftTapDevice bypass;
    bypass.irLength = 5;
    SoftTapDevice last;
    last.idcode = kIdcode;
    return {first, bypass, last};
}

// After a reset the device nearest TDO has its IDCODE selected: each scan
// captures it. The last capture is printed.
std::string staplProgram(int scans)
{
    std::string text = "ACTION RUN = SCANS;\nPROCEDURE SCANS;\nBOOLEAN id[32];\nSTATE RESET;\n";
    for (int i = 0; i < scans; ++i)
        text += "DRSCAN 32, $00000000, CAPTURE id[];\n";
    return text + "PRINT id[];\nENDPROC;\n";
}

// The same scans as SVF, each checking all 32 bits that come back.
std::string svfProgram(int scans)
{
    char check[80];
    std::snprintf(check, sizeof check, "SDR 32 TDI (00000000) TDO (%08" PRIX32 ") MASK (FFFFFFFF);\n", kIdcode);
    std::string text = "TRST OFF;\nENDIR IDLE;\nENDDR IDLE;\nSTATE RESET;\nSTATE IDLE;\n";
    for (int i = 0; i < scans; ++i)
        text += check;
    return text;
}

bool onPath(const char* program)
{
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':'))
        if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0)
            return true;
    return false;
}

// Waits for a child at most `seconds`, then kills it; its exit status, or -1
// when it was killed or could not be waited for.
int waitBounded(pid_t pid, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    const int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
    int status = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            break;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            status = -1;
            break;
        }
        if (pidfd >= 0) {
            pollfd request = {pidfd, POLLIN, 0};
            poll(&request, 1, int(std::min<long long>(left.count(), 1000)));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    if (pidfd >= 0)
        close(pidfd);
    return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One openocd run playing an SVF file over remote_bitbang on a fresh chain.
struct OpenocdRun {
    bool ok = false;
    // The svf command alone, timed inside openocd.
    double svfSeconds = -1;
    long long clocks = 0;
    std::string error;
};

OpenocdRun runOpenocd(const std::string& svfPath, const std::string& outputPath)
{
    OpenocdRun run;
    SoftJtagChain chain(chainDevices());
    RemoteBitbangServer server(chain);
    if (server.port() == 0) {
        run.error = "the remote_bitbang server cannot listen";
        return run;
    }
    const std::vector<std::string> arguments = {kOpenocd,
                                                "-c",
                                                "adapter driver remote_bitbang",
                                                "-c",
                                                "remote_bitbang host 127.0.0.1",
                                                "-c",
                                                "remote_bitbang port " + std::to_string(server.port()),
                                                "-c",
                                                "transport select jtag",
                                                "-c",
                                                "jtag newtap last tap -irlen 4 -expected-id 0x4ba00477",
                                                "-c",
                                                "jtag newtap bypass tap -irlen 5",
                                                "-c",
                                                "jtag newtap first tap -irlen 4 -expected-id 0x3ba00477",
                                                "-c",
                                                "init",
                                                "-c",
                                                "set zq_start [ms]",
                                                "-c",
                                                "svf -quiet -ignore_error " + svfPath,
                                                "-c",
                                                "echo \"zq_svf_ms [expr {([ms] - $zq_start) & 0xffffffff}]\"",
                                                "-c",
                                                "shutdown"};
    std::vector<const char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid;
    const int failed = posix_spawnp(&pid, kOpenocd, &actions, nullptr, const_cast<char* const*>(argv.data()), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        run.error = "openocd cannot start";
        return run;
    }
    const int status = waitBounded(pid, kOpenocdTimeout);
    server.finish();
    run.clocks = chain.clocks;
    std::ifstream file(outputPath);
    const std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::smatch match;
    if (status != 0) {
        run.error = status < 0 ? "openocd timed out" : "openocd failed: " + output;
    } else if (!std::regex_search(output, match, std::regex("with (\\d+) errors")) || match[1] != "0") {
        run.error = "openocd's TDO checks failed: " + output;
    } else if (!std::regex_search(output, match, std::regex("zq_svf_ms (\\d+)"))) {
        run.error = "openocd printed no time: " + output;
    } else {
        run.svfSeconds = std::stod(match[1]) / 1000;
        run.ok = true;
    }
    return run;
}

// openocd's best svf time of a few runs over `scans` scans, and the chain's
// clocks of its last run.
struct OpenocdTimes {
    double seconds = -1;
    long long clocks = 0;
    std::string error;
};

const OpenocdTimes& openocdTimes(int scans)
{
    static OpenocdTimes times = [scans] {
        OpenocdTimes result;
        if (!onPath(kOpenocd)) {
            result.error = "openocd is not installed (scripts/install-deps.sh installs it)";
            return result;
        }
        BenchTempDir dir("bench_stapl");
        const std::string svf = dir.path + "/scans.svf";
        std::ofstream(svf) << svfProgram(scans);
        for (int i = 0; i < fullOrSmoke(3); ++i) {
            const OpenocdRun run = runOpenocd(svf, dir.path + "/openocd.log");
            if (!run.ok) {
                result.error = run.error;
                result.seconds = -1;
                return result;
            }
            if (result.seconds < 0 || run.svfSeconds < result.seconds)
                result.seconds = run.svfSeconds;
            result.clocks = run.clocks;
        }
        return result;
    }();
    return times;
}

QString readText(const char* path)
{
    QFile file(QString::fromUtf8(path));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromLatin1(file.readAll());
}

bool logHas(const STAPLLog& log, const QString& text)
{
    for (const QString& line : log.lines())
        if (line.contains(text))
            return true;
    return false;
}

void BM_CompileIdcodeJam(benchmark::State& state)
{
    const QString text = readText(kIdcodeJam.c_str());
    if (text.isEmpty()) {
        state.SkipWithError("idcode.jam cannot be read");
        return;
    }
    for (auto _ : state) {
        STAPLLog log;
        STAPLCompiler compiler(&log);
        compileStaplScript(compiler, QStringLiteral("idcode.jam"), text, log);
        STAPLTree::clearRegistry();
        if (!logHas(log, QStringLiteral("Parsing successful"))) {
            state.SkipWithError("idcode.jam did not compile");
            return;
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * text.size());
}
BENCHMARK(BM_CompileIdcodeJam)->Unit(benchmark::kMicrosecond);

// A fresh connected target on the chain, current for the run.
struct ChainTarget {
    ChainTarget() : target(&helper, chainDevices())
    {
        target.connected = true;
        setCurrentTargetInterface(&target);
    }
    ~ChainTarget() { setCurrentTargetInterface(nullptr); }
    ChainTarget(const ChainTarget&) = delete;
    ChainTarget& operator=(const ChainTarget&) = delete;

    RecordingHelper helper;
    SoftJtagTarget target;
};

// Checks a run of the generated program: no error and the last capture
// printed; sets the error of the benchmark otherwise.
bool scansRan(benchmark::State& state, const STAPLLog& log)
{
    if (log.errorCount() != 0 || !logHas(log, QStringLiteral("$4ba00477"))) {
        const QStringList lines = log.lines();
        const std::string error =
            "the scans did not run: " + lines.join(QStringLiteral(" | ")).right(400).toStdString();
        state.SkipWithError(error.c_str());
        return false;
    }
    return true;
}

// Our wall-clock seconds for the scans next to openocd's; false when the
// anchor failed.
bool reportAgainstOpenocd(benchmark::State& state, double seconds, long long clocks, int scans)
{
    const OpenocdTimes& anchor = openocdTimes(scans);
    if (anchor.seconds < 0) {
        state.SkipWithError(anchor.error.c_str());
        return false;
    }
    state.counters["ms_per_1000"] = seconds * 1000 * 1000 / scans;
    state.counters["anchor_ms_per_1000"] = anchor.seconds * 1000 * 1000 / scans;
    state.counters["rate_x_anchor"] = seconds > 0 ? anchor.seconds / seconds : -1;
    state.counters["clocks_per_scan"] = double(clocks) / scans;
    state.counters["anchor_clocks_per_scan"] = double(anchor.clocks) / scans;
    state.SetLabel("anchor: openocd svf -quiet -ignore_error over remote_bitbang, its svf command timed inside it; "
                   "rate_x_anchor = our scan rate / openocd's (wall-clock)");
    state.SetItemsProcessed(int64_t(state.iterations()) * scans);
    return true;
}

// The generated scans as a document run: compiled, checked and played on a
// fresh chain each iteration.
void BM_StaplScanDocument(benchmark::State& state)
{
    const int scans = scanCount();
    const QString text = QString::fromStdString(staplProgram(scans));
    long long clocks = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        ChainTarget chain;
        STAPLLog log;
        STAPLExecutor executor(log);
        STAPLCompiler compiler(&log);
        runStaplDocument(executor, compiler, QStringLiteral("scans.jam"), text);
        if (!scansRan(state, log))
            return;
        clocks = chain.target.clocks;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    reportAgainstOpenocd(state, seconds / double(state.iterations()), clocks, scans);
}
BENCHMARK(BM_StaplScanDocument)->Unit(benchmark::kMillisecond)->UseRealTime();

// The executor alone: the program compiled outside the timing, then played.
void BM_StaplScanRun(benchmark::State& state)
{
    const int scans = scanCount();
    const QString text = QString::fromStdString(staplProgram(scans));
    long long clocks = 0;
    double seconds = 0;
    for (auto _ : state) {
        state.PauseTiming();
        STAPLLog log;
        STAPLCompiler compiler(&log);
        const bool clean = compileStaplScript(compiler, QStringLiteral("scans.jam"), text, log);
        {
            ChainTarget chain;
            STAPLExecutor executor(log);
            state.ResumeTiming();
            const auto start = std::chrono::steady_clock::now();
            try {
                if (clean)
                    executor.runStaplScript(compiler);
            } catch (const STAPLException& exception) {
                log.addError(exception.message);
            }
            seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            state.PauseTiming();
            clocks = chain.target.clocks;
        }
        compiler.root = nullptr;
        STAPLTree::clearRegistry();
        state.ResumeTiming();
        if (!scansRan(state, log))
            return;
    }
    reportAgainstOpenocd(state, seconds / double(state.iterations()), clocks, scans);
}
BENCHMARK(BM_StaplScanRun)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
