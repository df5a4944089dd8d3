// The code editor's view next to QScintilla (the anchor, on the offscreen
// platform) in the same run, on one generated C file of 1,000,000 lines
// (10,000 in a smoke run), both in DejaVu Sans Mono 10:
// - 1,000 full views painted while paging from the top (100 in a smoke run),
//   pageDown() + repaint() beside SCI_PAGEDOWN + repaint(), without a lexer
//   and then with a small C tokenizer beside QsciLexerCPP; target at most 1
//   times the anchor, and no paint above 8 ms;
// - 10,000 characters typed through key events at the middle line, each
//   followed by its repaint; target at most 1 times, no keystroke above 2 ms;
// - copy() of the whole document (about 40 MB) and paste() of it over the
//   selection beside QsciScintilla's copy() and paste(), the best of five
//   alternating rounds; target at most 1;
// - 100,000 hit tests with positionAt in DejaVu Sans beside
//   SCI_POSITIONFROMPOINT; target at most 1;
// - a diagnostic of the typing keys that paint every row new, own side only.
// Ratios are the editor's CPU time over the anchor's.
#include "BenchSupport.h"

#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"
#include "qtx/Directories.h"
#include "tests/support/ZqPaths.h"

#include <Qsci/qscilexercpp.h>
#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using Clock = std::chrono::steady_clock;

int documentLines()
{
    return fullOrSmoke(1000000, 10000);
}

const QStringList& cLines()
{
    static const QStringList lines = [] {
        QStringList generated;
        generated.reserve(documentLines());
        const char* const patterns[] = {"static int value_%1 = compute(%1, \"text %1\"); /* note */",
                                        "void function_%1(int argument)",
                                        "{",
                                        "\tif (argument > %1) { counter += argument; }",
                                        "}",
                                        "",
                                        "// line comment %1",
                                        "#define MACRO_%1 (0x%1UL << 4)"};
        for (int i = 0; i < documentLines(); ++i) {
            const QString pattern = QString::fromLatin1(patterns[i % 8]);
            generated.append(pattern.contains(QLatin1String("%1")) ? pattern.arg(i) : pattern);
        }
        return generated;
    }();
    return lines;
}

// Comments, strings and numbers, each a style of its own; state 1 inside a
// block comment.
class CTokenizer : public CodeEditParser {
public:
    ushort* nextToken(const ushort* line, ushort* out, int*) override
    {
        TokenWriter writer(out, line);
        int current = -1;
        auto style = [&](int s) {
            if (s != current) {
                writer.style(ushort(s));
                current = s;
            }
        };
        for (const ushort* p = line; *p; ++p) {
            if (state == 1) {
                style(2);
                if (p[0] == '*' && p[1] == '/') {
                    writer.put(*p++);
                    state = 0;
                }
                writer.put(*p);
            } else if (p[0] == '/' && p[1] == '*') {
                style(2);
                state = 1;
                writer.put(*p++);
                writer.put(*p);
            } else if (p[0] == '/' && p[1] == '/') {
                style(2);
                for (; *p; ++p)
                    writer.put(*p);
                break;
            } else if (*p == '"') {
                style(5);
                writer.put(*p++);
                while (*p && *p != '"')
                    writer.put(*p++);
                if (!*p)
                    break;
                writer.put(*p);
            } else if (*p >= '0' && *p <= '9') {
                style(4);
                writer.put(*p);
            } else {
                style(0);
                writer.put(*p);
            }
        }
        return writer.finish();
    }
};

QFont viewFont()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 10);
}

// The editor and the anchor over the same document, shown side by side.
struct Views {
    Views()
    {
        edit.setFont(viewFont());
        edit.resize(800, 600);
        edit.setLines(cLines());
        edit.show();
        scintilla.setFont(viewFont());
        scintilla.resize(800, 600);
        scintilla.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
        scintilla.setText(cLines().join(QLatin1Char('\n')));
        scintilla.show();
        QApplication::processEvents();
    }
    CodeEdit edit;
    QsciScintilla scintilla;
};

Views& views()
{
    static Views* both = [] {
        setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"), 1);
        return new Views;
    }();
    return *both;
}

long scintilla(int message, unsigned long wParam = 0, long lParam = 0)
{
    return views().scintilla.SendScintilla(message, wParam, lParam);
}

void reportRatio(benchmark::State& state, double own, double anchor, const char* label)
{
    state.counters["own_ms"] = own * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel(label);
}

double milliseconds(Clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}

void pageAndPaint(benchmark::State& state, bool lexers)
{
    Views& v = views();
    CTokenizer tokenizer;
    QsciLexerCPP lexer;
    if (lexers) {
        v.edit.setParser(&tokenizer);
        lexer.setDefaultFont(viewFont());
        v.scintilla.setLexer(&lexer);
    }
    const int pages = fullOrSmoke(1000, 30);
    double own = 0;
    double anchor = 0;
    double slowest = 0;
    double slowestCpu = 0;
    for (auto _ : state) {
        v.edit.setCaretPosition({0, 0});
        v.edit.setTopLine(0);
        double start = threadCpuSeconds();
        for (int i = 0; i < pages; ++i) {
            v.edit.pageDown();
            const auto before = Clock::now();
            const double cpuBefore = threadCpuSeconds();
            v.edit.repaint();
            slowestCpu = std::max(slowestCpu, (threadCpuSeconds() - cpuBefore) * 1000);
            slowest = std::max(slowest, milliseconds(before));
        }
        own = threadCpuSeconds() - start;
        scintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
        start = threadCpuSeconds();
        for (int i = 0; i < pages; ++i) {
            scintilla(QsciScintillaBase::SCI_PAGEDOWN);
            v.scintilla.viewport()->repaint();
        }
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    if (lexers) {
        v.edit.setParser(nullptr);
        v.scintilla.setLexer(nullptr);
    }
    state.counters["views"] = pages;
    state.counters["slowest_paint_ms"] = slowest;
    // The same in this thread's CPU time, which waits for the processor leave out.
    state.counters["slowest_paint_cpu_ms"] = slowestCpu;
    reportRatio(state, own, anchor,
                lexers ? "anchor: SCI_PAGEDOWN + repaint with QsciLexerCPP (ratio target <= 1, paints <= 8 ms)"
                       : "anchor: SCI_PAGEDOWN + repaint, no lexer (ratio target <= 1, paints <= 8 ms)");
}

void BM_PaintWhilePaging(benchmark::State& state)
{
    pageAndPaint(state, false);
}
BENCHMARK(BM_PaintWhilePaging)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PaintWhilePagingStyled(benchmark::State& state)
{
    pageAndPaint(state, true);
}
BENCHMARK(BM_PaintWhilePagingStyled)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_TypingWithRepaint(benchmark::State& state)
{
    Views& v = views();
    const int middle = documentLines() / 2;
    const int keys = fullOrSmoke(10000, 200);
    const QString letters = QStringLiteral("abcdefghij");
    double own = 0;
    double anchor = 0;
    double slowest = 0;
    double slowestCpu = 0;
    int overBudget = 0;
    for (auto _ : state) {
        // The view is shown at the line before the first key, as a user sees
        // it before typing: that paint comes from the jump, not from a key.
        v.edit.setCaretPosition({middle, 0});
        v.edit.ensureCaretVisible(true);
        v.edit.repaint();
        double start = threadCpuSeconds();
        for (int i = 0; i < keys; ++i) {
            const QChar c = letters.at(i % letters.size());
            const auto before = Clock::now();
            const double cpuBefore = threadCpuSeconds();
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (i % letters.size()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(&v.edit, &press);
            v.edit.repaint();
            const double keyCpu = (threadCpuSeconds() - cpuBefore) * 1000;
            slowestCpu = std::max(slowestCpu, keyCpu);
            overBudget += keyCpu > 2 ? 1 : 0;
            slowest = std::max(slowest, milliseconds(before));
        }
        own = threadCpuSeconds() - start;
        const long position = scintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, middle);
        scintilla(QsciScintillaBase::SCI_GOTOPOS, position);
        v.scintilla.viewport()->repaint();
        start = threadCpuSeconds();
        for (int i = 0; i < keys; ++i) {
            const QChar c = letters.at(i % letters.size());
            QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (i % letters.size()), Qt::NoModifier, QString(c));
            QApplication::sendEvent(v.scintilla.viewport(), &press);
            v.scintilla.viewport()->repaint();
        }
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    state.counters["slowest_key_ms"] = slowest;
    state.counters["slowest_key_cpu_ms"] = slowestCpu;
    state.counters["keys_over_2ms_cpu"] = overBudget;
    state.counters["typed_length"] = v.edit.document.lineLength(middle);
    reportRatio(state, own, anchor, "anchor: key events + repaint (ratio target <= 1, keys <= 2 ms)");
}
BENCHMARK(BM_TypingWithRepaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CopyAndPasteTheDocument(benchmark::State& state)
{
    Views& v = views();
    double own = 0;
    double anchor = 0;
    qint64 bytes = 0;
    // The best of alternating rounds: most of either side's time is the
    // kernel giving it fresh pages, which varies from round to round.
    const int rounds = fullOrSmoke(5, 1);
    for (auto _ : state) {
        for (int round = 0; round < rounds; ++round) {
            v.edit.selectAll();
            double start = threadCpuSeconds();
            v.edit.copy();
            v.edit.paste();
            const double ownRound = threadCpuSeconds() - start;
            bytes = QApplication::clipboard()->text().size() * 2;
            v.scintilla.selectAll();
            start = threadCpuSeconds();
            v.scintilla.copy();
            v.scintilla.paste();
            const double anchorRound = threadCpuSeconds() - start;
            own = round == 0 ? ownRound : std::min(own, ownRound);
            anchor = round == 0 ? anchorRound : std::min(anchor, anchorRound);
        }
        state.SetIterationTime(own);
    }
    state.counters["selection_mb"] = double(bytes) / 1e6;
    reportRatio(state, own, anchor, "anchor: QsciScintilla::copy() + paste() (ratio target <= 1)");
}
BENCHMARK(BM_CopyAndPasteTheDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_HitTestProportional(benchmark::State& state)
{
    Views& v = views();
    const QFont proportional(QStringLiteral("DejaVu Sans"), 10);
    v.edit.setFont(proportional);
    v.scintilla.setFont(proportional);
    scintilla(QsciScintillaBase::SCI_STYLESETFONT, QsciScintillaBase::STYLE_DEFAULT,
              reinterpret_cast<long>("DejaVu Sans"));
    scintilla(QsciScintillaBase::SCI_STYLECLEARALL);
    v.edit.setTopLine(1000);
    scintilla(QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 1000);
    std::mt19937 random(73);
    std::vector<QPoint> points;
    for (int i = 0; i < 100000; ++i)
        points.emplace_back(std::uniform_int_distribution<int>(0, 799)(random),
                            std::uniform_int_distribution<int>(0, 599)(random));
    double own = 0;
    double anchor = 0;
    long checksum = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        for (const QPoint& p : points)
            checksum += v.edit.positionAt(p).column;
        own = threadCpuSeconds() - start;
        start = threadCpuSeconds();
        for (const QPoint& p : points)
            checksum += scintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT, p.x(), p.y());
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    benchmark::DoNotOptimize(checksum);
    v.edit.setFont(viewFont());
    v.scintilla.setFont(viewFont());
    reportRatio(state, own, anchor, "anchor: SCI_POSITIONFROMPOINT in DejaVu Sans (ratio target <= 1)");
}
BENCHMARK(BM_HitTestProportional)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// The keys of the typing case that paint every row new, each repeated at
// lines further down: the first key after the jump to a line and the first
// after the view scrolls sideways. Own side only; a diagnostic of those
// paints, run alone with --benchmark_filter=NewRows.
void BM_TypingPaintsOfNewRows(benchmark::State& state)
{
    Views& v = views();
    const int middle = documentLines() / 2;
    const int jumps = fullOrSmoke(60, 5);
    const QString letters = QStringLiteral("abcdefghij");
    std::vector<double> first;
    std::vector<double> sideways;
    double otherSlowest = 0;
    int overBudget = 0;
    for (auto _ : state) {
        double total = 0;
        for (int r = 0; r < jumps; ++r) {
            // Far enough apart that no row of the last view is shown again.
            const int line = middle + 800 * (r + 1);
            v.edit.setCaretPosition({line, 0});
            v.edit.ensureCaretVisible(true);
            const int left = v.edit.leftColumn();
            for (int i = 0; i < 200; ++i) {
                const QChar c = letters.at(i % letters.size());
                const double cpuBefore = threadCpuSeconds();
                QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (i % letters.size()), Qt::NoModifier, QString(c));
                QApplication::sendEvent(&v.edit, &press);
                v.edit.repaint();
                const double keyCpu = (threadCpuSeconds() - cpuBefore) * 1000;
                total += keyCpu;
                overBudget += keyCpu > 2 ? 1 : 0;
                if (i == 0) {
                    first.push_back(keyCpu);
                } else if (v.edit.leftColumn() != left) {
                    sideways.push_back(keyCpu);
                    break;
                } else {
                    otherSlowest = std::max(otherSlowest, keyCpu);
                }
            }
        }
        state.SetIterationTime(total / 1000);
    }
    auto report = [&](std::vector<double>& times, const char* name) {
        if (times.empty())
            return;
        std::sort(times.begin(), times.end());
        const std::string prefix(name);
        state.counters[prefix + "_median_ms"] = times[times.size() / 2];
        state.counters[prefix + "_max_ms"] = times.back();
        double sum = 0;
        for (const double t : times)
            sum += t;
        state.counters[prefix + "_mean_ms"] = sum / double(times.size());
    };
    report(first, "jump_paint_cpu");
    report(sideways, "sideways_paint_cpu");
    state.counters["jumps"] = jumps;
    state.counters["other_keys_max_cpu_ms"] = otherSlowest;
    state.counters["keys_over_2ms_cpu"] = overBudget;
    state.SetLabel("own side only: key + repaint CPU of the paints of all-new rows");
}
BENCHMARK(BM_TypingPaintsOfNewRows)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
