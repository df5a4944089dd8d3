// The editor's text commands and the Forth console, in the same run, on a
// generated C file of 1,000,000 lines held in memory (10,000 in a smoke run):
// - untabify(0, last) and tabify(0, last), each one undo step, beside
//   `expand -t4` and `unexpand -a -t4` on the same text in a memory file;
//   target at most 2 times the tool's CPU time, undo records included;
// - sortAscending() of the whole document beside `LC_ALL=C sort`; target at
//   most 2 times;
// - the Forth console processing 10,000 lines of "1 2 + ." beside the bare
//   interpreter on the same lines; target at most 1.2 times.
// The tools' times are their work alone: their CPU time on a one-line file is
// taken off.
#include "BenchSupport.h"

#include "editor/CodeEdit.h"
#include "editor/forthconsole/StackwrenConsole.h"

#include "forth/core/ForthSource.h"
#include "forth/words/ForthWords.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <fstream>

namespace {

int documentLines()
{
    return fullOrSmoke(1000000, 10000);
}

const QStringList& cLines()
{
    static const QStringList lines = [] {
        QStringList generated;
        generated.reserve(documentLines());
        const char* const patterns[] = {"static int\tvalue_%1 = compute(%1);\t/* note */",
                                        "void function_%1(int argument)",
                                        "{",
                                        "\tif (argument > %1) {",
                                        "\t\tcounter  +=   argument;\t// sum",
                                        "        }",
                                        "}",
                                        "#define MACRO_%1\t\t(0x%1UL << 4)"};
        for (int i = 0; i < documentLines(); ++i) {
            const QString pattern = QString::fromLatin1(patterns[i % 8]);
            generated.append(pattern.contains(QLatin1String("%1")) ? pattern.arg(i) : pattern);
        }
        return generated;
    }();
    return lines;
}

// The text in a file under /dev/shm, and a one-line file beside it.
struct MemoryFiles {
    MemoryFiles()
    {
        char pattern[] = "/dev/shm/bench_editor_commands-XXXXXX";
        if (!mkdtemp(pattern))
            return;
        directory = pattern;
        whole = directory + "/whole.c";
        tiny = directory + "/tiny.c";
        std::ofstream(whole) << cLines().join(QLatin1Char('\n')).toStdString() << '\n';
        std::ofstream(tiny) << cLines().first().toStdString() << '\n';
    }
    ~MemoryFiles()
    {
        if (!directory.empty())
            std::filesystem::remove_all(directory);
    }
    std::string directory;
    std::string whole;
    std::string tiny;
};

MemoryFiles& files()
{
    static MemoryFiles f;
    return f;
}

double toolSeconds(const std::vector<std::string>& command)
{
    std::vector<std::string> onWhole = command;
    onWhole.push_back(files().whole);
    std::vector<std::string> onTiny = command;
    onTiny.push_back(files().tiny);
    return anchorWorkCpuSeconds(onWhole, onTiny, smokeRun() ? 1 : 3);
}

void reportRatio(benchmark::State& state, double own, double anchor, const char* label)
{
    state.counters["own_ms"] = own * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel(label);
}

std::unique_ptr<CodeEdit> freshEditor()
{
    auto edit = std::make_unique<CodeEdit>();
    edit->resize(800, 600);
    edit->options.tabSize = 4;
    edit->setLines(cLines());
    return edit;
}

void BM_Untabify(benchmark::State& state)
{
    auto edit = freshEditor();
    double own = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        edit->untabify(0, edit->lineCount() - 1);
        own = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    reportRatio(state, own, toolSeconds({"expand", "-t4"}),
                "anchor: expand -t4 on a memory file (ratio target <= 2, one undo step)");
}
BENCHMARK(BM_Untabify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_Tabify(benchmark::State& state)
{
    auto edit = freshEditor();
    double own = 0;
    for (auto _ : state) {
        const double start = threadCpuSeconds();
        edit->tabify(0, edit->lineCount() - 1);
        own = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    reportRatio(state, own, toolSeconds({"unexpand", "-a", "-t4"}),
                "anchor: unexpand -a -t4 on a memory file (ratio target <= 2, one undo step)");
}
BENCHMARK(BM_Tabify)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SortAscending(benchmark::State& state)
{
    auto edit = freshEditor();
    double own = 0;
    for (auto _ : state) {
        edit->selectAll();
        const double start = threadCpuSeconds();
        edit->sortAscending();
        own = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    setenv("LC_ALL", "C", 1);
    reportRatio(state, own, toolSeconds({"sort"}), "anchor: LC_ALL=C sort on a memory file (ratio target <= 2)");
}
BENCHMARK(BM_SortAscending)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

constexpr int consoleLines = 10000;

void BM_ForthConsole(benchmark::State& state)
{
    const QString line = QStringLiteral("1 2 + .");
    double own = 0;
    double bare = 0;
    for (auto _ : state) {
        StackwrenConsole console(nullptr);
        console.setMaximumLines(1000);
        double start = threadCpuSeconds();
        for (int i = 0; i < consoleLines; ++i)
            console.process(line);
        own = threadCpuSeconds() - start;

        // The bare interpreter prints into a sink.
        struct Sink : StackwrenMessageInterface {
            void output(const QString& text) override { characters += text.size(); }
            void error(const QString& text) override { characters += text.size(); }
            void warning(int32_t, const QString&, const QString& text) override { characters += text.size(); }
            qint64 characters = 0;
        } sink;
        ForthInterpreter interp;
        registerForthWords(interp);
        interp.messageInterface = &sink;
        const QByteArray bytes = line.toLatin1();
        start = threadCpuSeconds();
        for (int i = 0; i < consoleLines; ++i) {
            StringSource source(bytes);
            interp.source = &source;
            interp.interpretForth();
            interp.source = nullptr;
        }
        bare = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    state.counters["lines"] = consoleLines;
    reportRatio(state, own, bare, "anchor: the bare interpreter on the same lines (ratio target <= 1.2)");
}
BENCHMARK(BM_ForthConsole)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
