#include "project/xmlpp/XmlPP.h"

#include "DomText.h"
#include "project/macros/MacroTable.h"

#include "base/BuildIdentity.h"
#include "base/HException.h"
#include "base/Trace.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

const QString kPPDataDir = QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/xmlpp");
// The including file of the cases; relative includes start in its directory.
const QString kMainPath = kPPDataDir + "/main.xml";

struct PPCase {
    const char* name;
    const char* variables; // ";"-separated name=value
    bool expandAll;
    const char* input;
    const char* expected;
};

const PPCase kPPCases[] = {
    {"if true when the value is in the list", "A=y", false, "<r><if A='x,y'><a/></if><b/></r>", "<r><a/><b/></r>"},
    {"ifnot true when the value is not in the list", "A=y", false, "<r><ifnot A='x'><a/></ifnot></r>", "<r><a/></r>"},
    {"list items are not trimmed", "A=y", false, "<r><if A='x, y'><a/></if></r>", "<r/>"},
    {"if on an undefined variable enters it", "", false,
     "<r><if B='x'><a/></if><ifdef name='B'><d/></ifdef><ifndef name='B'><n/></ifndef></r>", "<r><d/></r>"},
    {"ifdef and ifndef enter nothing", "", false,
     "<r><ifdef name='C'><d/></ifdef><ifndef name='C'><n/></ifndef><ifndef name='C'><m/></ifndef></r>",
     "<r><n/><m/></r>"},
    {"if with two attributes stays with its children processed", "A=y", false,
     "<r><if A='y' B='z'><define name='X' value='1'/><a/></if></r>", "<r><if A='y' B='z'><a/></if></r>"},
    {"if counts its attributes after expand_attributes", "A=y;V=x,y", false,
     "<r><if expand_attributes='A' A='$(V)'><a/></if></r>", "<r><a/></r>"},
    {"unwrapped content is processed", "A=y", false,
     "<r><if A='y'><ifdef name='A'><a/></ifdef><ifndef name='A'><b/></ifndef></if></r>", "<r><a/></r>"},
    {"switch keeps the first matching case", "S=b", false,
     "<r><switch name='S'><case value='a,b'><one/></case><case value='b'><two/></case><default><d/></default>"
     "</switch><after/></r>",
     "<r><one/><after/></r>"},
    {"switch takes the last default", "S=z", false,
     "<r><switch name='S'><default><d1/></default><case value='a'><one/></case><default><d2/></default>"
     "</switch></r>",
     "<r><d2/></r>"},
    {"switch without a match or default disappears", "S=z", false,
     "<r><switch name='S'><case value='a'><one/></case><x/></switch><after/></r>", "<r><after/></r>"},
    {"a define inside a true if is visible after it", "A=y", false,
     "<r><if A='y'><define name='D' value='v'/></if><e expand_attributes='x' x='$(D)'/></r>", "<r><e x='v'/></r>"},
    {"define_macro sets a variable", "", false,
     "<r><define_macro name='D' value='w'/><ifdef name='D'><e expand_attributes='x' x='$(D)'/></ifdef></r>",
     "<r><e x='w'/></r>"},
    {"define without value is removed and sets nothing", "", false,
     "<r><define name='D'/><ifdef name='D'><d/></ifdef></r>", "<r/>"},
    {"expand_definition with lowercase and underscore_spaces", "T=Hello World", false,
     "<r><expand_definition name='T' lowercase='' underscore_spaces=''/></r>", "<r>hello_world</r>"},
    {"expand_definition keeps the case without lowercase", "T=Hello World", false,
     "<r>[<expand_definition name='T'/>]</r>", "<r>[Hello World]</r>"},
    {"expand_definition takes the default", "", false, "<r><expand_definition name='T' default='none'/></r>",
     "<r>none</r>"},
    {"empty expand_definition disappears and its siblings are processed", "A=y", false,
     "<r><expand_definition name='T'/><if A='y'><k/></if></r>", "<r><k/></r>"},
    {"expand_attributes creates missing attributes", "A=1", false,
     "<r><e expand_attributes='a,missing' a='$(A)' b='$(A)'/></r>", "<r><e a='1' b='$(A)' missing=''/></r>"},
    {"undefined references stay and defaults apply", "", false,
     "<r><e expand_attributes='p,q' p='$(Q)' q='$(Q:z)'/></r>", "<r><e p='$(Q)' q='z'/></r>"},
    {"a reference that reproduces itself ends", "", false, "<r><e expand_attributes='x' x='$(A$(B))'/></r>",
     "<r><e x='$(A$(B))'/></r>"},
    {"expand-all expands every attribute and keeps expand_attributes", "A=1", true,
     "<r><e a='$(A)' expand_attributes='b'/></r>", "<r><e a='1' expand_attributes='b'/></r>"},
    {"include replaces the element and its definitions stay", "A=1", false,
     "<r><include filename='part.xml'/><e expand_attributes='x' x='$(Inner)'/></r>",
     "<r><part a='$(A)'><child b='$(A)'/></part><e x='in'/></r>"},
    {"include with the macros rule keeps its definitions private", "A=1", false,
     "<r><include filename='part.xml' expand_macros='' macros='A=7;Z=2'/>"
     "<e expand_attributes='x,y' x='$(Inner)' y='$(A)'/></r>",
     "<r><part a='7'><child b='7'/></part><e x='$(Inner)' y='1'/></r>"},
    {"macros without expand_macros outside expand-all is ignored", "A=1", false,
     "<r><include filename='part.xml' macros='A=7'/><e expand_attributes='x' x='$(Inner)'/></r>",
     "<r><part a='$(A)'><child b='$(A)'/></part><e x='in'/></r>"},
    {"expand-all expands the file name and applies macros", "A=1;F=part.xml", true,
     "<r><include filename='$(F)' macros='A=5'/></r>", "<r><part a='5'><child b='5'/></part></r>"},
    {"expand-all expands the included root without macros", "A=1", true, "<r><include filename='part.xml'/></r>",
     "<r><part a='1'><child b='1'/></part></r>"},
    {"include no_root puts the processed children in its place", "A=y", false,
     "<r><include filename='two.xml' no_root=''/><z/></r>", "<r><x/><y/><z/></r>"},
    {"includes resolve relative to the including file", "", false, "<r><include filename='nested.xml'/></r>",
     "<r><nested><leaf/></nested></r>"},
    {"a missing include stays with its children processed", "", false,
     "<r><include filename='missing.xml'><define name='M' value='1'/><c/></include></r>",
     "<r><include filename='missing.xml'><c/></include></r>"},
    {"a broken include stays", "", false, "<r><include filename='broken.xml'><c/></include></r>",
     "<r><include filename='broken.xml'><c/></include></r>"},
    {"a broken include with no_root is unwrapped", "", false,
     "<r><include filename='broken.xml' no_root=''><c/></include></r>", "<r><c/></r>"},
    {"an include of a directory stays", "", false, "<r><include filename='sub'/></r>",
     "<r><include filename='sub'/></r>"},
    {"an include without filename stays", "", false, "<r><include><c/></include></r>",
     "<r><include><c/></include></r>"},
};

XmlPP::Variables parseVariables(const char* text)
{
    XmlPP::Variables variables;
    for (const QString& item : QString::fromUtf8(text).split(';', Qt::SkipEmptyParts))
        variables.insert(item.section('=', 0, 0), item.section('=', 1));
    return variables;
}

QString preprocess(const QString& input, XmlPP::Variables& variables, bool expandAll)
{
    QDomDocument document;
    EXPECT_TRUE(XmlPP::parse(document, input));
    XmlPP::processConditionals(document, kMainPath, variables, expandAll);
    return domText(document);
}

// Runs code with the message mask set and returns what it ppTraced to standard output.
template <typename F> std::string ppTraced(int mask, F code)
{
    const int saved = messageMask;
    setMessageMask(mask);
    testing::internal::CaptureStdout();
    code();
    std::string output = testing::internal::GetCapturedStdout();
    setMessageMask(saved);
    return output;
}

} // namespace

TEST(XmlPPTest, Directives)
{
    for (const PPCase& c : kPPCases) {
        SCOPED_TRACE(c.name);
        XmlPP::Variables variables = parseVariables(c.variables);
        EXPECT_EQ(preprocess(c.input, variables, c.expandAll), domText(QString(c.expected)));
    }
}

TEST(XmlPPTest, IncludeOfItselfStopsAtTheDepthBound)
{
    for (const char* file : {"self.xml", "ping.xml"}) {
        SCOPED_TRACE(file);
        XmlPP::Variables variables;
        QString result;
        const std::string output = ppTraced(
            1, [&] { result = preprocess(QString("<r><include filename='%1'/></r>").arg(file), variables, false); });
        EXPECT_NE(output.find("error: XmlPP::processConditionals(): includes nested deeper than 32 levels at "),
                  std::string::npos)
            << output;
        // Every level up to the bound was read, the last include stays.
        EXPECT_EQ(result.count("<include"), 1);
        EXPECT_GE(result.count("<self>") + result.count("<pong>"), 16);
    }
}

TEST(XmlPPTest, Messages)
{
    struct Message {
        const char* input;
        std::string text;
    };
    const Message messages[] = {
        {"<r><include/></r>", "error: XmlPP::processConditionals(): missing filename in <include>\n"},
        {"<r><include filename='missing.xml'/></r>", "error: XmlPP::processConditionals could not open include file " +
                                                         kPPDataDir.toStdString() + "/missing.xml\n"},
        {"<r><include filename='broken.xml'/></r>",
         "error: XmlPP: error reading XML - tag mismatch on line 2 column 15\n"},
        {"<r><define name='x'/></r>",
         "warning: XmlPP::processConditionals(): missing name and/or value in <define_macro>\n"},
        {"<r><define_macro value='x'/></r>",
         "warning: XmlPP::processConditionals(): missing name and/or value in <define_macro>\n"},
        {"<r><if/></r>", "warning: XmlPP::processConditionals(): one condition required for <if[not]>\n"},
        {"<r><ifnot a='1' b='2'/></r>",
         "warning: XmlPP::processConditionals(): one condition required for <if[not]>\n"},
    };
    for (const Message& m : messages) {
        SCOPED_TRACE(m.input);
        XmlPP::Variables variables;
        EXPECT_EQ(ppTraced(3, [&] { preprocess(m.input, variables, false); }), m.text);
        // Errors need bit 0 and warnings bit 1 of the mask.
        const int otherBit = m.text.rfind("error", 0) == 0 ? 2 : 1;
        EXPECT_EQ(ppTraced(otherBit, [&] { preprocess(m.input, variables, false); }), "");
    }
}

TEST(XmlPPTest, IncludeFileNameExpandsSystemMacros)
{
    if (!systemMacroTable)
        systemMacroTable = new MacroTable();
    systemMacroTable->defineMacro("XmlPPTestData", kPPDataDir, QString());
    XmlPP::Variables variables{{"XmlPPTestData", "/nowhere"}};
    EXPECT_EQ(preprocess("<r><include filename='$(XmlPPTestData)/leaf.xml' expand_macros=''/></r>", variables, false),
              "<r><leaf/></r>");
    // Without expand_macros the name is taken as written.
    EXPECT_EQ(preprocess("<r><include filename='$(XmlPPTestData)/leaf.xml'/></r>", variables, false),
              "<r><include filename=\"$(XmlPPTestData)/leaf.xml\"/></r>");
}

TEST(XmlPPTest, VariablesAndBuiltins)
{
    XmlPP first;
    EXPECT_EQ(first.variable("ide"), QString::fromUtf8(ideName()));
    EXPECT_EQ(first.variable("ide_major_version"), QString::number(ideMajorVersion() & 0xff));
    EXPECT_EQ(first.variable("platform"), QString::fromUtf8(platformName()));
    EXPECT_EQ(first.variable("release"), QString::fromUtf8(releaseVersion()));
    EXPECT_EQ(first.variable("host_os"), "linux");
    EXPECT_EQ(first.variable("build"), "RELEASE");
    EXPECT_EQ(first.variable("host"), "UNIX");

    XmlPP::setBuiltinVariable("xmlpp_test_builtin", "b");
    first.setVariable("xmlpp_test_local", "l");
    XmlPP second;
    EXPECT_EQ(second.variable("xmlpp_test_builtin"), "b");
    EXPECT_FALSE(first.variables().contains("xmlpp_test_builtin"));
    EXPECT_FALSE(second.variables().contains("xmlpp_test_local"));

    // Reading a variable enters it.
    EXPECT_FALSE(second.variables().contains("N"));
    EXPECT_EQ(second.variable("N"), "");
    EXPECT_TRUE(second.variables().contains("N"));
    ASSERT_TRUE(second.setContent("<r><ifdef name='N'><n/></ifdef></r>", false));
    EXPECT_EQ(domText(second.document()), "<r><n/></r>");
}

TEST(XmlPPTest, SetContent)
{
    XmlPP pp;
    pp.setVariable("A", "1");
    ASSERT_TRUE(pp.setContent("<r><define name='D' value='$(A)'/><e a='$(D)'/></r>", true, nullptr, nullptr, nullptr,
                              kMainPath));
    EXPECT_EQ(domText(pp.document()), "<r><e a=\"1\"/></r>");
    EXPECT_EQ(pp.variables().value("D"), "1");

    const XmlPP::Variables before = pp.variables();
    QString message;
    int line = 0;
    int column = 0;
    EXPECT_FALSE(pp.setContent("<r>\n<if A='1'><define name='E' value='2'/></r>", false, &message, &line, &column));
    EXPECT_EQ(message, "tag mismatch");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 42);
    EXPECT_EQ(pp.variables(), before);
}

TEST(XmlPPTest, LoadXmlDocument)
{
    const QString path = kPPDataDir + "/output.xml";
    // The whitespace between b and i is kept.
    EXPECT_EQ(domText(loadXmlDocument(path, 0)), "<page><d/><t><b>x</b> <i>y</i></t></page>");
    EXPECT_EQ(domText(loadXmlDocument(path, 1)), "<page><p/><d/><t><b>x</b> <i>y</i></t></page>");
    EXPECT_EQ(domText(loadXmlDocument(path, 2)), "<page><h/><d/><t><b>x</b> <i>y</i></t></page>");
    // Includes of a loaded file start in its directory.
    EXPECT_EQ(domText(loadXmlDocument(kPPDataDir + "/nested.xml", 0)), "<nested><leaf/></nested>");

    try {
        loadXmlDocument(kPPDataDir + "/broken.xml", 0);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "Cannot load xml file: " + kPPDataDir.toStdString() +
                                 "/broken.xml - tag mismatch line: 2 column: 15");
    }
    try {
        loadXmlDocument(kPPDataDir + "/missing.xml", 0);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot open xml file " + kPPDataDir.toStdString() + "/missing.xml");
    }

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile empty(dir.filePath("empty.xml"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    try {
        loadXmlDocument(empty.fileName(), 0);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message.rfind("Cannot load xml file: " + empty.fileName().toStdString() + " - ", 0), 0u)
            << e.message;
    }
}

TEST(XmlPPTest, LoadFileWithDefines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defines.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("<r><if NAME='a;b'><yes/></if><ifdef name='ide'><builtin/></ifdef>"
               "<e expand_attributes='v' v='$(NAME)|$(OTHER)'/></r>");
    file.close();

    XmlPP pp;
    ASSERT_TRUE(pp.loadFile(path, QStringLiteral("NAME=a\\;b;OTHER=x=y"), false));
    EXPECT_EQ(domText(pp.document()), "<r><yes/><builtin/><e v=\"a;b|x=y\"/></r>");
    EXPECT_EQ(pp.variables().value("ide"), QString::fromUtf8(ideName()));

    // A failed load keeps the document and variables.
    const XmlPP::Variables before = pp.variables();
    QFile broken(dir.filePath("broken.xml"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("<r>\n  <a></b></r>");
    broken.close();
    int line = -1;
    int column = -1;
    EXPECT_FALSE(pp.loadFile(broken.fileName(), QString(), false, &line, &column));
    EXPECT_EQ(line, 2);
    EXPECT_GT(column, 0);
    EXPECT_FALSE(pp.loadFile(dir.filePath("missing.xml"), QString(), false));
    EXPECT_EQ(domText(pp.document()), "<r><yes/><builtin/><e v=\"a;b|x=y\"/></r>");
    EXPECT_EQ(pp.variables(), before);
}

TEST(XmlPPTest, DeepNestingIsNotLoaded)
{
    const struct {
        QString text;
        bool within;
    } cases[] = {
        {QString("<a>").repeated(3) + QString("</a>").repeated(3), true},
        {QString("<a>").repeated(4) + QString("</a>").repeated(4), false},
        {"<a><b/><b x='/'/><b y=\"<c>\"/><!-- <c><c><c><c> --><![CDATA[<c><c><c>]]><?p <c><c>?></a>", true},
        {"<!DOCTYPE r [<!ELEMENT r ANY>]><r><a><b/></a></r>", true},
        {"<r><a></a><a></a><a></a><a><b/></a></r>", true},
        {"<r><a><b><c>", false},
        {"<r><!-- unterminated", true},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(XmlPP::nestingWithin(entry.text, 3), entry.within) << entry.text.toStdString();

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("deep.xml");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Deep enough to overflow the stack in the toolkit's parser.
    file.write(QByteArray("<a>").repeated(200000));
    file.close();
    XmlPP pp;
    EXPECT_FALSE(pp.loadFile(path, QString(), false));

    // An include of a device is not read.
    XmlPP::Variables variables;
    const std::string output =
        ppTraced(1, [&] { preprocess("<r><include filename='/dev/zero'/></r>", variables, false); });
    EXPECT_NE(output.find("could not open include file /dev/zero"), std::string::npos) << output;
}
