/*
 * Feeds cut, random and mutated text to the XML reader and checks that a parse either succeeds or
 * fails with a known message, and that a tree it leaves survives being written and read again.
 * checkInput does all the checking; the three tests differ in how they produce input. The random
 * numbers start from fixed seeds, so a failure can be repeated with the same standard library. In
 * the last test, inputs that gave a root element go back into the pool and are mutated further.
 */
#include "XmlTreeDump.h"
#include "base/XMLDocument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

// Starting points that between them cover declarations, doctypes, CDATA, comments, character
// references, mixed line ends, a byte order mark and elements with an empty name.
const char* const seeds[] = {
    ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE Quandrel_Project_File>\n<solution Name=\"s\">\n"
     "  <project Name=\"p\" a='1'>\n    <configuration Name=\"Debug\" c_preprocessor_definitions=\"A;B\"/>\n"
     "    <folder Name=\"src\"><file file_name=\"main.c\"/></folder>\n  </project>\n</solution>\n"),
    ("<device><name>X</name><!-- c --><peripherals><peripheral><description>a &amp; b &#65;&#x42;</description>"
     "</peripheral></peripherals></device>"),
    "<a><![CDATA[<x> & ]]></a>",
    "<!DOCTYPE r [ <!ELEMENT r ANY> ]><r x=\"&lt;&gt;&quot;&apos;\">t\r\nu<?pi data?></r>",
    "<r><a/><b></b><c/ ><d></></r>",
    "\xEF\xBB\xBF<a x='\xc3\xa9'>&#xc3;&#233;&#x20ac;&#0;</a>",
};

// Whole pieces of markup, because changes to single bytes would rarely build something like
// "<![CDATA[".
const char* const tokens[] = {
    "<",     ">", "/>", "</", "<!--", "-->", "<![CDATA[", "]]>", "<?xml ", "?>",  "<!DOCTYPE ", "&#x", "&#", ";",
    "&amp;", "&", "'",  "\"", "=",    " ",   "\n",        "\r",  "a",      "<a>", "</a>",       "<!",  "<?", "[",
};

// Writes the document and reads it back with the same options.
std::string roundTrip(XMLDocument& document, int indent, std::string& tree)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    document.write(stream, indent, 75);
    // Closing brings buffer and size up to date; the memory then belongs to the caller, hence the
    // free below.
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    // An empty result means success, and tree is set in that case alone. The reader's error comes
    // back with the written text so that the failure can be understood from the log.
    XMLDocument again(document.options());
    if (!again.parse(text.c_str()))
        return std::string("error ") + again.errorText() + " in " + text;
    tree = dumpXml(again.root(), true);
    return "";
}

// Trees that the text form cannot carry: an element named "" without
// attributes or children is written as "</>"; a declaration value with a
// double quote is written unescaped.
bool writable(const XMLDocument& document)
{
    // Either value can be null, which does not stand in the way of writing.
    for (const char* value : {document.version(), document.encoding()}) {
        if (value && strchr(value, '"'))
            return false;
    }
    // An explicit stack keeps deeply nested documents from using up the call stack; the order of
    // the visit does not matter.
    std::vector<const XMLNode*> stack;
    if (document.root())
        stack.push_back(document.root());
    while (!stack.empty()) {
        const XMLNode* node = stack.back();
        stack.pop_back();
        if (const XMLElement* element = dynamic_cast<const XMLElement*>(node)) {
            // Elements named "" are left out whether or not they have attributes or children.
            if (!*element->name())
                return false;
        }
        for (const XMLNode* child = node->firstChild(); child; child = child->nextSibling())
            stack.push_back(child);
    }
    return true;
}

// Reads the input with both option values; failures come with one of the
// reader's messages, and what was read comes back the same once written.
// True when a root element was read.
bool checkInput(const std::string& input)
{
    bool rooted = false;
    // A message added to the reader has to be added here too, or inputs that cause it count as
    // failures.
    static const std::vector<std::string> messages = {"bad tagName", "tagName mismatch", "multiple root elements",
                                                      "elements nested too deep"};
    for (uint32_t options : {0u, 1u}) {
        XMLDocument document(options);
        const bool ok = document.parse(input.c_str());
        if (!ok) {
            EXPECT_NE(std::find(messages.begin(), messages.end(), document.errorText()), messages.end())
                << document.errorText();
            EXPECT_GE(document.errorLine(), 0);
        }
        // A failed parse can still leave a root, and that partial tree goes through the round trip
        // as well.
        rooted = rooted || document.root();
        if (!document.root() || !writable(document))
            continue;
        const std::string tree = dumpXml(document.root(), true);
        // Both layouts must give back the same dump, so white space added for indentation must not
        // turn up as text in the tree.
        for (int indent : {0, 2}) {
            std::string again;
            const std::string problem = roundTrip(document, indent, again);
            EXPECT_EQ(problem, "") << "input: " << input;
            EXPECT_EQ(again, tree) << "options " << options << " indent " << indent << " input: " << input;
            // The expectations above have already recorded the failure; leaving here avoids
            // repeating it for the other combinations.
            if (!problem.empty() || again != tree)
                return rooted;
        }
    }
    return rooted;
}

class Mutator {
public:
    explicit Mutator(uint32_t seed) : m_random(seed) {}

    // Gives 0 for n = 0, where n - 1 would wrap around to the largest size_t.
    size_t below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(m_random) : 0; }

    std::string mutate(std::string text, const std::vector<std::string>& pool)
    {
        const int steps = 1 + static_cast<int>(below(2));
        for (int i = 0; i < steps; ++i) {
            // May equal the length, which is a valid position for insert, erase and resize and
            // means the end of the text.
            const size_t at = below(text.size() + 1);
            switch (below(8)) {
            case 0:
                // Flips one bit, which can produce a zero byte: a space (0x20) with bit 5 flipped
                // is 0. The reader gets c_str() and sees the text up to that point.
                if (!text.empty())
                    text[below(text.size())] ^= static_cast<char>(1 << below(8));
                break;
            case 1:
                text.insert(at, 1, static_cast<char>(1 + below(255)));
                break;
            case 2:
                text.erase(at, below(16));
                break;
            case 3:
            // Shares its branch with 3, so markup pieces are inserted twice as often as any other
            // single kind of change.
            case 4:
                text.insert(at, tokens[below(sizeof tokens / sizeof *tokens)]);
                break;
            case 5:
                text.resize(at);
                break;
            case 6:
                if (!text.empty()) {
                    const size_t from = below(text.size());
                    // substr makes a copy, so the text can be inserted into itself; the piece has
                    // at most 63 bytes.
                    text.insert(at, text.substr(from, below(64)));
                }
                break;
            default: {
                // Splices in up to 255 bytes of a pool entry, which may be the very text being
                // mutated.
                const std::string& other = pool[below(pool.size())];
                const size_t from = below(other.size() + 1);
                text.insert(at, other.substr(from, below(256)));
                break;
            }
            }
        }
        // Results are fed back through the pool and would otherwise keep growing from round to
        // round.
        if (text.size() > 8192)
            text.resize(8192);
        return text;
    }

private:
    std::mt19937 m_random;
};

} // namespace

TEST(XmlFuzz, TruncatedSeedsReadCleanly)
{
    for (const char* seed : seeds) {
        const std::string text = seed;
        // Includes the full length, so the complete seed is checked along with its prefixes.
        for (size_t length = 0; length <= text.size(); ++length) {
            checkInput(text.substr(0, length));
            // The expectations in checkInput do not stop the test, so the loop ends here at the
            // first bad input.
            if (HasFailure())
                return;
        }
    }
}

TEST(XmlFuzz, RandomBytesReadCleanly)
{
    Mutator random(7);
    for (int i = 0; i < 300; ++i) {
        // Lengths run from 0 to 2047. The bytes are 1 to 255, because a zero would end the input
        // early.
        std::string bytes(random.below(2048), '\0');
        for (char& c : bytes)
            c = static_cast<char>(1 + random.below(255));
        // Every second input starts as markup, since random bytes seldom begin with "<".
        if (i % 2)
            bytes.insert(0, "<");
        checkInput(bytes);
        if (HasFailure())
            return;
    }
}

TEST(XmlFuzz, MutatedSeedsReadCleanly)
{
    // Fixed seeds and a fixed number of rounds; the time limit only guards
    // slow (sanitized, loaded) builds.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(4);
    for (uint32_t seed : {1u, 2u, 3u}) {
        Mutator mutator(seed);
        std::vector<std::string> pool(std::begin(seeds), std::end(seeds));
        // The deadline is shared by the three seeds, so on a slow build the later ones may get few
        // rounds or none.
        for (int round = 0; round < 20000 && std::chrono::steady_clock::now() < deadline; ++round) {
            const std::string input = mutator.mutate(pool[mutator.below(pool.size())], pool);
            const bool rooted = checkInput(input);
            if (HasFailure())
                return;
            // Inputs that still give a tree are mutated further.
            if (!rooted)
                continue;
            // Up to 64 entries are collected, then random ones are replaced. The six seeds come
            // first and 6 + below(58) gives 6 to 63, so they are not overwritten.
            if (pool.size() < 64)
                pool.push_back(input);
            else
                pool[std::size(seeds) + mutator.below(64 - std::size(seeds))] = input;
        }
    }
}
