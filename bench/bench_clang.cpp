// The libclang clients beside libclang's own test driver, c-index-test, on
// the STM32CubeF0 HAL with its GPIO example's compile arguments:
// - indexing every HAL source (parse, the index walk, every symbol) in
//   process and through the code-index server, beside c-index-test
//   -index-file (the same libclang doing a full index) on the same files;
// - the round trip of one small request through the server;
// - a member completion through the server, beside c-index-test
//   -code-completion-at at the same place of the same buffer.
// Each round runs the anchor and the clients in turn; times are wall-clock,
// as the anchor is a program of its own.
#include "BenchSupport.h"

#include "editor/clang/ClangDLL.h"
#include "editor/clang/ClangServer.h"
#include "qtx/Directories.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock cannot jump when the system time is set, so a difference between two readings
// is never negative.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

QString cubeRoot()
{
    // canonicalFilePath resolves symbolic links and returns an empty string when the path does not
    // exist. The example, include and source paths are built on this result, so a missing corpus
    // shows up as paths starting at the file system root.
    return QFileInfo(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects/STM32CubeF0"))
        .canonicalFilePath();
}

QString example()
{
    return cubeRoot() + QStringLiteral("/Projects/STM32F0308-Discovery/Examples/GPIO/GPIO_IOToggle");
}

// The example's compile arguments without the source.
QStringList cubeArguments()
{
    // The target, CPU and Thumb options make libclang parse for the microcontroller and not for
    // the host, and the resource directory tells it where clang's built-in headers are. Both
    // c-index-test and the clients receive this same list, so the two sides do equal work.
    QStringList words = {QStringLiteral("-x"),
                         QStringLiteral("c"),
                         QStringLiteral("--target=arm-none-eabi"),
                         QStringLiteral("-mcpu=cortex-m0"),
                         QStringLiteral("-mthumb"),
                         QStringLiteral("-resource-dir"),
                         QStringLiteral(ZQ_CLANG_RESOURCE_DIR),
                         QStringLiteral("-DSTM32F030x8"),
                         QStringLiteral("-DUSE_HAL_DRIVER")};
    for (const QString& directory :
         {example() + QStringLiteral("/Inc"), cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Inc"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Device/ST/STM32F0xx/Include"),
          cubeRoot() + QStringLiteral("/Drivers/CMSIS/Include"),
          cubeRoot() + QStringLiteral("/Drivers/BSP/STM32F0308-Discovery")})
        words << QStringLiteral("-I") + directory;
    // The list is returned by value, so callers append their own source with << without changing
    // it for anyone else.
    return words;
}

QStringList halSources()
{
    const QDir directory(cubeRoot() + QStringLiteral("/Drivers/STM32F0xx_HAL_Driver/Src"));
    QStringList sources;
    // Sorting by name fixes the order, so a smoke run takes the same first two sources each time.
    for (const QString& name : directory.entryList({QStringLiteral("*.c")}, QDir::Files, QDir::Name))
        sources << directory.filePath(name);
    return sources.mid(0, fullOrSmoke(int(sources.size()), 2));
}

// c-index-test with its mode word, then the arguments and the source.
double referenceRun(const std::vector<std::string>& mode, const QStringList& arguments)
{
    // The program name comes first, as argv[0]. A negative result from here is what the benchmarks
    // treat as a failed run.
    std::vector<std::string> words = {"c-index-test"};
    words.insert(words.end(), mode.begin(), mode.end());
    for (const QString& argument : arguments)
        words.push_back(argument.toStdString());
    // The pointers refer to the strings inside words, so they are taken only once that vector is
    // complete. A later push_back could reallocate it and leave them dangling.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    // The argument array has to end with a null pointer, since no count is passed along.
    argv.push_back(nullptr);
    return timeProgram(argv.data());
}

// Parse, index walk and every symbol of each source; the symbols found.
size_t indexSources(ClangInterface& clang, const QStringList& sources)
{
    size_t symbols = 0;
    for (const QString& source : sources) {
        // No unsaved buffers are passed, so the sources are read from disk, as c-index-test reads
        // them.
        CXTranslationUnit tu = clang.parseTranslationUnit(nullptr, 0, cubeArguments() << source, false, false, false);
        clang.visitFile(tu, false, false, QString());
        // visitFile sets up the walk and nextSymbol steps through it until it returns false. The
        // symbols are counted and not kept.
        while (clang.nextSymbol())
            ++symbols;
        // Each unit is released before the next source is parsed, so only one is held at a time.
        // The release falls inside the caller's timed span.
        clang.disposeTranslationUnit(tu);
    }
    return symbols;
}

std::unique_ptr<ClangServer> startServer()
{
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/index"), 1);
    return std::make_unique<ClangServer>(QStringLiteral(ZQ_LIBCLANG));
}

void BM_IndexHalSources(benchmark::State& state)
{
    const QStringList sources = halSources();
    ClangDLL inProcess(QStringLiteral(ZQ_LIBCLANG));
    std::unique_ptr<ClangServer> server = startServer();
    // These three are sums over all rounds; they are divided by the number of rounds only when the
    // counters are set.
    double anchor = 0;
    double local = 0;
    double remote = 0;
    size_t symbols = 0;
    for (auto _ : state) {
        Clock::time_point start = Clock::now();
        for (const QString& source : sources) {
            const double seconds = referenceRun({"-index-file"}, cubeArguments() << source);
            if (seconds < 0) {
                state.SkipWithError("c-index-test (clang-tools-14) failed: the anchor is missing");
                return;
            }
        }
        // The anchor's time is the wall time of the whole loop, process starts included. The
        // seconds of a single run serve only to detect a failure.
        anchor += secondsSince(start);
        start = Clock::now();
        symbols = indexSources(inProcess, sources);
        local += secondsSince(start);
        start = Clock::now();
        // The call inside the condition is the timed work itself. The in-process count is the
        // reference: a server that found other symbols would make the time comparison meaningless,
        // so the benchmark stops.
        if (indexSources(*server, sources) != symbols) {
            state.SkipWithError("the clients found different symbols");
            return;
        }
        remote += secondsSince(start);
    }
    const double n = double(state.iterations());
    state.counters["files"] = double(sources.size());
    state.counters["symbols"] = double(symbols);
    state.counters["c_index_test_s"] = anchor / n;
    state.counters["in_process_s"] = local / n;
    state.counters["server_s"] = remote / n;
    // The ratios use the sums directly, since dividing both by the number of rounds would change
    // nothing.
    state.counters["in_process_ratio"] = local / anchor;
    state.counters["server_to_in_process"] = remote / local;
    state.SetLabel("anchor: c-index-test -index-file on the same files (targets: in process <= 1.0x the anchor, "
                   "server <= 1.1x in process)");
}

void BM_ServerRoundTrip(benchmark::State& state)
{
    std::unique_ptr<ClangServer> server = startServer();
    const QByteArray text = "int twice(int x) { return x + x; }\n";
    // The source exists only in this buffer, and libclang matches it to the argument by its path.
    // The structure borrows the bytes of text, which must therefore outlive the parse.
    const CXUnsavedFile unsaved = {"/virtual/small.c", text.constData(), static_cast<unsigned long>(text.size())};
    CXTranslationUnit tu =
        server->parseTranslationUnit(&unsaved, 1, {QStringLiteral("/virtual/small.c")}, false, false, false);
    const CXCursor cursor = server->cursorAt(tu, QStringLiteral("/virtual/small.c"), 1, 5);
    const int calls = fullOrSmoke(10000, 100);
    std::vector<double> times(static_cast<size_t>(calls));
    for (auto _ : state) {
        for (double& time : times) {
            const Clock::time_point start = Clock::now();
            // Each call is timed on its own, as the median and the 99th percentile need single
            // samples. DoNotOptimize keeps the result in use.
            benchmark::DoNotOptimize(server->isNullCursor(cursor));
            time = secondsSince(start);
        }
    }
    // The cursor belongs to this translation unit, so the unit is disposed of only after the last
    // call that uses the cursor.
    server->disposeTranslationUnit(tu);
    std::sort(times.begin(), times.end());
    // With 10,000 sorted samples this is element 5000, and the 99th percentile below is element
    // 9900. With the 100 of a smoke run they are elements 50 and 99.
    state.counters["median_us"] = times[times.size() / 2] * 1e6;
    state.counters["p99_us"] = times[times.size() * 99 / 100] * 1e6;
    state.SetLabel("anchor: the 50 us bound on the median of " + std::to_string(calls) +
                   " isNullCursor calls through the server");
}

void BM_MemberCompletion(benchmark::State& state)
{
    std::unique_ptr<ClangServer> server = startServer();
    QTemporaryDir directory;
    const QString copy = directory.filePath(QStringLiteral("main.c"));
    const QString edited = directory.filePath(QStringLiteral("unsaved.c"));
    QFile::copy(example() + QStringLiteral("/Src/main.c"), copy);
    QFile file(copy);
    file.open(QIODevice::ReadOnly);
    QList<QByteArray> lines = file.readAll().split('\n');
    lines.insert(85, "    GPIOA->");
    const QByteArray text = lines.join('\n');
    QFile editedFile(edited);
    editedFile.open(QIODevice::WriteOnly);
    editedFile.write(text);
    // Closing flushes the text to disk before c-index-test, a separate process, opens the file.
    editedFile.close();
    const QByteArray name = QFile::encodeName(copy);
    // The pointers borrow from name and text, so both must stay alive and unchanged through all
    // the rounds.
    const CXUnsavedFile unsaved = {name.constData(), text.constData(), static_cast<unsigned long>(text.size())};
    const QStringList arguments = cubeArguments() << copy;
    const std::string position = "-code-completion-at=" + copy.toStdString() + ":86:12";
    // The remapping gives c-index-test the edited text under the name of the unedited copy, just
    // as the unsaved buffer does for the server.
    const std::string remap = "-remap-file=" + copy.toStdString() + "," + edited.toStdString();

    std::vector<double> anchors;
    std::vector<double> ours;
    int entries = 0;
    for (auto _ : state) {
        const double anchor = referenceRun({position, remap}, arguments);
        if (anchor < 0) {
            state.SkipWithError("c-index-test (clang-tools-14) failed: the anchor is missing");
            return;
        }
        anchors.push_back(anchor);
        const Clock::time_point start = Clock::now();
        server->startCodeCompletion(copy, 86, 12, &unsaved, 1, arguments, QString(), true, false);
        // The completion runs asynchronously and is polled without sleeping; a sleep would add up
        // to its own interval to the measured time.
        while (server->isCompletionPending()) {
        }
        // The count restarts in every round, so the check after the loop looks at the last round.
        entries = 0;
        QString shown;
        if (server->beginCompletions())
            while (server->nextCompletion(&shown, nullptr, nullptr, nullptr, nullptr))
                ++entries;
        ours.push_back(secondsSince(start));
    }
    // An empty or partial list could come back quickly, so the times count only if all ten fields
    // were listed.
    if (entries != 10) {
        state.SkipWithError("the completion did not list the 10 fields");
        return;
    }
    std::sort(anchors.begin(), anchors.end());
    std::sort(ours.begin(), ours.end());
    // The median is the element at half the size: the sixth of ten samples, or the only one when a
    // single round ran.
    const double anchor = anchors[anchors.size() / 2];
    const double median = ours[ours.size() / 2];
    state.counters["c_index_test_ms"] = anchor * 1e3;
    state.counters["server_ms"] = median * 1e3;
    state.counters["ratio"] = median / anchor;
    state.SetLabel("anchor: c-index-test -code-completion-at at the same place (target: <= 1.0x)");
}

} // namespace

// Real time is used because much of the work happens in other processes, which this thread's CPU
// time would leave out.
BENCHMARK(BM_IndexHalSources)->Iterations(fullOrSmoke(3))->Unit(benchmark::kSecond)->UseRealTime();
// One iteration is enough, since the body makes its thousands of calls itself.
BENCHMARK(BM_ServerRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MemberCompletion)->Iterations(fullOrSmoke(10))->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
