// The editor's language services: file kinds and language settings, skipped
// lines, completion and its popup, tips, syntax checking and formatting.
#include "ScriptedClang.h"

#include "tests/editor/EditorTestSupport.h"
#include "tests/editor/tokenizers/TemporarySettings.h"
#include "tests/editor/tokenizers/TokenizerTestSupport.h"

#include "app/mainwindow/RezovoGlobals.h"
#include "editor/language/LanguageSettings.h"
#include "editor/language/SourceFormatting.h"
#include "editor/language/SourceLineReader.h"
#include "editor/language/SuggestionPopup.h"
#include "editor/tokenizers/CodeEditRegistry.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/widgets/TextIconLabel.h"
#include "qtx/Directories.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QProcess>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <ctime>

namespace {

using P = CodeBufferPosition;

// Runs one completion poll at once, without waiting for the timer. The slot is invoked by name
// through the meta-object, and since the editor lives in this thread the call has finished when
// this returns.
void poll(CodeEdit* edit)
{
    QMetaObject::invokeMethod(edit, "pollCodeCompletion");
}

QString stagedPath(const char* relative)
{
    return QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/" + relative);
}

// The staged installation's settings, templates and tokenizers, and the
// scripted clang interface as the process's one.
class LanguageTest : public EditorTest {
protected:
    // The order matters: the installation directory is set and the builder installed before the
    // menu is populated, and the scripted interface goes in last. A failed ASSERT here skips the
    // test body, but TearDown still runs, so the saved builder has to be taken before the first
    // ASSERT.
    void SetUp() override
    {
        EditorTest::SetUp();
        registerAllCodeEditParsers();
        setRezovoDirFromExecutable(stagedPath("bin/x"), 1);
        savedBuilder = currentGUIBuilder;
        currentGUIBuilder = &builder;
        ASSERT_TRUE(builder.loadMessageScheme(stagedPath("bin/gui.xml")));
        settings = std::make_unique<TemporarySettings>();
        ASSERT_TRUE(builder.populate(&templatesMenu, QStringLiteral("EditTemplatesMenu")));
        g_clangInterface = &clang;
    }
    // Undoes SetUp in roughly reverse order. The suggestion popup is closed while the scripted
    // interface and the settings still exist.
    void TearDown() override
    {
        CodeEdit::closeSuggestions();
        // Widgets released with deleteLater are destroyed here. Without this, a popup could
        // outlive the fixture and the objects it was built from.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        g_clangInterface = nullptr;
        settings.reset();
        // The builder is a member and dies with the fixture, so the global pointer must go back to
        // the earlier builder before that.
        currentGUIBuilder = savedBuilder;
        EditorTest::TearDown();
    }
    EnvironmentSettings* store() const { return environmentSettings(); }

    // A C editor over the lines, caret at the end of the last one.
    std::unique_ptr<CodeEdit> cEditor(const QStringList& lines)
    {
        // The list must not be empty, since the last line is looked up to place the caret. The
        // path ends in .c, which is what makes the editor choose the C tokenizer and the C
        // language settings.
        auto edit = makeEditor(lines);
        edit->setPath(Path(QStringLiteral("/tmp/language-test.c")), false);
        const int last = lines.size() - 1;
        edit->setCaretPosition(P(last, lines.at(last).size()));
        return edit;
    }
    // Answers null when no popup is open or the last one has been destroyed, so tests use it both
    // to reach the popup and to check that it is gone.
    SuggestionPopup* popup() const { return qobject_cast<SuggestionPopup*>(CodeEdit::currentSuggestionPopup.data()); }

    GUIBuilder builder;
    GUIBuilder* savedBuilder = nullptr;
    RezovoPopupMenu templatesMenu;
    std::unique_ptr<TemporarySettings> settings;
    // Tests script its completions and its busy and pending flags, then read back the requests,
    // the lock attempts and the lock state the editor left in it.
    ScriptedClang clang;
};

TEST_F(LanguageTest, FileKindsChooseTokenizerCheckerGroupAndCompletion)
{
    // The upper-case .C and .HPP count as C and .S as assembly, so the case of an extension does
    // not matter. CMakeLists.txt is found by its whole name, and README has no tokenizer and falls
    // to the default group.
    const struct {
        const char* path;
        CodeEditParser* parser;
        int group;
        bool completion;
        bool assembly;
    } kinds[] = {
        {"/src/Main.java", codeEditParserForExtension("java"), JavaLanguage, false, false},
        {"/src/main.C", codeEditParserForExtension("c"), CLanguage, true, false},
        {"/src/x.HPP", codeEditParserForExtension("hpp"), CLanguage, true, false},
        {"/src/start.S", codeEditParserForExtension("s"), AssemblyLanguage, false, true},
        {"/src/startup.inc", codeEditParserForExtension("s"), AssemblyLanguage, false, true},
        {"/src/CMakeLists.txt", codeEditParserForFileName("CMakeLists.txt"), DefaultLanguage, false, false},
        {"/src/README", nullptr, DefaultLanguage, false, false},
    };
    for (const auto& k : kinds) {
        auto edit = makeEditor({""});
        edit->setPath(Path(QString::fromLatin1(k.path)), true);
        EXPECT_EQ(edit->getParser(), k.parser) << k.path;
        EXPECT_EQ(edit->languageSettings, languageSettingsTable[k.group]) << k.path;
        EXPECT_EQ(edit->clangCompletion, k.completion) << k.path;
        EXPECT_EQ(edit->isAssemblySource(), k.assembly) << k.path;
    }
    // The table compares pointers, so a registry that knew neither kind would match null with null
    // and pass. These two checks rule that out.
    ASSERT_NE(codeEditParserForExtension("java"), nullptr);
    ASSERT_NE(codeEditParserForFileName("CMakeLists.txt"), nullptr);
    EXPECT_NE(codeEditParserForExtension("s"), codeEditParserForExtension("c"));

    // One editor goes from a path without a checker to an .xml path, which shows that the syntax
    // checker is chosen anew with the path.
    auto edit = makeEditor({""});
    edit->setPath(Path(QStringLiteral("/src/README")), true);
    EXPECT_EQ(edit->getSyntaxChecker(), nullptr);
    edit->setPath(Path(QStringLiteral("/src/a.xml")), true);
    EXPECT_NE(edit->getSyntaxChecker(), nullptr);
}

TEST_F(LanguageTest, LanguageSettingsReachTheEditorsOfTheirGroup)
{
    // The values are stored before the editors exist, so this checks what an editor picks up when
    // it is made and given its path. Tab size 0 is out of range and must come out as 1.
    store()->indentTabSize[CLanguage]->setValue(QStringLiteral("0"));
    // Empty parts between separators are dropped, so this text gives 80, 120 and 132. The text
    // "abc" below is one non-empty part that is no number and gives a single guide at 0.
    store()->indentColumnGuides[CLanguage]->setValue(QStringLiteral("80, 120;;132:"));
    store()->indentColumnGuides[JavaLanguage]->setValue(QStringLiteral("abc"));
    store()->indentKeywords[CLanguage]->setValue(QStringLiteral("GPIOA;HAL_OK"));
    auto c = cEditor({"int x;"});
    auto other = cEditor({""});
    auto java = makeEditor({""});
    java->setPath(Path(QStringLiteral("/src/Main.java")), true);
    EXPECT_EQ(c->options.tabSize, 1) << "a tab size below its range is used as 1";
    EXPECT_EQ(c->options.columnGuides, (QList<int>{80, 120, 132}));
    EXPECT_EQ(java->options.columnGuides, QList<int>{0});
    EXPECT_EQ(c->getParser()->secondaryKeywords, (QStringList{"GPIOA", "HAL_OK"}));
    // The secondary keywords belong to the shared tokenizer and not to an editor, so a change for
    // one C editor shows in the others of its kind, while the Java tokenizer stays without any.
    EXPECT_EQ(other->getParser(), c->getParser()) << "one tokenizer serves every C editor";
    EXPECT_TRUE(java->getParser()->secondaryKeywords.isEmpty());
    // A null text has no parts at all, so the list is empty and does not hold a single 0.
    EXPECT_TRUE(columnGuidesFromText(QString()).isEmpty());
}

TEST_F(LanguageTest, HandOverridesTakeOnlyIndexesOfTheirLists)
{
    auto edit = cEditor({"int x;"});
    CodeEditParser* c = edit->getParser();
    // The value 0x9999 is not an index into the list: it takes the tokenizer away. Index 0 then
    // picks the first description, which is the assembly one.
    QMetaObject::invokeMethod(edit.get(), "setSyntaxHighlight", Q_ARG(int, 0x9999));
    EXPECT_EQ(edit->getParser(), nullptr);
    QMetaObject::invokeMethod(edit.get(), "setSyntaxHighlight", Q_ARG(int, 0));
    EXPECT_EQ(codeEditParserDescriptions().first(), QStringLiteral("&Assembly Language"));
    EXPECT_EQ(edit->getParser(), codeEditParserForDescription(QStringLiteral("&Assembly Language")));
    // Just below the list, just past its end, and right beside the special value 0x9999. An index
    // like these must leave the present choice as it is.
    for (int bad : {-1, int(codeEditParserDescriptions().size()), 0x9998}) {
        QMetaObject::invokeMethod(edit.get(), "setSyntaxHighlight", Q_ARG(int, bad));
        EXPECT_EQ(edit->getParser(), codeEditParserForDescription(QStringLiteral("&Assembly Language"))) << bad;
    }
    // Setting the same path again is enough to drop the choice made by hand and return to the
    // tokenizer of the extension.
    edit->setPath(edit->path(), false);
    EXPECT_EQ(edit->getParser(), c) << "a new path chooses again";

    const QStringList choices = store()->textEditorFormattingStyle->propertyClass()->choices();
    ASSERT_GE(choices.size(), 2);
    QMetaObject::invokeMethod(edit.get(), "setFormatterStyle", Q_ARG(int, 1));
    EXPECT_EQ(store()->textEditorFormattingStyle->value(), choices.at(1));
    // For the formatter style 0x9999 has no special meaning; it is out of range like the other
    // two, and the stored style stays.
    for (int bad : {-1, int(choices.size()), 0x9999}) {
        QMetaObject::invokeMethod(edit.get(), "setFormatterStyle", Q_ARG(int, bad));
        EXPECT_EQ(store()->textEditorFormattingStyle->value(), choices.at(1)) << bad;
    }
}

TEST_F(LanguageTest, SkippedRangesMoveWithInsertedAndRemovedLines)
{
    const struct {
        QList<QPair<int, int>> before;
        int line;
        int delta;
        QList<QPair<int, int>> after;
    } cases[] = {
        {{{10, 20}, {30, 40}}, 5, 2, {{12, 22}, {32, 42}}},
        {{{10, 20}, {30, 40}}, 15, 3, {{10, 23}, {33, 43}}},
        {{{10, 11}}, 11, -1, {}},
        {{{10, 20}}, 25, -4, {{10, 20}}},
    };
    for (const auto& c : cases) {
        auto edit = makeEditor({""});
        for (const auto& r : c.before)
            edit->skippedRanges.append(CodeEditLineRange{r.first, r.second});
        emit edit->numberOfLinesChanged(c.line, c.delta);
        QList<QPair<int, int>> after;
        for (const CodeEditLineRange& r : edit->skippedLineRanges())
            after.append({r.first, r.last});
        EXPECT_EQ(after, c.after) << c.line << " " << c.delta;
    }
}

TEST_F(LanguageTest, SkippedRangesEmptyWithoutInactiveCodeAndWaitWhileTheServerIsBusy)
{
    auto edit = cEditor({"int x;"});
    edit->skippedRanges.append(CodeEditLineRange{1, 2});
    clang.busy = true;
    // With the server busy, the refresh must not wait for it: it starts its timer again for one
    // second and leaves the planted range in place.
    edit->skippedRangesRefreshTimeout();
    EXPECT_TRUE(edit->skippedRangesTimer.isActive());
    EXPECT_EQ(edit->skippedRangesTimer.interval(), 1000);
    EXPECT_EQ(edit->skippedLineRanges().size(), 1) << "a busy server keeps the last ranges";
    clang.busy = false;
    store()->textEditorShowInactiveCode->setValue(QStringLiteral("No"));
    // The handler is called with the key of the setting, as a change in the settings dialog would
    // name it. With inactive code switched off the alpha becomes 255, fully opaque, and the ranges
    // are emptied.
    QMetaObject::invokeMethod(edit.get(), "settingChanged",
                              Q_ARG(QString, QStringLiteral("Text Editor/Show Inactive Code")));
    EXPECT_EQ(edit->inactiveCodeAlpha, 255);
    EXPECT_TRUE(edit->skippedLineRanges().isEmpty());
}

TEST_F(LanguageTest, SettingChangesRefreshAndRecomputeWhatTheyConcern)
{
    auto edit = cEditor({"f(a);"});
    QMetaObject::invokeMethod(edit.get(), "setLineNumberingMode", Q_ARG(int, 2));
    EXPECT_EQ(edit->lineNumbering(), 2);
    EXPECT_EQ(store()->textEditorLineNumberMode->intValue(), 2) << "the override is kept as the setting";

    // Switched on, inactive code is asked for at once, not a second later.
    store()->textEditorShowInactiveCode->setValue(QStringLiteral("Yes"));
    // Making the editor may already have tried the lock, so the count starts from 0 here and the
    // expected 1 belongs to the setting change alone.
    clang.lockAttempts = 0;
    QMetaObject::invokeMethod(edit.get(), "settingChanged",
                              Q_ARG(QString, QStringLiteral("Text Editor/Show Inactive Code")));
    EXPECT_NE(edit->inactiveCodeAlpha, 255);
    EXPECT_EQ(clang.lockAttempts, 1);
    EXPECT_FALSE(edit->skippedRangesTimer.isActive());
    QMetaObject::invokeMethod(edit.get(), "settingChanged", Q_ARG(QString, QStringLiteral("Text Editor/Tab Size")));
    EXPECT_EQ(clang.lockAttempts, 1) << "other keys only re-read the settings";

    // The two mate-matching keys recompute the highlight at the caret.
    const QStringList modes = store()->textEditorMateMatchingMode->propertyClass()->choices();
    ASSERT_GE(modes.size(), 2);
    store()->textEditorMateMatchingMode->setValue(modes.at(0));
    // Column 1 of "f(a);" is the opening parenthesis, so there is a mate to find. Under the first
    // mode nothing is highlighted; under the second the match starts at the caret.
    edit->setCaretPosition(P(0, 1));
    QMetaObject::invokeMethod(edit.get(), "settingChanged",
                              Q_ARG(QString, QStringLiteral("Text Editor/Mate Matching Mode")));
    EXPECT_FALSE(edit->delimiterHighlightShown);
    store()->textEditorMateMatchingMode->setValue(modes.at(1));
    QMetaObject::invokeMethod(edit.get(), "settingChanged",
                              Q_ARG(QString, QStringLiteral("Text Editor/Mate Matching Mode")));
    EXPECT_TRUE(edit->delimiterHighlightShown);
    EXPECT_EQ(edit->delimiterMatch.first, P(0, 1));
    // The flag is cleared by hand, so it can only become true again if the off-screen key
    // recomputes the highlight as well.
    edit->delimiterHighlightShown = false;
    QMetaObject::invokeMethod(edit.get(), "settingChanged",
                              Q_ARG(QString, QStringLiteral("Text Editor/Mate Match Off Screen")));
    EXPECT_TRUE(edit->delimiterHighlightShown);
}

TEST_F(LanguageTest, AGutterTipAsksTheWindowForTheLine)
{
    auto edit = cEditor({"a", "b", "c", "d"});
    edit->show();
    QList<int> asked;
    QObject::connect(edit.get(), &CodeEdit::marginTipRequested, [&](CodeEdit* code, int line) {
        asked << line;
        if (line == 2)
            code->tipText = QStringLiteral("Breakpoint 1 at line 3");
    });
    edit->maybeTip(QPoint(2, edit->lineY(2) + 1));
    edit->maybeTip(QPoint(edit->gutterWidth() - 1, edit->lineY(1) + 1));
    edit->maybeTip(QPoint(edit->gutterWidth() + 2, edit->lineY(1) + 1));
    EXPECT_EQ(asked, QList<int>({2, 1})) << "the text area asks for no gutter tip";
    EXPECT_TRUE(edit->tipText.isEmpty()) << "cleared before each gutter request";
}

TEST_F(LanguageTest, SpacesBeforeParenthesesAndOverloadsOfOneName)
{
    // "Always" puts a space before the parenthesis in both the listed name and the inserted text,
    // so "max(" is shown and expanded as "max (".
    store()->textEditorFormattingSpaceBeforeParens->setValue(QStringLiteral("Always"));
    clang.completions = {
        ScriptedCompletion("max(int a, int b)", "max(", {"int", "max", "(", "int a", ",", "int b", ")"}, -1, 8),
        ScriptedCompletion("max(int a, int b)", "max(", {"long", "max", "(", "long a", ",", "long b", ")"}, -1, 8),
        ScriptedCompletion("maxval", "maxval", {}, -1, 6),
    };
    auto edit = cEditor({"  int m = ma"});
    edit->findSuggestions();
    poll(edit.get());
    ASSERT_NE(popup(), nullptr);
    // Three completions make two rows: both overloads have the same text and are collated into
    // one, which keeps their two signatures, and "maxval" has its own.
    ASSERT_EQ(edit->suggestions.size(), 2) << "one row for the two overloads of one text";
    EXPECT_EQ(edit->suggestions.at(0).name, QStringLiteral("max (int a, int b)"));
    EXPECT_EQ(edit->suggestions.at(0).expansion, QStringLiteral("max ("));
    EXPECT_EQ(popup()->signatureCount(), 2);
}

TEST_F(LanguageTest, SkippedLinesAreDrawnFaded)
{
    auto edit = makeEditor({"#########", "#########", "#########"});
    edit->skippedRanges.append(CodeEditLineRange{1, 1});
    // 40 percent of 255 is 102 in whole numbers, the opacity given to the skipped line in the
    // middle. The lines above and below it serve as the unfaded reference.
    edit->setInactiveCodeAlpha(40 * 255 / 100);
    const QImage image = edit->grab().toImage();
    // The darkest pixel of each line's text: the skipped line's ink is faded.
    auto darkest = [&](int line) {
        // Starts at white, so a strip without any ink answers 255. Sixty pixels from the gutter
        // are enough to meet the strokes of the number signs.
        int value = 255;
        for (int y = edit->lineY(line); y < edit->lineY(line) + edit->lineHeight; ++y) {
            for (int x = edit->gutterWidth(); x < edit->gutterWidth() + 60; ++x)
                value = std::min(value, qGray(image.pixel(x, y)));
        }
        return value;
    };
    const int normal = darkest(0);
    const int faded = darkest(1);
    EXPECT_EQ(darkest(2), normal);
    // With pale ink, normal and faded text would differ too little for the next check to mean
    // anything. With black ink, 0, the faded value would be 255 - 0.4 * 255 = 153.
    ASSERT_LT(normal, 128);
    // Ink at 40 % over a white page: 255 - 0.4 * (255 - normal).
    EXPECT_NEAR(faded, 255 - 0.4 * (255 - normal), 12) << normal;
}

TEST_F(LanguageTest, SourceLineReaderReadsTheOpenEditorThenTheDisk)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.c"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A CR LF end, a bare LF end and a last line without an end: the reader must strip both kinds
    // and still deliver "three".
    file.write("one\r\ntwo\nthree");
    file.close();

    auto edit = makeEditor({"changed", "lines"});
    QStringList lines;
    QString line;
    {
        // Given an editor, the reader takes its lines from the buffer as it stands; given a path,
        // it reads the file.
        SourceLineReader reader(edit.get());
        while (reader.readLine(line))
            lines.append(line);
    }
    EXPECT_EQ(lines, (QStringList{"changed", "lines"}));
    lines.clear();
    SourceLineReader disk(path);
    while (disk.readLine(line))
        lines.append(line);
    EXPECT_EQ(lines, (QStringList{"one", "two", "three"}));
    // Past the end the reader goes on answering false and leaves the line empty, so a caller
    // cannot take the last line twice.
    EXPECT_FALSE(disk.readLine(line));
    EXPECT_TRUE(line.isEmpty());
    // A file that does not exist behaves like an empty one: the first read answers false.
    SourceLineReader missing(dir.filePath(QStringLiteral("none.c")));
    EXPECT_FALSE(missing.readLine(line));
}

// Completion: what is asked of the interface, and what the popup lists.

TEST_F(LanguageTest, CompletionAppliesAfterIntroducersAndIdentifiers)
{
    store()->textEditorTemplateSuggestions->setValue(QStringLiteral("No"));
    // The column is 1-based and lies right after the introducer, not at the start of the typed
    // word. In "  obj . fi" the dot is the 7th character, so the request names column 8 with
    // prefix "fi". A plain word with only blanks before it is asked for at column 1. Nothing is
    // asked after a number, or after a keyword and a blank.
    const struct {
        const char* line;
        bool request;
        unsigned column;
        const char* prefix;
        bool member;
    } cases[] = {
        {"  obj.", true, 7, "", true},      {"  obj . fi", true, 8, "fi", true}, {"  p->", true, 6, "", true},
        {"  ns::", true, 7, "", true},      {"  f(", true, 5, "", false},        {"  x,", true, 5, "", false},
        {"  a:", true, 5, "", false},       {"  x = 12", false, 0, "", false},   {"  return ", false, 0, "", false},
        {"  GPIO", true, 1, "GPIO", false}, {"#inc", true, 2, "inc", true},
    };
    for (const auto& c : cases) {
        // The scripted interface is shared by the cases, so the requests of the one before are
        // dropped first.
        clang.requests.clear();
        auto edit = cEditor({QString::fromLatin1(c.line)});
        edit->findSuggestions();
        ASSERT_EQ(clang.requests.size(), c.request ? 1 : 0) << c.line;
        if (!c.request) {
            EXPECT_FALSE(edit->completionPollTimer.isActive()) << c.line;
            continue;
        }
        EXPECT_EQ(clang.requests.first().line, 1u) << c.line;
        EXPECT_EQ(clang.requests.first().column, c.column) << c.line;
        EXPECT_EQ(clang.requests.first().prefix, QString::fromLatin1(c.prefix)) << c.line;
        // After a member access, a scope or the # of a directive an empty prefix may list
        // everything; after a parenthesis, comma or colon it may not.
        EXPECT_EQ(clang.requests.first().showAllWhenPrefixEmpty, c.member) << c.line;
        EXPECT_TRUE(edit->completionPollTimer.isActive()) << c.line;
        edit->completionPollTimer.stop();
    }

    auto edit = cEditor({"  obj . fi"});
    clang.completions = {{"field"}, {"field"}, {"first"}};
    edit->findSuggestions();
    // The timer is stopped and the suggestions are presented directly, so the result does not
    // depend on when a poll would run. The repeated "field" must appear once, and either
    // suggestion replaces the two characters "fi".
    edit->completionPollTimer.stop();
    edit->presentSuggestions();
    ASSERT_EQ(edit->suggestions.size(), 2) << "one suggestion per text";
    for (const CodeSuggestion& s : edit->suggestions)
        EXPECT_EQ(s.prefixLength, 2);
}

TEST_F(LanguageTest, TemplatesNeedTheirCharactersAndAWordBoundary)
{
    store()->textEditorTemplateSuggestions->setValue(QStringLiteral("Yes"));
    store()->textEditorTemplateSuggestionsCharacters->setValue(QStringLiteral("3"));
    // Tells whether the "for" template is suggested at the end of the line, and through the
    // pointer how many typed characters it would replace. The number is left untouched when the
    // template is not offered. No completion is asked of the interface here, so only presenting is
    // tested.
    auto offered = [&](const QString& line, int* replaced) {
        auto edit = cEditor({line});
        edit->presentSuggestions();
        for (const CodeSuggestion& s : edit->suggestions) {
            if (s.key == QLatin1String("for")) {
                *replaced = s.prefixLength;
                return true;
            }
        }
        return false;
    };
    int replaced = 0;
    EXPECT_TRUE(offered(QStringLiteral("    for"), &replaced));
    EXPECT_EQ(replaced, 3);
    EXPECT_TRUE(offered(QStringLiteral("for"), &replaced));
    // The word "xfor" ends in the key but does not start with it, so there is no word boundary,
    // and "fo" is one character short of the three set above.
    EXPECT_FALSE(offered(QStringLiteral("xfor"), &replaced));
    EXPECT_FALSE(offered(QStringLiteral("    fo"), &replaced));

    // The # begins a prefix of its own, so the x in front does not stop a directive from being
    // offered, unlike the x in "xfor".
    auto edit = cEditor({"x#inc"});
    edit->presentSuggestions();
    ASSERT_EQ(edit->suggestions.size(), 1);
    EXPECT_EQ(edit->suggestionPrefix, QStringLiteral("#inc"));
    ASSERT_NE(popup(), nullptr);
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 0);
}

TEST_F(LanguageTest, PreselectionPrefersExactMatchesAndScrollsItIntoView)
{
    store()->textEditorTemplateSuggestions->setValue(QStringLiteral("No"));
    clang.completions = {{"Settings"}, {"reset"}, {"setAll"}};
    // Typing "Set" matches "Settings" in row 0 exactly. Typing "set" matches that row only when
    // case is ignored, so the exact "setAll" in row 2 is preferred although it comes later.
    for (const auto& c : {std::make_pair("  x.Set", 0), std::make_pair("  x.set", 2)}) {
        auto edit = cEditor({QString::fromLatin1(c.first)});
        edit->findSuggestions();
        poll(edit.get());
        ASSERT_NE(popup(), nullptr) << c.first;
        EXPECT_EQ(popup()->suggestionList()->currentItem(), c.second) << c.first;
    }

    // Enough rows below the tenth that the list can put the sixth on top.
    clang.completions.clear();
    for (int i = 0; i < 20; ++i)
        clang.completions.append(ScriptedCompletion(QStringLiteral("item%1").arg(i, 2, 10, QLatin1Char('0'))));
    auto edit = cEditor({"  x.item09"});
    edit->findSuggestions();
    poll(edit.get());
    ASSERT_NE(popup(), nullptr);
    Q3ListBox* list = popup()->suggestionList();
    EXPECT_EQ(list->currentItem(), 9);
    // The list is nine rows high, so with row 5 on top it shows rows 5 to 13, and the current row
    // 9 stands in the middle.
    EXPECT_EQ(list->topItem(), 5);
    EXPECT_EQ(list->height(), 9 * list->itemHeight(0) + 2 * list->frameWidth());
}

TEST_F(LanguageTest, ALateAnswerIsDroppedAndAskedForAgain)
{
    clang.completions = {{"field"}};
    auto edit = cEditor({"  obj.", ""});
    edit->setCaretPosition(P(0, 6));
    edit->findSuggestions();
    // While the answer is pending a poll shows nothing and keeps the timer running, and a second
    // call for suggestions must not add a request.
    clang.pending = true;
    poll(edit.get());
    EXPECT_TRUE(edit->completionPollTimer.isActive());
    edit->findSuggestions();
    EXPECT_EQ(clang.requests.size(), 1) << "one request at a time";
    // The caret leaves the place the request was made for. When the answer arrives it no longer
    // fits, so no popup opens and a new request goes out. The caret is now inside "obj", a plain
    // word after blanks, hence column 1.
    edit->setCaretPosition(P(0, 4));
    clang.pending = false;
    poll(edit.get());
    EXPECT_EQ(popup(), nullptr);
    ASSERT_EQ(clang.requests.size(), 2);
    EXPECT_EQ(clang.requests.last().column, 1u);
}

TEST_F(LanguageTest, ThePopupOpensAboveTheCaretNearTheBottomAndKeepsOnScreen)
{
    clang.completions = {{"field"}, {"first"}};
    auto edit = cEditor({"  obj."});
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Leaves 30 pixels to the right and 10 below the editor's corner, so a popup placed under the
    // caret would run off the screen both ways.
    edit->move(area.right() - 30, area.bottom() - 10);
    edit->show();
    edit->findSuggestions();
    poll(edit.get());
    ASSERT_NE(popup(), nullptr);
    const QRect shown = popup()->geometry();
    // The popup's geometry is in screen coordinates, so the top of the caret line is mapped to
    // them before the two are compared.
    const int caretTop = edit->mapToGlobal(QPoint(0, edit->lineY(0))).y();
    EXPECT_LT(shown.bottom(), caretTop) << "above the caret line";
    EXPECT_LE(shown.right(), area.right()) << "pushed left at the right edge";
}

TEST_F(LanguageTest, PopupKeysStepWrapPageAndAccept)
{
    store()->textEditorTemplateSuggestions->setValue(QStringLiteral("No"));
    // A signature-only popup: Up and Down cycle through the signatures.
    clang.completions = {{"f", "", {"void", "f", "(", "int a", ")"}, 3},
                         {"f", "", {"void", "f", "(", "int a", ",", "int b", ")"}, 3}};
    auto edit = cEditor({"  f("});
    edit->findSuggestions();
    poll(edit.get());
    ASSERT_NE(popup(), nullptr);
    // After "f(" there is nothing to choose from a list, only signatures to read, so the list is
    // hidden. Chunk 3, "int a", is the one the completion marks as current and is drawn bold.
    EXPECT_TRUE(popup()->suggestionList()->isHidden());
    EXPECT_EQ(popup()->signatureLabel->text(3), QStringLiteral("int a"));
    EXPECT_TRUE(popup()->signatureLabel->isBold(3));
    EXPECT_FALSE(popup()->signatureLabel->isBold(1));
    // The keys are sent to the editor and not to the popup, since the editor keeps the focus and
    // passes them on. From signature 0 of two, Up goes to 1 and Down comes back to 0.
    QKeyEvent up(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &up);
    EXPECT_EQ(popup()->currentSignatureIndex(), 1) << "Up wraps to the last signature";
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &down);
    EXPECT_EQ(popup()->currentSignatureIndex(), 0);

    // Twelve rows: Page Down from row 2 makes row 11 current.
    clang.completions.clear();
    for (int i = 0; i < 12; ++i)
        clang.completions.append(ScriptedCompletion(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0'))));
    // The typed "m02" preselects row 2, the starting point for the page step. A page is nine rows,
    // so 2 + 9 = 11, which is also the last of the twelve rows and the place from which Down wraps
    // to 0.
    edit = cEditor({"  x.m02"});
    edit->show();
    edit->findSuggestions();
    poll(edit.get());
    ASSERT_NE(popup(), nullptr);
    popup()->show();
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 2);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(edit.get(), &pageDown);
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 11);
    QApplication::sendEvent(edit.get(), &down);
    EXPECT_EQ(popup()->suggestionList()->currentItem(), 0) << "Down wraps";

    // Shift with an arrow closes the popup and moves the caret as usual.
    const P before = edit->caret;
    QKeyEvent shiftLeft(QEvent::KeyPress, Qt::Key_Left, Qt::ShiftModifier);
    QApplication::sendEvent(edit.get(), &shiftLeft);
    // The closed popup is released later by the event loop, so the pending deletion has to be
    // carried out before its absence can be checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(popup(), nullptr);
    EXPECT_EQ(edit->caret, P(before.line, before.column - 1));

    // A double click inserts under either selection key.
    for (const char* key : {"Tab", "Return"}) {
        store()->textEditorSuggestionSelectionKey->setValue(QString::fromLatin1(key));
        edit = cEditor({"  x.m0"});
        edit->findSuggestions();
        poll(edit.get());
        ASSERT_NE(popup(), nullptr) << key;
        Q3ListBox* list = popup()->suggestionList();
        // The signal is emitted as the list would on a double click. Item 4 is "m04" and replaces
        // the typed "m0", so the line becomes "  x.m04" and not "  x.m0m04".
        emit list->doubleClicked(list->item(4));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(edit->textLines(), QStringList{"  x.m04"}) << key;
        EXPECT_EQ(popup(), nullptr) << key;
    }
}

// Loads the popup with one signature of 1000 chunks, a hundred names of over ten thousand
// characters and 50000 short names, and checks that nothing is lost, that collating them does not
// take unreasonably long and that the label stays bounded.
TEST_F(LanguageTest, ManyLargeSuggestionsAreCollatedAndTheLabelShowsTwentyChunks)
{
    QStringList chunks;
    for (int i = 0; i < 1000; ++i)
        chunks.append(QStringLiteral("c%1").arg(i));
    clang.completions.append(ScriptedCompletion(QStringLiteral("f"), QString(), chunks, 25));
    const QString longName(10 * 1024, QLatin1Char('n'));
    for (int i = 0; i < 100; ++i)
        clang.completions.append(ScriptedCompletion(longName + QString::number(i)));
    for (int i = 0; i < 50000; ++i)
        clang.completions.append(ScriptedCompletion(QStringLiteral("name%1").arg(i)));
    auto edit = cEditor({"  x."});
    edit->findSuggestions();
    // This clock counts processor time and not elapsed time, so other work on the machine does not
    // make the limit fail.
    const std::clock_t start = std::clock();
    poll(edit.get());
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    ASSERT_NE(popup(), nullptr);
    EXPECT_LT(seconds, 20.0) << "processor time of collating and presenting";
    // 1 + 100 + 50000 distinct texts, so collating must keep every row.
    EXPECT_EQ(popup()->suggestionList()->count(), 50101);
    // The label stops after twenty chunks, indexes 0 to 19. The current chunk is number 25, so
    // none of those shown may be bold.
    EXPECT_EQ(popup()->signatureLabel->text(19), QStringLiteral("c19"));
    EXPECT_EQ(popup()->signatureLabel->text(20), QString());
    for (int i = 0; i < 20; ++i)
        EXPECT_FALSE(popup()->signatureLabel->isBold(i)) << "parameter 25 is beyond the label";
}

// Tips while debugging: the expression under the mouse.

class DebuggingWindow : public MainWindowInterface {
public:
    // The window state under which this test expects the editor to ask for data tips.
    int environmentState() const override { return 3; }
};

TEST_F(LanguageTest, DataTipsAskForTheWholeMemberAccess)
{
    DebuggingWindow window;
    setMainWindowInterface(&window);
    auto edit = cEditor({"  x = a.b->c + d;"});
    edit->show();
    QSignalSpy asked(edit.get(), &CodeEdit::dataTipRequested);
    const int y = edit->lineY(0) + edit->lineHeight / 2;
    // Gives a point one pixel right of a column's left edge at half the line's height, so it lies
    // clearly on that character.
    auto pointAt = [&](int column) { return QPoint(edit->gutterWidth() + int(edit->columnX(P(0, column))) + 1, y); };
    // Column 8 is the b in "a.b->c", and the request must extend both ways to the whole access.
    // Column 3 is a blank and column 40 lies past the end of the line, so neither may ask.
    edit->maybeTip(pointAt(8));
    edit->maybeTip(pointAt(3));
    edit->maybeTip(pointAt(40));
    // The window is a local object, so the global pointer is cleared before the first ASSERT,
    // which could return early and leave it dangling.
    setMainWindowInterface(nullptr);
    ASSERT_EQ(asked.size(), 1) << "white space and the line's end ask for nothing";
    // The third argument of the signal carries the expression text.
    EXPECT_EQ(asked.at(0).at(2).toString(), QStringLiteral("a.b->c"));
}

TEST_F(LanguageTest, NoDeclarationTipWhileCompletingAndTheLockIsAlwaysReleased)
{
    store()->textEditorShowTooltip->setValue(QStringLiteral("Yes"));
    auto edit = cEditor({"  int value;"});
    edit->show();
    const QPoint overValue(edit->gutterWidth() + int(edit->columnX(P(0, 7))) + 1, edit->lineHeight / 2);
    const QPoint overBlank(edit->gutterWidth() + int(edit->columnX(P(0, 0))) + 1, edit->lineHeight / 2);
    // With a completion outstanding the tip must give up before it even tries the lock, hence the
    // count of 0 and not a failed attempt.
    clang.busy = true;
    edit->maybeTip(overValue);
    EXPECT_EQ(clang.lockAttempts, 0) << "an outstanding completion keeps the interface";
    clang.busy = false;
    // A blank has no declaration to show but still costs a lock attempt, so the two calls make 2.
    // The lock must be free again whether or not a tip was found.
    edit->maybeTip(overBlank);
    edit->maybeTip(overValue);
    EXPECT_EQ(clang.lockAttempts, 2);
    EXPECT_FALSE(clang.locked);
    // Column 1 is a blank and has no word, so the rectangle is invalid. Column 8 lies in "value",
    // which covers columns 6 to 10, so its rectangle runs from the left edge of column 6 to that
    // of column 11.
    EXPECT_FALSE(edit->wordRectangle(P(0, 1)).isValid());
    const QRect word = edit->wordRectangle(P(0, 8));
    EXPECT_EQ(word, QRect(edit->gutterWidth() + int(edit->columnX(P(0, 6))), edit->lineY(0),
                          int(edit->columnX(P(0, 11))) - int(edit->columnX(P(0, 6))), edit->lineHeight));
}

// Check Syntax of markup, in process.

TEST_F(LanguageTest, MarkupIsCheckedAsTheBufferStands)
{
    auto edit = makeEditor({"<a>", "  <b/>", "</a>"});
    edit->setPath(Path(QStringLiteral("/tmp/check.xml")), true);
    ASSERT_TRUE(edit->canCheckSyntax());
    QSignalSpy messages(edit.get(), &CodeEdit::message);
    QSignalSpy errors(edit.get(), &CodeEdit::error);
    edit->checkSyntax();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("No syntax errors detected"));

    edit->setCaretPosition(P(1, 2));
    // An opening <c> without its end tag breaks the document in the buffer alone; nothing has been
    // saved, so the error can only come from the edited text.
    edit->insertText(QStringLiteral("<c>"));
    edit->checkSyntax();
    ASSERT_EQ(errors.size(), 1);
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    // The same text is parsed here to learn the message and position to expect. The parser counts
    // lines and columns from 1 and the caret from 0, hence the subtraction of 1 from both.
    EXPECT_FALSE(document.setContent(edit->textLines().join(QLatin1Char('\n')), &message, &line, &column));
    EXPECT_EQ(errors.at(0).at(0).toString(), QStringLiteral("Syntax error: ") + message);
    EXPECT_EQ(edit->caret, P(line - 1, column - 1));
    // xmllint agrees on both buffers.
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.xml"));
    ASSERT_TRUE(edit->saveCopyTo(Path(broken)));
    EXPECT_NE(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), broken}), 0);
    // The insertion is undone in one step, which gives the well-formed document again for the
    // second comparison with xmllint.
    edit->undo();
    const QString fine = dir.filePath(QStringLiteral("fine.xml"));
    ASSERT_TRUE(edit->saveCopyTo(Path(fine)));
    EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), fine}), 0);

    auto plain = makeEditor({"x"});
    plain->setPath(Path(QStringLiteral("/tmp/plain.c")), true);
    EXPECT_FALSE(plain->canCheckSyntax()) << "a C file of no project";
}

TEST_F(LanguageTest, EveryDeviceDescriptionOfTheCorpusPasses)
{
    QStringList files;
    QDirIterator it(corpusPath(QStringLiteral("svd")), {QStringLiteral("*.svd")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    // An empty corpus would let the loop pass without checking anything.
    ASSERT_FALSE(files.isEmpty());
    for (const QString& path : files) {
        const QString name = QFileInfo(path).fileName();
        auto edit = makeEditor(fileLines(path));
        // The appended .xml makes the editor choose the markup checker for an .svd file. Nothing
        // is stored under this path: the lines come from the corpus and are checked in the buffer.
        edit->setPath(Path(QStringLiteral("/tmp/") + name + QStringLiteral(".xml")), true);
        QSignalSpy messages(edit.get(), &CodeEdit::message);
        edit->checkSyntax();
        ASSERT_EQ(messages.size(), 1) << name.toStdString();
        EXPECT_EQ(messages.at(0).at(0).toString(), QStringLiteral("No syntax errors detected")) << name.toStdString();
        EXPECT_EQ(QProcess::execute(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path}), 0)
            << "xmllint's verdict differs on " << name.toStdString();
    }
}

// Source formatting through the staged clang-format.

class FormattingTest : public LanguageTest {
protected:
    void SetUp() override
    {
        LanguageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("f.c"));
    }
    // Writes the bytes to a real file and loads it, because the formatter is given the file's path
    // and the editor takes its line ends from what it loads. EXPECT is used and not ASSERT, since
    // ASSERT cannot return from a function with a result.
    std::unique_ptr<CodeEdit> loadedEditor(const QByteArray& text)
    {
        QFile file(source);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        auto edit = std::make_unique<CodeEdit>();
        edit->resize(800, 600);
        EXPECT_TRUE(edit->load(Path(source)));
        return edit;
    }
    QTemporaryDir dir;
    QString source;
};

const QByteArray unformatted = "int main(){int x=1;\nif(x){return 2;}\nreturn 0;}\n";

TEST_F(FormattingTest, TheInlineStyleListsEverySettingInNameOrder)
{
    auto edit = loadedEditor(unformatted);
    // Starts as true, so the check for false shows that the call really writes it when nothing is
    // selected.
    bool range = true;
    QStringList arguments = edit->sourceFormatArguments(&range);
    EXPECT_FALSE(range);
    ASSERT_EQ(arguments.size(), 3);
    EXPECT_EQ(arguments.at(0), rezovoDir() + QStringLiteral("/llvm/bin/clang-format"));
    EXPECT_EQ(arguments.at(2), QFileInfo(source).absoluteFilePath());
    const QString style = arguments.at(1);
    ASSERT_TRUE(style.startsWith(QLatin1String("-style={"))) << style.toStdString();
    ASSERT_TRUE(style.endsWith(QLatin1Char('}')));
    // Takes off the 8 characters of "-style={" and the closing brace, 9 in all, and splits the
    // rest into its entries.
    const QStringList entries = style.mid(8, style.size() - 9).split(QStringLiteral(", "));
    QStringList names;
    for (const QString& entry : entries) {
        // A value may itself contain a comma and a blank, which splits it into several pieces; a
        // piece without a colon and blank is not counted as a setting.
        if (entry.contains(QLatin1String(": ")))
            names.append(entry.section(QStringLiteral(": "), 0, 0));
    }
    EXPECT_EQ(names.size(), 68);
    QStringList sorted = names;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(names, sorted);
    EXPECT_LT(names.indexOf(QStringLiteral("CompactNamespaces")),
              names.indexOf(QStringLiteral("ConstructorInitializerAllOnOneLineOrOnePerLine")));

    store()->textEditorFormattingIndentWidth->setValue(QStringLiteral("4"));
    store()->textEditorFormattingSortIncludes->setValue(QStringLiteral("Yes"));
    store()->textEditorFormattingCommentPragmas->setValue(QStringLiteral("x"));
    store()->textEditorAdditionalFormattingStyles->setValue(QStringLiteral("A: 1;B: 2"));
    const QString typed = edit->sourceFormatArguments(&range).at(1);
    EXPECT_TRUE(typed.contains(QLatin1String("IndentWidth: 4, ")));
    EXPECT_TRUE(typed.contains(QLatin1String("SortIncludes: true, ")));
    EXPECT_TRUE(typed.contains(QLatin1String("CommentPragmas: 'x', ")));
    EXPECT_TRUE(typed.endsWith(QLatin1String(", A: 1, B: 2}"))) << typed.toStdString();

    // With a style file in use, the whole inline style gives way to "-style=file", and the number
    // of arguments stays 3.
    store()->textEditorUseDotClangFormatFile->setValue(QStringLiteral("Yes"));
    arguments = edit->sourceFormatArguments(&range);
    EXPECT_EQ(arguments.at(1), QStringLiteral("-style=file"));
    EXPECT_EQ(arguments.size(), 3);
}

TEST_F(FormattingTest, ASelectionGivesItsLines)
{
    auto edit = loadedEditor("a\nb\nc\nd\ne\nf\ng\nh\n");
    bool range = false;
    edit->setSelection(CodeEditSelection(P(2, 1), P(6, 0)), true);
    EXPECT_EQ(edit->sourceFormatArguments(&range).last(), QStringLiteral("-lines=3:6"));
    EXPECT_TRUE(range);
    edit->setSelection(CodeEditSelection(P(2, 1), P(6, 4)), true);
    EXPECT_EQ(edit->sourceFormatArguments(&range).last(), QStringLiteral("-lines=3:7"));
    edit->setSelectionMode(BlockSelection);
    edit->setSelection(CodeEditSelection(P(2, 1), P(6, 1)), false);
    edit->setSelectionMode(BlockSelection);
    // The flag is still true from the calls above, so this also shows that it is set back when
    // there is no range.
    edit->sourceFormatArguments(&range);
    EXPECT_FALSE(range) << "a zero-width block formats the whole document";
}

TEST_F(FormattingTest, FormattingMatchesTheFormatterAndUndoesInOneStep)
{
    store()->textEditorExtraFormattingLinesAtEOF->setValue(QStringLiteral("2"));
    auto edit = loadedEditor(unformatted);
    const QStringList before = edit->textLines();
    bool range = false;
    QStringList arguments = edit->sourceFormatArguments(&range);
    QProcess peer;
    // The same arguments without the program go to a separately installed formatter, so the
    // expected text comes from outside the editor. They are taken before the buffer changes.
    peer.start(QStringLiteral("clang-format-14"), arguments.mid(1));
    ASSERT_TRUE(peer.waitForFinished(30000));
    const QString expected = QString::fromUtf8(peer.readAllStandardOutput());
    edit->sourceFormat();
    // The output ends in a line feed. Two empty lines at the end join as "}", "", "", which is "}"
    // and two line feeds: the output and one more.
    EXPECT_EQ(edit->textLines().join(QLatin1Char('\n')), expected + QStringLiteral("\n"))
        << "the formatter's output less its last line feed, then two empty lines";
    edit->undo();
    EXPECT_EQ(edit->textLines(), before);
}

TEST_F(FormattingTest, AFileWithCrLfKeepsItsLineEndsThroughFormatting)
{
    // One empty last line stands for the file's final line end, so the saved bytes can equal the
    // formatter's output exactly.
    store()->textEditorExtraFormattingLinesAtEOF->setValue(QStringLiteral("1"));
    auto edit = loadedEditor("int main(){int x=1;\r\nif(x){return 2;}\r\nreturn 0;}\r\n");
    bool range = false;
    QProcess peer;
    peer.start(QStringLiteral("clang-format-14"), edit->sourceFormatArguments(&range).mid(1));
    ASSERT_TRUE(peer.waitForFinished(30000));
    const QByteArray expected = peer.readAllStandardOutput();
    // If the formatter itself had dropped the CR characters, the comparison at the end would no
    // longer test that they are kept.
    ASSERT_TRUE(expected.contains("\r\n")) << expected.toStdString();
    edit->sourceFormat();
    // The buffer holds lines without their ends. A CR left in one would be doubled when saving
    // writes the CR LF ends back.
    for (const QString& line : edit->textLines())
        EXPECT_FALSE(line.contains(QLatin1Char('\r'))) << line.toStdString();
    ASSERT_TRUE(edit->save());
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), expected);
}

TEST_F(FormattingTest, AFailingFormatterLeavesTheBufferAlone)
{
    // An installation whose formatter writes nothing and fails, or crashes.
    QTemporaryDir install;
    QDir().mkpath(install.filePath(QStringLiteral("llvm/bin")));
    QDir().mkpath(install.filePath(QStringLiteral("bin")));
    const QString program = install.filePath(QStringLiteral("llvm/bin/clang-format"));
    // The first script ends normally with exit code 3 and the second is killed by its own signal,
    // so a failing exit code and a crash are both covered.
    for (const char* script : {"#!/bin/sh\nexit 3\n", "#!/bin/sh\nkill -SEGV $$\n"}) {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(script);
        file.close();
        // Without the execute permission the program would not start at all, and neither ending
        // would be tested.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Makes the scratch directory the installation, so the editor finds the script where the
        // staged formatter would be, under llvm/bin.
        setRezovoDirFromExecutable(install.filePath(QStringLiteral("bin/x")), 1);
        auto edit = loadedEditor(unformatted);
        const QStringList before = edit->textLines();
        edit->sourceFormat();
        EXPECT_EQ(edit->textLines(), before) << script;
    }
    // One that never ends is stopped, and the buffer stays.
    {
        QFile file(program);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // With exec the sleep replaces the shell, so stopping the process ends the sleep too and
        // leaves no child behind.
        file.write("#!/bin/sh\nexec sleep 600\n");
        file.close();
        const int saved = sourceFormatTimeout;
        // Half a second in place of the usual limit keeps the test short. The old value is put
        // back right after the call, before any check.
        sourceFormatTimeout = 500;
        auto edit = loadedEditor(unformatted);
        const QStringList before = edit->textLines();
        QElapsedTimer clock;
        clock.start();
        edit->sourceFormat();
        sourceFormatTimeout = saved;
        // The lower bound lies a little under the 500 ms limit to allow for timer slack; the upper
        // one is far below the 600 seconds the script would sleep.
        EXPECT_GE(clock.elapsed(), 450) << "it ran until stopped";
        EXPECT_LT(clock.elapsed(), 10000);
        EXPECT_EQ(edit->textLines(), before);
    }
    store()->textEditorAdditionalFormattingStyles->setValue(QStringLiteral("Bogus: 1"));
    // Back to the staged formatter, because here a real one has to refuse the unknown key.
    setRezovoDirFromExecutable(stagedPath("bin/x"), 1);
    auto edit = loadedEditor(unformatted);
    const QStringList before = edit->textLines();
    edit->sourceFormat();
    EXPECT_EQ(edit->textLines(), before) << "an unknown key is the formatter's error";
}

TEST_F(FormattingTest, OutsideBytesOfTheFormatterBecomeExactlyTheirText)
{
    QTemporaryDir install;
    QDir().mkpath(install.filePath(QStringLiteral("llvm/bin")));
    QDir().mkpath(install.filePath(QStringLiteral("bin")));
    const QString program = install.filePath(QStringLiteral("llvm/bin/clang-format"));
    const QString payload = install.filePath(QStringLiteral("payload"));
    // The literal is split because b is a hexadecimal digit and would otherwise be read as part of
    // the escape before it.
    QByteArray bytes("a\xff\xfe"
                     "b");
    // The zero byte is added as a character, since appending a C string stops at its terminator
    // and would add nothing.
    bytes.append('\0');
    bytes.append("c\n");
    // Ten mebibytes are far more than a pipe holds, so the output has to be read while the script
    // is still writing or both would wait for each other.
    bytes.append(QByteArray(10 << 20, 'x'));
    {
        QFile file(payload);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script finds the payload relative to its own place, two directories above llvm/bin,
        // and so does not depend on the working directory.
        script.write("#!/bin/sh\ncat \"$(dirname \"$0\")/../../payload\"\n");
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    setRezovoDirFromExecutable(install.filePath(QStringLiteral("bin/x")), 1);
    store()->textEditorExtraFormattingLinesAtEOF->setValue(QStringLiteral("0"));
    auto edit = loadedEditor(unformatted);
    edit->sourceFormat();
    setRezovoDirFromExecutable(stagedPath("bin/x"), 1);
    // The expected text is made by decoding the same bytes with the editor's own codec, so bytes
    // that are no valid text, and the zero byte, must come out just as they do when a document is
    // loaded.
    const QString expected =
        decodeDocumentBytes(bytes, codecForName(edit->codecName().toLatin1().constData()), nullptr);
    EXPECT_EQ(edit->textLines().join(QLatin1Char('\n')), expected);
}

TEST_F(FormattingTest, StylesCopyTheirValuesAndResetTheRest)
{
    EXPECT_EQ(formattingStyleNames(), (QStringList{"LLVM", "Google", "Chromium", "Mozilla", "WebKit"}));
    // A value set by hand that tells the two calls apart: the hidden style B must leave it alone,
    // and style A, which does not name it, must reset it.
    store()->textEditorFormattingTabWidth->setValue(QStringLiteral("7"));
    const QByteArray styles = "<styles><style name='A' IndentWidth='8' SortIncludes='True' LinesAtEOF='3'/>"
                              "<!-- hides --><style name='B' IndentWidth='2'/></styles>";
    // B stands after the XML comment and is expected neither in the names nor when asked for by
    // name.
    EXPECT_EQ(formattingStyleNames(styles), QStringList{"A"});
    applyFormattingStyle(styles, QStringLiteral("B"), store());
    EXPECT_EQ(store()->textEditorFormattingTabWidth->value(), QStringLiteral("7")) << "B is hidden";
    applyFormattingStyle(styles, QStringLiteral("A"), store());
    EXPECT_EQ(store()->textEditorFormattingIndentWidth->value(), QStringLiteral("8"));
    // The value 'True' with a capital letter gives No here.
    EXPECT_EQ(store()->textEditorFormattingSortIncludes->value(), QStringLiteral("No"));
    EXPECT_EQ(store()->textEditorExtraFormattingLinesAtEOF->value(), QStringLiteral("3"));
    // A style replaces the whole formatting setup: a setting it does not mention goes back to its
    // default and does not keep the earlier 7.
    EXPECT_TRUE(store()->textEditorFormattingTabWidth->isDefault());

    // Without a text and a store, the call takes the style from the installation's own file and
    // writes to the process's settings, which here are the temporary ones.
    applyFormattingStyle(QStringLiteral("Google"));
    EXPECT_EQ(store()->textEditorFormattingIndentWidth->value(), QStringLiteral("2"));
    EXPECT_EQ(store()->textEditorFormattingColumnLimit->value(), QStringLiteral("80"));
    EXPECT_EQ(store()->textEditorFormattingAllowShortIfStatementsOnASingleLine->value(), QStringLiteral("Yes"));
}

} // namespace
