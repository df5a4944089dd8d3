// The text validators: the hex, identifier, Java name and file name rules,
// the fixups, and seeded mutations of user text.

#include "gui/widgets/TextValidators.h"

#include "ByteMutator.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Most checks here are tables: each row gives an input, the state validate() must return and the
// text it must leave behind, since a validator may rewrite what it is given. expectCases() runs
// the rows and fixedUp() runs a fixup alone, and both work on a copy of the input. Acceptable
// means finished text, Intermediate text that may stand while typing goes on, and Invalid text
// that is refused. The last test feeds mutated input to the validators and ties the two steps
// together: what validate() lets stand must not become Invalid through fixup().
struct ValidatorCase {
    const char* input;
    QValidator::State state;
    const char* output; // the text after validate; null: unchanged
};

void expectCases(const QValidator& validator, std::initializer_list<ValidatorCase> cases, const char* what)
{
    for (const ValidatorCase& c : cases) {
        QString text = QString::fromUtf8(c.input);
        // The cursor starts behind the last character, the place most easily left outside the text
        // if a validator shortens it.
        int cursor = text.size();
        EXPECT_EQ(validator.validate(text, cursor), c.state) << what << " \"" << c.input << "\"";
        // The text is compared for Invalid rows too, so changes such as upper-casing are checked
        // even where the input is refused.
        EXPECT_EQ(text, QString::fromUtf8(c.output ? c.output : c.input)) << what << " \"" << c.input << "\"";
        EXPECT_LE(cursor, text.size());
    }
}

QString fixedUp(const QValidator& validator, const char* input)
{
    QString text = QString::fromUtf8(input);
    validator.fixup(text);
    return text;
}

} // namespace

TEST(TextValidators, HexBytes)
{
    using S = QValidator::State;
    // Letters are upper-cased whatever the state, hence "0X12" for a refused "0x12". White space
    // may stand anywhere, even inside a pair.
    expectCases(HexValidator(nullptr),
                {{"de ad", S::Acceptable, "DE AD"},
                 {"", S::Intermediate, nullptr},
                 {"0x12", S::Invalid, "0X12"},
                 {"12\t3 4", S::Acceptable, nullptr},
                 {"g", S::Invalid, "G"}},
                "unlimited");
    // One byte means two digits. Spaces are not counted, so "ab c" fails for its third digit.
    expectCases(HexValidator(nullptr, 1),
                {{"ab", S::Acceptable, "AB"}, {"abcd", S::Invalid, "ABCD"}, {"ab c", S::Invalid, "AB C"}}, "one byte");
    const QString digits32 = QStringLiteral("0123456789ABCDEF").repeated(2);
    AIDValidator aid(nullptr);
    // 32 digits are the 16 bytes allowed. One digit more and one whole byte more must both fail.
    for (const QString& text : {digits32, digits32 + QLatin1Char('1'), digits32 + QStringLiteral("12")}) {
        QString copy = text;
        int cursor = 0;
        EXPECT_EQ(aid.validate(copy, cursor), text.size() == 32 ? S::Acceptable : S::Invalid) << text.size();
    }
    EXPECT_EQ(aid.byteLimit(), 16);

    HexValidator hex(nullptr);
    // A single digit left at the end is padded in front, so E becomes 0E and keeps its value.
    EXPECT_EQ(fixedUp(hex, "ABCDE"), QStringLiteral("AB CD 0E"));
    // A space inside a pair is dropped, so two lone digits become one byte and not 0A 0B.
    EXPECT_EQ(fixedUp(hex, "A B"), QStringLiteral("AB"));
    EXPECT_EQ(fixedUp(hex, ""), QString());
    // Unlike validate(), fixup() leaves the case of the letters alone.
    EXPECT_EQ(fixedUp(hex, "abc"), QStringLiteral("ab 0c"));
    EXPECT_EQ(fixedUp(hex, "AB  CD"), QStringLiteral("AB CD"));
    // digits pair up as one stream; pairs are never split
    EXPECT_EQ(fixedUp(hex, "DE   AD"), QStringLiteral("DE AD"));
    // A tab between complete pairs stays as the separator. In the next check it splits a pair and
    // is dropped.
    EXPECT_EQ(fixedUp(hex, "AB\tCD"), QStringLiteral("AB\tCD"));
    EXPECT_EQ(fixedUp(hex, "A\tBC D"), QStringLiteral("AB CD"));
}

TEST(TextValidators, PrefixedHex)
{
    using S = QValidator::State;
    // A leading 0x is kept in lower case while the digits are upper-cased, and it is acceptable
    // without any digits. An x elsewhere is Intermediate as long as it is the only one. A second x
    // after a proper prefix is Invalid.
    expectCases(PrefixedHexValidator(nullptr),
                {{"0xab", S::Acceptable, "0xAB"},
                 {"0X", S::Acceptable, "0x"},
                 {"1xab", S::Intermediate, "1XAB"},
                 {"ab x", S::Intermediate, "AB X"},
                 {"0x1x", S::Invalid, "0X1X"},
                 {"1f", S::Acceptable, "1F"},
                 {"0xG", S::Invalid, "0xG"},
                 // no edit but removing characters could make these acceptable
                 {"gx", S::Invalid, "GX"},
                 {"", S::Intermediate, nullptr}},
                "unlimited");
    // The limit counts the digits without the prefix: 0x12 has two and fits, 0x123 has three. In
    // 123x the three digits are already too many.
    expectCases(PrefixedHexValidator(nullptr, 1),
                {{"0x12", S::Acceptable, "0x12"}, {"0x123", S::Invalid, "0x123"}, {"123x", S::Invalid, "123X"}},
                "one byte");
    PrefixedHexValidator prefixed(nullptr);
    EXPECT_EQ(fixedUp(prefixed, "1F"), QStringLiteral("0x1F"));
    EXPECT_EQ(fixedUp(prefixed, "0X1F"), QStringLiteral("0x1F"));
    // The misplaced X is taken out, the digits close up and the prefix goes in front.
    EXPECT_EQ(fixedUp(prefixed, "1X2"), QStringLiteral("0x12"));
    EXPECT_EQ(fixedUp(prefixed, "x"), QStringLiteral("0x"));
    // A lone 0 is a digit and not the start of a prefix, so it gets a prefix of its own.
    EXPECT_EQ(fixedUp(prefixed, "0"), QStringLiteral("0x0"));
}

TEST(TextValidators, JavaNamesAndFileNames)
{
    using S = QValidator::State;
    // Mode 2 asks for a package, so "Main" alone is Intermediate. An empty part, a keyword or a
    // leading digit can still be cured by typing and is Intermediate too, but a hyphen is Invalid.
    // Letters outside ASCII count as letters.
    JavaClassNameValidator java(nullptr, "Java", 2);
    EXPECT_EQ(java.objectName(), QStringLiteral("Java"));
    expectCases(java,
                {{"Main", S::Intermediate, nullptr},
                 {"com.example.Main", S::Acceptable, nullptr},
                 {"com..Main", S::Intermediate, nullptr},
                 {"com.class.Main", S::Intermediate, nullptr},
                 {"com.1x.Main", S::Intermediate, nullptr},
                 {"com.ex-ample.Main", S::Invalid, nullptr},
                 {"_a.\xC3\xA9t\xC3\xA9", S::Acceptable, nullptr},
                 {"", S::Intermediate, nullptr}},
                "mode 2");
    // The same object is switched over. Mode 0 takes a simple name only and mode 1 takes names
    // with or without a package.
    java.setMode(0);
    expectCases(
        java, {{"Main", S::Acceptable, nullptr}, {"a.B", S::Intermediate, nullptr}, {"int", S::Intermediate, nullptr}},
        "mode 0");
    java.setMode(1);
    expectCases(java,
                {{"Main", S::Acceptable, nullptr}, {"a.B", S::Acceptable, nullptr}, {"", S::Intermediate, nullptr}},
                "mode 1");
    EXPECT_TRUE(isJavaKeyword(QStringLiteral("synchronized")));
    // The lookup is case-sensitive, and the literal null is not among the keywords.
    EXPECT_FALSE(isJavaKeyword(QStringLiteral("Class")));
    EXPECT_FALSE(isJavaKeyword(QStringLiteral("null")));

    // Separators and the colon are refused at once. Blank text and one or two dots, with or
    // without spaces around them, are only Intermediate because a longer name may follow. Three
    // dots are an ordinary name.
    expectCases(FileNameValidator(nullptr, nullptr),
                {{"   ", S::Intermediate, nullptr},
                 {"My project-2_final.v1", S::Acceptable, nullptr},
                 {"a/b", S::Invalid, nullptr},
                 {"a\\b", S::Invalid, nullptr},
                 {"a:b", S::Invalid, nullptr},
                 {"..", S::Intermediate, nullptr},
                 {" . ", S::Intermediate, nullptr},
                 {"...", S::Acceptable, nullptr}},
                "file names");
}

// User text of every kind: no crash, and where a text may stand in a line
// edit (at least Intermediate), its fixup validates at least Intermediate.
TEST(TextValidators, MutatedUserText)
{
    std::vector<std::unique_ptr<QValidator>> validators;
    validators.emplace_back(new HexValidator(nullptr));
    validators.emplace_back(new HexValidator(nullptr, 3));
    validators.emplace_back(new AIDValidator(nullptr));
    validators.emplace_back(new PrefixedHexValidator(nullptr));
    validators.emplace_back(new PrefixedHexValidator(nullptr, 2));
    for (int mode : {0, 1, 2})
        validators.emplace_back(new JavaClassNameValidator(nullptr, nullptr, mode));
    validators.emplace_back(new FileNameValidator(nullptr, nullptr));
    const QByteArray seeds[] = {"de ad be ef", "0x1234", "1X2", "com.example.Main", "My Project.v2", "ABCDE", ""};
    // The pieces are ones the rules care about: prefixes, white space, dots, a keyword, a
    // separator and characters of several bytes.
    ByteMutator mutator({"x", "X", "0x", " ", "\t", ".", "..", "class", "\xC3\x9F", "\xE2\x80\xA8", "/", ""}, {8, 6},
                        0x7e57);
    int checked = 0;
    for (int round = 0; round < 3000; ++round) {
        // The rounds take the seeds in turn. A mutation may break a UTF-8 sequence, and fromUtf8
        // then puts in replacement characters.
        const QString input = QString::fromUtf8(mutator.mutate(seeds[round % std::size(seeds)]));
        for (const auto& validator : validators) {
            // Each validator gets its own copy, because validate() and fixup() change the text in
            // place.
            QString text = input;
            // The remainder lies between 0 and the length, so the cursor is valid. For an empty
            // text it is 0.
            int cursor = round % (text.size() + 1);
            const QValidator::State state = validator->validate(text, cursor);
            ASSERT_LE(cursor, text.size());
            // Refused text never gets into a line edit, so nothing is asked of its fixup.
            if (state == QValidator::Invalid)
                continue;
            validator->fixup(text);
            int end = text.size();
            ASSERT_NE(validator->validate(text, end), QValidator::Invalid)
                << validator->metaObject()->className() << " \"" << input.toStdString() << "\"";
            ++checked;
        }
    }
    // Nine validators in 3000 rounds make at most 27000 checks. This bound catches a run in which
    // nearly everything was refused and the loop proved little.
    EXPECT_GT(checked, 3000);
}
