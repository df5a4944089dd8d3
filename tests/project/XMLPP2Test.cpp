/*
 * Tests XMLPP2, a preprocessor that replaces directive elements such as if, define, for, foreach,
 * xmlput and include in an XML tree by what they produce. The kCases table drives most checks: a
 * case is parsed and expanded, and the written tree and the list of warnings are compared with the
 * expected ones. The tests after it cover loading from files, state kept between runs and the
 * bounds that stop runaway expansion. The fixture points the global systemMacroTable at its own
 * table and puts the old one back afterwards. A final test covers the element query helpers, which
 * work on a plain XMLDocument.
 */
#include "project/macros/MacroTable.h"
#include "project/xmlpp/XMLPP2.h"
#include "qtx/XMLDocumentLoad.h"

#include "TestSupport.h"

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QString kPP2DataDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/xmlpp2");

// Collects the warnings instead of tracing them.
class RecordingXMLPP2 : public XMLPP2 {
public:
    using XMLPP2::XMLPP2;
    // Keeps the order in which the warnings were raised, so tests can compare the whole list.
    void warning(const QString& text) override { warnings.append(text); }
    QStringList warnings;
};

// Counts the elements it makes, to show that the preprocessor uses the factory.
class CountingXMLPP2 : public RecordingXMLPP2 {
public:
    // Counts and then leaves the creation to the base class, so the resulting tree is the usual
    // one.
    XMLElement* createElement(char* name) override
    {
        ++created;
        return XMLPP2::createElement(name);
    }
    int created = 0;
};

// Writes the tree into a memory stream to compare it as text. A document without a root gives an
// empty string.
std::string written(XMLDocument& document)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    if (document.root())
        document.write(stream, 0, 0);
    // The stream sets buffer and size when it is flushed or closed, so it has to be closed before
    // they are read.
    fclose(stream);
    std::string text(buffer, size);
    // open_memstream allocates the buffer with malloc and leaves it to the caller to free.
    free(buffer);
    return text;
}

// Input, expected output and expected warnings of a case all pass through here, so paths in
// messages match wherever the test data lies.
QString withDataDir(const char* text)
{
    return QString::fromUtf8(text).replace(QStringLiteral("@DATA@"), kPP2DataDir);
}

// Counts matches that do not overlap. The part must not be empty, as the search would then stay at
// the same position for ever.
int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class XMLPP2Test : public ::testing::Test {
protected:
    // The macro table is global, so the old pointer is kept and the tests see only the one macro
    // defined here. The include case that names its file through $(XmlPP2TestDir) depends on it.
    void SetUp() override
    {
        savedTable = systemMacroTable;
        systemMacroTable = &table;
        table.defineMacro(QStringLiteral("XmlPP2TestDir"), kPP2DataDir, QString());
    }
    // The table is a member of the fixture, so without this the global pointer would outlive the
    // object it points to.
    void TearDown() override { systemMacroTable = savedTable; }

    MacroTable table;
    MacroTable* savedTable = nullptr;
};

// The members after the warnings have defaults, so a case spells them out only when it needs
// initial macros, full expansion or a parser option.
struct Case {
    // Also becomes the name of the generated test, so it has to stay unique after its blanks and
    // punctuation have been turned into underscores.
    const char* name;
    // The document before expansion. Some inputs show how conditions compare: with A set to "y",
    // the list "x,y" matches, but "x, y" does not, as the blank belongs to the item. Testing a
    // variable that is undefined also enters it, so an ifdef on B after an if on B succeeds.
    const char* input;
    // Has to follow the writer's format exactly: an empty element with attributes ends in " />",
    // one without attributes in "/>".
    const char* expected;
    // An empty list is a check too: the case fails if any warning is raised.
    std::vector<const char*> warnings;
    // Initial macros such as "M=7"; define elements in the input add to them. A define may also
    // calculate: with N as 8, "2*$(N)" gives 16, a hex_expression of 255 gives 0xFF, and -1 gives
    // 4294967295, as results are unsigned 32-bit numbers. An expression that cannot be evaluated
    // leaves the name undefined, so $(B) stays in the output.
    const char* macros = "";
    // Decides whether macros in ordinary attributes are replaced. With X as "x", a loop copy of
    // "$(X)$(i)" becomes "$(X)0" when this is false, since only the loop's own variables are put
    // in, while the similar case with true gives "x0".
    bool expandAll = false;
    // Passed to the document's constructor. The cases with text between tags use 1; the reader
    // then keeps empty text runs, which is why an emptied root is written as <r></r> and not as
    // <r/>.
    uint32_t options = 0;
};

// The end of a for range is excluded: 0 to 3 gives three copies. The _ap variable is the index
// times mul, plus add: with mul 4 and add 16, index 1 gives 1*4+16 = 20, or 0x14. With sub in
// place of add, index 0 gives 0-1, which wraps to 4294967295. In a foreach the last list changes
// fastest, so "1,2" with "x,y" gives 1x, 1y, 2x, 2y; empty items are dropped, and an empty list
// gives no copy at all.
const Case kCases[] = {
    // if, ifnot, ifdef, ifndef
    {"if matches a list item",
     R"x(<r><define name="A" value="y"/><if A="x,y"><a/></if><b/></r>)x",
     "<r><a/><b/></r>",
     {}},
    {"if item with a space", R"x(<r><define name="A" value="y"/><if A="x, y"><a/></if><b/></r>)x", "<r><b/></r>", {}},
    {"ifnot true", R"x(<r><define name="A" value="y"/><ifnot A="x"><a/></ifnot></r>)x", "<r><a/></r>", {}},
    {"ifnot false", R"x(<r><define name="A" value="y"/><ifnot A="y"><a/></ifnot></r>)x", "<r/>", {}},
    {"if enters an undefined variable",
     R"x(<r><if B="1"><a/></if><ifdef name="B"><d/></ifdef><ifndef name="B"><n/></ifndef></r>)x",
     "<r><d/></r>",
     {}},
    {"ifdef tests presence only",
     R"x(<r><ifdef name="C"><a/></ifdef><ifndef name="C"><n/></ifndef><ifdef name="C"><b/></ifdef></r>)x",
     "<r><n/></r>",
     {}},
    {"if without one condition stays",
     R"x(<r><if A="1" B="2"><define name="X" value="1"/><a x="$(X)"/></if><if><b/></if></r>)x",
     R"x(<r><if A="1" B="2"><a x="$(X)" /></if><if><b/></if></r>)x",
     {"XmlPP::processConditionals(): one condition required for <if[not]>",
      "XmlPP::processConditionals(): one condition required for <if[not]>"}},
    {"ifdef on an initial macro",
     R"x(<r><ifdef name="M"><a v="$(M)"/></ifdef></r>)x",
     R"x(<r><a v="7" /></r>)x",
     {},
     "M=7",
     true},
    {"if reads the expanded attribute count", R"x(<r><if M="$(M)"><a/></if></r>)x", "<r><a/></r>", {}, "M=7", true},
    // switch
    {"switch takes the first matching case",
     R"x(<r><define name="S" value="b"/><switch name="S"><case value="a,b"><one/></case><case value="b"><two/></case><default><d/></default></switch><after/></r>)x",
     "<r><one/><after/></r>",
     {}},
    {"switch takes the last default",
     R"x(<r><define name="S" value="z"/><switch name="S"><default><d1/></default><case value="a"><one/></case><default><d2/></default></switch></r>)x",
     "<r><d2/></r>",
     {}},
    {"switch without a match disappears",
     R"x(<r><define name="S" value="z"/><switch name="S"><case value="a"><one/></case></switch><after/></r>)x",
     "<r><after/></r>",
     {}},
    {"switch passes over text children",
     "<r><switch name=\"S\"> text <case value=\"\"><x/></case><default><d/></default></switch></r>",
     "<r><d/></r>",
     {},
     "",
     false,
     1},
    // define
    {"define value is scoped to its element",
     R"x(<r><e><define name="D" value="1"/><a v="$(D)"/></e><b v="$(D)"/></r>)x",
     R"x(<r><e><a v="1" /></e><b v="$(D)" /></r>)x",
     {},
     "",
     true},
    {"define inside a true if is gone after it",
     R"x(<r><define name="A" value="1"/><if A="1"><define name="D" value="in"/><a v="$(D)"/></if><b v="$(D)"/></r>)x",
     R"x(<r><a v="in" /><b v="$(D)" /></r>)x",
     {},
     "",
     true},
    {"define expressions",
     R"x(<r><define name="N" value="8"/><define name="E" expression="2*$(N)"/><define name="H" hex_expression="255"/><define name="M" expression="-1"/><define name="B" expression="2 +* 3"/><v e="$(E)" h="$(H)" m="$(M)" b="$(B)"/></r>)x",
     R"x(<r><v e="16" h="0xFF" m="4294967295" b="$(B)" /></r>)x",
     {},
     "",
     true},
    {"define keeps 8-bit texts",
     "<r><define name=\"U\" value=\"\xc3\xbc\"/><e v=\"$(U)-\xc3\xa4\" w=\"\xc3\xb6\"/></r>",
     R"x(<r><e v="&#xc3;&#xbc;-&#xc3;&#xa4;" w="&#xc3;&#xb6;" /></r>)x",
     {},
     "",
     true},
    {"define value wins over expression",
     R"x(<r><define name="D" value="x" expression="1+1"/><v d="$(D)"/></r>)x",
     R"x(<r><v d="x" /></r>)x",
     {},
     "",
     true},
    {"define warnings",
     R"x(<r><define value="1"/><define name="D"/><a/></r>)x",
     "<r><a/></r>",
     {"XmlPP::processConditionals(): missing name in <define>",
      "XmlPP::processConditionals(): missing value or expression in <define>"}},
    // ifex
    {"ifex true",
     R"x(<r><define name="N" value="3"/><ifex expression="$(N) > 2"><a/></ifex><b/></r>)x",
     "<r><a/><b/></r>",
     {}},
    {"ifex false",
     R"x(<r><define name="N" value="1"/><ifex expression="$(N) > 2"><a/></ifex><b/></r>)x",
     "<r><b/></r>",
     {}},
    {"ifex not evaluable", R"x(<r><ifex expression="$(N) > 2"><a/></ifex><b/></r>)x", "<r><b/></r>", {}},
    {"ifex without expression stays", R"x(<r><ifex><a/></ifex></r>)x", "<r><ifex><a/></ifex></r>", {}},
    // for
    {"for with derived variables",
     R"x(<r><for index="i" start="0" end="3" incr="1" add="16" mul="4"><e n="$(i)/$(i_alpha)/$(i_hex)/$(i_ap)/$(i_ap_hex)"/></for><after/></r>)x",
     R"x(<r><e n="0/A/0x0/16/0x10" /><e n="1/B/0x1/20/0x14" /><e n="2/C/0x2/24/0x18" /><after/></r>)x",
     {}},
    {"for copies every child with its element children",
     R"x(<r><for index="k" start="0x1E" end="0x20" incr="1"><a k="$(k_hex)"><b k="$(k)"/></a><c/></for></r>)x",
     R"x(<r><a k="0x1E"><b k="30" /></a><c/><a k="0x1F"><b k="31" /></a><c/></r>)x",
     {}},
    {"for with an expanded add expression",
     R"x(<r><define name="B" value="0x100"/><for index="i" start="0" end="2" incr="1" add="$(B) + 1"><e a="$(i_ap_hex)"/></for></r>)x",
     R"x(<r><e a="0x101" /><e a="0x102" /></r>)x",
     {}},
    {"for with an empty range",
     R"x(<r><for index="i" start="3" end="3" incr="1"><e/></for><after/></r>)x",
     "<r><after/></r>",
     {}},
    {"for whose first child is text",
     "<r><for index=\"i\" start=\"0\" end=\"2\" incr=\"1\"> <e/></for></r>",
     "<r></r>",
     {},
     "",
     false,
     1},
    {"for prefers add over sub",
     R"x(<r><for index="i" start="0" end="1" incr="1" add="5" sub="1"><e a="$(i_ap)"/></for></r>)x",
     R"x(<r><e a="5" /></r>)x",
     {}},
    {"for with sub wraps",
     R"x(<r><for index="i" start="0" end="1" incr="1" sub="1" mul="1"><e a="$(i_ap)" h="$(i_ap_hex)"/></for></r>)x",
     R"x(<r><e a="4294967295" h="0xFFFFFFFF" /></r>)x",
     {}},
    {"for with invalid expressions counts them as 0",
     R"x(<r><for index="i" start="x" end="2" incr="1" mul="y"><e a="$(i_ap)"/></for></r>)x",
     R"x(<r><e a="0" /><e a="0" /></r>)x",
     {}},
    {"for keeps outer references for later",
     R"x(<r><define name="X" value="x"/><for index="i" start="0" end="1" incr="1"><e a="$(X)$(i)"/></for></r>)x",
     R"x(<r><e a="$(X)0" /></r>)x",
     {}},
    {"for copies expand outer references in expand-all mode",
     R"x(<r><define name="X" value="x"/><for index="i" start="0" end="2" incr="1"><define name="D" value="$(i)"/><e a="$(X)$(D)"/></for></r>)x",
     R"x(<r><e a="x0" /><e a="x1" /></r>)x",
     {},
     "",
     true},
    {"for copies are processed as directives",
     R"x(<r><for index="i" start="0" end="3" incr="1"><ifex expression="$(i) != 1"><e i="$(i)"/></ifex></for></r>)x",
     R"x(<r><e i="0" /><e i="2" /></r>)x",
     {}},
    {"for without its attributes",
     R"x(<r><for index="i" start="0" end="3"><e/></for><for index="i" start="0" end="3" incr="1"/></r>)x",
     "<r/>",
     {"XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">",
      "XmlPP::processConditionals(): <for index=\"i\" start=\"0\" end=\"32\" incr=\"1\">"}},
    // foreach
    {"foreach forms every combination",
     R"x(<r><foreach A="1,2" B="x,y"><e v="$(A)$(B)"/></foreach><after/></r>)x",
     R"x(<r><e v="1x" /><e v="1y" /><e v="2x" /><e v="2y" /><after/></r>)x",
     {}},
    {"foreach drops newlines and empty items",
     "<r><foreach A=\"1,\n2,,\"><e v=\"$(A)\"/></foreach></r>",
     R"x(<r><e v="1" /><e v="2" /></r>)x",
     {}},
    {"foreach with an empty list", R"x(<r><foreach A="1,2" B=""><e/></foreach><after/></r>)x", "<r><after/></r>", {}},
    {"foreach without attributes copies once",
     R"x(<r><foreach><e v="$(A)"/></foreach></r>)x",
     R"x(<r><e v="$(A)" /></r>)x",
     {}},
    // xmldef and xmlput
    {"xmlput inserts a definition twice",
     R"x(<r><xmldef name="X"><a/><b/></xmldef><xmlput name="X"/><c/><xmlput name="X"/></r>)x",
     "<r><a/><b/><c/><a/><b/></r>",
     {}},
    {"xmlput without a definition stays",
     R"x(<r><xmlput name="Y"><k/></xmlput></r>)x",
     R"x(<r><xmlput name="Y"><k/></xmlput></r>)x",
     {"XmlPP::processConditionals(): xmlput cannot fine xmldef named Y"}},
    {"xmldef and xmlput without a name stay",
     R"x(<r><xmldef><a/></xmldef><xmlput/></r>)x",
     "<r><xmldef><a/></xmldef><xmlput/></r>",
     {}},
    {"xmlput processes the inserted content",
     R"x(<r><xmldef name="X"><if A="1"><a v="$(V)"/></if></xmldef><define name="A" value="1"/><define name="V" value="v"/><xmlput name="X"/></r>)x",
     R"x(<r><a v="v" /></r>)x",
     {},
     "",
     true},
    {"xmlput with macros",
     R"x(<r><xmldef name="X"><a v="$(P)"/></xmldef><xmlput name="X" expand_macros="1" macros="P=1"/><b v="$(P)"/></r>)x",
     R"x(<r><a v="1" /><b v="$(P)" /></r>)x",
     {}},
    {"xmlput ignores macros without expand_macros",
     R"x(<r><xmldef name="X"><a v="$(P)"/></xmldef><xmlput name="X" macros="P=1"/></r>)x",
     R"x(<r><a v="$(P)" /></r>)x",
     {}},
    {"a later xmldef replaces an earlier one",
     R"x(<r><xmldef name="X"><a/></xmldef><xmldef name="X"><b/></xmldef><xmlput name="X"/></r>)x",
     "<r><b/></r>",
     {}},
    // include
    {"include of an envelope",
     R"x(<r><define name="A" value="1"/><define name="V" value="v"/><include filename="@DATA@/envelope.xml"/><after d="$(INNER)"/></r>)x",
     R"x(<r><p n="v" /><q/><after d="$(INNER)" /></r>)x",
     {},
     "",
     true},
    {"include with inherit_attributes",
     R"x(<r><include filename="$(XmlPP2TestDir)/root.xml" a="new" b="2" inherit_attributes="a;;b;z"/></r>)x",
     R"x(<r><r a="new" c="3" b="2"><x/></r></r>)x",
     {}},
    {"include with no_root",
     R"x(<r><include filename="@DATA@/noroot.xml" no_root="1"/><after/></r>)x",
     "<r><s/><t/><after/></r>",
     {}},
    {"include with macros keeps its definitions",
     "<r><include filename=\"@DATA@/macros.xml\" expand_macros=\"1\" macros=\"M=1;\nD=out\"/><after d=\"$(D)\" "
     "m=\"$(M)\"/></r>",
     R"x(<r><r m="1"><x v="1" d="in" /></r><after d="$(D)" m="$(M)" /></r>)x",
     {},
     "",
     true},
    {"include macros apply in expand-all mode",
     R"x(<r><include filename="@DATA@/macros.xml" macros="M=2"/></r>)x",
     R"x(<r><r m="2"><x v="2" d="in" /></r></r>)x",
     {},
     "",
     true},
    {"include without the macros rule",
     R"x(<r><include filename="@DATA@/macros.xml" macros="M=2"/></r>)x",
     R"x(<r><r m="$(M)"><x v="$(M)" d="$(D)" /></r></r>)x",
     {}},
    {"include without filename",
     R"x(<r><include><a/></include></r>)x",
     "<r><include><a/></include></r>",
     {"XmlPP::processConditionals(): missing filename in <include>"}},
    {"include of a missing file",
     R"x(<r><include filename="@DATA@/missing.xml"><ifndef name="A"><a/></ifndef></include></r>)x",
     R"x(<r><include filename="@DATA@/missing.xml"><a/></include></r>)x",
     {"XmlPP::processConditionals(): error \"couldn't read @DATA@/missing.xml\" in include file @DATA@/missing.xml "
      "line:0"}},
    {"include of a missing file with no_root",
     R"x(<r><include filename="@DATA@/missing.xml" no_root="1"><a/></include></r>)x",
     "<r><a/></r>",
     {"XmlPP::processConditionals(): error \"couldn't read @DATA@/missing.xml\" in include file @DATA@/missing.xml "
      "line:0"}},
    {"include of a file with two roots",
     R"x(<r><include filename="@DATA@/multi.xml"/></r>)x",
     R"x(<r><include filename="@DATA@/multi.xml" /></r>)x",
     {"XmlPP::processConditionals(): error \"multiple root elements\" in include file @DATA@/multi.xml line:1"}},
    {"include of a file that gives no root",
     R"x(<r><include filename="@DATA@/bad.xml"/></r>)x",
     R"x(<r><include filename="@DATA@/bad.xml" /></r>)x",
     {"XmlPP::processConditionals(): error: include file '@DATA@/bad.xml' is empty"}},
    {"include of an empty file",
     R"x(<r><include filename="@DATA@/empty.xml"/></r>)x",
     R"x(<r><include filename="@DATA@/empty.xml" /></r>)x",
     {"XmlPP::processConditionals(): error: include file '@DATA@/empty.xml' is empty"}},
    {"include stores definitions",
     R"x(<r><include filename="@DATA@/def.xml"/><xmlput name="F"/></r>)x",
     "<r><r/><f/></r>",
     {}},
    {"include as the root element", R"x(<include filename="@DATA@/noroot.xml"/>)x", "<r><s/><t/></r>", {}},
    {"failed include as the root element",
     R"x(<include filename="@DATA@/missing.xml"><a/></include>)x",
     R"x(<include filename="@DATA@/missing.xml"><a/></include>)x",
     {"XmlPP::processConditionals(): error \"couldn't read @DATA@/missing.xml\" in include file @DATA@/missing.xml "
      "line:0"}},
    // directives of the other engine and other root elements
    {"other engine's directives are ordinary",
     R"x(<r><define_macro name="A" value="1"/><expand_definition name="A"/><e expand_attributes="a" a="$(A)"/></r>)x",
     R"x(<r><define_macro name="A" value="1" /><expand_definition name="A" /><e expand_attributes="a" a="$(A)" /></r>)x",
     {},
     "A=2"},
    {"a directive as the root element stays",
     R"x(<if A="1"><r/></if>)x",
     R"x(<if A="1"><r/></if>)x",
     {"XmlPP::processConditionals(): <if> without a parent element is kept"}},
};

// Combines the fixture with a parameter, so the macro table is swapped for each case as well.
class XMLPP2CaseTest : public XMLPP2Test, public ::testing::WithParamInterface<Case> {};

// A directive that cannot be carried out stays in the tree and raises a warning, while its
// children may still be processed: a failed include keeps its element, but the ifndef inside it is
// resolved. With no_root the children of the failed include take its place instead.
TEST_P(XMLPP2CaseTest, ExpandsToTheExpectedTree)
{
    const Case& c = GetParam();
    // A new document per case, because definitions made by xmldef would carry over to the next
    // one.
    RecordingXMLPP2 document(c.options);
    // Parses and expands in one call. Directives with mistakes do not make it fail; they show up
    // in the warnings.
    ASSERT_TRUE(document.setContent(withDataDir(c.input), QString::fromUtf8(c.macros), c.expandAll));
    EXPECT_EQ(written(document), withDataDir(c.expected).toStdString());
    QStringList expectedWarnings;
    for (const char* text : c.warnings)
        expectedWarnings.append(withDataDir(text));
    // Compares the full list, so order, number and text of the warnings all count.
    EXPECT_EQ(document.warnings, expectedWarnings);
}

// Turns a case name into a valid test name: "if matches a list item" becomes
// if_matches_a_list_item.
INSTANTIATE_TEST_SUITE_P(Directives, XMLPP2CaseTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& testInfo) {
                             std::string name;
                             // The cast below is needed because isalnum is undefined for negative
                             // values, which a plain char may have.
                             for (const char* p = testInfo.param.name; *p; ++p)
                                 name += isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST_F(XMLPP2Test, LoadFileResolvesIncludesFromEachFilesDirectory)
{
    RecordingXMLPP2 document;
    // No directory is passed along: relative names in include elements are resolved from the file
    // that contains them, also when that file was itself included.
    ASSERT_TRUE(document.loadFile(kPP2DataDir + QStringLiteral("/main.xml"), QString(), false));
    EXPECT_EQ(written(document), "<main><s/><t/><inner><leaf/></inner></main>");
    // An include that was not found would have raised a warning and stayed in the tree.
    EXPECT_TRUE(document.warnings.isEmpty());
}

TEST_F(XMLPP2Test, LoadFileOfAMissingOrBadFileFails)
{
    RecordingXMLPP2 document;
    // Gives the document some content, so the check after the failed read can show that the tree
    // was left alone.
    ASSERT_TRUE(document.setContent(QStringLiteral("<keep/>"), QString(), false));
    const QString missing = kPP2DataDir + QStringLiteral("/missing.xml");
    EXPECT_FALSE(document.loadFile(missing, QString(), false));
    EXPECT_EQ(QString::fromLocal8Bit(document.errorText()), QStringLiteral("couldn't read ") + missing);
    EXPECT_EQ(document.errorLine(), 0);
    EXPECT_EQ(written(document), "<keep/>");

    // This file can be read but not parsed, so the error text comes from the parser and not from
    // the file access.
    EXPECT_FALSE(document.loadFile(kPP2DataDir + QStringLiteral("/bad.xml"), QString(), false));
    EXPECT_STREQ(document.errorText(), "tagName mismatch");
    EXPECT_FALSE(document.setContent(QStringLiteral("<a></b>"), QString(), false));
    // A document that fails to load reports through its return value and errorText(); warnings are
    // kept for problems met during expansion.
    EXPECT_TRUE(document.warnings.isEmpty());
}

TEST_F(XMLPP2Test, FreeLoadFileReadsThroughAToolkitPath)
{
    QTemporaryDir directory;
    ASSERT_TRUE(directory.isValid());
    // The name contains a letter outside ASCII, given as UTF-8 bytes, so the path must survive the
    // conversion for the file system.
    const QString path = directory.path() + QString::fromUtf8("/b\xc3\xa4r.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The content starts with a UTF-8 byte order mark, which has to be skipped before the root
    // element.
    file.write("\xEF\xBB\xBF<root a=\"1\"/>");
    // Closing writes the buffered bytes to disk, where the loader opens the file by its path.
    file.close();

    XMLDocument document;
    // The free function works on a plain XMLDocument, so no directive is processed here.
    ASSERT_TRUE(loadFile(document, path));
    EXPECT_EQ(written(document), "<root a=\"1\" />");
    EXPECT_FALSE(loadFile(document, directory.path() + QStringLiteral("/none.xml")));
    EXPECT_EQ(QString::fromLocal8Bit(document.errorText()),
              QStringLiteral("couldn't read ") + directory.path() + QStringLiteral("/none.xml"));
    EXPECT_EQ(document.errorLine(), 0);
    // The failed load left the earlier tree in place.
    EXPECT_EQ(written(document), "<root a=\"1\" />");
}

// Edits the tree between parsing and expansion, to place text and a comment exactly where a loop
// has to react to them.
TEST_F(XMLPP2Test, LoopsCopyOnlyTheLeadingElementsWithoutText)
{
    RecordingXMLPP2 document(1);
    // parse() only builds the tree. setContent() would expand the loop at once and leave nothing
    // to edit.
    ASSERT_TRUE(document.parse(
        "<r><for index=\"i\" start=\"0\" end=\"2\" incr=\"1\"><a i=\"$(i)\"><b/></a><c/><d/></for></r>"));
    // The reader keeps empty text runs between tags; drop them, then put
    // text and a comment where the loop must stop or pass them over.
    XMLElement* loop = xmlChildElement(document.root()->firstChild(), "for");
    for (XMLNode* node : {static_cast<XMLNode*>(document.root()), static_cast<XMLNode*>(loop)}) {
        for (XMLNode* child = node->firstChild(); child;) {
            // Fetched before the node may be deleted, since a deleted node can no longer lead to
            // its sibling.
            XMLNode* next = child->nextSibling();
            if (!dynamic_cast<XMLElement*>(child)) {
                // Taking the node out of the tree does not free it, so it is deleted afterwards.
                node->removeChild(child);
                delete child;
            }
            child = next;
        }
    }
    XMLElement* a = xmlChildElement(loop->firstChild(), "a");
    // Text inside a copied element is passed over: the copies of a contain b but not this text.
    a->appendChild(new XMLData(duplicateString("text", 4)));
    // The comment ends the run of leading elements. a and c are copied, and d after it is not.
    loop->insertAfter(xmlChildElement(loop->firstChild(), "c"), new XMLComment(duplicateString("stop", 4)));
    // The direct call takes no file name and no macros, and the last argument leaves ordinary
    // attributes unexpanded.
    document.processConditionals(document.root(), QString(), MacroMap(), false);
    EXPECT_EQ(written(document), R"x(<r><a i="0"><b/></a><c/><a i="1"><b/></a><c/></r>)x");
}

TEST_F(XMLPP2Test, DefinitionsOutliveARun)
{
    // One document serves both runs: the second setContent() replaces the tree but not the stored
    // definitions.
    RecordingXMLPP2 document;
    ASSERT_TRUE(document.setContent(QStringLiteral("<r><xmldef name=\"X\"><a/></xmldef></r>"), QString(), false));
    // The definition itself leaves nothing behind in the output.
    EXPECT_EQ(written(document), "<r/>");
    ASSERT_TRUE(document.setContent(QStringLiteral("<s><xmlput name=\"X\"/></s>"), QString(), false));
    EXPECT_EQ(written(document), "<s><a/></s>");
}

TEST_F(XMLPP2Test, CopiesComeFromTheElementFactory)
{
    // The copies have to go through the virtual createElement(), so that a subclass with its own
    // element type gets it for generated elements too.
    CountingXMLPP2 document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<r><for index=\"i\" start=\"0\" end=\"2\" incr=\"1\"><e><f/></e></for></r>"), QString(),
        false));
    // Four parsed elements and two copies of e with f.
    EXPECT_EQ(document.created, 8);
}

TEST_F(XMLPP2Test, SelfIncludeStopsAtTheNestingBound)
{
    RecordingXMLPP2 document;
    ASSERT_TRUE(document.loadFile(kPP2DataDir + QStringLiteral("/self.xml"), QString(), false));
    const std::string text = written(document);
    // One more than the bound, because the file itself adds a root before the first include. With
    // the 32 levels named in the warning that makes 33.
    EXPECT_EQ(occurrences(text, "<r>"), XMLPP2::kMaxNesting + 1);
    // The include that was refused stays in the tree; the ones above it were replaced by their
    // content.
    EXPECT_EQ(occurrences(text, "<include "), 1);
    ASSERT_EQ(document.warnings.size(), 1);
    EXPECT_EQ(document.warnings[0], QStringLiteral("XmlPP::processConditionals(): include file '") + kPP2DataDir +
                                        QStringLiteral("/self.xml' nested deeper than 32 levels"));
}

TEST_F(XMLPP2Test, BranchingSelfIncludeStopsAtTheIncludeCount)
{
    RecordingXMLPP2 document;
    ASSERT_TRUE(document.loadFile(kPP2DataDir + QStringLiteral("/fan.xml"), QString(), false));
    // The nesting bound alone would still let a file that includes itself several times grow
    // exponentially, so a second bound counts the includes of the whole run. The extra one is
    // again the file itself.
    EXPECT_EQ(occurrences(written(document), "<r>"), XMLPP2::kMaxIncludes + 1);
    const QString file = kPP2DataDir + QStringLiteral("/fan.xml");
    // Two warnings for the whole run, one for each bound. The nesting bound comes first because
    // the first branch is followed to its full depth before the count is used up.
    EXPECT_EQ(document.warnings, (QStringList{QStringLiteral("XmlPP::processConditionals(): include file '") + file +
                                                  QStringLiteral("' nested deeper than 32 levels"),
                                              QStringLiteral("XmlPP::processConditionals(): include file '") + file +
                                                  QStringLiteral("' not read: more than 10000 includes")}));
}

TEST_F(XMLPP2Test, RecursiveXmlputStopsAtTheNestingBound)
{
    RecordingXMLPP2 document;
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<r><xmldef name=\"X\"><a/><xmlput name=\"X\"/></xmldef><xmlput name=\"X\"/></r>"), QString(),
        false));
    const std::string text = written(document);
    // No extra one here: the first <a/> comes from the first xmlput and not from the document
    // itself.
    EXPECT_EQ(occurrences(text, "<a/>"), XMLPP2::kMaxNesting);
    // The innermost xmlput is refused and stays as an ordinary element.
    EXPECT_EQ(occurrences(text, "<xmlput name=\"X\" />"), 1);
    EXPECT_EQ(document.warnings,
              QStringList{QStringLiteral(
                  "XmlPP::processConditionals(): xmlput of xmldef named X nested deeper than 32 levels")});
}

TEST_F(XMLPP2Test, LoopsStopAtTheIterationBound)
{
    // Two ways to a loop without a practical end: an increment of 0 never reaches the end value,
    // and the second range has more than four billion steps.
    for (const char* loop : {R"x(<for index="i" start="0" end="10" incr="0">)x",
                             R"x(<for index="i" start="0" end="0xFFFFFFFF" incr="1">)x"}) {
        RecordingXMLPP2 document;
        ASSERT_TRUE(document.setContent(QStringLiteral("<r>%1<e/></for><after/></r>").arg(QLatin1String(loop)),
                                        QString(), false));
        const std::string text = written(document);
        // The copies made up to the bound are kept, and the loop is cut off, not discarded.
        EXPECT_EQ(occurrences(text, "<e/>"), static_cast<int>(XMLPP2::kMaxLoopIterations)) << loop;
        // Elements after the loop are still processed once it has stopped.
        EXPECT_EQ(occurrences(text, "<after/>"), 1);
        EXPECT_EQ(document.warnings,
                  QStringList{QStringLiteral(
                      "XmlPP::processConditionals(): <for index=\"i\"> stopped after 65536 iterations")});
    }
}

TEST_F(XMLPP2Test, ForeachStopsAtTheIterationBound)
{
    // Sixteen values in each of five lists would give 16^5 = 1048576 combinations, sixteen times
    // the bound of 65536.
    const QString values = QStringLiteral("0,1,2,3,4,5,6,7,8,9,a,b,c,d,e,f");
    RecordingXMLPP2 document;
    // arg() replaces each %1 in the text, so the five attributes get the same list.
    ASSERT_TRUE(document.setContent(
        QStringLiteral("<r><foreach A=\"%1\" B=\"%1\" C=\"%1\" D=\"%1\" E=\"%1\"><e/></foreach></r>").arg(values),
        QString(), false));
    EXPECT_EQ(occurrences(written(document), "<e/>"), static_cast<int>(XMLPP2::kMaxLoopIterations));
    // One warning covers the whole foreach, however many lists are involved.
    EXPECT_EQ(document.warnings,
              QStringList{QStringLiteral("XmlPP::processConditionals(): <foreach> stopped after 65536 combinations")});
}

TEST_F(XMLPP2Test, ExponentialExpansionStopsAtTheElementBudget)
{
    // Each level puts the one below ten times: 10^7 elements at the top.
    QString text = QStringLiteral("<r><xmldef name=\"L0\"><e/></xmldef>");
    // The definitions are stored as they are; the xmlput elements inside them take effect only
    // when a definition is inserted, so writing them costs little.
    for (int level = 1; level <= 7; ++level) {
        text += QStringLiteral("<xmldef name=\"L%1\">").arg(level);
        for (int i = 0; i < 10; ++i)
            text += QStringLiteral("<xmlput name=\"L%1\"/>").arg(level - 1);
        text += QStringLiteral("</xmldef>");
    }
    // A single xmlput starts the growth. Seven levels stay far below the nesting bound, so the
    // limit on generated elements has to stop it.
    text += QStringLiteral("<xmlput name=\"L7\"/></r>");
    RecordingXMLPP2 document;
    ASSERT_TRUE(document.setContent(text, QString(), false));
    // An upper limit and not an exact number, since the test does not fix how many of the counted
    // elements are <e/>.
    EXPECT_LE(occurrences(written(document), "<e/>"), XMLPP2::kMaxGeneratedElements);
    // Many xmlput elements are still pending when the budget runs out, yet they add no further
    // warnings.
    ASSERT_EQ(document.warnings.size(), 1);
    EXPECT_TRUE(
        document.warnings[0].startsWith(QStringLiteral("XmlPP::processConditionals(): expansion stopped after ")));
}

TEST_F(XMLPP2Test, LoopValueReferredToManyTimesStaysBounded)
{
    // One copy of one element, so neither the loop bound nor the element budget applies. The value
    // has 50000 characters and is referred to 50000 times, which would give 2.5 billion
    // characters.
    const QString text = QStringLiteral("<r><foreach v=\"%1\"><e a=\"%2\"/></foreach></r>")
                             .arg(QString(50000, QLatin1Char('x')), QStringLiteral("$(v)").repeated(50000));
    RecordingXMLPP2 document;
    const double start = threadCpuMs();
    ASSERT_TRUE(document.setContent(text, QString(), false));
    EXPECT_LT(threadCpuMs() - start, 5000.0);
    // The copy has taken the place of the foreach, so it is found directly below the root.
    const XMLElement* e = xmlChildElement(document.root()->firstChild(), "e");
    ASSERT_TRUE(e);
    const size_t length = strlen(e->attribute("a"));
    // The lower limit shows that the expansion went on for a good while before it stopped.
    EXPECT_GT(length, size_t(1 << 20));
    // The allowance of 250000 equals the 200000 characters of the unexpanded references plus one
    // value of 50000.
    EXPECT_LE(length, size_t(4 << 20) + 250000);
    ASSERT_EQ(document.warnings.size(), 1);
    EXPECT_TRUE(document.warnings[0].startsWith(
        QStringLiteral("XmlPP::processConditionals(): attribute value expansion stopped after ")));
}

// Copies of long literal values, as loops and xmlput make them, stop once
// the run has made its budget of text, with one warning.
TEST_F(XMLPP2Test, CopiedTextStopsAtTheTextBudget)
{
    // About 2000 copies of this value would make some 400 million characters, from a number of
    // elements that is small by itself.
    const QString value(200000, QLatin1Char('x'));
    // Gives the foreach 2000 items. Their values are not used in the copied element, so the text
    // in the copies is purely literal.
    QStringList items;
    for (int i = 0; i < 2000; ++i)
        items << QString::number(i);
    // Three directives that copy elements, all expected to draw on the same text budget. Unlike
    // the loop value test, no macro makes the text longer.
    const struct {
        const char* what;
        QString text;
    } cases[] = {
        {"foreach", QStringLiteral("<r><foreach v=\"%1\"><e a=\"%2\"/></foreach></r>").arg(items.join(','), value)},
        {"for",
         QStringLiteral("<r><for index=\"i\" start=\"0\" end=\"1999\" incr=\"1\"><e a=\"%1\"/></for></r>").arg(value)},
        {"xmlput", QStringLiteral("<r><xmldef name=\"d\"><e a=\"%1\"/></xmldef>%2</r>")
                       .arg(value, QStringLiteral("<xmlput name=\"d\"/>").repeated(2000))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingXMLPP2 document;
        ASSERT_TRUE(document.setContent(c.text, QString(), false));
        // A 64-bit sum, as the total runs into many millions of characters.
        qint64 copied = 0;
        int copies = 0;
        // The copies take the place of their directive, so they are direct children of the root.
        for (const XMLNode* node = document.root()->firstChild(); node; node = node->nextSibling()) {
            if (const auto* e = dynamic_cast<const XMLElement*>(node)) {
                // Directives left in the tree have no attribute "a", so they are not counted as
                // copies.
                if (e->attribute("a")) {
                    copied += qint64(strlen(e->attribute("a")));
                    ++copies;
                }
            }
        }
        // At least 100 copies, or 20 million characters, must fit, so the budget does not get in
        // the way of ordinary documents.
        EXPECT_GT(copies, 100);
        EXPECT_LT(copies, 2000);
        // The total may exceed the budget by one value, which allows for the copy during which it
        // runs out.
        EXPECT_LE(copied, XMLPP2::kMaxGeneratedText + qint64(value.size()));
        ASSERT_EQ(document.warnings.size(), 1);
        EXPECT_TRUE(
            document.warnings[0].startsWith(QStringLiteral("XmlPP::processConditionals(): expansion stopped after ")))
            << document.warnings[0].toStdString();
    }
}

TEST_F(XMLPP2Test, DeepTreesStopAtTheDepthBound)
{
    // Nested includes multiply the depth one file may have.
    QTemporaryDir directory;
    // Asserted because the rest of the test writes into this directory.
    ASSERT_TRUE(directory.isValid());
    QByteArray deep;
    // One file has 1000 levels, below the bound of 4096. As it includes itself at the innermost
    // level, the depths add up, and the fifth nested copy passes the bound while the include
    // nesting is still far below its own.
    for (int i = 0; i < 1000; ++i)
        deep += "<d>";
    deep += "<include filename=\"deep.xml\"/>";
    for (int i = 0; i < 1000; ++i)
        deep += "</d>";
    QFile file(directory.path() + QStringLiteral("/deep.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(deep);
    file.close();

    RecordingXMLPP2 document;
    // Loading succeeds: the depth bound leaves the deeper elements unprocessed and reports it, but
    // does not reject the document.
    ASSERT_TRUE(document.loadFile(file.fileName(), QString(), false));
    ASSERT_FALSE(document.warnings.isEmpty());
    // Checks the last warning only, so others may come before it.
    EXPECT_EQ(
        document.warnings.last(),
        QStringLiteral("XmlPP::processConditionals(): elements nested deeper than 4096 levels are left unprocessed"));
}

TEST(XMLElementQueries, FindElementsAndText)
{
    XMLDocument document(1);
    // One small document with the different kinds of node: text in two runs, nested elements of
    // the same name, a comment and a CDATA section.
    ASSERT_TRUE(document.parse("<r>one<a id=\"1\"><a id=\"2\"/><!--c-->x</a><b/>two<a id=\"3\"/><![CDATA[z]]></r>"));
    XMLNode* first = document.root()->firstChild();

    // Joins the text directly below the element. The "x" inside the nested element and the CDATA
    // content are left out.
    EXPECT_EQ(xmlElementText(document.root()), QStringLiteral("onetwo"));
    // A null string, not just an empty one, marks an element without text.
    EXPECT_TRUE(xmlElementText(static_cast<XMLElement*>(xmlChildElement(first, "b"))).isNull());

    QStringList ids;
    // The search starts at the given node and goes on through its later siblings. With true it
    // also descends, and the nested element 2 comes right after its parent 1, in document order.
    for (XMLElement* element : xmlElementsByName(first, "a", true))
        ids.append(QString::fromLatin1(element->attribute("id")));
    EXPECT_EQ(ids, (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}));
    // Without descending, the nested element is skipped and 1 and 3 remain.
    EXPECT_EQ(xmlElementsByName(first, "a", false).size(), 2);

    EXPECT_STREQ(xmlChildElement(first, "a")->attribute("id"), "1");
    // The "c" in the document is a comment and not an element, so there is no match.
    EXPECT_EQ(xmlChildElement(first, "c"), nullptr);
    XMLNode* inner = xmlChildElement(first, "a")->firstChild();
    // The first list is searched before the fallback: it contains element 2, while the fallback
    // list would give 1.
    EXPECT_STREQ(xmlChildElementWithFallback(inner, first, "a")->attribute("id"), "2");
    // There is no b among the inner nodes, so the result comes from the fallback list.
    EXPECT_STREQ(xmlChildElementWithFallback(inner, first, "b")->name(), "b");
    // Null when neither list has the name.
    EXPECT_EQ(xmlChildElementWithFallback(inner, first, "c"), nullptr);
}

} // namespace
