// Appending 200,000 lines of real gcc output (coloured diagnostics, escape
// sequences included) to a text pane limited to 10,000 lines, next to
// QPlainTextEdit::appendPlainText with setMaximumBlockCount(10000) on the
// same lines in the same run (the anchor). Both widgets are shown, so each
// append also keeps its scroll bars and follow-the-end scrolling current.
// Target: the pane at least 5 times faster. One round: the anchor alone
// takes minutes.
#include "BenchSupport.h"
#include "PlainTextAnchor.h"
#include "gui/lists/TextLogWidget.h"

#include <QApplication>
#include <QFile>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// gcc -fdiagnostics-color=always on a file with errors and warnings.
const QStringList& gccLines()
{
    static const QStringList lines = [] {
        QFile file(QString::fromStdString(ZQ_TEXTLOG_FIXTURE));
        QStringList read;
        if (file.open(QIODevice::ReadOnly))
            read = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return read;
    }();
    return lines;
}

int lineCount()
{
    return fullOrSmoke(200000, 2000);
}

double appendToPane()
{
    TextLogWidget pane;
    pane.resize(800, 600);
    pane.show();
    pane.setMaximumLines(10000);
    QCoreApplication::processEvents();
    const QStringList& lines = gccLines();
    const QString lineEnd = QStringLiteral("\n");
    const auto start = Clock::now();
    for (int i = 0; i < lineCount(); ++i)
        pane.append(lines.at(i % lines.size()) + lineEnd);
    QCoreApplication::processEvents();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (pane.lineCount() != 10000)
        std::fprintf(stderr, "pane holds %d lines\n", pane.lineCount());
    return seconds;
}

void BM_AppendGccOutput(benchmark::State& state)
{
    if (gccLines().isEmpty()) {
        state.SkipWithError("no gcc output fixture");
        return;
    }
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const double seconds = appendToPane();
        own += seconds;
        anchor += appendToPlainTextEdit(gccLines(), lineCount(), 10000);
        state.SetIterationTime(seconds);
    }
    state.counters["lines"] = double(lineCount());
    state.counters["ratio"] = own > 0 ? anchor / own : 0;
    state.SetLabel("anchor: QPlainTextEdit::appendPlainText with setMaximumBlockCount(10000) "
                   "(ratio = QPlainTextEdit / TextLogWidget, target >= 5)");
}
BENCHMARK(BM_AppendGccOutput)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
