/*
 * Drives OptionParser through TestParser, which registers a few options and turns whatever the
 * parser delivers into strings and flags that can be compared. Words come from an argument vector,
 * a command string or indirect files named after an @. Each parse is given a pass number and acts
 * only on the options of that pass. Errors are collected as text, so the tests can compare the
 * exact messages.
 */
#include "TestSupport.h"
#include "base/OptionParser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

class TestParser : public OptionParser {
public:
    std::ostringstream errors;
    std::vector<std::string> arguments;
    std::vector<std::pair<std::string, std::string>> calls;
    const char* output = nullptr;
    bool verbose = false;

    TestParser()
    {
        addOption("-o", Valued, &output, nullptr);
        addOption("-v", Switch, nullptr, &verbose);
        // record belongs to the derived class, so its address needs an explicit cast to the
        // handler type of the base class.
        addOption("-I", Prefix, static_cast<Handler>(&TestParser::record));
        addOption("-D", Prefix, static_cast<Handler>(&TestParser::record));
        addOption("-Dx", Prefix, static_cast<Handler>(&TestParser::record));
        addOption("-c", Valued, static_cast<Handler>(&TestParser::record), 2);
    }

    void parseAll(std::vector<const char*> argv, int pass = 1)
    {
        parse(static_cast<int>(argv.size()), argv.data(), pass);
    }

protected:
    void argument(const char* text) override { arguments.push_back(text); }
    std::ostream& errorStream() override { return errors; }

private:
    // A std::string must not be built from a null pointer, so a missing value is stored as a
    // readable word.
    void record(const char* name, const char* value) { calls.emplace_back(name, value ? value : "(null)"); }
};

using Calls = std::vector<std::pair<std::string, std::string>>;
using Words = std::vector<std::string>;

} // namespace

TEST(OptionParser, MatchesOptionsByKind)
{
    TestParser p;
    // The null word is passed over. Both -D and -Dx fit -Dxy, and it goes to -Dx with the value y,
    // while -Dfoo fits -D alone. A bare -I still matches, with an empty value.
    p.parseAll({"-o", "out", nullptr, "-v", "-Iinc", "file", "-Dxy", "-Dfoo", "-I", "-x"});
    EXPECT_STREQ(p.output, "out");
    EXPECT_TRUE(p.verbose);
    EXPECT_EQ(p.calls, (Calls{{"-I", "inc"}, {"-Dx", "y"}, {"-D", "foo"}, {"-I", ""}}));
    EXPECT_EQ(p.arguments, Words{"file"});
    EXPECT_EQ(p.errors.str(), "unrecognised option -x\n");
}

TEST(OptionParser, MissingValueStopsParsing)
{
    TestParser p;
    p.parseAll({"a", "-o"});
    EXPECT_EQ(p.errors.str(), "expected argument for option -o\n");
    EXPECT_EQ(p.output, nullptr);
    EXPECT_EQ(p.arguments, Words{"a"});
}

TEST(OptionParser, PassesActOnTheirOwnOptionsOnly)
{
    TestParser p;
    p.parseAll({"-o", "out", "plain", "-c", "cfg", "-v"}, 2);
    EXPECT_EQ(p.output, nullptr);
    EXPECT_FALSE(p.verbose);
    EXPECT_TRUE(p.arguments.empty());
    EXPECT_EQ(p.calls, (Calls{{"-c", "cfg"}}));

    TestParser q;
    // The parser has to skip cfg together with -c although that option belongs to pass 2;
    // otherwise cfg would turn up among the arguments.
    q.parseAll({"-c", "cfg", "plain"}, 1);
    EXPECT_TRUE(q.calls.empty());
    EXPECT_EQ(q.arguments, Words{"plain"});
}

TEST(OptionParser, SplitsLinesIntoWords)
{
    struct Case {
        const char* line;
        Words words;
    };
    // A tab does not separate words, so it stays inside the first word of its case. A closing
    // quote ends a word even without a blank after it, an empty pair of quotes gives an empty
    // word, and text after a line feed is ignored.
    const Case cases[] = {
        {"  one   two\n", {"one", "two"}}, {"a\tb c", {"a\tb", "c"}},    {"\"x y\" \"\" z", {"x y", "", "z"}},
        {"\"ab\"cd", {"ab", "cd"}},        {"first\nsecond", {"first"}}, {"", {}},
    };
    for (const Case& c : cases) {
        TestParser p;
        char* words[OptionParser::MaxWords];
        const int n = p.splitLine("f", 1, c.line, words);
        EXPECT_EQ(Words(words, words + n), c.words) << c.line;
        EXPECT_EQ(p.errors.str(), "");
    }
    TestParser p;
    char* words[OptionParser::MaxWords];
    // The open quote spoils the whole line: the count is 0 although the word a was complete.
    EXPECT_EQ(p.splitLine("list.txt", 7, "a \"open", words), 0);
    EXPECT_EQ(p.errors.str(), "unterminated string in indirect file list.txt(7)\n");
}

TEST(OptionParser, ParseStringAndItsLimits)
{
    TestParser p;
    p.parseString("-o \"my out\" x", 1);
    EXPECT_STREQ(p.output, "my out");
    EXPECT_EQ(p.arguments, Words{"x"});

    p.parseString("\"never", 1);
    EXPECT_EQ(p.errors.str(), "unterminated string in command line\n");

    std::string many;
    for (int i = 0; i < 300; ++i)
        many += "w" + std::to_string(i) + " ";
    TestParser q;
    q.parseString(many.c_str(), 1);
    ASSERT_EQ(q.arguments.size(), 256u);
    EXPECT_EQ(q.arguments.back(), "w255");
    EXPECT_EQ(q.errors.str(), "too many words in command line\n");
}

TEST(OptionParser, IndirectFiles)
{
    TempDir dir("optionparser");
    const std::string inner = dir.write("inner.txt", "-o inner-out\n");
    const std::string outer =
        dir.write("outer.txt", "# -v is a comment here\none two\n\"three four\"\n@" + inner + "\nlast\n");
    TestParser p;
    // The string built for the @ word lives only until the end of this statement, which is long
    // enough for parseAll; nothing may point into it afterwards.
    p.parseAll({"first", ("@" + outer).c_str()});
    EXPECT_EQ(p.arguments, (Words{"first", "one", "two", "three four", "last"}));
    EXPECT_FALSE(p.verbose);
    EXPECT_STREQ(p.output, "inner-out"); // words of a file outlive its reading
    EXPECT_EQ(p.errors.str(), "");

    TestParser q;
    q.parseIndirectFile((dir.path() + "/missing.txt").c_str(), 1);
    EXPECT_EQ(q.errors.str(), "can't open indirect file " + dir.path() + "/missing.txt: No such file or directory\n");

    // The quote opened in the second line is not closed there, so that line is dropped whole, bad
    // included, and reading goes on with the third.
    const std::string broken = dir.write("broken.txt", "ok\nbad \"quote\nafter\n");
    TestParser r;
    r.parseIndirectFile(broken.c_str(), 1);
    EXPECT_EQ(r.arguments, (Words{"ok", "after"}));
    EXPECT_EQ(r.errors.str(), "unterminated string in indirect file " + broken + "(2)\n");
}

TEST(OptionParser, IndirectFileNamingItselfStopsAtDepth100)
{
    TempDir dir("optionparser");
    const std::string self = dir.path() + "/self.txt";
    // Each level delivers one word and then opens the same file again, so the 100 arguments
    // counted below stand for 100 levels read before the limit ended it.
    dir.write("self.txt", "level\n@" + self + "\n");
    TestParser p;
    p.parseIndirectFile(self.c_str(), 1);
    EXPECT_EQ(p.errors.str(), "too many indirect files\n");
    EXPECT_EQ(p.arguments.size(), 100u);
}
