// The search-order, output and string-building words and environment words
// added through a script engine. Each case runs its lines on a fresh
// interpreter with a data region BUF and a few string constants.

#include "ForthTestSupport.h"

#include "forth/words/StringWords.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Checks words whose effect shows in the search order, the message output or built strings.
// runWordSetCases gives each table row a new WordSetFixture, runs the row's lines in order, then
// compares the last line's error, the final stack and the output of all the lines together. Rows
// use several lines where an earlier one must define a word or fail before the last is run. The
// closing test wraps C++ functions in FunctionWrapper and registers them with a script engine,
// after which they run through the same interpreter as ordinary words.
struct WordSetCase {
    std::vector<const char*> lines;
    const char* stack; // bottom first
    const char* output;
    const char* error; // of the last line
};

struct WordSetFixture : ForthFixture {
    WordSetFixture()
    {
        PMemory* buf = interp->make<PIMemory>();
        buf->name = QStringLiteral("BUF");
        buf->allot(8);
        addForthConstant(*interp, QStringLiteral("BUF"), ForthCell(buf, 0));
        // Pairs of a constant's name and its text. Expected stacks show strings in quotes, so $DUP
        // appears as "DUP" and the code address of the word as xt:DUP.
        const char* const strings[][2] = {
            {"$DUP", "DUP"},   {"$LOWER", "dup"},      {"$IF", "IF"},           {"$NONE", "NONE"},
            {"$ABC", "a b&c"}, {"$FMT", "x=%1, y=%2"}, {"$PLAIN", "no marker"}, {"$NUM", "123abc"},
            {"$NEG", "-12"},   {"$EMPTY", ""},         {"$ALNUM", "abc123"},    {"$MARKS", "%1%1"},
        };
        for (const auto& string : strings)
            addForthConstant(*interp, QString::fromLatin1(string[0]), ForthCell(QString::fromUtf8(string[1])));
    }
};

// Errors of the earlier lines are dropped, which lets a row make a line fail on purpose and then
// look at the state it left. A row needs at least one line, because back() reads the last.
void runWordSetCases(const std::vector<WordSetCase>& cases)
{
    for (const WordSetCase& c : cases) {
        WordSetFixture f;
        const char* last = c.lines.back();
        for (size_t i = 0; i + 1 < c.lines.size(); ++i)
            f.run(c.lines[i]);
        EXPECT_EQ(f.run(last), c.error) << last;
        EXPECT_EQ(f.stack(), c.stack) << last;
        EXPECT_EQ(f.messages.outputs.toStdString(), c.output) << last;
    }
}

const char* const wsUnderflow = "stack underflow";
const char* const wsOrderOverflow = "search order overflow";
const char* const wsOrderUnderflow = "search order underflow";
const char* const wsBadList = "invalid wordlist";
const char* const wsNeedString = "invalid argument: string required";
const char* const wsNeedLiteral = "invalid argument: unrelocated literal required";

} // namespace

TEST(SearchOrderWords, OrderAndCurrent)
{
    // Lists are numbers: 0 is the Forth list and seven more can be made, by WORDLIST or
    // VOCABULARY. The order holds eight entries, and GET-ORDER puts their count on top. With an
    // empty order numbers still work but no word is found, so the cases that go on from there use
    // definitions compiled beforehand. SET-ORDER with -1 brings back the starting order, and it
    // checks its count before it pops any list, so 0 9 SET-ORDER leaves the 0.
    runWordSetCases({
        {{"GET-ORDER FORTH-WORDLIST GET-CURRENT"}, "0 1 0 0", "", ""},
        {{"WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST"}, "1 2 3 4 5 6 7", "", ""},
        {{"WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST"},
         "1 2 3 4 5 6 7",
         "",
         wsOrderOverflow},
        {{"WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST WORDLIST", "VOCABULARY V"},
         "1 2 3 4 5 6 7",
         "",
         wsOrderOverflow},
        {{"ALSO ALSO ALSO ALSO ALSO ALSO ALSO GET-ORDER"}, "0 0 0 0 0 0 0 0 8", "", ""},
        {{"ALSO ALSO ALSO ALSO ALSO ALSO ALSO ALSO"}, "", "", wsOrderOverflow},
        {{"PREVIOUS 5 DUP"}, "5", "", "undefined word: DUP"},
        {{": P PREVIOUS FORTH ;", "P"}, "", "", wsOrderUnderflow},
        {{": P PREVIOUS ALSO ;", "P"}, "", "", wsOrderUnderflow},
        {{": P PREVIOUS PREVIOUS ;", "P"}, "", "", wsOrderUnderflow},
        {{": P PREVIOUS WORDS ;", "P"}, "", "", wsOrderUnderflow},
        {{": P PREVIOUS DEFINITIONS ONLY ;", "P GET-CURRENT GET-ORDER"}, "0 0 1", "", ""},
        {{"0 SET-ORDER 5 DUP"}, "5", "", "undefined word: DUP"},
        {{": R 0 SET-ORDER -1 SET-ORDER ;", "R GET-ORDER"}, "0 1", "", ""},
        {{"WORDLIST 0 SWAP 2 SET-ORDER GET-ORDER"}, "0 1 2", "", ""},
        {{"0 9 SET-ORDER"}, "0", "", wsOrderOverflow},
        {{"0 -2 SET-ORDER"}, "0", "", "invalid argument: negative search order count"},
        {{"1E SET-ORDER"}, "", "", wsNeedLiteral},
        {{"WORDLIST SET-CURRENT GET-CURRENT"}, "1", "", ""},
        {{"1 SET-CURRENT"}, "", "", wsBadList},
        {{"ORDER GET-ORDER"}, "0 1", "", ""},
    });
}

// A failing SET-ORDER keeps the order it found.
TEST(SearchOrderWords, FailingSetOrderLeavesTheOrder)
{
    // The lists are popped from the top until one is bad: in 0 99 2 the 99 is consumed and the 0
    // stays, which is why the second line begins with DROP. In the last row the pop itself fails,
    // so nothing is left to drop.
    runWordSetCases({
        {{"0 99 2 SET-ORDER"}, "0", "", wsBadList},
        {{"0 99 2 SET-ORDER", "DROP GET-ORDER"}, "0 1", "", ""},
        {{"ALSO 0 0 -1 3 SET-ORDER", "DROP GET-ORDER"}, "0 0 0 2", "", ""},
        {{"0 3 SET-ORDER", "GET-ORDER"}, "0 1", "", ""},
    });
}

TEST(SearchOrderWords, FindAndSearchWordList)
{
    // FIND answers -1 for an ordinary word, 1 for an immediate one such as IF, and hands the
    // string back with 0 when nothing matches. Matching is case-sensitive. SEARCH-WORDLIST returns
    // just the 0 on a miss, and an existing but empty list is a miss, not an error.
    runWordSetCases({
        {{"$DUP FIND"}, "xt:DUP -1", "", ""},
        {{"$LOWER FIND"}, "\"dup\" 0", "", ""},
        {{"$IF FIND"}, "xt:IF 1", "", ""},
        {{"5 FIND"}, "", "", wsNeedString},
        {{"FIND"}, "", "", wsUnderflow},
        {{"$NONE 0 SEARCH-WORDLIST"}, "0", "", ""},
        {{"$DUP 0 SEARCH-WORDLIST"}, "xt:DUP -1", "", ""},
        {{"$DUP 8 SEARCH-WORDLIST"}, "", "", wsBadList},
        {{"$DUP -1 SEARCH-WORDLIST"}, "", "", wsBadList},
        {{"5 0 SEARCH-WORDLIST"}, "", "", wsNeedString},
        {{"WORDLIST $DUP SWAP SEARCH-WORDLIST"}, "0", "", ""},
    });
}

TEST(SearchOrderWords, Vocabularies)
{
    // Running a vocabulary replaces the first list of the order instead of adding one. ALSO
    // doubles that entry beforehand, so list 0 stays reachable; without it DEFINITIONS can no
    // longer be found.
    runWordSetCases({
        {{"VOCABULARY V ALSO V DEFINITIONS GET-ORDER GET-CURRENT"}, "0 1 2 1", "", ""},
        {{"VOCABULARY V : GO V GET-ORDER ; GO"}, "1 1", "", ""},
        {{"VOCABULARY V V DEFINITIONS"}, "", "", "undefined word: DEFINITIONS"},
        {{"VOCABULARY V ALSO V DEFINITIONS : W 5 ;", "W FORTH W"}, "5", "", "undefined word: W"},
        {{"VOCABULARY V ALSO V DEFINITIONS : W 5 ;", "PREVIOUS W"}, "", "", "undefined word: W"},
        {{"VOCABULARY V", ": Q PREVIOUS V ;", "Q"}, "", "", "search order underflow: No search order (VOCABULARY)"},
    });
    // The list bears the vocabulary's name in redefinition warnings.
    WordSetFixture f;
    EXPECT_EQ(f.run("VOCABULARY V ALSO V DEFINITIONS : W ; : W ;"), "");
    // An ASSERT, because the next line indexes the list and must not run when it is empty.
    ASSERT_FALSE(f.messages.warnings.isEmpty());
    EXPECT_EQ(f.messages.warnings[0], QStringLiteral("redefining W in vocabulary V"));
}

// Names and their spaces fill a line up to column 79.
TEST(SearchOrderWords, WordsBreaksBeforeColumn79)
{
    // 38 + 1 and 39 + 1 characters add up to exactly 79, so A and B share a line and E starts the
    // next. The 78 with its space fills a line alone, and the 79, too long with its space, is
    // still printed whole on its own line.
    const std::string a38(38, 'A'), b39(39, 'B'), c78(78, 'C'), d79(79, 'D');
    WordSetFixture f;
    ASSERT_EQ(f.run("VOCABULARY V ALSO V DEFINITIONS"), "");
    for (const std::string& name : {a38, b39, std::string("E")})
        ASSERT_EQ(f.run((": " + name + " ;").c_str()), "");
    EXPECT_EQ(f.run("WORDS"), "");
    // Only the names of the first list appear, in the order they were defined, although the Forth
    // list is also in the order.
    EXPECT_EQ(f.messages.outputs.toStdString(), a38 + " " + b39 + " \nE \n");

    WordSetFixture g;
    ASSERT_EQ(g.run("VOCABULARY V ALSO V DEFINITIONS"), "");
    for (const std::string& name : {c78, d79})
        ASSERT_EQ(g.run((": " + name + " ;").c_str()), "");
    EXPECT_EQ(g.run("WORDS"), "");
    EXPECT_EQ(g.messages.outputs.toStdString(), c78 + " \n" + d79 + " \n");

    WordSetFixture h;
    // Everything is compiled into W before the order shrinks to one empty list, from which WORDS
    // could not be looked up. An empty list still ends its line.
    EXPECT_EQ(h.run(": W WORDLIST 1 SET-ORDER WORDS ; W"), "");
    EXPECT_EQ(h.messages.outputs, QStringLiteral("\n"));
}

TEST(OutputWords, Texts)
{
    // "." adds a space after each value, and floats show six significant digits. .R takes its
    // width but does not pad. CR and SPACES push a string instead of printing, so CR needs the "."
    // after it, while SPACE writes directly. 321 is 256 + 65 and comes out as A.
    runWordSetCases({
        {{"-5 . 2.5E0 . $ABC . ' DUP . 1E6 . TRUE . FALSE ."}, "", "-5 2.5 a b&c #<CODE-ADDRESS DUP> 1e+06 -1 0 ", ""},
        {{"BUF . BUF 3 + . BUF 2 - ."}, "", "#<DATA-ADDRESS BUF> #<DATA-ADDRESS BUF+3> #<DATA-ADDRESS BUF-2> ", ""},
        {{":NONAME ; . 0.1E0 . 3.14159265E0 ."}, "", "#<CODE-ADDRESS (NONAME-CHILD)> 0.1 3.14159 ", ""},
        {{"1 2 3 .S"}, "1 2 3", "\n1 2 3 <-Top ", ""},
        {{".S"}, "", "\n<-Top ", ""},
        {{"42 10 .R"}, "", "42", ""},
        {{"CR ."}, "", "\n ", ""},
        {{"321 EMIT 66 EMIT SPACE"}, "", "AB ", ""},
        {{"3 SPACES -1 SPACES CR"}, "\"   \" \"\" \"\n\"", "", ""},
        {{": HI .\" Hi there\" ;", "HI HI"}, "", "Hi there Hi there ", ""},
        {{".\" Hi\""}, "", "", "interpreting a compile-only word"},
        {{"."}, "", "", wsUnderflow},
        {{"5 .R"}, "", "", wsUnderflow},
        {{"$ABC EMIT"}, "", "", wsNeedLiteral},
        {{"$ABC SPACES"}, "", "", wsNeedLiteral},
    });
    WordSetFixture f;
    EXPECT_EQ(f.run("10000 SPACES"), "");
    // The count is capped at 500 without an error.
    EXPECT_EQ(stringValue(f.interp->dataStack.at(0)), QString(500, QLatin1Char(' ')));
}

TEST(OutputWords, ToNumber)
{
    // The leading digits become the number and the rest of the text stays on top. A minus sign is
    // not a digit, so "-12" gives 0 and comes back whole. The 1 in the fourth row is only a
    // marker: >NUMBER takes a single operand and does not add to what lies below.
    runWordSetCases({
        {{"$NUM >NUMBER"}, "123 \"abc\"", "", ""},
        {{"$NEG >NUMBER"}, "0 \"-12\"", "", ""},
        {{"$EMPTY >NUMBER"}, "0 \"\"", "", ""},
        {{"$ALNUM >NUMBER 1 3 SPACES >NUMBER"}, "0 \"abc123\" 1 0 \"   \"", "", ""},
        {{"5 >NUMBER"}, "", "", wsNeedString},
    });
}

// .( writes a line of its own through the error channel, in both states.
TEST(OutputWords, DotParenAndNoMessageInterface)
{
    WordSetFixture f;
    EXPECT_EQ(f.run(".( hello there) 5 : X .( inside) ; X"), "");
    // "inside" appears once: it is written while X is compiled, and running X adds nothing.
    EXPECT_EQ(f.messages.errors, QStringList({QStringLiteral("hello there"), QStringLiteral("inside")}));
    EXPECT_EQ(f.stack(), "5");
    EXPECT_EQ(f.messages.outputs, QString());

    WordSetFixture g;
    // Without an interface the output words must still consume their operands, so just the 5 and
    // the 9 remain.
    g.interp->messageInterface = nullptr;
    EXPECT_EQ(g.run("5 6 . .S 7 8 .R 65 EMIT SPACE WORDS .( gone) 9"), "");
    EXPECT_EQ(g.stack(), "5 9");
    // Operands are checked even when there is nowhere to write.
    EXPECT_EQ(g.run("$ABC EMIT"), wsNeedLiteral);
    EXPECT_TRUE(g.messages.outputs.isEmpty() && g.messages.errors.isEmpty());
}

TEST(StringWords, Building)
{
    // ,, joins the texts of two cells, the lower one first, whatever their kinds. STRING-ARG fills
    // the lowest-numbered marker left, so a second call reaches %2, and a string without markers
    // comes back unchanged. The string must lie below the argument; the other way round both are
    // consumed and the word fails.
    runWordSetCases({
        {{"$ABC HTML-ESCAPE $EMPTY HTML-ESCAPE $ALNUM HTML-ESCAPE"}, "\"a%20b%26c\" \"\" \"abc123\"", "", ""},
        {{"1 2 ,, $ABC 2.5E0 ,, ' DUP ' DROP ,,"},
         "\"12\" \"a b&c2.5\" \"#<CODE-ADDRESS DUP>#<CODE-ADDRESS DROP>\"",
         "",
         ""},
        {{"$FMT 5 STRING-ARG"}, "\"x=5, y=%2\"", "", ""},
        {{"$FMT 5 STRING-ARG 6 STRING-ARG"}, "\"x=5, y=6\"", "", ""},
        {{"$FMT $ABC STRING-ARG BUF STRING-ARG"}, "\"x=a b&c, y=#<DATA-ADDRESS BUF>\"", "", ""},
        {{"$PLAIN 5 STRING-ARG"}, "\"no marker\"", "", ""},
        {{"5 $FMT STRING-ARG"}, "", "", wsNeedString},
        {{"5 HTML-ESCAPE"}, "", "", wsNeedString},
        {{"1 ,,"}, "", "", wsUnderflow},
    });
    WordSetFixture f;
    f.interp->dataStack.push(ForthCell(QString::fromUtf8("<é€>")));
    EXPECT_EQ(f.run("HTML-ESCAPE"), "");
    // The letter é is kept. The euro sign is U+20AC and is written as one percent sign with all
    // four hex digits, not as its UTF-8 bytes.
    EXPECT_EQ(stringValue(f.interp->dataStack.at(0)), QStringLiteral("%3cé%20ac%3e"));
}

// Joining, escaping and filling in a loop stop at the bound instead of
// doubling a string until memory runs out.
TEST(StringWords, BuiltStringsAreBounded)
{
    const char* const tooLong = "string buffer overflow: string longer than 65536 characters";
    // GROW doubles 5 characters and would reach 81920 at the 14th join. WIDE stays within the
    // bound at 500 * 64 = 32000, but escaping triples each space to 96000. TWICE puts the string
    // into its own markers, so its length goes 4, 8, 32, 512 and would be 131072 at the fourth
    // fill.
    runWordSetCases({
        {{": GROW 20 0 DO DUP ,, LOOP ;", "$ABC GROW"}, "", "", tooLong},
        {{": WIDE 500 SPACES 6 0 DO DUP ,, LOOP ;", "WIDE HTML-ESCAPE"}, "", "", tooLong},
        {{": TWICE 20 0 DO DUP STRING-ARG LOOP ;", "$MARKS TWICE"}, "", "", tooLong},
    });
    // Up to the bound a string is built.
    WordSetFixture f;
    f.interp->dataStack.push(ForthCell(QString(maxBuiltString - 1, QLatin1Char('a'))));
    EXPECT_EQ(f.run("1 ,,"), "");
    // The bound itself is allowed; one character more is refused.
    EXPECT_EQ(stringValue(f.interp->dataStack.at(0)).size(), maxBuiltString);
    EXPECT_EQ(f.run("1 ,,"), tooLong);

    // Markers are counted as they are filled: "%L1" too.
    WordSetFixture g;
    g.interp->dataStack.push(ForthCell(QStringLiteral("a%L1b%1")));
    g.interp->dataStack.push(ForthCell(QStringLiteral("x")));
    EXPECT_EQ(g.run("STRING-ARG"), "");
    EXPECT_EQ(stringValue(g.interp->dataStack.at(0)), QStringLiteral("axbx"));
    WordSetFixture h;
    // A count that overlooked %L1 would take %9 for the lowest marker and expect one fill: 24576 +
    // 32000 = 56576, within the bound. The fill really goes into 8192 markers of 32000 characters
    // each.
    h.interp->dataStack.push(ForthCell(QStringLiteral("%9") + QStringLiteral("%L1").repeated(8192)));
    h.interp->dataStack.push(ForthCell(QString(32000, QLatin1Char(' '))));
    EXPECT_EQ(h.run("STRING-ARG"), tooLong);
}

namespace {

// Lets a lambda serve as a MethodWrapper, so each test word can be written where it is registered.
class FunctionWrapper : public MethodWrapper {
public:
    explicit FunctionWrapper(std::function<void(ScriptEngine&)> function) : call(std::move(function)) {}
    void invoke(ScriptEngine& engine) override { call(engine); }

    std::function<void(ScriptEngine&)> call;
};

} // namespace

TEST(ScriptEngineWords, WrappersRunAsWords)
{
    WordSetFixture f;
    TestScriptEngine engine(*f.interp);
    // The two pops may run in either order in C++, which does not matter for a sum but would for a
    // subtraction.
    FunctionWrapper add([](ScriptEngine& e) { e.pushInteger(e.popInteger() + e.popInteger()); });
    FunctionWrapper greet([](ScriptEngine& e) {
        const QString name = e.popString();
        e.pushString(QLatin1String("hi ") + name);
        e.output(QStringLiteral("greeted"));
    });
    // The wrappers are registered by address, so they have to stay alive for as long as the words
    // can run.
    engine.addMethod(QStringLiteral("ADD2"), &add);
    engine.addMethod(QStringLiteral("GREET"), &greet);
    EXPECT_EQ(f.run("2 3 ADD2 $ABC GREET"), "");
    EXPECT_EQ(f.stack(), "5 \"hi a b&c\"");
    EXPECT_EQ(f.messages.outputs, QStringLiteral("greeted"));
    // Compiled into a definition, found by FIND, not immediate.
    f.interp->dataStack.setDepth(0);
    // The first ADD2 makes 3 + 2 = 5, the second adds the 1.
    EXPECT_EQ(f.run(": T ADD2 ADD2 ; 1 2 3 T"), "");
    EXPECT_EQ(f.stack(), "6");
    f.interp->dataStack.setDepth(0);
    f.interp->dataStack.push(ForthCell(QStringLiteral("ADD2")));
    EXPECT_EQ(f.run("FIND"), "");
    EXPECT_EQ(f.stack(), "xt:ADD2 -1");
    f.interp->dataStack.setDepth(0);
    EXPECT_EQ(f.run("ADD2"), wsUnderflow);
    EXPECT_EQ(f.run("7 GREET"), wsNeedString);
    // The 1 on top is accepted and the string beneath it is refused, so the second pop is checked
    // as well.
    EXPECT_EQ(f.run("$ABC 1 ADD2"), wsNeedLiteral);
    // Integers are 32 bits, sign-extended.
    f.interp->dataStack.setDepth(0);
    // 4294967297 is 2^32 + 1 and its low 32 bits are 1. The -1 keeps its sign on the way back to a
    // 64-bit cell.
    EXPECT_EQ(f.run("4294967297 0 ADD2 -1 0 ADD2"), "");
    EXPECT_EQ(f.stack(), "1 -1");
}
