// The start of the windowed environment: qvRezovo from its start to its main
// window mapped, next to the anchor Qt Designer (package qttools5-dev-tools)
// from its start to its main window mapped, both on the same X server in
// interleaved rounds, each in fresh user directories. The median wall-clock
// times are compared. Target: ratio at most 1. Needs an X server ($DISPLAY).
#include "BenchSupport.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "tests/support/ZqPaths.h"
#include <benchmark/benchmark.h>

namespace {

struct Program {
    QString path;
    QString windowName;
};

// Whether a visible window of that name exists on the display.
bool windowMapped(const QString& name)
{
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), name});
    return search.waitForFinished(5000) && search.exitCode() == 0 && !search.readAllStandardOutput().isEmpty();
}

// Seconds from the start to the window mapped, polling every 10 ms (the
// half-second polls of xdotool's --sync would round every run); -1 when the
// window did not appear within 30 s or the program ended first.
double timeToWindow(const Program& program)
{
    QTemporaryDir user;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"home", "runtime", "root"})
        QDir(user.path()).mkpath(QString::fromLatin1(name));
    QFile::setPermissions(user.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("HOME"), user.filePath(QStringLiteral("home")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), user.filePath(QStringLiteral("runtime")));
    environment.insert(QStringLiteral("HALVENSTOK_ROOT_USER_DIR"), user.filePath(QStringLiteral("root")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    process.start(program.path, QStringList());
    double seconds = -1;
    if (process.waitForStarted(10000)) {
        while (clock.elapsed() < 30000 && process.state() == QProcess::Running) {
            if (windowMapped(program.windowName)) {
                seconds = double(clock.nsecsElapsed()) / 1e9;
                break;
            }
            // Waiting on the process notices its end, which a sleep would not.
            process.waitForFinished(10);
        }
    }
    if (seconds < 0 && process.state() == QProcess::Running)
        fprintf(stderr, "%s: no window within 30 s\n", qPrintable(program.path));
    else if (seconds < 0)
        fprintf(stderr, "%s: ended after %lld ms without a window (exit code %d)\n", qPrintable(program.path),
                clock.elapsed(), process.exitCode());
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return seconds;
}

void BM_StartToWindow(benchmark::State& state)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        state.SkipWithError("no X server: run under xvfb-run");
        return;
    }
    const Program own{QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"),
                      QStringLiteral("^Zarqin .* V[0-9.]+$")};
    const Program anchor{QStringLiteral("/usr/lib/qt5/bin/designer"), QStringLiteral("^Qt Designer$")};
    if (!QFileInfo::exists(anchor.path)) {
        state.SkipWithError("anchor missing: Qt Designer (qttools5-dev-tools)");
        return;
    }
    const int rounds = fullOrSmoke(10, 1);
    std::vector<double> ownTimes;
    std::vector<double> anchorTimes;
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            // The order alternates so that a change of load touches both.
            const bool ownFirst = round % 2 == 0;
            const double first = timeToWindow(ownFirst ? own : anchor);
            const double second = timeToWindow(ownFirst ? anchor : own);
            const double ownSeconds = ownFirst ? first : second;
            const double anchorSeconds = ownFirst ? second : first;
            if (ownSeconds < 0 || anchorSeconds < 0) {
                state.SkipWithError("a window did not appear");
                return;
            }
            ownTimes.push_back(ownSeconds);
            anchorTimes.push_back(anchorSeconds);
        }
        state.SetIterationTime(median(ownTimes));
    }
    state.counters["qvRezovo_ms"] = median(ownTimes) * 1000;
    state.counters["designer_ms"] = median(anchorTimes) * 1000;
    state.counters["ratio"] = median(ownTimes) / median(anchorTimes);
    state.SetLabel(
        "anchor: Qt Designer start to window mapped, same X server (ratio = qvRezovo / anchor, target <= 1)");
}
BENCHMARK(BM_StartToWindow)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    return runBenchmarks(argc, argv);
}
