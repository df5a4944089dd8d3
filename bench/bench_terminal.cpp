// The terminal emulator on socat pseudo-terminal pairs, beside the programs
// that do the same work, in the same run:
// - Send File of 10 MB, next to `cat file > pty` read by the same far-end
//   reader; wall-clock seconds until the far end has every byte; target:
//   ratio (ours / cat) at most 2.
// - 10 MB of Debian changelogs written into the far end and shown in the
//   pane (largest input block), next to tmux showing the same stream from
//   the same kind of pty through cat; wall-clock seconds until the marker
//   line is shown (for tmux: found by capture-pane); target: ratio at most 3
//   (the pane reads every 100 ms by design).
#include "BenchSupport.h"
#include "windows/tools/terminal/TerminalEmulatorWindow.h"

#include "gui/core/EnvironmentSettings.h"
#include "gui/lists/TerminalWidget.h"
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

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Reads count bytes from the far end on its own thread.
class FarReader {
public:
    // The descriptor is opened before the thread starts, because the thread uses it at once.
    // O_NOCTTY keeps the pseudo-terminal from becoming the process's controlling terminal, and
    // O_NONBLOCK lets the loop get back to its time limit when no data is waiting.
    FarReader(const QString& path, qint64 count) : total(count)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        thread = std::thread([this]() {
            char buffer[65536];
            const auto start = Clock::now();
            // Ends at the full count or after 120 seconds, so a stalled sender cannot hang the
            // benchmark.
            while (received < total && Clock::now() - start < std::chrono::seconds(120)) {
                const ssize_t n = ::read(fd, buffer, sizeof buffer);
                // No data yet, end of file and an error are treated alike: sleep 100 microseconds
                // and try again until the limit.
                if (n > 0)
                    received += n;
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            // Set on a timeout as well, so whoever waits for it has to compare received with the
            // expected size to know that the bytes arrived.
            done = true;
        });
    }
    ~FarReader()
    {
        // Joining before the close keeps the descriptor valid for the thread's last read. The
        // destructor can therefore block until the reader's limit runs out.
        thread.join();
        ::close(fd);
    }

    int fd = -1;
    qint64 total;
    // Atomic, like done, because the benchmark thread reads them while the reader thread writes.
    // One read may take in more than was still due, so the count can end above total.
    std::atomic<qint64> received{0};
    std::atomic<bool> done{false};
    std::thread thread;
};

// Sends the same file twice through one socat pair, first by the terminal window and then by cat,
// with a new FarReader each time. The clock stops when the far end has the bytes, not when the
// sender has handed them over.
void BM_SendFile(benchmark::State& state)
{
    QTemporaryDir dir;
    QTemporaryDir userRoot;
    // The user directory is redirected to a temporary one before the settings object exists, and
    // saving is turned off, so the run leaves the user's own settings alone.
    cachedRootUserDir() = userRoot.path();
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    const QString near = dir.filePath(QStringLiteral("near"));
    const QString far = dir.filePath(QStringLiteral("far"));
    QProcess socat;
    // Raw mode without echo passes bytes through unchanged; otherwise the line discipline could
    // translate line ends or send data back, and the counts would not match.
    socat.start(QStringLiteral("socat"), {QStringLiteral("PTY,link=%1,raw,echo=0").arg(near),
                                          QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
    QElapsedTimer wait;
    wait.start();
    // The links appear some time after socat starts, so they are polled every 10 ms for at most 5
    // seconds.
    while (!(QFileInfo::exists(near) && QFileInfo::exists(far)) && wait.elapsed() < 5000)
        QThread::msleep(10);
    if (!QFileInfo::exists(near)) {
        state.SkipWithError("socat made no pseudo-terminals");
        return;
    }
    const qint64 size = qint64(fullOrSmoke(10, 1)) * 1024 * 1024;
    const QString file = dir.filePath(QStringLiteral("data"));
    {
        // The inner scope closes the stream, which flushes the file before it is sent.
        std::ofstream out(file.toStdString(), std::ios::binary);
        // The letters a to z repeat: byte 27 is 'b'.
        for (qint64 i = 0; i < size; ++i)
            out.put(char('a' + i % 26));
    }
    settings.terminalEmulatorCommunicationsPort->setValue(near);
    // At ten bits a byte this rate would need about 910 seconds for 10 MiB, but a pseudo-terminal
    // does not itself pace the data by its rate.
    settings.terminalEmulatorCommunicationsBaudRate->setValue(QStringLiteral("115200"));
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        {
            // The window lives in its own scope so that it is gone before cat writes to the same
            // near end.
            TerminalEmulatorWindow window(QStringLiteral("Terminal Emulator"), QIcon(),
                                          QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
            window.connectPort();
            FarReader reader(far, size);
            const auto start = Clock::now();
            window.startSendFile(file);
            // The send goes on through the event loop, so this thread has to keep processing
            // events, up to 5 ms at a time, while the reader counts on its own thread.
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
            // When cat exits, its last bytes may still be on their way through socat, so the wait
            // goes on until the reader is done.
            while (!reader.done)
                QThread::msleep(1);
            anchor = std::chrono::duration<double>(Clock::now() - start).count();
        }
        // Our time alone is the benchmark's result; cat's enters through the ratio.
        state.SetIterationTime(own);
    }
    socat.kill();
    socat.waitForFinished();
    // The global pointer refers to a local object and is cleared before that goes out of scope.
    setEnvironmentSettings(nullptr);
    state.counters["MB"] = double(size) / (1024 * 1024);
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: cat file > pty read by the same far end (ratio = ours / cat, target <= 2)");
}
// One iteration, since own and anchor are overwritten in each pass and the counters use the last
// values.
BENCHMARK(BM_SendFile)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// A socat pair whose far end the benchmark writes.
struct PtyPair {
    QTemporaryDir dir;
    QString near;
    QString far;
    QProcess socat;

    // Starts socat and returns true once both links exist, or false if they are not there after 5
    // seconds.
    bool open()
    {
        near = dir.filePath(QStringLiteral("near"));
        far = dir.filePath(QStringLiteral("far"));
        socat.start(QStringLiteral("socat"), {QStringLiteral("PTY,link=%1,raw,echo=0").arg(near),
                                              QStringLiteral("PTY,link=%1,raw,echo=0").arg(far)});
        QElapsedTimer wait;
        wait.start();
        while (!(QFileInfo::exists(near) && QFileInfo::exists(far)) && wait.elapsed() < 5000)
            QThread::msleep(10);
        return QFileInfo::exists(near) && QFileInfo::exists(far);
    }
    ~PtyPair()
    {
        // The destructor body runs before the members are destroyed, so socat has been stopped by
        // the time its directory is removed.
        socat.kill();
        socat.waitForFinished();
    }
};

// Writes the whole stream into the far end on its own thread.
class FarWriter {
public:
    FarWriter(const QString& path, const QByteArray& bytes) : data(bytes)
    {
        fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        thread = std::thread([this]() {
            qint64 done = 0;
            const auto start = Clock::now();
            // Gives up after 300 seconds, so a reader that stops taking data cannot block the join
            // for ever.
            while (done < data.size() && Clock::now() - start < std::chrono::seconds(300)) {
                // A pseudo-terminal buffers little and may accept part of the data: if 400 of 1000
                // bytes go in, the next write starts at offset 400. A full buffer gives -1,
                // followed by a short sleep.
                const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
                if (n > 0)
                    done += n;
                else
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });
    }
    ~FarWriter()
    {
        thread.join();
        ::close(fd);
    }

    int fd = -1;
    // The writer has its own QByteArray, so the bytes last as long as the thread that reads them.
    QByteArray data;
    std::thread thread;
};

// Debian changelogs one after another up to the size, with CR LF line ends,
// ending with the marker line.
QByteArray changelogStream(qint64 size, const QByteArray& marker)
{
    QProcess zcat;
    // Run through sh because the wildcard needs a shell to expand it.
    zcat.start(QStringLiteral("sh"),
               {QStringLiteral("-c"), QStringLiteral("zcat /usr/share/doc/*/changelog.Debian.gz")});
    zcat.waitForFinished(60000);
    QByteArray logs = zcat.readAllStandardOutput();
    // Printable text and line ends, as both terminals show them alike.
    QByteArray plain;
    plain.reserve(logs.size());
    for (char c : logs) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Tabs, escape sequences' control bytes and non-ASCII bytes are dropped; a two-byte UTF-8
        // letter disappears whole.
        if ((u >= 0x20 && u < 0x7F) || c == '\n')
            plain += c;
    }
    // On a raw terminal a line feed alone moves down without returning to the first column, so
    // each one gets a carriage return.
    plain.replace("\n", "\r\n");
    QByteArray stream;
    // Repeats the logs and cuts the last copy to fit: 3 MB of logs for 10 MB gives three copies
    // and 1 MB of a fourth. The empty check prevents an endless loop when there are no logs.
    while (!plain.isEmpty() && stream.size() < size)
        stream += plain.left(int(size - stream.size()));
    // The line break in front puts the marker at the start of a line even when the cut falls
    // inside one, as the pane's startsWith test requires.
    return stream + "\r\n" + marker + "\r\n";
}

// Feeds one stream to the pane and then to tmux, each through its own socat pair, and times both
// from the start of writing until the marker is seen.
void BM_PaneShowsStream(benchmark::State& state)
{
    QTemporaryDir userRoot;
    cachedRootUserDir() = userRoot.path();
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    PtyPair ours;
    PtyPair theirs;
    if (!ours.open() || !theirs.open()) {
        state.SkipWithError("socat made no pseudo-terminals");
        return;
    }
    const QByteArray marker = "zq-end-of-stream-marker";
    const QByteArray stream = changelogStream(qint64(fullOrSmoke(10, 1)) * 1024 * 1024, marker);
    // Without logs the stream is just the 27 bytes of marker and line ends; with logs it has at
    // least the requested size.
    if (stream.size() < 1024 * 1024 / 2) {
        state.SkipWithError("no Debian changelogs to stream");
        return;
    }
    settings.terminalEmulatorCommunicationsPort->setValue(ours.near);
    settings.terminalEmulatorCommunicationsBaudRate->setValue(QStringLiteral("115200"));
    // Even at this limit the 10 MiB stream needs at least eleven blocks.
    settings.terminalEmulatorMaximumInputBlockSize->setValue(QStringLiteral("1000000"));
    // The process id in the socket name gives this run its own tmux server, so kill-server does
    // not end the user's sessions.
    const QString socket = QStringLiteral("zq-bench-%1").arg(QCoreApplication::applicationPid());
    const auto tmux = [&socket](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral("tmux"), QStringList{QStringLiteral("-L"), socket} + arguments);
        process.waitForFinished(30000);
        return process.readAllStandardOutput();
    };
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        {
            TerminalEmulatorWindow window(QStringLiteral("Terminal Emulator"), QIcon(),
                                          QStringLiteral("TerminalEmulatorWindow"), nullptr, "terminal");
            window.resize(800, 600);
            window.show();
            window.connectPort();
            TerminalWidget* pane = window.terminalWidget();
            const auto start = Clock::now();
            FarWriter writer(ours.far, stream);
            const auto shown = [pane, &marker]() {
                // Looks at the last three lines, which keeps a poll cheap however long the text
                // grows. The marker is not quite last, as the line end after it can open an empty
                // line.
                for (int row = std::max(0, pane->lineCount() - 3); row < pane->lineCount(); ++row)
                    if (pane->plainLineText(row).startsWith(QLatin1String(marker)))
                        return true;
                return false;
            };
            // The pane is read and filled through the event loop on this thread, so the test for
            // the marker alternates with event processing. The limit is 300 seconds.
            while (!shown() && Clock::now() - start < std::chrono::seconds(300))
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            own = std::chrono::duration<double>(Clock::now() - start).count();
        }
        {
            // Clears any server left under the same socket name before the new session starts.
            tmux({QStringLiteral("kill-server")});
            tmux({QStringLiteral("new-session"), QStringLiteral("-d"), QStringLiteral("-x"), QStringLiteral("200"),
                  QStringLiteral("-y"), QStringLiteral("50"), QStringLiteral("cat '%1'").arg(theirs.near)});
            // Gives the detached session time to start cat on the near end before the clock runs.
            QThread::msleep(300);
            const auto start = Clock::now();
            FarWriter writer(theirs.far, stream);
            // Each poll runs a tmux process and then sleeps 20 ms, so tmux's time includes up to
            // about one such round after the marker appears.
            while (!tmux({QStringLiteral("capture-pane"), QStringLiteral("-p")}).contains(marker) &&
                   Clock::now() - start < std::chrono::seconds(300))
                QThread::msleep(20);
            anchor = std::chrono::duration<double>(Clock::now() - start).count();
            tmux({QStringLiteral("kill-server")});
        }
        state.SetIterationTime(own);
    }
    setEnvironmentSettings(nullptr);
    state.counters["MB"] = double(stream.size()) / (1024 * 1024);
    state.counters["tmux_ms"] = anchor * 1e3;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: tmux new-session -d running cat on the same kind of pty, done when capture-pane shows "
                   "the marker (ratio = ours / tmux, target <= 3)");
}
BENCHMARK(BM_PaneShowsStream)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
