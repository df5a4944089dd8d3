// Send File of 10 MB through the terminal emulator into a socat
// pseudo-terminal pair, next to `cat file > pty` read by the same far-end
// reader in the same run. Wall-clock seconds until the far end has every
// byte; target: ratio (ours / cat) at most 2.
#include "BenchSupport.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "gui/core/EnvironmentSettings.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/UserDirectory.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads count bytes from the far end on its own thread.
class FarReader {
public:
    FarReader(const QString& path, qint64 count) : total(count)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        thread = std::thread([this]() {
            char buffer[65536];
            const auto start = Clock::now();
            while (received < total && Clock::now() - start < std::chrono::seconds(120)) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                if (n > 0)
                    received += n;
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            done = true;
        });
    }
    ~FarReader()
    {
        thread.join();
        ::close(fd);
    }

    int fd = -1;
    qint64 total;
    std::atomic<qint64> received{0};
    std::atomic<bool> done{false};
    std::thread thread;
};

void BM_SendFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QTemporaryDir userRoot;
    cachedRootUserDir() = userRoot.path();
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    const QString near = dir.filePath(QStringLiteral("near"));
    const QString far = dir.filePath(QStringLiteral("far"));
    QProcess socat;
    socat.start(QStringLiteral("socat"), {QStringLiteral("PTY,link=%1,raw,echo=0").arg(near),
                                          QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
    QElapsedTimer wait;
    wait.start();
    while (!(QFileInfo::exists(near) && QFileInfo::exists(far)) && wait.elapsed() < 5000)
        QThread::msleep(10);
    if (!QFileInfo::exists(near)) {
        state.SkipWithError("socat made no pseudo-terminals");
        return;
    }
    const qint64 size = qint64(fullOrSmoke(10, 1)) * 1024 * 1024;
    const QString file = dir.filePath(QStringLiteral("data"));
    {
        std::ofstream out(file.toStdString(), std::ios::binary);
        for (qint64 i = 0; i < size; ++i)
            out.put(char('a' + i % 26));
    }
    settings.terminalEmulatorCommunicationsPort->setValue(near);
    settings.terminalEmulatorCommunicationsBaudRate->setValue(QStringLiteral("115200"));
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        {
            TerminalEmulatorWindow window(QStringLiteral("Terminal Emulator"), QIcon(),
                                          QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
            window.connectPort();
            FarReader reader(far, size);
            const auto start = Clock::now();
            window.startSendFile(file);
            while (!reader.done)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            own = std::chrono::duration<double>(Clock::now() - start).count();
            if (reader.received != size)
                std::fprintf(stderr, "far end got %lld of %lld bytes\n", qint64(reader.received), size);
        }
        {
            FarReader reader(far, size);
            const auto start = Clock::now();
            QProcess cat;
            cat.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("cat '%1' > '%2'").arg(file, near)});
            cat.waitForFinished(120000);
            while (!reader.done)
                QThread::msleep(1);
            anchor = std::chrono::duration<double>(Clock::now() - start).count();
        }
        state.SetIterationTime(own);
    }
    socat.kill();
    socat.waitForFinished();
    setEnvironmentSettings(nullptr);
    state.counters["MB"] = double(size) / (1024 * 1024);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: cat file > pty read by the same far end (ratio = ours / cat, target <= 2)");
}
BENCHMARK(BM_SendFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
