/*
 * Feeds texts, files and streams to the XML reader and checks the tree, the error text and the
 * line that come out. Short cases go through readText, which turns the tree into one string that
 * can be compared. Options 0 leave out text and comments and option 1 keeps them, so the same
 * input gives two different trees. Later tests bound the reading time of large inputs, go through
 * the element factory of subclasses and use nodes after their document is gone.
 */
#include "TestSupport.h"
#include "XmlTreeDump.h"
#include "base/XMLDocument.h"
#include "base/XMLLexer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <unistd.h>

namespace {

// Holds copies, because the document that owns the tree and the error text is gone once readText
// returns.
struct ReadResult {
    bool ok;
    std::string tree;
    std::string error;
    int line;
};

ReadResult readText(const std::string& text, uint32_t options = 0)
{
    XMLDocument document(options);
    const bool ok = document.parse(text.c_str());
    // A missing root becomes an empty tree string. errorText() goes into a std::string and so must
    // not be null, even after a good read.
    return {ok, dumpXml(document.root()), document.errorText(), document.errorLine()};
}

// Puts the value between double quotes as it stands, so it must not hold a raw double quote
// itself. Returns "(none)" if no root or no attribute v came out.
std::string attributeValue(const std::string& value)
{
    XMLDocument document;
    EXPECT_TRUE(document.parse(("<a v=\"" + value + "\"/>").c_str()));
    if (!document.root() || !document.root()->attribute("v"))
        return "(none)";
    return document.root()->attribute("v");
}

} // namespace

TEST(XmlReader, TextsWithoutElementsReadSuccessfullyWithoutRoot)
{
    for (const char* text : {"", " \n\t ", "plain words", "<!-- only a comment -->", "<?xml version='1.0'?>",
                             "<a><b></b>", "</a>", "<!-- unterminated", "<![CDATA[ unterminated"}) {
        const ReadResult result = readText(text, 1);
        // Success means that no error was met, not that there is a tree: "<a><b></b>" never closes
        // a and gives no root. Callers have to check root() as well.
        EXPECT_TRUE(result.ok) << text;
        EXPECT_EQ(result.tree, "") << text;
    }
}

TEST(XmlReader, KeepFlagKeepsTextAndComments)
{
    EXPECT_EQ(readText("<a><b/></a>").tree, "<a><b></></>");
    // With the flag set, a data node is made in front of each tag inside an element even if there
    // is no text, hence D[] before b and before the closing tag.
    EXPECT_EQ(readText("<a><b/></a>", 1).tree, "<a>D[]<b></>D[]</>");
    EXPECT_EQ(readText("<a>x<!--c-->y</a>").tree, "<a></>");
    EXPECT_EQ(readText("<a>x<!--c-->y</a>", 1).tree, "<a>D[x]C[c]D[y]</>");
    // 0x100 has a lowest byte of 0 and so acts like no flag at all.
    EXPECT_EQ(readText("<a>x<!--c-->y</a>", 0x100).tree, "<a></>") << "only the lowest byte counts";
    // CDATA sections are kept whatever the flag, as they stand.
    EXPECT_EQ(readText("<a><![CDATA[<&amp;\r\n>]]></a>").tree, "<a>X[<&amp;\r\n>]</>");
    // A CDATA section outside the root has no element to hang in and is dropped.
    EXPECT_EQ(readText("<![CDATA[top]]><a/>").tree, "<a></>");
    // The open section swallows the closing tag, so a is never completed and no root is set.
    EXPECT_EQ(readText("<a><![CDATA[open</a>").tree, "");
    // A processing instruction inside an element ends up in a data node.
    EXPECT_EQ(readText("<a><?pi x?></a>", 1).tree, "<a>D[]D[ x?>]</>");
    // One dash does not start a comment, so what follows it is read as text.
    EXPECT_EQ(readText("<a><!-x--></a>", 1).tree, "<a>D[]D[x-->]</>");
    // Carriage returns leave text but stay in attribute values.
    EXPECT_EQ(readText("<a v='1\r\n2'>x\r\ny&#xd;</a>", 1).tree, "<a v=[1\r\n2]>D[x\ny\r]</>");
}

TEST(XmlReader, ClosingNamesAgreeOverTheirOwnLength)
{
    struct Case {
        const char* text;
        bool ok;
        const char* tree;
    };
    // The name in the closing tag is compared over its own length only. "</a>" therefore closes
    // abc, "</>" closes whatever is open, and "</ab>" fails against a. A slash inside the opening
    // tag works the same way, as in "<abc/a>". A closing tag that never reaches its ">" gives
    // neither a root nor an error.
    const Case cases[] = {
        {"<a></ab>", false, ""},       {"<abc></a>", true, "<abc></>"}, {"<abc></>", true, "<abc></>"},
        {"<abc/x>", false, ""},        {"<abc/a>", true, "<abc></>"},   {"<a><b></a></a>", false, ""},
        {"<a><b></c></a>", false, ""}, {"<a></a junk", true, ""},       {"<a></a ><b/>", false, "<a></>"},
    };
    for (const Case& c : cases) {
        const ReadResult result = readText(c.text);
        EXPECT_EQ(result.ok, c.ok) << c.text;
        EXPECT_EQ(result.tree, c.tree) << c.text;
        // The last case fails as well but keeps its tree: its error is the second root, not a name
        // that does not match.
        if (!c.ok && result.tree.empty()) {
            EXPECT_EQ(result.error, "tagName mismatch") << c.text;
        }
    }
}

TEST(XmlReader, BadAttributeNameReportsTheLine)
{
    ReadResult result = readText("<a 1b='x'/>");
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, "bad tagName");
    // Lines count from 0, so an error in the first line reports 0.
    EXPECT_EQ(result.line, 0);

    result = readText("<r>\n\n<a 1b='x'/></r>");
    EXPECT_EQ(result.error, "bad tagName");
    EXPECT_EQ(result.line, 2);
    // A line feed as the very first character is not counted.
    EXPECT_EQ(readText("\n\n<a 1b='x'/>").line, 1);
    EXPECT_EQ(readText("<a x=1/>").error, "bad tagName") << "an unquoted value is dropped, then 1 is no name";
    EXPECT_EQ(readText("<a x y='2' z=/>").tree, "<a y=[2]></>") << "names without a quoted value are dropped";
}

TEST(XmlReader, AttributesAndTheirReferences)
{
    // The second b changes the value but not the place of the first, and d has no value and is
    // dropped.
    EXPECT_EQ(readText("<a  b = \"1\"\tc='2' b='3' d />").tree, "<a b=[3] c=[2]></>");
    EXPECT_EQ(readText("<a b=\"it's\" c='say \"hi\"'/>").tree, "<a b=[it's] c=[say \"hi\"]></>");
    // A reference with an unknown name stays in the value as it was written.
    EXPECT_EQ(attributeValue("&lt;&#65;&#x42;&zz;"), "<AB&zz;");

    struct Case {
        const char* reference;
        std::string bytes;
    };
    // Codes below 0x100 become one byte each, so "&#xc3;&#xa9;" gives the two UTF-8 bytes of one
    // character. From 0x100 on a code is written out as UTF-8: 0x100 becomes c4 80. Zero,
    // surrogates, codes above 0x10FFFF, a capital X and anything incomplete stay as written. The
    // writer depends on the first rule, because it writes high bytes one by one.
    const Case cases[] = {
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#x41;&#X41;&#x4a;&#x4A;", "A&#X41;JJ"},
        {"&#xc3;&#xa9;", "\xc3\xa9"},
        {"&#233;&#255;&#1;", "\xe9\xff\x01"},
        {"&#x100;", "\xc4\x80"},
        {"&#8364;&#x20ac;", "\xe2\x82\xac\xe2\x82\xac"},
        {"&#x1F600;&#x10FFFF;", "\xf0\x9f\x98\x80\xf4\x8f\xbf\xbf"},
        {"&#0;&#x0;&#x00;", "&#0;&#x0;&#x00;"},
        {"&#x110000;&#xD800;&#99999999999999999999;", "&#x110000;&#xD800;&#99999999999999999999;"},
        {"&#x0000041;", "A"},
        {"&#;&#x;&#12a;&#xg;&amp&#65", "&#;&#x;&#12a;&#xg;&amp&#65"},
        {"&&amp;&", "&&&"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(attributeValue(c.reference), c.bytes) << c.reference;

    // A reference is looked for within its own run only.
    EXPECT_EQ(readText("<a>x&amp<b/>;</a>", 1).tree, "<a>D[x&amp]<b></>D[;]</>");
}

TEST(XmlReader, LinesOfNodes)
{
    XMLDocument document(1);
    ASSERT_TRUE(document.parse("<a>\n <b\n  x='1\n2'/>\n <!--\n-->\n <c/>\n</a>"));
    const XMLNode* a = document.root();
    std::string lines;
    for (const XMLNode* node = a->firstChild(); node; node = node->nextSibling())
        lines += std::to_string(node->line()) + " ";
    // data, b, data, comment, data, c, data
    EXPECT_EQ(lines, "1 1 4 4 6 6 7 ");
    EXPECT_EQ(a->line(), 0);
}

TEST(XmlReader, DeclarationAndDocumentType)
{
    XMLDocument document;
    // Of the declaration only version and encoding are looked at here; standalone and the bare
    // word flag must not stop the reading.
    ASSERT_TRUE(document.parse("<?xml version=\"1.0\" encoding='UTF-8' standalone=\"yes\" flag?>\n"
                               "<!DOCTYPE Quandrel_Project_File>\n<solution/>"));
    EXPECT_STREQ(document.version(), "1.0");
    EXPECT_STREQ(document.encoding(), "UTF-8");
    EXPECT_STREQ(document.doctypeName(), "Quandrel_Project_File");
    EXPECT_STREQ(document.root()->name(), "solution");

    XMLDocument external;
    // A document type with more than a name gives no name at all, but the element after it is
    // still read.
    ASSERT_TRUE(external.parse("<!DOCTYPE a SYSTEM \"a.dtd\"><a/>"));
    EXPECT_EQ(external.doctypeName(), nullptr);
    EXPECT_EQ(dumpXml(external.root()), "<a></>");

    XMLDocument internal;
    // The bracketed part has a ">" of its own, which must not end the document type early.
    ASSERT_TRUE(internal.parse("<!DOCTYPE a [ <!ELEMENT a ANY> ]><a/>"));
    EXPECT_EQ(internal.doctypeName(), nullptr);
    EXPECT_EQ(dumpXml(internal.root()), "<a></>");

    XMLDocument shortened;
    // The keyword need not be complete for the name to be found.
    ASSERT_TRUE(shortened.parse("<!DOC X ><x/>"));
    EXPECT_STREQ(shortened.doctypeName(), "X");

    // Other processing instructions are no declaration.
    XMLDocument stylesheet;
    // The target merely begins with xml, so its version attribute must not be taken for that of
    // the document.
    ASSERT_TRUE(stylesheet.parse("<?xml-stylesheet version='2'?><a/>"));
    EXPECT_EQ(stylesheet.version(), nullptr);

    // A value without quotes stops reading with no root and no error.
    XMLDocument unquoted;
    EXPECT_TRUE(unquoted.parse("<?xml version=1.0?><a/>"));
    EXPECT_EQ(unquoted.root(), nullptr);
    // Stray characters do not stop the declaration from advancing.
    XMLDocument stray;
    EXPECT_TRUE(stray.parse("<?xml . version='1' ! ?><a/>"));
    EXPECT_STREQ(stray.version(), "1");
    EXPECT_EQ(dumpXml(stray.root()), "<a></>");
}

TEST(XmlReader, SecondRootElementIsAnError)
{
    XMLDocument document;
    EXPECT_FALSE(document.parse("<a x='1'/>\n<!-- fine -->\n<b/>"));
    EXPECT_STREQ(document.errorText(), "multiple root elements");
    // The second root stands in the third line, which is 2 when counting from 0. The comment
    // between the two is allowed.
    EXPECT_EQ(document.errorLine(), 2);
    ASSERT_NE(document.root(), nullptr);
    EXPECT_EQ(dumpXml(document.root()), "<a x=[1]></>") << "the first root is kept";

    XMLDocument trailing;
    // A lone "<" after the root begins no element and so does not count as a second root.
    EXPECT_TRUE(trailing.parse("<a/>\n<"));
    EXPECT_EQ(dumpXml(trailing.root()), "<a></>");
}

TEST(XmlReader, DeepNestingIsRefused)
{
    std::string deep;
    // One opening tag more than the limit is enough; nothing needs to be closed for the error to
    // appear.
    for (size_t i = 0; i < XMLLexer::maxDepth + 1; ++i)
        deep += "<d>";
    XMLDocument document;
    EXPECT_FALSE(document.parse(deep.c_str()));
    EXPECT_STREQ(document.errorText(), "elements nested too deep");
    EXPECT_EQ(document.root(), nullptr);

    std::string allowed;
    for (size_t i = 0; i < XMLLexer::maxDepth; ++i)
        allowed += "<d>";
    for (size_t i = 0; i < XMLLexer::maxDepth; ++i)
        allowed += "</d>";
    XMLDocument fine;
    EXPECT_TRUE(fine.parse(allowed.c_str()));
    ASSERT_NE(fine.root(), nullptr);
    // The deepest tree the reader lets through must also survive being written, copied and
    // deleted.
    EXPECT_TRUE(fine.save("/dev/null", 2, 75));
    // A copy made without a parent belongs to the caller.
    delete fine.copySubtree(fine.root(), nullptr);
}

TEST(XmlReader, WideElementsReadInLinearTime)
{
    std::string wide = "<r>";
    for (int i = 0; i < 200000; ++i)
        wide += "<e/>";
    wide += "</r>";
    // Processor time, which load does not stretch: quadratic work over
    // 400,001 nodes would take minutes.
    const std::clock_t start = std::clock();
    // Option 1 doubles the work: each of the 200,000 elements gets an empty data node in front of
    // it, and one more stands before the closing tag, which makes 400,001 children.
    XMLDocument document(1);
    ASSERT_TRUE(document.parse(wide.c_str()));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 10.0);
    int count = 0;
    for (const XMLNode* node = document.root()->firstChild(); node; node = node->nextSibling())
        ++count;
    EXPECT_EQ(count, 400001);
}

TEST(XmlReader, ManyAttributesReadInLinearTime)
{
    // A name given again keeps its first place and takes the later value,
    // however many names the tag has.
    const int count = 200000;
    std::string tag = "<r";
    // The longest piece, " a199999=''", takes 11 characters and the terminator.
    char name[16];
    for (int i = 0; i < count; ++i) {
        snprintf(name, sizeof name, " a%d=''", i);
        tag += name;
    }
    // Both names were given before, one at the very start and one far in, so finding them must not
    // mean a search through the whole list for each attribute.
    tag += " a0='first' a150000='middle'/>";
    const std::clock_t start = std::clock();
    XMLDocument document;
    ASSERT_TRUE(document.parse(tag.c_str()));
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 10.0);
    const XMLAttributeList& attributes = document.root()->attributes();
    // 200,002 attributes were written, but the two repeated names add no entries.
    ASSERT_EQ(attributes.size(), size_t(count));
    EXPECT_STREQ(attributes[0].name, "a0");
    EXPECT_STREQ(attributes[0].value, "first");
    EXPECT_STREQ(attributes[150000].name, "a150000");
    EXPECT_STREQ(attributes[150000].value, "middle");
    EXPECT_STREQ(attributes[count - 1].name, "a199999");
}

TEST(XmlReader, FilesAndStreams)
{
    TempDir dir("xmlreadertest");
    XMLDocument bom;
    // The three bytes of the UTF-8 byte order mark are skipped and leave nothing in the tree.
    ASSERT_TRUE(bom.load(dir.write("bom.xml", "\xEF\xBB\xBF<a>x</a>").c_str()));
    EXPECT_EQ(dumpXml(bom.root()), "<a></>");

    XMLDocument nul(1);
    // The length 13 is given because the literal has a NUL inside: 8 bytes, the NUL and 4 more.
    // Reading ends at the NUL; otherwise b would be a second root and an error.
    ASSERT_TRUE(nul.load(dir.write("nul.xml", std::string("<a>x</a>\0<b/>", 13)).c_str()));
    EXPECT_EQ(dumpXml(nul.root()), "<a>D[x]</>");

    const std::string missing = dir.path() + "/missing.xml";
    XMLDocument absent;
    EXPECT_FALSE(absent.load(missing.c_str()));
    EXPECT_EQ(absent.errorText(), "couldn't read " + missing);
    EXPECT_EQ(absent.errorLine(), 0);

    XMLDocument mismatch;
    EXPECT_FALSE(mismatch.load(dir.write("bad.xml", "<a>\n\n</b>").c_str()));
    EXPECT_STREQ(mismatch.errorText(), "tagName mismatch");
    EXPECT_EQ(mismatch.errorLine(), 2);

    // A pipe cannot seek: it is read to its end all the same.
    FILE* pipe = popen("printf '<a><b/></a>'", "r");
    XMLDocument piped;
    // read() leaves the stream open for the caller, who has to close it with the call that fits,
    // here pclose.
    EXPECT_TRUE(piped.read(pipe));
    pclose(pipe);
    EXPECT_EQ(dumpXml(piped.root()), "<a><b></></>");

    // A directory opens but cannot be read.
    FILE* directory = fopen(dir.path().c_str(), "rb");
    // Some platforms refuse to open a directory, and then there is nothing to check.
    if (directory) {
        XMLDocument unreadable;
        EXPECT_FALSE(unreadable.read(directory));
        fclose(directory);
    }
}

TEST(XmlReader, DoctypeNameOfFiles)
{
    TempDir dir("xmlreadertest");
    struct Case {
        std::string content;
        const char* name;
    };
    // A declaration may come before the document type, but a comment or an element may not. The
    // name needs a space after the keyword and a closing ">"; a tab in place of the space gives
    // null. A document type that starts 1020 bytes into the file is not found either.
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<!DOCTYPE Halvenstok_Settings_File>\n<settings/>", "Halvenstok_Settings_File"},
        {"<!DOCTYPE \n  Quandrel_Project_File2 >", "Quandrel_Project_File2"},
        {"<!DOCTYPE X", nullptr},
        {"<!DOCTYPE X>", "X"},
        {"<!DOCTYPE\tX>", nullptr},
        {"<!-- c --><!DOCTYPE X>", nullptr},
        {"<a/><!DOCTYPE X>", nullptr},
        {"no markup", nullptr},
        {"<", nullptr},
        {std::string(1020, ' ') + "<!DOCTYPE X>", nullptr},
    };
    for (const Case& c : cases) {
        // The temporary path string is gone after this statement, while the name is still compared
        // below.
        const char* name = readDoctypeName(dir.write("d.xml", c.content).c_str());
        if (c.name)
            EXPECT_STREQ(name, c.name) << c.content;
        else
            EXPECT_EQ(name, nullptr) << c.content;
    }
    EXPECT_EQ(readDoctypeName((dir.path() + "/missing").c_str()), nullptr);
}

TEST(XmlReader, SubclassFactoryMakesEveryElement)
{
    class Element : public XMLElement {
    public:
        using XMLElement::XMLElement;
    };
    class Document : public XMLDocument {
    public:
        // The name passes on to the element, which owns it from then on.
        XMLElement* createElement(char* name) override { return new Element(name); }
    };
    Document document;
    ASSERT_TRUE(document.parse("<a><b/><c><d/></c></a>"));
    int elements = 0;
    // An explicit stack visits the whole tree. Without the keep flag the tree holds elements only,
    // so the cast must succeed for each node: a, b, c and d.
    std::vector<const XMLNode*> stack{document.root()};
    while (!stack.empty()) {
        const XMLNode* node = stack.back();
        stack.pop_back();
        EXPECT_NE(dynamic_cast<const Element*>(node), nullptr);
        ++elements;
        for (const XMLNode* child = node->firstChild(); child; child = child->nextSibling())
            stack.push_back(child);
    }
    EXPECT_EQ(elements, 4);
}

// A factory that frees the name it is given and names the element itself, as
// the project model's does: names must reach it as new[] texts.
TEST(XmlReader, SubclassFactoryTakesNamesOver)
{
    class Document : public XMLDocument {
    public:
        using XMLDocument::XMLDocument;
        XMLElement* createElement(char* name) override
        {
            // Copied before the free, since the element needs the text after the given array is
            // gone.
            const std::string own = name;
            delete[] name;
            return new XMLElement(dup(own.c_str()));
        }
    };
    Document document(1);
    ASSERT_TRUE(document.parse("<a k=\"v\"><b>t</b></a>"));
    EXPECT_EQ(dumpXml(document.root()), "<a k=[v]>D[]<b>D[t]</>D[]</>");
}

// Looks at direct children only and returns the first of the wanted type, or null.
template <typename T> T* firstChildOf(XMLNode* parent)
{
    for (XMLNode* child = parent->firstChild(); child; child = child->nextSibling()) {
        if (T* typed = dynamic_cast<T*>(child))
            return typed;
    }
    return nullptr;
}

// Read texts and attribute blocks live in the document's chunks: the nodes
// keep them past the document, and every change copies or frees them right.
TEST(XmlReader, ReadNodesOutliveTheirDocumentAndChange)
{
    const std::string big(200000, 'z');
    XMLElement* root;
    XMLElement* moved;
    {
        XMLDocument document(1);
        ASSERT_TRUE(document.parse(
            ("<r a=\"1\" b=\"&lt;2\" c=\"3\"><e x=\"" + big + "\">" + big + "</e><!--c--><![CDATA[d]]>t&amp;</r>")
                .c_str()));
        {
            XMLDocument second;
            ASSERT_TRUE(second.parse("<m n=\"o\" p=\"q\"/>"));
            // Taken out before second ends, so that moved outlives its document and later hangs in
            // a tree read by another one.
            moved = second.takeRoot();
        }
        root = document.takeRoot();
        root->appendChild(moved);
    }
    // Both documents are gone by now, so a text that had died with them would show up here.
    EXPECT_EQ(dumpXml(root),
              "<r a=[1] b=[<2] c=[3]>D[]<e x=[" + big + "]>D[" + big + "]</>D[]C[c]D[]X[d]D[t&]<m n=[o] p=[q]></></>");

    // Removing by the element's own name text, setting, renaming, retexting;
    // the texts that stay keep their place.
    const char* kept = root->attribute("c");
    // The argument is the attribute's own name text, so the removal must be done with comparing
    // before it lets go of that text.
    root->removeAttribute(root->attributes()[1].name);
    root->setAttribute(dup("a"), dup("one"));
    root->setAttribute(dup("d"), dup("4"));
    root->setName(dup("root"));
    moved->removeAttribute("n");
    XMLElement* e = firstChildOf<XMLElement>(root);
    e->setName(dup("e2"));
    e->setAttribute(dup("x"), dup("x2"));
    firstChildOf<XMLData>(e)->setText(dup("short"));
    firstChildOf<XMLComment>(root)->setText(dup("c2"));
    XMLNode* section = firstChildOf<XMLCDATASection>(root);
    root->removeChild(section);
    // The node is deleted on its own while others from the same document live on, so it must not
    // release what they share.
    delete section;
    // The same pointer as before the changes: removing and adding other attributes does not move
    // the texts that stay.
    EXPECT_STREQ(kept, "3");
    // The empty data node and the "t&" node on either side of the removed section stay separate;
    // removal does not join them.
    EXPECT_EQ(dumpXml(root), "<root a=[one] c=[3] d=[4]>D[]<e2 x=[x2]>D[short]</>D[]C[c2]D[]D[t&]<m p=[q]></></>");
    delete root;
}

// A document read again and again lets go of the chunks of trees it dropped.
TEST(XmlReader, RereadingReusesNoStaleText)
{
    XMLDocument document(1);
    for (int i = 0; i < 200; ++i) {
        const std::string text = "<a n=\"" + std::to_string(i) + "\">" + std::string(5000, 'x') + "</a>";
        ASSERT_TRUE(document.parse(text.c_str()));
        // Each pass has a different number, so a value left over from an earlier tree would be
        // noticed.
        ASSERT_STREQ(document.root()->attribute("n"), std::to_string(i).c_str());
    }
}
