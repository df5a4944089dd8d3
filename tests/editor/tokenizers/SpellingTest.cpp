// The spelling dictionary over Hunspell, the misspelt marks of comment and
// documentation words, and the marks of a real file against hunspell -l.
#include "TemporarySettings.h"
#include "TokdumpRun.h"
#include "TokenizerTestSupport.h"
#include "editor/tokenizers/CodeEditDocGenParser.h"
#include "editor/tokenizers/CodeEditLanguages.h"
#include "editor/tokenizers/SpellingDictionary.h"
#include "qtx/Directories.h"

#include <QRegularExpression>
#include <QTemporaryFile>

#include <hunspell.hxx>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>

namespace {

// Kept without a suffix, because the dictionary class wants the two files by name while the
// hunspell command takes the common stem.
const QString kStagedDictionary = QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/en_us");
const QString kFixtures = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/editor/");

// Passes bytes and length explicitly, so the word is given in Latin-1 whatever encoding the
// dictionary files use.
bool spell(const SpellingDictionary& dictionary, const QByteArray& latin1)
{
    return dictionary.spell(latin1.constData(), latin1.size());
}

TEST(SpellingDictionary, WordsAreCheckedInTheDictionarysEncoding)
{
    SpellingDictionary english(kStagedDictionary + ".aff", kStagedDictionary + ".dic");
    EXPECT_TRUE(spell(english, "hello"));
    EXPECT_TRUE(spell(english, "don't"));
    EXPECT_FALSE(spell(english, "helo"));
    EXPECT_FALSE(spell(english, ""));
    EXPECT_FALSE(spell(english, QByteArray(100, 'a')));
    // A correct beginning does not help: 5 + 95 = 100 bytes reaches the limit and the word is
    // refused.
    EXPECT_FALSE(spell(english, "hello" + QByteArray(95, 'o')));

    // Debian's English list holds no accented word; a small UTF-8 one does.
    // Given straight to Hunspell, the Latin-1 bytes would never match it.
    SpellingDictionary utf8(kFixtures + "accents-utf8.aff", kFixtures + "accents-utf8.dic");
    // Serves as the control. The same files and bytes fail when given to Hunspell directly, so the
    // acceptance that follows can only come from SpellingDictionary converting the word first.
    Hunspell direct(QFile::encodeName(kFixtures + "accents-utf8.aff").constData(),
                    QFile::encodeName(kFixtures + "accents-utf8.dic").constData());
    EXPECT_FALSE(direct.spell(std::string("caf\xe9")));
    EXPECT_TRUE(spell(utf8, "caf\xe9"));
    EXPECT_TRUE(spell(utf8, "na\xefve"));
    EXPECT_FALSE(spell(utf8, "cafe"));
    // The same Latin-1 bytes must also pass with files in Latin-1, so the conversion has to follow
    // the dictionary's encoding and not be applied blindly.
    SpellingDictionary latin1(kFixtures + "accents-latin1.aff", kFixtures + "accents-latin1.dic");
    EXPECT_TRUE(spell(latin1, "caf\xe9"));
    EXPECT_TRUE(spell(latin1, "na\xefve"));
    EXPECT_TRUE(spell(latin1, "word"));
}

// Covers the shared dictionary pointer from an empty start: a load that fails, one that succeeds,
// a second call that returns the same object, and a temporary withdrawal.
TEST(SpellingDictionary, LoadsOnceFromTheInstallationAndStaysNullWithoutFiles)
{
    // An earlier test may already have loaded the dictionary. Without the reset the next load
    // could return that object and the case without files would not be tried.
    delete spellingDictionary;
    spellingDictionary = nullptr;
    QTemporaryDir empty;
    setRezovoDirFromExecutable(empty.path() + QStringLiteral("/bin/x"), 1);
    EXPECT_EQ(loadSpellingDictionary(), nullptr);
    // A failed attempt must not be remembered: once the directory holds the files, the same call
    // has to succeed.
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
    SpellingDictionary* loaded = loadSpellingDictionary();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loadSpellingDictionary(), loaded);
    {
        // The pointer is null only while this object lives. The end of the block brings back the
        // same dictionary, not a newly loaded one.
        SpellingDictionaryWithheld withheld;
        EXPECT_EQ(spellingDictionary, nullptr);
    }
    EXPECT_EQ(spellingDictionary, loaded);
}

// Marks need both a loaded dictionary and the setting switched on, so the fixture provides the two
// for each test.
class SpellMarks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The directory has to be set before the load, which looks for its files there.
        setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
        ASSERT_NE(loadSpellingDictionary(), nullptr);
        settings.setSpellChecking(true);
    }

    // As a member it is constructed before SetUp uses it and destroyed with the fixture, so one
    // test's switch does not reach the next.
    TemporarySettings settings;
};

TEST_F(SpellMarks, RejectedProseWordsAreMarked)
{
    CodeEditCParser c;
    // An expected run is a style number, "+m" if the word is marked, and the text. Style 2 is the
    // comment here, and only its words are marked: "helo" stays plain in the string and as an
    // argument. "don't" counts as one word, and "word2x" with its digit is left alone.
    expectGoldenRows(c, {
                            {"x; // helo world", runs({"0:x", "7:;", "0: ", "2:// ", "2+m:helo", "2: world"})},
                            {"/* NASA GPIOx don't */", runs({"2:/* NASA ", "2+m:GPIOx", "2: don't */"})},
                            {"s = \"helo\"; f(helo);",
                             runs({"0:s ", "7:=", "0: ", "1:\"helo\"", "7:;", "0: ", "9:f", "7:(", "0:helo", "7:);"})},
                            {"// word2x", runs({"2:// word2x"})},
                        });
    CodeEditDocGenParser docGen;
    // Plain prose is marked, but the words belonging to a command, after \b or within \ref, are
    // not. A backslash in the text appears doubled in the expected runs.
    expectGoldenRows(
        docGen, {
                    {"A helo \\b helo \\ref{helo helo}", runs({"2:A ", "2+m:helo", "2: ", "13:\\\\b", "2: ", "14:helo",
                                                               "2: ", "13:\\\\ref{", "1:helo", "14: helo", "13:}"})},
                    {"%helo", runs({"13:%helo"})},
                });
    // A word of 100 bytes or more is rejected.
    const QString longWord(100, QLatin1Char('b'));
    EXPECT_EQ(runsOf(c, QStringLiteral("// ") + longWord), runs({"2:// ", "2+m:" + QByteArray(100, 'b')}));
}

TEST_F(SpellMarks, NothingIsMarkedWhileSpellingIsOffOrTheDictionaryWithheld)
{
    CodeEditCParser c;
    // The same parser object is used throughout, so the switch has to take effect on the next line
    // without building a new one.
    settings.setSpellChecking(false);
    EXPECT_EQ(runsOf(c, "// helo"), runs({"2:// helo"}));
    settings.setSpellChecking(true);
    {
        SpellingDictionaryWithheld walk;
        EXPECT_EQ(runsOf(c, "// helo"), runs({"2:// helo"}));
    }
    // With both conditions restored the mark returns, which shows that the unmarked results above
    // came from the switch and from the withheld dictionary.
    EXPECT_EQ(runsOf(c, "// helo"), runs({"2:// ", "2+m:helo"}));
}

// "|" takes a style escape and a misspelt letter after it three more: five
// units a character, past the buffer of 4n+10. The line keeps its text, no
// mark is left open, and the marks up to where room ran short are all there.
TEST_F(SpellMarks, LinesOfMarksAfterEveryCharacterStayInsideTheBuffer)
{
    // One UTF-16 unit but two UTF-8 bytes, so each repeat of "|" and this letter adds two units to
    // the line.
    const QString thorn = QString::fromUtf8("\xc3\xbe");
    CodeEditCParser c;
    CodeEditDocGenParser docGen;
    CodeEditQvDocParser qvDoc;
    const struct {
        CodeEditParser* parser;
        // The C tokenizer needs an opened documentation comment before it treats "|" as markup;
        // the other two take it from the start of the line.
        QString prefix;
    } rows[] = {{&c, QStringLiteral("/*! ")}, {&docGen, QString()}, {&qvDoc, QString()}};
    for (const auto& row : rows) {
        // Just past the bound, where the guard sees the overrun, and far past it.
        for (int words : {12, 500}) {
            const QString line = row.prefix + (QStringLiteral("|") + thorn).repeated(words);
            const std::string name = row.prefix.toStdString() + std::to_string(words);
            // The C line never closes its comment and the parser is used for both lengths, so the
            // state has to be reset for the second line to begin like the first.
            row.parser->state = 0;
            const TokenizedLine tokenized = tokenizeLine(*row.parser, line);
            ASSERT_EQ(tokenized.fault(line), QString()) << name;
            int marked = 0;
            for (const TokenRun& run : tokenized.runs) {
                // Tests only the bits in the high byte of MisspelledOn, leaving out its low byte.
                if (run.attributes & (MisspelledOn & 0xFF00)) {
                    EXPECT_EQ(run.text, thorn) << name << ": only the word is marked";
                    ++marked;
                }
            }
            // Room runs out before the end, so not every word can be marked. Integer arithmetic
            // asks for more than 8 of 12 and more than 333 of 500.
            EXPECT_GT(marked, words * 2 / 3) << name;
            EXPECT_EQ(tokenRunsLine(tokenized.runs.mid(0, 3)), row.prefix.isEmpty()
                                                                   ? runs({"13:|", "2+m:\xc3\xbe", "13:|"})
                                                                   : runs({"2:/*! ", "13:|", "2+m:\xc3\xbe"}))
                << name;
        }
    }
}

// A plain test without the fixture, so no TemporarySettings exists. Even with the dictionary
// loaded, the misspelt word must then stay unmarked.
TEST(SpellMarksWithoutSettings, NeedTheSettingsStore)
{
    setRezovoDirFromExecutable(QString::fromStdString(std::string(ZQ_REZOVO_DIR) + "/bin/x"), 1);
    ASSERT_NE(loadSpellingDictionary(), nullptr);
    CodeEditCParser c;
    EXPECT_EQ(runsOf(c, "// helo"), runs({"2:// helo"}));
}

// The words of a comment run as the tokenizer takes them: a letter, then
// letters and apostrophes.
QStringList commentWords(const QString& text)
{
    // The apostrophe is only in the second class, so a quoted 'don't' yields don't' with the
    // closing quote and without the opening one. The gaps at D7 and F7 leave out the
    // multiplication and division signs, which lie among the Latin-1 letters.
    static const QRegularExpression word(QStringLiteral("[A-Za-z\\x{aa}\\x{b5}\\x{ba}\\x{c0}-\\x{d6}\\x{d8}-\\x{f6}"
                                                        "\\x{f8}-\\x{fe}][A-Za-z\\x{aa}\\x{b5}\\x{ba}\\x{c0}-\\x{d6}"
                                                        "\\x{d8}-\\x{f6}\\x{f8}-\\x{fe}']*"));
    QStringList words;
    auto matches = word.globalMatch(text);
    while (matches.hasNext())
        words.append(matches.next().captured());
    return words;
}

// Collects the words of the comment runs from the dump, has the hunspell program judge the same
// words, and compares its rejections with the tokenizer's marks.
TEST(SpellingOracle, MarksOfARealFileAreHunspellsVerdicts)
{
    const QString source =
        corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/Drivers/STM32F0xx_HAL_Driver/Src/stm32f0xx_hal_gpio.c"));
    const ProcessRun dump = runTokdump({"--kind", "c", "--spell"}, source);
    ASSERT_EQ(dump.status, 0) << dump.err.toStdString();

    QStringList checked;
    QStringList marked;
    for (const QByteArray& line : dump.out.split('\n')) {
        for (const QString& run : QString::fromUtf8(line).split(QLatin1Char('\t'))) {
            // Runs are separated by tabs. A marked run is one word and goes into both lists, since
            // hunspell must be asked about it as well; "2+m:" is four characters long and "2:"
            // two, hence the different offsets.
            if (run.startsWith(QLatin1String("2+m:"))) {
                marked.append(run.mid(4));
                checked.append(run.mid(4));
            } else if (run.startsWith(QLatin1String("2:"))) {
                for (const QString& word : commentWords(run.mid(2))) {
                    // An unmarked word equal to its own upper case, such as one written wholly in
                    // capitals, is not handed to hunspell, so it cannot appear among the
                    // rejections.
                    if (word != word.toUpper())
                        checked.append(word);
                }
            }
        }
    }
    QTemporaryFile words;
    ASSERT_TRUE(words.open());
    words.write(checked.join(QLatin1Char('\n')).toUtf8() + '\n');
    // Closing writes out the buffered words before hunspell reads the file by name; the file
    // itself remains until the object is destroyed.
    words.close();
    const ProcessRun hunspell =
        runWithInputFile(QStringLiteral("hunspell"), {"-d", kStagedDictionary, "-i", "UTF-8", "-l"}, words.fileName());
    ASSERT_EQ(hunspell.status, 0) << hunspell.err.toStdString();
    QStringList rejected = QString::fromUtf8(hunspell.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

    // hunspell -l names a word without its trailing apostrophes.
    for (QString& word : marked) {
        while (word.endsWith(QLatin1Char('\'')))
            word.chop(1);
    }
    // The two lists are sorted alike so that order plays no part. Repeated words stay in both, so
    // the number of times each word occurs is compared too.
    std::sort(marked.begin(), marked.end());
    std::sort(rejected.begin(), rejected.end());
    EXPECT_EQ(marked, rejected);
    // Fixed totals keep the test from passing on two empty lists, which would compare equal if the
    // dump held no comment runs.
    EXPECT_EQ(marked.size(), 82);
    EXPECT_EQ(marked.count(QStringLiteral("GPIOx")), 18);
    EXPECT_EQ(marked.count(QStringLiteral("param")), 15);
}

} // namespace
