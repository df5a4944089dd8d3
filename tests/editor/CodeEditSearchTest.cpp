// Find and replace, go to, the status text, command enablement and keyboard
// macros of the code editor.

#include "EditorTestSupport.h"

#include "tests/editor/tokenizers/TemporarySettings.h"

#include "gui/core/EnvironmentSettings.h"
#include "qtx/TextHelpers.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// The find commands that take no arguments read their text and flags from the settings store, so a
// test fills the store with setFind() before it calls findNext(), findPrev() or replaceNext().
// Calls that pass a FindParameters don't need setFind(). The settings member is constructed after
// the EditorTest base and destroyed before it, once for each test.
class EditorSearch : public EditorTest {
protected:
    EnvironmentSettings* store() const { return environmentSettings(); }
    // Writes all three flags on every call, since values left by an earlier call in the same test
    // would otherwise carry over. Matching is case sensitive throughout.
    void setFind(const QString& text, const QString& replacement, bool wholeWord = false, bool regExp = false)
    {
        store()->textEditorFindHistory->setValueFromList({text});
        store()->textEditorReplaceHistory->setValueFromList({replacement});
        store()->textEditorFindMatchWholeWord->setBoolValue(wholeWord);
        store()->textEditorFindUseRegExp->setBoolValue(regExp);
        store()->textEditorFindMatchCase->setBoolValue(true);
    }
    TemporarySettings settings;
};

// Every signal's text in the order emitted.
struct Reports {
    // One list takes all three signals, which keeps the order between texts of different kinds.
    // The lambdas hold this object's address, so it must stay in place while the editor can emit.
    explicit Reports(CodeEdit* edit)
    {
        QObject::connect(edit, &CodeEdit::message, [this](const QString& t) { texts.append(t); });
        QObject::connect(edit, &CodeEdit::note, [this](const QString& t) { texts.append(t); });
        QObject::connect(edit, &CodeEdit::error, [this](const QString& t) { texts.append(t); });
    }
    QStringList texts;
};

// Blocks for up to 60 seconds and returns standard output alone. A program that can't start gives
// an empty string, so callers have to check that the result is plausible.
QString run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

TEST_F(EditorSearch, FindMovesThroughOverlapsAndWraps)
{
    // The matches start at columns 0 and 1. The second is found only if the search resumes one
    // column after the start of the selected match, not at its end.
    auto edit = makeEditor({"aaa"});
    setFind("aa", "");
    edit->findNext();
    EXPECT_EQ(edit->selectionPositions().anchor, CodeBufferPosition(0, 0));
    edit->findNext();
    EXPECT_EQ(edit->selectionPositions().anchor, CodeBufferPosition(0, 1)) << "the overlapping match";

    // Backward from a selection at column 0 goes on at the end of the line above.
    auto back = makeEditor({"x ab", "ab x"});
    // The selection is itself a match, so the search must also not return the text it starts from.
    back->setSelection(CodeEditSelection(CodeBufferPosition(1, 0), CodeBufferPosition(1, 2)), true);
    setFind("ab", "");
    back->findPrev();
    EXPECT_EQ(back->selectionPositions().anchor, CodeBufferPosition(0, 2));

    auto none = makeEditor({"abc", "def"});
    Reports reports(none.get());
    setFind("x", "");
    none->findNext();
    // Comparing the whole list proves that the search wraps once, then gives up, and reports
    // nothing else.
    EXPECT_EQ(reports.texts, QStringList({"Ready", "Passed the end of file", "Can't find 'x'"}));

    // Whole words only.
    auto words = makeEditor({"print int_x", "  int y;"});
    setFind("int", "", true);
    words->findNext();
    EXPECT_EQ(words->selectionPositions().anchor, CodeBufferPosition(1, 2));
}

TEST_F(EditorSearch, ReplaceAllIsOneStepAndCountsWhatItReplaced)
{
    auto edit = makeEditor({"a a a"});
    Reports reports(edit.get());
    FindParameters params;
    params.searchText = "a";
    params.replaceText = "bb";
    edit->replaceAll(params);
    EXPECT_TRUE(sameLines(edit->textLines(), {"bb bb bb"}));
    EXPECT_EQ(reports.texts.last(), "3 occurrences have been replaced.");
    // A single undo has to bring back all three replacements.
    edit->undo();
    EXPECT_TRUE(sameLines(edit->textLines(), {"a a a"}));

    // The replacement contains the search text, so searching it again would make the line grow
    // beyond two letters for each original one.
    params.replaceText = "aa";
    edit->replaceAll(params);
    EXPECT_TRUE(sameLines(edit->textLines(), {"aa aa aa"})) << "the replacement is not searched again";

    auto regExp = makeEditor({"ab"});
    // The expected ab-ab shows that one match took both letters; matching a letter at a time would
    // give a-ab-b.
    params.flags = FindRegExp | FindGreedy;
    params.searchText = "(\\w+)";
    params.replaceText = "\\1-\\0";
    regExp->replaceAll(params);
    EXPECT_TRUE(sameLines(regExp->textLines(), {"ab-ab"}));

    // A read-only document reports nothing replaced.
    auto locked = makeEditor({"a a a"});
    Reports lockedReports(locked.get());
    locked->setReadOnly(2, true);
    // Starts from default parameters, because the regular expression flags of the previous case
    // are still set.
    params = FindParameters();
    params.searchText = "a";
    params.replaceText = "b";
    locked->replaceAll(params);
    EXPECT_EQ(lockedReports.texts.last(), "0 occurrences have been replaced.");
    EXPECT_TRUE(sameLines(locked->textLines(), {"a a a"}));
}

TEST_F(EditorSearch, ReplaceNextAndFindHistory)
{
    auto edit = makeEditor({"one two one"});
    setFind("one", "1");
    edit->findNext();
    // Replaces the match findNext() selected, then selects the following one, which is why "one"
    // is selected afterwards.
    edit->replaceNext();
    EXPECT_TRUE(sameLines(edit->textLines(), {"1 two one"}));
    EXPECT_EQ(edit->selectedText(), "one");

    // A regular expression's replacement takes the captures of the match
    // it replaces, and the next find brings the next match's.
    auto pairs = makeEditor({"x=1 yy=2"});
    setFind("(\\w+)=(\\d+)", "\\2:\\1", false, true);
    pairs->findNext();
    pairs->replaceNext();
    // Needs no findNext() before it, as the previous call already selected yy=2. Its captures yy
    // and 2 give 2:yy.
    pairs->replaceNext();
    EXPECT_TRUE(sameLines(pairs->textLines(), {"1:x 2:yy"}));

    PropertyValue* history = store()->textEditorFindHistory;
    // Drops the entry setFind() left, so that the list below holds only what the loop adds.
    history->setValueFromList({});
    for (int i = 0; i < 12; ++i)
        addToFindHistory(history, QString::number(i), false);
    // The newest entry comes first and ten are kept, so 0 and 1 have fallen out by now. Adding 5
    // again moves it to the front instead of listing it twice, and the empty text after it is
    // ignored.
    addToFindHistory(history, "5", false);
    addToFindHistory(history, "", false);
    const QStringList list = history->valueOrDefault(false);
    EXPECT_EQ(list, QStringList({"5", "11", "10", "9", "8", "7", "6", "4", "3", "2"}));
}

TEST_F(EditorSearch, WholeWordReplaceMatchesGrepAndSedOnCorpusSources)
{
    const QString source =
        corpusPath("cdt-projects/STM32F1_TrueStudio/I2C_HAL/Drivers/STM32F4xx_HAL_Driver/Src/stm32f4xx_hal_gpio.c");
    if (!QFile::exists(source))
        GTEST_SKIP() << "no HAL source in the corpus";
    QTemporaryDir work;
    // The editor saves over its file, so it works on a copy and the corpus stays as it is.
    const QString copy = work.path() + "/gpio.c";
    ASSERT_TRUE(QFile::copy(source, copy));
    // With -o grep prints each match on its own line, so wc counts occurrences and not lines. The
    // second "sh" becomes $0 and the path $1, which spares the path any quoting inside the script.
    const int expected = run("sh", {"-c", "grep -ow uint32_t \"$1\" | wc -l", "sh", copy}).trimmed().toInt();
    // Failed tools would give 0, and comparing 0 with 0 would prove nothing.
    ASSERT_GT(expected, 10);
    // Must run before the editor saves, while the copy still has its original text.
    const QString sed = run("sed", {"-E", "s/\\buint32_t\\b/u32/g", copy});

    auto edit = std::make_unique<CodeEdit>();
    // ISO-8859-1 maps each byte to one character, the same mapping used to read the saved file
    // back below.
    ASSERT_TRUE(edit->load(Path(copy), "ISO-8859-1"));
    edit->setGotoExpression(makeRegExp("uint32_t", false, true, false), true);
    // The goto expression counts by itself, so it is checked against grep before the replacement
    // removes the matches.
    EXPECT_EQ(edit->countGotoMatches(), expected);
    Reports reports(edit.get());
    FindParameters params;
    params.flags = FindWholeWord | FindMatchCase;
    params.searchText = "uint32_t";
    params.replaceText = "u32";
    edit->replaceAll(params);
    EXPECT_EQ(reports.texts.last(), QString::number(expected) + " occurrences have been replaced.");
    // This is a static call, not a setting of this editor, hence the return to 1 at the end.
    Edit::setBackupDepth(0);
    ASSERT_TRUE(edit->save());
    QFile saved(copy);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromLatin1(saved.readAll()), sed);
    Edit::setBackupDepth(1);
}

TEST_F(EditorSearch, IncrementalCounts)
{
    auto edit = makeEditor({"ab ab", "ab"});
    edit->setGotoExpression(makeRegExp("ab", false, false, false), false);
    EXPECT_EQ(edit->countGotoMatches(), 3);
    EXPECT_EQ(edit->currentGotoMatch(), 0) << "without a selection";
    // Match numbers start at 1 and run on across lines: columns 3 to 5 hold the second ab, and the
    // one on the next line is the third. 0 is left for no current match.
    edit->setSelection(CodeEditSelection(CodeBufferPosition(0, 3), CodeBufferPosition(0, 5)), true);
    EXPECT_EQ(edit->currentGotoMatch(), 2);
    edit->setSelection(CodeEditSelection(CodeBufferPosition(1, 0), CodeBufferPosition(1, 2)), true);
    EXPECT_EQ(edit->currentGotoMatch(), 3);
}

TEST_F(EditorSearch, GotoAndStatusTexts)
{
    QStringList lines;
    // Enough lines for a number above 9,999, which the status text groups with a comma.
    for (int i = 0; i < 13000; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    lines[9] = "\tabcdef";
    lines[4] = "nothing";
    lines[5] = "a foo b";
    auto edit = makeEditor(lines);
    // Four characters precede the caret, a tab four columns wide and abc. That makes seven
    // columns, and the display counts from 1, so it shows 8.
    edit->setCaretPosition(CodeBufferPosition(9, 4));
    EXPECT_EQ(edit->statusText(), "Ln 10 Col 8");
    edit->setCaretPosition(CodeBufferPosition(12344, 0));
    EXPECT_EQ(edit->statusText(), "Ln 12,345 Col 1");

    auto small = makeEditor({"12345", "1234", "123", "1234567", "1234567"});
    // 345, 1234 and 1 make 3 + 4 + 1 = 8 characters; line breaks are not counted.
    small->setSelection(CodeEditSelection(CodeBufferPosition(0, 2), CodeBufferPosition(2, 1)), true);
    EXPECT_EQ(small->statusText(), "Lns 3 Chs 8");
    small->setSelection(CodeEditSelection(CodeBufferPosition(1, 2), CodeBufferPosition(4, 7)), false);
    small->setSelectionMode(BlockSelection);
    EXPECT_EQ(small->statusText(), "Lns 4 Cols 5");

    edit->gotoLine(5, QStringLiteral("foo"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(5, 2));
    // The line counts from 1 in both forms. Column 4 stays 4 in the form with a text, here not on
    // the line, but becomes 3 in the form without one.
    edit->gotoLine(3, 4, QStringLiteral("x"));
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 4));
    edit->gotoLine(3, 4);
    EXPECT_EQ(edit->caret, CodeBufferPosition(2, 3));
    edit->gotoLine(99999);
    EXPECT_EQ(edit->caret.line, 12999) << "clamped to the last line";

    QMetaObject::invokeMethod(edit.get(), "setTabSize", Q_ARG(int, 16));
    QMetaObject::invokeMethod(edit.get(), "increaseTabSize");
    EXPECT_EQ(edit->tabSize(), 16);
    QMetaObject::invokeMethod(edit.get(), "setTabSize", Q_ARG(int, 2));
    QMetaObject::invokeMethod(edit.get(), "decreaseTabSize");
    EXPECT_EQ(edit->tabSize(), 2);
    // The setter goes down to 1, although stepping down stops at 2.
    QMetaObject::invokeMethod(edit.get(), "setTabSize", Q_ARG(int, 0));
    EXPECT_EQ(edit->tabSize(), 1);
}

TEST_F(EditorSearch, CommandEnablementTable)
{
    QTemporaryDir dir;
    const QString present = dir.path() + "/b.QVPROJECT";
    // Opening for writing creates the empty file, and the temporary closes it at the end of the
    // statement.
    QFile(present).open(QIODevice::WriteOnly);
    auto fresh = makeEditor({"x"});
    auto locked = makeEditor({"x"});
    locked->setReadOnly(2, true);
    auto project = std::make_unique<CodeEdit>();
    ASSERT_TRUE(project->load(Path(present), QString()));
    auto xml = makeEditor({"x"});
    // Only the path is set; no file is created there.
    xml->setPath(Path(dir.path() + "/a.XML"), true);

    const QList<int> editing = {7,  8,  9,  10,  11,  12,  13,  14,  15,  16,  30,  45, 46, 70,
                                71, 73, 74, 75,  76,  88,  89,  90,  91,  92,  93,  94, 95, 96,
                                97, 98, 99, 100, 110, 113, 114, 116, 117, 118, 120, 121};
    const QList<int> never = {1, 28, 29, 123, 124, 125, 126};
    // The lists don't overlap, so each code has one expected result. Codes 41 to 44 and 127 to 129
    // depend on the editor's history or file and start out disabled; those outside every list are
    // enabled even when read-only.
    for (int code = 0; code <= 130; ++code) {
        SCOPED_TRACE(code);
        if (never.contains(code)) {
            EXPECT_FALSE(fresh->isCommandEnabled(code));
        } else if (editing.contains(code)) {
            EXPECT_TRUE(fresh->isCommandEnabled(code));
            EXPECT_FALSE(locked->isCommandEnabled(code));
        } else if (code == 41 || code == 43 || code == 42 || code == 44 || code == 127 || code == 128 || code == 129) {
            EXPECT_FALSE(fresh->isCommandEnabled(code));
        } else {
            EXPECT_TRUE(fresh->isCommandEnabled(code));
            EXPECT_TRUE(locked->isCommandEnabled(code));
        }
    }
    fresh->insertText("a");
    EXPECT_TRUE(fresh->isCommandEnabled(41));
    // The upper-case extension is accepted here, unlike that of a.XML below.
    EXPECT_TRUE(project->isCommandEnabled(127));
    EXPECT_TRUE(project->isCommandEnabled(129));
    EXPECT_FALSE(xml->isCommandEnabled(129)) << "the xml test is exact";
    EXPECT_FALSE(xml->isCommandEnabled(127)) << "no file on disk";
}

TEST_F(EditorSearch, MacrosRecordPauseAndPlay)
{
    auto edit = makeEditor({"", ""});
    CodeEdit::startRecording();
    // Typed text is recorded by the key handler through the text form.
    CodeEdit::recordCommand(130, "ab");
    // Adds no command itself, otherwise four would be recorded instead of three.
    edit->insertText("ab");
    edit->lineDown();
    CodeEdit::pauseRecording();
    // Still moves the caret, but is not recorded while paused.
    edit->lineUp();
    CodeEdit::startRecording();
    EXPECT_EQ(CodeEdit::recordingState(), 2) << "start while paused changes nothing";
    CodeEdit::resumeRecording();
    edit->charRight();
    CodeEdit::stopRecording();
    ASSERT_EQ(CodeEdit::recordedCommands.size(), 3);
    EXPECT_EQ(CodeEdit::recordedCommands.at(1).code, 62);
    EXPECT_EQ(CodeEdit::recordedCommands.at(2).code, 51);

    auto target = makeEditor({"xy", "z"});
    // Typing gives abxy with the caret at column 2. The line below has one character, so the caret
    // ends after z, the last position in the document.
    target->playRecording();
    EXPECT_TRUE(sameLines(target->textLines(), {"abxy", "z"}));
    EXPECT_EQ(target->caret, CodeBufferPosition(1, 1));
    // The recorded list is static, so emptying it keeps these commands out of a later test.
    CodeEdit::cancelRecording();
    EXPECT_TRUE(CodeEdit::recordedCommands.isEmpty());
}
