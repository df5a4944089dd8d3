// The editor's tokenizers next to KSyntaxHighlighting (the anchor) in the same
// run: the corpus's FreeRTOS tasks.c repeated 20 times (about 100,000 lines)
// through the C tokenizer with the state carried, into one buffer of 4n+10
// units, beside AbstractHighlighter::highlightLine with the "C" definition and
// its state carried; the 19 register descriptions through the XML tokenizer
// beside the "XML" definition; and the checked comment words of tasks.c
// through the spelling dictionary beside direct Hunspell::spell calls on the
// same words. Targets: at least 5 times the anchor's lines per second; the
// dictionary at most 1.15 times the direct time.
#include "BenchSupport.h"
#include "editor/tokenizers/CodeEditLanguages.h"
#include "editor/tokenizers/CodeEditXMLParser.h"
#include "editor/tokenizers/SpellingDictionary.h"
#include "tests/editor/tokenizers/TokenDump.h"

#include <KSyntaxHighlighting/AbstractHighlighter>
#include <KSyntaxHighlighting/Definition>
#include <KSyntaxHighlighting/Repository>
#include <KSyntaxHighlighting/State>
#include <KSyntaxHighlighting/Theme>

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

#include <hunspell.hxx>

#include <benchmark/benchmark.h>

#include "tests/support/ZqPaths.h"
#include <string>
#include <vector>

namespace {

const QString kCorpus = QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/");

// Returns an empty list when the file can't be opened, which compareWithPeer later turns into a
// skipped benchmark through its line count check. Empty parts are kept, so "a\r\nb\n" gives "a",
// "b" and a last empty line.
QStringList fileLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    return lines;
}

// The copies are joined into one stream, so the state left by the last line of one copy goes into
// the first line of the next, on both sides of the comparison.
QStringList tasksLines(int copies)
{
    const QStringList once =
        fileLines(kCorpus + "cdt-projects/STM32CubeF0/Middlewares/Third_Party/FreeRTOS/Source/tasks.c");
    QStringList lines;
    for (int i = 0; i < copies; ++i)
        lines += once;
    return lines;
}

// All files become one list of lines, without any reset of state at a file boundary.
QStringList svdLines()
{
    QStringList files;
    QDirIterator it(kCorpus + "svd", {"*.svd"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // QDirIterator promises no order, so sorting keeps the input the same from run to run.
    files.sort();
    // The list holds full paths, so the filter matches the text anywhere in the path and not just
    // in the file name.
    if (smokeRun())
        files = files.filter(QStringLiteral("ARM_Sample"));
    QStringList lines;
    for (const QString& path : files)
        lines += fileLines(path);
    return lines;
}

// highlightLine is protected in the library class, and the using declaration makes it callable
// from highlightAll. The library reports each formatted range through applyFormat; adding up the
// lengths costs little and gives a result that depends on the highlighting work.
class PeerHighlighter : public KSyntaxHighlighting::AbstractHighlighter {
public:
    using AbstractHighlighter::highlightLine;
    qint64 formatted = 0;

protected:
    void applyFormat(int, int length, const KSyntaxHighlighting::Format&) override { formatted += length; }
};

// The lines through one tokenizer with the state carried, one buffer grown as
// the editor grows it; thread CPU seconds.
double tokenizeAll(CodeEditParser& parser, const QStringList& lines, qint64& written)
{
    std::vector<ushort> buffer;
    const double start = threadCpuSeconds();
    // Each pass starts from state 0, just as highlightAll starts from a default State. Otherwise a
    // construct left open by the last line would change how the next pass reads the first line.
    parser.state = 0;
    for (const QString& line : lines) {
        // The buffer must be large enough before nextToken writes into it. It only grows, so after
        // a long line the shorter ones reuse the storage and allocation soon stops adding to the
        // measured time.
        const size_t size = size_t(codeEditBufferSize(line.size()));
        if (buffer.size() < size)
            buffer.resize(size);
        int delta = 0;
        // The distance from the buffer's start to the returned pointer is added to a total that
        // runs on through all passes.
        written += parser.nextToken(line.utf16(), buffer.data(), &delta) - buffer.data();
    }
    return threadCpuSeconds() - start;
}

// Times one pass of the peer in thread CPU seconds, the same clock as tokenizeAll. The State
// returned for a line is the input for the next one, so the lines must go through in order.
double highlightAll(PeerHighlighter& peer, const QStringList& lines)
{
    const double start = threadCpuSeconds();
    KSyntaxHighlighting::State state;
    for (const QString& line : lines)
        state = peer.highlightLine(QStringView(line), state);
    return threadCpuSeconds() - start;
}

void compareWithPeer(benchmark::State& state, CodeEditParser& parser, const QStringList& lines,
                     const char* definitionName)
{
    KSyntaxHighlighting::Repository repository;
    PeerHighlighter peer;
    const KSyntaxHighlighting::Definition definition =
        repository.definitionForName(QString::fromLatin1(definitionName));
    // A missing input file shows up here as a short or empty list. Checking before the loop keeps
    // a nearly empty run from reporting a meaningless ratio.
    if (lines.size() < 100 || !definition.isValid()) {
        state.SkipWithError("no input lines or no anchor definition");
        return;
    }
    peer.setDefinition(definition);
    peer.setTheme(repository.defaultTheme());
    double own = 0;
    double anchor = 0;
    qint64 written = 0;
    // Each iteration runs both sides once over the same lines. Only the tokenizer's seconds become
    // the reported iteration time; the peer's time shows up in the ratio alone.
    for (auto _ : state) {
        const double seconds = tokenizeAll(parser, lines, written);
        anchor += highlightAll(peer, lines);
        own += seconds;
        state.SetIterationTime(seconds);
    }
    // Marks both totals as used, so the optimizer can't drop the work that produced them.
    benchmark::DoNotOptimize(written);
    benchmark::DoNotOptimize(peer.formatted);
    state.counters["lines"] = double(lines.size());
    // Both figures come from sums over all iterations. With 100,000 lines, 5 iterations, 0.5 s of
    // own time and 3 s for the anchor, they are 1,000,000 lines per second and a ratio of 6.
    state.counters["lines_per_s"] = own > 0 ? double(lines.size()) * double(state.iterations()) / own : 0;
    state.counters["ratio"] = own > 0 ? anchor / own : 0;
    state.SetLabel(std::string("anchor: KSyntaxHighlighting \"") + definitionName +
                   "\" highlightLine, state carried (ratio = anchor time / own time, target >= 5)");
}

void BM_TokenizeC(benchmark::State& state)
{
    CodeEditCParser parser;
    compareWithPeer(state, parser, tasksLines(fullOrSmoke(20)), "C");
}
// The iteration count is worked out during static initialization, before main runs, so fullOrSmoke
// can't depend on anything main sets up.
BENCHMARK(BM_TokenizeC)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));

void BM_TokenizeXML(benchmark::State& state)
{
    CodeEditXMLParser parser;
    compareWithPeer(state, parser, svdLines(), "XML");
}
BENCHMARK(BM_TokenizeXML)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(5));

// The words of tasks.c's comments that the tokenizer would check: a letter,
// then letters and apostrophes, not all capitals.
std::vector<QByteArray> checkedCommentWords()
{
    CodeEditCParser parser;
    static const QRegularExpression word(QStringLiteral("[A-Za-z][A-Za-z']*"));
    std::vector<QByteArray> words;
    parser.state = 0;
    // One parser goes through the lines in file order, because a block comment can span lines and
    // its later lines are known as comment only from the carried state.
    for (const QString& line : tasksLines(1)) {
        const TokenizedLine tokenized = tokenizeLine(parser, line);
        for (const TokenRun& run : tokenized.runs) {
            if (run.style != StyleComment)
                continue;
            auto matches = word.globalMatch(run.text);
            while (matches.hasNext()) {
                const QString text = matches.next().captured();
                // Drops words without a lowercase letter: "TCB" and "A" go, while "Task" and
                // "TCB's" stay. Repeated words are kept, so frequent ones weigh more in the
                // timing. The pattern admits ASCII only, so toLatin1 loses nothing.
                if (text != text.toUpper())
                    words.push_back(text.toLatin1());
            }
        }
    }
    return words;
}

void BM_SpellCommentWords(benchmark::State& state)
{
    const QString affix = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/en_us.aff");
    const QString dictionaryFile = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/en_us.dic");
    if (!QFile::exists(affix) || !QFile::exists(dictionaryFile)) {
        state.SkipWithError("no staged dictionary");
        return;
    }
    SpellingDictionary dictionary(affix, dictionaryFile);
    Hunspell direct(QFile::encodeName(affix).constData(), QFile::encodeName(dictionaryFile).constData());
    const std::vector<QByteArray> words = checkedCommentWords();
    // Converted ahead of the loop, in the same order as words, so the anchor's time covers the
    // Hunspell calls and no string conversion.
    std::vector<std::string> utf8Words;
    for (const QByteArray& latin1 : words)
        utf8Words.push_back(QString::fromLatin1(latin1).toStdString());
    double own = 0;
    double anchor = 0;
    int rejected = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        // Rejections are added here and subtracted in the direct loop, so the counter is a net
        // figure over all iterations: 40 rejections on each side leave 0, while 3 more here in
        // each of 10 passes leave 30.
        for (const QByteArray& latin1 : words)
            rejected += !dictionary.spell(latin1.constData(), latin1.size());
        const double seconds = threadCpuSeconds() - start;
        start = threadCpuSeconds();
        for (const std::string& utf8 : utf8Words)
            rejected -= !direct.spell(utf8);
        anchor += threadCpuSeconds() - start;
        own += seconds;
        state.SetIterationTime(seconds);
    }
    state.counters["words"] = double(words.size());
    state.counters["verdicts_differ"] = rejected;
    // Own time over anchor time, the inverse of the ratio in compareWithPeer, so here a smaller
    // value is better.
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.SetLabel("anchor: direct Hunspell::spell on the same words (ratio = own time / anchor time, target <= 1.15)");
}
BENCHMARK(BM_SpellCommentWords)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(fullOrSmoke(10));

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return runBenchmarks(argc, argv);
}
