// The code editor's files and search next to QScintilla (the anchor, on the
// offscreen platform, no lexer) in the same run, on one generated C file of
// 1,000,000 lines and about 50 MB (1 MB in a smoke run):
// - load: bytes to lines with the automatic UTF-8 choice beside
//   QsciScintilla::read; target at most 0.7 times the anchor; the same text
//   in UTF-16LE with its mark beside the same read of the UTF-8 file; target
//   at most 1;
// - save: lines to bytes, written to a sibling, synced and renamed, beside
//   text() written with QFile and synced; target at most 1;
// - find, from the top, the next match of a word found only on the last
//   line, beside findFirst; target at most 0.5;
// - replace all of a common word (about 400,000 matches) as one undo step
//   beside a SCI_SEARCHINTARGET / SCI_REPLACETARGET loop in one undo
//   action, and one undo of each; target at most 1 each;
// - countGotoMatches over the whole file beside counting with findFirst and
//   findNext; target at most 0.5.
// Ratios are the editor's CPU time over the anchor's; the writes' sync waits
// are in the wall time reported beside them.
#include "BenchSupport.h"

#include "editor/CodeEdit.h"
#include "gui/core/EnvironmentSettings.h"
#include "project/environment/UserDirectory.h"
#include "qtx/Directories.h"
#include "qtx/TextHelpers.h"
#include "tests/support/ZqPaths.h"

#include <Qsci/qsciscintilla.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTextCodec>

#include <benchmark/benchmark.h>

#include <chrono>

#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

int documentLines()
{
    return fullOrSmoke(1000000, 20000);
}

// Lines of about 50 bytes; "value" stands on two lines of five, the word
// "needle" only on the last line.
QByteArray cText()
{
    // "value" counts as a whole word only in the first and third patterns, once in each, because
    // the underscore in "value_0" continues the word. The 999,999 patterned lines of a full run
    // thus hold 200,000 + 200,000 = 400,000 matches, and the 19,999 of a smoke run hold 8,000.
    // Each pattern has a %1 for arg() to fill.
    const char* const patterns[] = {
        "static int value_%1 = compute(%1); /* value */", "void function_%1(int argument) { return; }",
        "\tif (argument > %1) { counter += value; }", "// line comment %1 about nothing in particular",
        "#define MACRO_%1 (0x%1UL << 4) /* a macro */"};
    QByteArray text;
    text.reserve(documentLines() * 52);
    for (int i = 0; i < documentLines() - 1; ++i) {
        text += QString::fromLatin1(patterns[i % 5]).arg(i).toLatin1();
        text += '\n';
    }
    // The newline at the end opens one more, empty line in an editor, so this line is the last but
    // one there. BM_FindOnTheLastLine counts on that.
    text += "int needle = 0;\n";
    return text;
}

// Prepares the settings and writes both input files in its constructor, so neither is part of a
// measured time. A failure to write them ends the run.
struct Files {
    Files()
    {
        // The user directory is redirected before the settings are initialised below, and saving
        // them is turned off, so the run works from the temporary directory.
        cachedRootUserDir() = directory.path();
        settings.setSavingEnabled(false);
        setEnvironmentSettings(&settings);
        settings.initialize();
        // The UTF-8 file carries no mark, so the load benchmarks depend on this automatic choice
        // being on.
        settings.textEditorAutoDetectUTF8->setValue(QStringLiteral("Yes"));
        settings.textEditorAutoRecoveryBackupTime->setValue(QStringLiteral("0"));
        Edit::setBackupDepth(0);
        const QByteArray text = cText();
        write(utf8, text);
        // Without IgnoreHeader the codec would put a byte order mark of its own before the text,
        // and the file would start with two. The only mark is the FF FE written by hand, which
        // stands for little-endian.
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader);
        const QString unicode = QString::fromLatin1(text);
        write(utf16,
              QByteArray("\xFF\xFE") +
                  QTextCodec::codecForName("UTF-16LE")->fromUnicode(unicode.constData(), unicode.size(), &state));
        // Taken from the UTF-8 text. The UTF-16 file is twice as large plus the two bytes of its
        // mark, since the text is plain ASCII, yet BM_LoadUtf16 reports this same figure.
        megabytes = double(text.size()) / 1e6;
    }
    static void write(const QString& name, const QByteArray& bytes)
    {
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            std::abort();
    }

    // Must stay declared before utf8 and utf16: members are initialised in the order of
    // declaration, and both paths are built from this directory.
    QTemporaryDir directory;
    EnvironmentSettings settings{false};
    const QString utf8 = directory.filePath(QStringLiteral("text.c"));
    const QString utf16 = directory.filePath(QStringLiteral("text16.c"));
    double megabytes = 0;
};

// Builds the files on the first call and hands out the same object afterwards. It is never
// deleted, so the settings address given to setEnvironmentSettings() stays valid until the process
// ends.
Files& files()
{
    static Files* made = [] {
        // Has to come before the Files constructor, which initialises the settings, so that the
        // directory is already set by then.
        setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/qvRezovo"), 1);
        return new Files;
    }();
    return *made;
}

// Takes seconds and reports milliseconds: own 0.35 and anchor 0.5 give 350, 500 and a ratio of
// 0.7. A ratio of 0 can also mean that the anchor's time was measured as zero, as the division is
// then skipped.
void reportRatio(benchmark::State& state, double own, double anchor, const char* label)
{
    state.counters["own_ms"] = own * 1000;
    state.counters["anchor_ms"] = anchor * 1000;
    state.counters["ratio"] = anchor > 0 ? own / anchor : 0;
    state.counters["file_mb"] = files().megabytes;
    state.SetLabel(label);
}

// Returns CPU seconds for the read alone; opening the file happens before the clock starts. Any
// failure aborts, so a time is never reported for a document that was not read.
double anchorRead(QsciScintilla& scintilla, const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly))
        std::abort();
    const double start = threadCpuSeconds();
    if (!scintilla.read(&file))
        std::abort();
    return threadCpuSeconds() - start;
}

// An editor and the anchor, both holding the UTF-8 file.
struct Loaded {
    Loaded()
    {
        // Set before the text is read, so that neither the read nor the later replacements run the
        // widget's change handler, whose cost grows with the document.
        scintilla.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
        scintilla.setUtf8(true);
        if (!edit.load(Path(files().utf8), QString()))
            std::abort();
        anchorRead(scintilla, files().utf8);
    }
    // Strings travel as integers here: callers cast the pointer to long, which needs a long as
    // wide as a pointer, and must keep the bytes alive until the call returns.
    long send(int message, unsigned long wParam = 0, long lParam = 0)
    {
        return scintilla.SendScintilla(message, wParam, lParam);
    }
    CodeEdit edit;
    QsciScintilla scintilla;
};

// Only the editor reads the file called name. The anchor reads the UTF-8 file in both benchmarks,
// so their ratios share one base.
void loadBeside(benchmark::State& state, const QString& name, const char* label)
{
    files();
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        {
            // The inner scope destroys this editor before the anchor is created, so the two
            // documents are not in memory together. The time is taken before the scope ends and
            // leaves the destruction out.
            CodeEdit edit;
            const double start = threadCpuSeconds();
            if (!edit.load(Path(name), QString()))
                std::abort();
            own = threadCpuSeconds() - start;
        }
        QsciScintilla scintilla;
        scintilla.SendScintilla(QsciScintillaBase::SCI_SETMODEVENTMASK, 0UL, 0L);
        scintilla.setUtf8(true);
        anchor = anchorRead(scintilla, files().utf8);
        state.SetIterationTime(own);
    }
    reportRatio(state, own, anchor, label);
}

void BM_LoadUtf8(benchmark::State& state)
{
    loadBeside(state, files().utf8, "anchor: QsciScintilla::read (ratio target <= 0.7)");
}
// With UseManualTime the reported time is what the loop passes to SetIterationTime, here the
// editor's CPU time. The loop runs once, so the values kept after it belong to that single pass.
BENCHMARK(BM_LoadUtf8)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_LoadUtf16(benchmark::State& state)
{
    loadBeside(state, files().utf16, "UTF-16LE beside QsciScintilla::read of the UTF-8 file (ratio target <= 1)");
}
BENCHMARK(BM_LoadUtf16)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_SaveSynced(benchmark::State& state)
{
    Loaded loaded;
    const QString own = files().directory.filePath(QStringLiteral("saved.c"));
    const QString anchorName = files().directory.filePath(QStringLiteral("anchor.c"));
    double ownCpu = 0;
    double anchorCpu = 0;
    double ownWall = 0;
    double anchorWall = 0;
    for (auto _ : state) {
        auto wall = Clock::now();
        double start = threadCpuSeconds();
        if (!loaded.edit.saveTo(Path(own)))
            std::abort();
        ownCpu = threadCpuSeconds() - start;
        ownWall = std::chrono::duration<double>(Clock::now() - wall).count();
        wall = Clock::now();
        start = threadCpuSeconds();
        {
            // The scope closes the file before the clocks are read, so closing counts towards the
            // anchor, as does the conversion of its text to UTF-8.
            QFile file(anchorName);
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
                std::abort();
            file.write(loaded.scintilla.text().toUtf8());
            // QFile keeps written data in a buffer of its own, and fsync only reaches what the
            // kernel already has. Without the flush the end of the file could miss the sync.
            file.flush();
            ::fsync(file.handle());
        }
        anchorCpu = threadCpuSeconds() - start;
        anchorWall = std::chrono::duration<double>(Clock::now() - wall).count();
        state.SetIterationTime(ownCpu);
    }
    state.counters["own_wall_ms"] = ownWall * 1000;
    state.counters["anchor_wall_ms"] = anchorWall * 1000;
    reportRatio(state, ownCpu, anchorCpu, "anchor: text() + QFile write + fsync (ratio target <= 1)");
}
BENCHMARK(BM_SaveSynced)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_FindOnTheLastLine(benchmark::State& state)
{
    Loaded loaded;
    FindParameters params;
    params.flags = FindMatchCase | FindWholeWord | FindFromPosition;
    double own = 0;
    double anchor = 0;
    for (auto _ : state) {
        loaded.edit.setCaretPosition({0, 0});
        double start = threadCpuSeconds();
        // The match must be on line lineCount() - 2, because the text's final newline leaves an
        // empty line after the one with "needle". In a full run that is index 999,999 of 1,000,001
        // lines. A match anywhere else aborts instead of giving a time for a shorter search.
        if (!loaded.edit.find({0, 0}, QStringLiteral("needle"), params) ||
            loaded.edit.caret.line != loaded.edit.document.lineCount() - 2)
            std::abort();
        own = threadCpuSeconds() - start;
        loaded.send(QsciScintillaBase::SCI_DOCUMENTSTART);
        start = threadCpuSeconds();
        if (!loaded.scintilla.findFirst(QStringLiteral("needle"), false, true, true, false, true, 0, 0, false))
            std::abort();
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    reportRatio(state, own, anchor, "anchor: findFirst from the top (ratio target <= 0.5)");
}
BENCHMARK(BM_FindOnTheLastLine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ReplaceAllAndUndo(benchmark::State& state)
{
    Loaded loaded;
    FindParameters params;
    params.flags = FindMatchCase | FindWholeWord;
    params.searchText = QStringLiteral("value");
    params.replaceText = QStringLiteral("amount");
    double own = 0;
    double anchor = 0;
    double ownUndo = 0;
    double anchorUndo = 0;
    long replaced = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        loaded.edit.replaceAll(params);
        own = threadCpuSeconds() - start;
        // The single undo() below is only comparable with the anchor's if it takes back all
        // replacements, so anything but one step ends the run.
        if (loaded.edit.undoList().size() != 1)
            std::abort();
        start = threadCpuSeconds();
        loaded.edit.undo();
        ownUndo = threadCpuSeconds() - start;

        const QByteArray word("value");
        const QByteArray replacement("amount");
        loaded.send(QsciScintillaBase::SCI_SETSEARCHFLAGS,
                    QsciScintillaBase::SCFIND_MATCHCASE | QsciScintillaBase::SCFIND_WHOLEWORD);
        replaced = 0;
        start = threadCpuSeconds();
        // Groups all the replacements, so that the one SCI_UNDO further down reverts them
        // together.
        loaded.send(QsciScintillaBase::SCI_BEGINUNDOACTION);
        long from = 0;
        for (;;) {
            // Read again on every pass, because each replacement makes the document one byte
            // longer ("value" to "amount"). The target also has to be set anew, since a successful
            // search shrinks it to the match.
            const long length = loaded.send(QsciScintillaBase::SCI_GETLENGTH);
            loaded.send(QsciScintillaBase::SCI_SETTARGETSTART, from);
            loaded.send(QsciScintillaBase::SCI_SETTARGETEND, length);
            if (loaded.send(QsciScintillaBase::SCI_SEARCHINTARGET, word.size(),
                            reinterpret_cast<long>(word.constData())) < 0)
                break;
            loaded.send(QsciScintillaBase::SCI_REPLACETARGET, replacement.size(),
                        reinterpret_cast<long>(replacement.constData()));
            // After a replacement the target spans the new text, so the search goes on right
            // behind it. On the first line "value" stands at 36 to 41; "amount" then ends at 42,
            // and the next search starts there.
            from = loaded.send(QsciScintillaBase::SCI_GETTARGETEND);
            ++replaced;
        }
        loaded.send(QsciScintillaBase::SCI_ENDUNDOACTION);
        anchor = threadCpuSeconds() - start;
        start = threadCpuSeconds();
        loaded.send(QsciScintillaBase::SCI_UNDO);
        anchorUndo = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    // This is the anchor loop's count; the editor's own number of replacements is not compared
    // with it.
    state.counters["replacements"] = replaced;
    state.counters["own_undo_ms"] = ownUndo * 1000;
    state.counters["anchor_undo_ms"] = anchorUndo * 1000;
    state.counters["undo_ratio"] = anchorUndo > 0 ? ownUndo / anchorUndo : 0;
    reportRatio(state, own, anchor,
                "anchor: SCI_SEARCHINTARGET/SCI_REPLACETARGET loop in one undo action (ratio and undo_ratio "
                "targets <= 1)");
}
BENCHMARK(BM_ReplaceAllAndUndo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_CountGotoMatches(benchmark::State& state)
{
    Loaded loaded;
    // The expression has to select the same matches as the findFirst() call below, whole words in
    // matching case, or the comparison of the counts after the loop aborts.
    loaded.edit.setGotoExpression(makeRegExp(QStringLiteral("value"), false, true, false), true);
    double own = 0;
    double anchor = 0;
    int ownCount = 0;
    int anchorCount = 0;
    for (auto _ : state) {
        double start = threadCpuSeconds();
        ownCount = loaded.edit.countGotoMatches();
        own = threadCpuSeconds() - start;
        loaded.send(QsciScintillaBase::SCI_DOCUMENTSTART);
        anchorCount = 0;
        start = threadCpuSeconds();
        if (loaded.scintilla.findFirst(QStringLiteral("value"), false, true, true, false, true, 0, 0, false)) {
            ++anchorCount;
            // findNext() repeats the search with findFirst()'s settings. Wrapping is off there, so
            // it returns false after the last match; with wrapping on it would start over at the
            // top and the loop would not end.
            while (loaded.scintilla.findNext())
                ++anchorCount;
        }
        anchor = threadCpuSeconds() - start;
        state.SetIterationTime(own);
    }
    // Differing counts would mean that the two sides did different work, which would make the
    // ratio meaningless.
    if (ownCount != anchorCount)
        std::abort();
    state.counters["matches"] = ownCount;
    reportRatio(state, own, anchor, "anchor: findFirst + findNext counting (ratio target <= 0.5)");
}
BENCHMARK(BM_CountGotoMatches)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
