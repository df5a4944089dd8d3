// The tokenizers, the spelling dictionary and the markup syntax checker under
// mutated outside input: real files and crafted lines with byte flips,
// truncations, spliced tokens and repeated runs, from fixed-seed generators
// so every run reads the same inputs; and long lines of the patterns that
// cost the most.
#include "ByteMutator.h"
#include "SpellingInputHarness.h"
#include "TokdumpRun.h"
#include "TokenizerInputHarness.h"
#include "XmlCheckerInputHarness.h"

#include <gtest/gtest.h>

#include <iterator>
#include <vector>

namespace {

// The first lines of a file, at most maximumBytes of them.
QByteArray fileHead(const QString& path, int maximumBytes)
{
    // The byte limit may fall in the middle of a line, so the tail after the last newline is
    // dropped. A head without a newline gives lastIndexOf -1, hence left(0), and the seed comes
    // out empty.
    QByteArray bytes = fileContents(path).left(maximumBytes);
    return bytes.left(bytes.lastIndexOf('\n') + 1);
}

// Lays text out as a byte 1 followed by each code unit, low byte first: U+FDD0 becomes D0 FD.
// Working on code units keeps an unpaired surrogate such as 0xD800 as it is, where a conversion to
// UTF-8 would replace it.
QByteArray utf16Input(const QString& text)
{
    QByteArray bytes(1, '\x01');
    for (QChar c : text) {
        bytes.append(char(c.unicode() & 0xFF));
        bytes.append(char(c.unicode() >> 8));
    }
    return bytes;
}

// Pieces offered to the mutator for splicing: openers and closers of comments, strings, commands
// and blocks, listed separately so that a mutant can open a construct and never close it, or close
// one that was not open. The entries written as hex escapes are UTF-8 sequences of two or three
// bytes, which a flip or a cut can also break apart.
const char* const kTokenizerTokens[] = {"/*",
                                        "*/",
                                        "/*!",
                                        "//",
                                        "\"",
                                        "'",
                                        "\\",
                                        "\\\n",
                                        "#",
                                        "#include ",
                                        "<!--",
                                        "-->",
                                        "<a ",
                                        "=\"",
                                        "&",
                                        ";",
                                        "{ ",
                                        "}",
                                        "( ",
                                        ")",
                                        "\\ ",
                                        "\\code{c}\n",
                                        "\\code{xml}\n",
                                        "\\endcode\n",
                                        "\\fixme{",
                                        "\\title ",
                                        "\\ref{a b}",
                                        "|",
                                        "||-",
                                        "@(",
                                        "%",
                                        "${",
                                        "$",
                                        "**",
                                        "* ",
                                        "/x/",
                                        "a-b",
                                        "serial@1 {",
                                        "x: ",
                                        "<&a>",
                                        "REM ",
                                        "10 ",
                                        "--",
                                        "!",
                                        "\xef\xb7\x90",
                                        "\xef\xbf\xbf",
                                        "\xc3\xa9",
                                        "\xe4\xb8\x80",
                                        "",
                                        "\t",
                                        "\xc2\xa0"};

// Runs twelve seeds, each once unchanged and then as 30 mutants, so 12 x 31 = 372 inputs. The file
// heads give ordinary text of several languages, while the written lines pack openers, unfinished
// strings and lone surrogates close together.
TEST(TokenizerMutation, MutatedFilesAndLinesKeepEveryInvariant)
{
    // The trailing slash matters, because the relative paths are appended to the root directly.
    const QString root = corpusPath(QStringLiteral("cdt-projects/STM32CubeF0/"));
    std::vector<QByteArray> seeds = {
        fileHead(root + "Middlewares/Third_Party/FreeRTOS/Source/tasks.c", 3000),
        fileHead(root + "Drivers/CMSIS/Include/core_armv8mml.h", 3000),
        fileHead(corpusPath("cdt-projects/STM32F1_TrueStudio/I2C_HAL/startup/startup_stm32f407xx.s"), 4000),
        fileHead(corpusPath("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd"), 4000),
        fileHead(corpusPath("forth/forth2012-test-suite/src/core.fr"), 4000),
        fileHead(corpusPath("stapl/jam-stapl/test/idcode.jam"), 4000),
        fileHead(root + "README.md", 4000),
        QByteArray("\\title Manual\n% remark\n\\section{s} Setup\n\\code{c}\nint x; /* a\n b */\n \\endcode\n"
                   "\\endcode\n\\b bold \\ref{a b} <x> &amp; @(y) ||- z\n\\fixme{later} \\code{asm}\n mov r0, r1\n"
                   "\\endcode\n\\code{basic}\n10 PRINT \"A\"\n\\endcode\n"),
        QByteArray("/dts-v1/;\n/ {\n\tuart0: serial@1000 {\n\t\treg = <0x40000000 0x1000>;\n\t\tx = <&a 1>;\n"
                   "\t};\n};\n#include <a.h>\n"),
        QByteArray("set(x \"a\\\n b\") # c\n${A_${B}}\nkey: \"v\" # c\n  - a-b\nsignal clk : std_logic;\n"),
        // Misspelt prose after every character, in comments and documentation.
        QByteArray("/*! |\xc3\xbe|\xc3\xbe|\xc3\xbe \\b \xc3\xbe helo */ // \xc3\xbe,\xc3\xbe\n"
                   "|\xc3\xbe|\xc3\xbe&\xc3\xbe\\{\xc3\xbe|\xc3\xbe\n"),
        utf16Input(QStringLiteral("a\uFDD0\u0003b /*") + QChar(0xD800) + QStringLiteral("*/ \"") + QChar(0xDC00) +
                   QStringLiteral("\\\n\uFDD0\n") + QChar(0) + QStringLiteral("x\n<a \uFDD0=\"\uFFFF\">\n")),
    };
    // The mutator receives the seed list by address, so the vector has to be complete before this
    // line and has to outlive the mutator. The fixed number starts the generator; changing it, the
    // tokens or the seeds gives other mutants.
    ByteMutator mutator({std::begin(kTokenizerTokens), std::end(kTokenizerTokens)}, {40, 60}, 20260301, &seeds);
    for (const QByteArray& seed : seeds) {
        // The seed itself goes first, so a failure here belongs to the plain text and not to a
        // mutation. ASSERT ends the whole test at the first bad input, and only the first 200
        // bytes are printed.
        ASSERT_TRUE(runTokenizerInput(seed)) << seed.left(200).toStdString();
        for (int i = 0; i < 30; ++i) {
            // Every mutant starts from the seed and not from the mutant before it, so damage does
            // not pile up over the 30 rounds. The index in the message tells which round failed.
            const QByteArray input = mutator.mutate(seed);
            ASSERT_TRUE(runTokenizerInput(input)) << "mutant " << i << ":\n" << input.left(400).toStdString();
        }
    }
}

// Each row becomes one line without a break, except where the pattern holds one itself. The length
// is what exposes a rescan: going over the rest of a 200000 character line from every position
// would cost about 200000 x 200000 / 2 = 20 billion steps.
TEST(TokenizerMutation, LongLinesOfCostlyPatternsTakeLinearTime)
{
    // Names and slashes, which a device-tree line would rescan, at full length.
    const struct {
        // Must not be empty, or the loop that fills the line would never reach its length.
        const char* pattern;
        // The least size of the line in bytes, not the number of repeats.
        int length;
    } lines[] = {{"a-", 200000},       {"a@", 200000},         {"/x", 200000},      {"/ ", 200000},
                 {"x ", 200000},       {"/", 30000},           {"#", 30000},        {"=", 30000},
                 {"<a =\"", 30000},    {"{ ", 30000},          {"( ", 30000},       {"\\fixme{}", 30000},
                 {"\\b", 30000},       {"\\", 30000},          {"|", 30000},        {"*", 30000},
                 {"**x", 30000},       {"\"\\", 30000},        {"'", 30000},        {"${", 30000},
                 {"&", 30000},         {"<&", 30000},          {"\\code{}", 30000}, {"\xc3\xa9", 30000},
                 {"|\xc3\xbe", 30000}, {"/*!|\xc3\xbe", 30000}};
    for (const auto& row : lines) {
        QByteArray line;
        // Only whole patterns are appended, so the line may end slightly past the wanted length:
        // the seven bytes of "\\code{}" are repeated 4286 times and give 30002 bytes.
        while (line.size() < row.length)
            line += row.pattern;
        // EXPECT lets the remaining rows run after a failure, so one run names every pattern that
        // fails.
        EXPECT_TRUE(runTokenizerInput(line)) << row.pattern;
    }
    // This line opens a tag once and then repeats a single character, which the table cannot
    // express because it repeats its whole pattern.
    EXPECT_TRUE(runTokenizerInput("<a " + QByteArray(30000, '=')));
    // Lines of one noncharacter and of one unpaired surrogate have to go through the UTF-16 form.
    // Each is 1 + 2 x 30000 = 60001 bytes long.
    EXPECT_TRUE(runTokenizerInput(utf16Input(QString(30000, QChar(0xFDD0)))));
    EXPECT_TRUE(runTokenizerInput(utf16Input(QString(30000, QChar(0xD800)))));
}

// Nine seed words, each followed by 100 mutants, make 9 x 101 = 909 checks. For a word with a zero
// byte or a byte above 0x7F the harness leaves Hunspell's own verdict out and tests only the
// length limit and that a second check agrees with the first.
TEST(SpellingMutation, MutatedWordsKeepTheDictionarysPromises)
{
    // The runs of 99 and 100 letters lie on either side of the length from which a word must be
    // refused. The last seed needs its explicit size, since a plain literal would end at the zero
    // byte.
    std::vector<QByteArray> seeds = {"hello",
                                     "GPIOx",
                                     "don't",
                                     "caf\xe9",
                                     QByteArray(99, 'a'),
                                     QByteArray(100, 'a'),
                                     QByteArray(10000, 'e'),
                                     "\xff\xfe\x80",
                                     QByteArray("a\0b", 3)};
    // The accented letter is offered both as its single Latin-1 byte and as two UTF-8 bytes; the
    // dictionary reads words as Latin-1, so the second form counts as two characters.
    const char* const tokens[] = {"'", "\xe9", "\xc3\xa9", "\xef\xbb\xbf", "", "-", "a", "Z", "\x80"};
    ByteMutator mutator({std::begin(tokens), std::end(tokens)}, {8, 20}, 20260302, &seeds);
    for (const QByteArray& seed : seeds) {
        ASSERT_TRUE(runSpellingInput(seed)) << seed.toStdString();
        for (int i = 0; i < 100; ++i) {
            const QByteArray input = mutator.mutate(seed);
            // A mutant can contain zero bytes; toStdString keeps them, because it copies by size
            // and not up to a terminator.
            ASSERT_TRUE(runSpellingInput(input)) << "mutant " << i << ": " << input.toStdString();
        }
    }
}

// Each document goes through the harness for the promises about verdict and message, and each
// mutant then goes through a checker of its own, only to count the accepted ones.
TEST(XmlCheckerMutation, MutatedDocumentsGiveAVerdictWithItsMessage)
{
    // The cut head of the device description gets a closing root tag. The next seed brings an
    // entity, a namespace prefix and a CDATA section into one short document, and the last two
    // strain the parser with 4000 opening brackets and with 2000 nested elements that are never
    // closed.
    std::vector<QByteArray> seeds = {
        fileHead(corpusPath("svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd"), 3000) + "</device>",
        "<?xml version=\"1.0\"?>\n<!DOCTYPE a [<!ENTITY e \"x\">]>\n<a xmlns:p=\"u\"><p:b c='&e;'/><![CDATA[<>]]></a>",
        QByteArray(4000, '<') + "a/>", "<a>" + QByteArray("<b>").repeated(2000) + "</a>"};
    const char* const tokens[] = {"<",
                                  ">",
                                  "</",
                                  "/>",
                                  "\"",
                                  "'",
                                  "&",
                                  "&amp;",
                                  ";",
                                  "<!--",
                                  "-->",
                                  "<?",
                                  "?>",
                                  "=",
                                  ":",
                                  "",
                                  "\xff",
                                  "]]>",
                                  "<!ENTITY e \"&e;\">",
                                  "xmlns:"};
    ByteMutator mutator({std::begin(tokens), std::end(tokens)}, {40, 30}, 20260303, &seeds);
    // Counts the mutants judged well formed, since the harness reports only whether its promises
    // held and not which verdict came out. Without the count, a generator that broke every
    // document would go unnoticed.
    int valid = 0;
    for (const QByteArray& seed : seeds) {
        ASSERT_TRUE(runXmlCheckerInput(seed)) << seed.left(200).toStdString();
        for (int i = 0; i < 100; ++i) {
            const QByteArray input = mutator.mutate(seed);
            ASSERT_TRUE(runXmlCheckerInput(input)) << "mutant " << i << ":\n" << input.left(400).toStdString();
            CodeSyntaxXMLChecker checker;
            // The bool adds one for an accepted document. Bytes that are not valid UTF-8, such as
            // a spliced 0xFF, become replacement characters in the conversion, so the checker gets
            // text in any case.
            valid += checker.check(QString::fromUtf8(input), nullptr, nullptr, nullptr, 0);
        }
    }
    // The mutants reach both verdicts.
    EXPECT_GT(valid, 0);
}

} // namespace
