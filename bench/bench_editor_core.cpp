// The code editor's document and edit steps next to QScintilla (the anchor:
// QsciScintilla on the offscreen platform, no lexer) in the same run, on one
// generated C file of 1,000,000 lines held in memory (10,000 in a smoke run):
// - filling the document: setLines beside setText; target at most 0.7 times
//   the anchor's time;
// - 10,000 single-character insertions and deletions at random lines, each
//   its own step, beside SCI_INSERTTEXT and SCI_DELETERANGE; target at most
//   0.5 times, and no operation of the editor above 1 ms;
// - undoing those 10,000 steps beside SCI_UNDO until nothing is left; target
//   at most 1 times;
// - the first line to the last in 1,000 pageDown() steps of 1,000 lines
//   beside SCI_PAGEDOWN with 1,000 lines on screen; target at most 1 times.
// The anchor's change notifications are off (SCI_SETMODEVENTMASK 0): its
// widget's handler of them grows with the document on every change.
// Ratios are the editor's CPU time over the anchor's. Besides, typing at the
// middle line with a tokenizer re-tokenizes only the lines whose state
// changes: the count of tokenized lines is reported.
#include "BenchSupport.h"

#include "editor/CodeEdit.h"
#include "editor/tokenizers/CodeEditParser.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>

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
        const char* const patterns[] = {"static int value_%1 = compute(%1, \"text %1\"); /* note */",
                                        "void function_%1(int argument)",
                                        "{",
                                        "    if (argument > %1) { counter += argument; }",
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

const QString& cText()
{
    static const QString text = cLines().join(QLatin1Char('\n'));
    return text;
}

struct Operation {
    int line;
    int column;
    bool insert;
};

// The same random edits for both editors: an insertion, then a deletion of
// the character inserted, at random lines.
const std::vector<Operation>& operations()
{
    static const std::vector<Operation> ops = [] {
        std::mt19937 random(20261217);
        std::vector<Operation> list;
        for (int i = 0; i < 5000; ++i) {
            const int line = std::uniform_int_distribution<int>(0, documentLines() - 1)(random);
            const int column = std::uniform_int_distribution<int>(0, cLines().at(line).size())(random);
            list.push_back({line, column, true});
            list.push_back({line, column, false});
        }
        return list;
    }();
    return ops;
}

// The editor and the anchor over the same document, built once.
struct Editors {
    Editors()
    {
        edit.resize(800, 600);
        edit.visibleLines = 1000;
        scintilla.resize(800, 600);
        // QsciScintilla's own handler of change notifications costs time in
        // proportion to the document on every change (16 ms an insertion
        // at 100,000 lines); without it the anchor is a plain Scintilla.
        scintilla.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
    }
    CodeEdit edit;
    QsciScintilla scintilla;
    double editFill = 0;
    double scintillaFill = 0;
    double editEdits = 0;
    double scintillaEdits = 0;
    double slowestEdit = 0;
};

Editors& editors()
{
    static Editors* both = new Editors;
    return *both;
}

long scintilla(int message, unsigned long wParam = 0, long lParam = 0)
{
    return editors().scintilla.SendScintilla(message, wParam, lParam);
}

void fill()
{
    Editors& e = editors();
    if (e.editFill > 0)
        return;
    const QStringList& lines = cLines();
    const QString& text = cText();
    double start = threadCpuSeconds();
    e.edit.setLines(lines);
    e.editFill = threadCpuSeconds() - start;
    start = threadCpuSeconds();
    e.scintilla.setText(text);
    e.scintillaFill = threadCpuSeconds() - start;
}

void edits()
{
    Editors& e = editors();
    fill();
    if (e.editEdits > 0)
        return;
    using Clock = std::chrono::steady_clock;
    double start = threadCpuSeconds();
    for (const Operation& op : operations()) {
        const auto before = Clock::now();
        if (op.insert)
            e.edit.insertTextAt({op.line, op.column}, QStringLiteral("x"), true);
        else
            e.edit.removeText({op.line, op.column}, {op.line, op.column + 1}, true);
        e.slowestEdit = std::max(e.slowestEdit, std::chrono::duration<double>(Clock::now() - before).count());
    }
    e.editEdits = threadCpuSeconds() - start;
    start = threadCpuSeconds();
    for (const Operation& op : operations()) {
        const long position = scintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, op.line) + op.column;
        if (op.insert)
            e.scintilla.SendScintilla(QsciScintillaBase::SCI_INSERTTEXT, position, "x");
        else
            scintilla(QsciScintillaBase::SCI_DELETERANGE, position, 1);
    }
    e.scintillaEdits = threadCpuSeconds() - start;
}

void reportRatio(benchmark::State& state, double own, double anchor, const char* label)
{
    state.counters["own_ms"] = own * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel(label);
}

void BM_Fill(benchmark::State& state)
{
    for (auto _ : state) {
        fill();
        state.SetIterationTime(editors().editFill);
    }
    state.counters["lines"] = documentLines();
    reportRatio(state, editors().editFill, editors().scintillaFill,
                "anchor: QsciScintilla::setText (ratio = CodeEdit::setLines / anchor, target <= 0.7)");
}
BENCHMARK(BM_Fill)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_InsertAndDelete(benchmark::State& state)
{
    for (auto _ : state) {
        edits();
        state.SetIterationTime(editors().editEdits);
    }
    state.counters["slowest_ms"] = editors().slowestEdit * 1000;
    reportRatio(state, editors().editEdits, editors().scintillaEdits,
                "anchor: SCI_INSERTTEXT and SCI_DELETERANGE (ratio target <= 0.5, slowest <= 1 ms)");
}
BENCHMARK(BM_InsertAndDelete)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_UndoAll(benchmark::State& state)
{
    Editors& e = editors();
    edits();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        const int steps = e.edit.undoList().size();
        double start = threadCpuSeconds();
        e.edit.undoAll();
        own = threadCpuSeconds() - start;
        start = threadCpuSeconds();
        while (scintilla(QsciScintillaBase::SCI_CANUNDO))
            scintilla(QsciScintillaBase::SCI_UNDO);
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
        state.counters["steps"] = steps;
    }
    if (e.edit.textLines() != cLines())
        state.SkipWithError("undo did not give the document back");
    reportRatio(state, own, anchor, "anchor: SCI_UNDO until SCI_CANUNDO is false (ratio target <= 1)");
}
BENCHMARK(BM_UndoAll)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PageDownThroughTheDocument(benchmark::State& state)
{
    Editors& e = editors();
    fill();
    // 1,000 lines on screen for both.
    const int lineHeight = int(scintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0));
    e.scintilla.resize(800, 1000 * lineHeight + 40);
    e.scintilla.show();
    QApplication::processEvents();
    const int pages = documentLines() / 1000;
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        e.edit.setCaretPosition({0, 0});
        e.edit.setTopLine(0);
        double start = threadCpuSeconds();
        for (int i = 0; i < pages; ++i)
            e.edit.pageDown();
        own = threadCpuSeconds() - start;
        scintilla(QsciScintillaBase::SCI_DOCUMENTSTART);
        start = threadCpuSeconds();
        for (int i = 0; i < pages; ++i)
            scintilla(QsciScintillaBase::SCI_PAGEDOWN);
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    state.counters["caret_line"] = e.edit.caret.line;
    state.counters["anchor_line"] =
        double(scintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, scintilla(QsciScintillaBase::SCI_GETCURRENTPOS)));
    state.counters["anchor_lines_on_screen"] = double(scintilla(QsciScintillaBase::SCI_LINESONSCREEN));
    e.scintilla.hide();
    reportRatio(state, own, anchor, "anchor: SCI_PAGEDOWN with 1,000 lines on screen (ratio target <= 1)");
}
BENCHMARK(BM_PageDownThroughTheDocument)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

// States 0 and 1 (inside a block comment); counts the lines it is given.
class CountingTokenizer : public CodeEditParser {
public:
    ushort* nextToken(const ushort* line, ushort* out, int*) override
    {
        ++calls;
        TokenWriter writer(out, line);
        for (const ushort* p = line; *p; ++p) {
            if (state == 0 && p[0] == '/' && p[1] == '*')
                state = 1;
            else if (state == 1 && p[0] == '*' && p[1] == '/')
                state = 0;
            writer.put(*p);
        }
        return writer.finish();
    }
    long calls = 0;
};

void BM_TypingInTheMiddleRetokenizes(benchmark::State& state)
{
    CodeEdit edit;
    edit.setLines(cLines());
    CountingTokenizer tokenizer;
    edit.setParser(&tokenizer);
    edit.document.restyle();
    const int middle = documentLines() / 2;
    long typed = 0;
    long opened = 0;
    double seconds = 0;
    for (auto _ : state) {
        tokenizer.calls = 0;
        const double start = threadCpuSeconds();
        edit.insertTextAt({middle, 0}, QStringLiteral("x"), true);
        edit.document.restyle();
        seconds = threadCpuSeconds() - start;
        typed = tokenizer.calls;
        // Opening a comment changes the state of every later line up to the
        // first comment's end.
        tokenizer.calls = 0;
        edit.insertTextAt({middle, 0}, QStringLiteral("/*"), true);
        edit.document.restyle();
        opened = tokenizer.calls;
        state.SetIterationTime(seconds);
    }
    state.counters["tokenized_after_typing"] = double(typed);
    state.counters["tokenized_after_comment"] = double(opened);
    state.SetLabel("anchor: none; typing tokenizes the line before and the line itself");
}
BENCHMARK(BM_TypingInTheMiddleRetokenizes)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(1);

} // namespace
