/*
 * Checks the XML writer by comparing its exact output, by reading that output back and comparing
 * the trees, and by having xmllint judge saved files. Three helpers catch the output in memory,
 * for a whole document, a single node and an escaped text. Tests that read back with option 1 also
 * compare text and comments, whereas options 0 cover elements, attributes and CDATA. Trees built
 * by hand cover what the reader would not produce, such as extreme depth or a section that holds
 * its own end mark.
 */
#include "TestSupport.h"
#include "XmlTreeDump.h"
#include "base/XMLDocument.h"
#include "base/XMLWriter.h"

#include <gtest/gtest.h>

#include "tests/support/ZqPaths.h"
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

std::string written(XMLDocument& document, int indent, int lineWidth)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    EXPECT_TRUE(document.write(stream, indent, lineWidth));
    // open_memstream brings buffer and size up to date on a flush or close only, so the text must
    // not be read before this. The buffer comes from malloc and is released with free.
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

// Writes one subtree without a document, which lets a test choose the starting depth and use
// elements on the stack.
std::string nodeText(const XMLNode* node, int depth, int indent, int lineWidth)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    writeXmlNode(stream, node, depth, indent, lineWidth);
    fclose(stream);
    std::string text(buffer, size);
    free(buffer);
    return text;
}

std::string escaped(const std::string& text)
{
    char* buffer = nullptr;
    size_t size = 0;
    FILE* stream = open_memstream(&buffer, &size);
    // Takes a C string, so a NUL in the text would end it.
    escapeXmlText(stream, text.c_str());
    fclose(stream);
    std::string result(buffer, size);
    free(buffer);
    return result;
}

bool xmllintAccepts(const std::string& path, std::string& messages)
{
    // Starts as a failure, so the file counts as accepted only if a status of 0 is stored. The
    // error output is joined to the normal output and appended to messages for the test to show.
    int status = -1;
    messages += commandOutput("xmllint --noout " + shellQuote(path) + " 2>&1", &status);
    return status == 0;
}

} // namespace

TEST(XmlWriter, DeclarationDocumentTypeAndTree)
{
    XMLDocument document;
    ASSERT_TRUE(document.parse("<?xml version=\"1.0\" encoding=\"UTF-8\"?><!DOCTYPE X>"
                               "<r><e a='1'/><f><g/><![CDATA[c]]></f><h/></r>"));
    // An element without attributes ends in "/>", one with attributes in " />". No line break
    // follows a CDATA section, so the indentation of "</f>" comes right behind it on the same
    // line.
    EXPECT_EQ(written(document, 2, 75), "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n"
                                        "<!DOCTYPE X>\n"
                                        "<r>\n"
                                        "  <e a=\"1\" />\n"
                                        "  <f>\n"
                                        "    <g/>\n"
                                        "    <![CDATA[c]]>  </f>\n"
                                        "  <h/>\n"
                                        "</r>\n");
    // A write leaves its indent and line width behind in the document.
    EXPECT_EQ(document.indentWidth(), 2);
    EXPECT_EQ(document.lineWidth(), 75);
    // Indent 0 drops the line breaks inside the tree, but the declaration and the document type
    // still end their lines.
    EXPECT_EQ(written(document, 0, 0), "<?xml  version=\"1.0\" encoding=\"UTF-8\" ?>\n<!DOCTYPE X>\n"
                                       "<r><e a=\"1\" /><f><g/><![CDATA[c]]></f><h/></r>");

    XMLDocument encodingOnly;
    encodingOnly.setEncoding(dup("UTF-8"));
    // A declaration is written as soon as one of its parts is set, without the part that is
    // missing. With nothing set the output is empty, and that still counts as success.
    EXPECT_EQ(written(encodingOnly, 2, 0), "<?xml  encoding=\"UTF-8\" ?>\n");
    XMLDocument empty;
    EXPECT_EQ(written(empty, 2, 0), "");
}

TEST(XmlWriter, TextElementsStayOnOneLine)
{
    XMLDocument document(1);
    ASSERT_TRUE(document.parse("<a>x&amp;y</a>"));
    // Spaces or breaks put around the text would become part of it when read again.
    EXPECT_EQ(written(document, 2, 0), "<a>x&amp;y</a>\n");
}

TEST(XmlWriter, AttributesFoldPastTheLineWidth)
{
    // At depth 1 with indent 2 the one-line tag counts 2 + 4 + 1 + 28 + 28 + 29 = 92.
    XMLElement element(dup("elem"));
    element.setAttribute(dup("first1"), dup("aaaaaaaaaaaaaaaaaa"));
    element.setAttribute(dup("secnd2"), dup("bbbbbbbbbbbbbbbbbb"));
    // Counts 29 and not 34: the quote enters the width as one character although it is written as
    // "&quot;", and the closing " />" is not counted either.
    element.setAttribute(dup("third3"), dup("c\"ccccccccccccccccc"));
    EXPECT_EQ(nodeText(&element, 1, 2, 75), "  <elem\n"
                                            "    first1=\"aaaaaaaaaaaaaaaaaa\"\n"
                                            "    secnd2=\"bbbbbbbbbbbbbbbbbb\"\n"
                                            "    third3=\"c&quot;ccccccccccccccccc\" />\n");
    EXPECT_EQ(nodeText(&element, 1, 2, 0).find('\n'), nodeText(&element, 1, 2, 0).size() - 1)
        << "line width 0 never folds";
    EXPECT_EQ(nodeText(&element, 1, 2, 92).find("\n    "), std::string::npos) << "92 does not exceed 92";
    EXPECT_NE(nodeText(&element, 1, 2, 91).find("\n    "), std::string::npos);

    XMLElement single(dup("one"));
    single.setAttribute(dup("name"), dup(std::string(200, 'v').c_str()));
    // A tag with a single attribute stays on one line however far it passes the width.
    EXPECT_EQ(nodeText(&single, 1, 2, 75), "  <one name=\"" + std::string(200, 'v') + "\" />\n");

    XMLElement empty(dup("e"));
    // A null value is written like an empty one.
    empty.setAttribute(dup("a"), nullptr);
    EXPECT_EQ(nodeText(&empty, 0, 2, 0), "<e a=\"\" />\n");
}

TEST(XmlWriter, EscapesMarkupControlAndHighBytes)
{
    // The apostrophe can stay because attribute values are written between double quotes.
    EXPECT_EQ(escaped("a\"b&c<d>e'f"), "a&quot;b&amp;c&lt;d&gt;e'f");
    // Each byte from 0x7f up gets a reference of its own. The reader turns references below 0x100
    // back into single bytes, so the original text returns.
    EXPECT_EQ(escaped("\xc3\xa9"), "&#xc3;&#xa9;");
    // The carriage return has to be a reference, as the reader drops raw ones from text.
    EXPECT_EQ(escaped("l\nt\tr\r\x7f\x01 ~"), "l&#xa;t&#x9;r&#xd;&#x7f;&#x1; ~");

    XMLDocument document(1);
    // The attribute gets its bytes from references and the text gets them raw; both must come out
    // the same.
    ASSERT_TRUE(document.parse("<a v='&#xc3;&#xa9;'>\xc3\xa9</a>"));
    const std::string text = written(document, 2, 0);
    EXPECT_EQ(text, "<a v=\"&#xc3;&#xa9;\">&#xc3;&#xa9;</a>\n");
    XMLDocument again(1);
    ASSERT_TRUE(again.parse(text.c_str()));
    EXPECT_STREQ(again.root()->attribute("v"), "\xc3\xa9");
    EXPECT_EQ(dumpXml(again.root()), dumpXml(document.root()));
}

TEST(XmlWriter, CDATAKeepsItsTextThroughARoundTrip)
{
    XMLDocument document;
    ASSERT_TRUE(document.parse("<a><![CDATA[x < y && \"z\"\r\n]]></a>"));
    XMLDocument again;
    ASSERT_TRUE(again.parse(written(document, 2, 75).c_str()));
    // Inside a section nothing is escaped, neither on writing nor on reading, so markup, quotes
    // and the carriage return pass through unchanged.
    EXPECT_EQ(dumpXml(again.root()), "<a>X[x < y && \"z\"\r\n]</>");

    // A section made by code may hold the closing "]]>" itself.
    XMLElement built(dup("a"));
    // A section ends at the first "]]>", so this text cannot be held by one section and has to be
    // spread over several.
    built.appendChild(new XMLCDATASection(dup("x]]>y]]]>>")));
    XMLDocument read;
    ASSERT_TRUE(read.parse(nodeText(&built, 0, 0, 0).c_str()));
    std::string text;
    for (const XMLNode* child = read.root()->firstChild(); child; child = child->nextSibling()) {
        const XMLCDATASection* section = dynamic_cast<const XMLCDATASection*>(child);
        // The pieces must all be sections; their joined texts give back the original.
        ASSERT_NE(section, nullptr);
        text += section->text();
    }
    EXPECT_EQ(text, "x]]>y]]]>>");
}

// A tree made by code may be far deeper than any the reader accepts.
TEST(XmlWriter, DeepTreeIsWrittenWithoutRecursion)
{
    const int depth = 1000000;
    XMLElement root(dup("r"));
    XMLNode* deepest = &root;
    for (int i = 0; i < depth; ++i) {
        XMLNode* child = new XMLElement(dup("e"));
        deepest->appendChild(child);
        deepest = child;
    }
    deepest->appendChild(new XMLData(dup("t")));
    // Indent 0 keeps the output at about 7 million bytes. Indenting a million levels would make it
    // grow with the square of the depth.
    const std::string text = nodeText(&root, 0, 0, 0);
    std::string expected = "<r>";
    for (int i = 0; i < depth; ++i)
        expected += "<e>";
    expected += "t";
    for (int i = 0; i < depth; ++i)
        expected += "</e>";
    expected += "</r>";
    // Compared with == so that a failure prints two sizes instead of two texts of 7,000,008 bytes.
    EXPECT_TRUE(text == expected) << text.size() << " bytes, " << expected.size() << " expected";
    // With an indent, elements that hold elements get lines of their own, while the innermost one
    // stays on a single line with its text.
    const std::string shallow = "<r>\n  <e>\n    <e>\n      <e>t</e>\n    </e>\n  </e>\n</r>\n";
    XMLElement small(dup("r"));
    small.appendChild(new XMLElement(dup("e")));
    small.firstChild()->appendChild(new XMLElement(dup("e")));
    small.firstChild()->firstChild()->appendChild(new XMLElement(dup("e")));
    small.firstChild()->firstChild()->firstChild()->appendChild(new XMLData(dup("t")));
    EXPECT_EQ(nodeText(&small, 0, 2, 0), shallow);
}

TEST(XmlWriter, MixedContentIsWrittenWhole)
{
    // Text first, then more children: everything goes out inline, so that
    // nothing after the text is lost and no indentation joins the text.
    XMLDocument document(1);
    ASSERT_TRUE(document.parse("<a>\n  <b x='1'>t<c/></b>\n  <!--note-->\n</a>"));
    const std::string text = written(document, 2, 75);
    // The line breaks in the text are written as "&#xa;", so the only raw one is the final one,
    // which lies outside the root.
    EXPECT_EQ(text, "<a>&#xa;  <b x=\"1\">t<c/></b>&#xa;  <!--note-->&#xa;</a>\n");
    XMLDocument again(1);
    ASSERT_TRUE(again.parse(text.c_str()));
    // The empty data nodes write nothing, yet the trees agree, because the reader makes them again
    // in front of the tags.
    EXPECT_EQ(dumpXml(again.root()), dumpXml(document.root()));
}

TEST(XmlWriter, CorpusFilesSurviveARoundTripAndPassXmllint)
{
    TempDir dir("xmlwritertest");
    const std::string corpus = ZQ_CORPUS_DIR;
    const std::string files[] = {
        corpus + "/svd/cmsis-svd-data/data/ARM_SAMPLE/ARM_Sample.svd",
        corpus + "/svd/cmsis-svd-stm32/stm32l4/STM32L476.svd",
        corpus +
            "/cdt-projects/STM32CubeF0/Projects/STM32F0308-Discovery/Templates/SW4STM32/STM32F0308-Discovery/.cproject",
    };
    int checked = 0;
    for (const std::string& file : files) {
        // A file that is absent is skipped; the check on checked at the end makes sure that at
        // least one was there.
        if (!std::filesystem::exists(file))
            continue;
        ++checked;
        // Once without text and comments and once with them, since the writer lays out the two
        // trees differently.
        for (uint32_t options : {0u, 1u}) {
            XMLDocument document(options);
            ASSERT_TRUE(document.load(file.c_str())) << file << ": " << document.errorText();
            ASSERT_NE(document.root(), nullptr) << file;
            const std::string out = dir.path("out.xml");
            ASSERT_TRUE(document.save(out.c_str(), 2, 75));

            XMLDocument again(options);
            ASSERT_TRUE(again.load(out.c_str())) << again.errorText();
            // Compares the trees and not the files, whose layout may differ from what the writer
            // produces.
            EXPECT_EQ(dumpXml(again.root()), dumpXml(document.root())) << file << " options " << options;
            EXPECT_STREQ(again.version(), document.version());
            EXPECT_STREQ(again.encoding(), document.encoding());

            std::string messages;
            EXPECT_TRUE(xmllintAccepts(out, messages)) << file << "\n" << messages;
        }
    }
    EXPECT_GT(checked, 0);
}

TEST(XmlWriter, BuiltTreePassesXmllint)
{
    XMLDocument document;
    document.setVersion(dup("1.0"));
    document.setEncoding(dup("UTF-8"));
    document.setDoctypeName(dup("Quandrel_Project_File"));
    XMLElement* root = new XMLElement(dup("solution"));
    // The document owns the root from here on, but the pointer stays good for filling it.
    document.setRoot(root);
    root->setAttribute(dup("Name"), dup("Caf\xc3\xa9 <\"&'>"));
    // Written raw, these three would be turned into spaces by a standard XML parser when it reads
    // an attribute value. As references they survive.
    root->setAttribute(dup("path"), dup("a\tb\nc\rd"));
    for (int i = 0; i < 3; ++i) {
        XMLElement* project = new XMLElement(dup("project"));
        project->setAttribute(dup("Name"), dup(("project number " + std::to_string(i)).c_str()));
        project->setAttribute(dup("arm_target_device_name"), dup("STM32F030R8"));
        project->setAttribute(dup("c_preprocessor_definitions"), dup("USE_HAL_DRIVER;STM32F030x8"));
        XMLElement* file = new XMLElement(dup("file"));
        file->setAttribute(dup("file_name"), dup("../src/main.c"));
        project->appendChild(file);
        XMLElement* text = new XMLElement(dup("description"));
        text->appendChild(new XMLData(dup("line one\nline two \xe2\x82\xac")));
        project->appendChild(text);
        project->appendChild(new XMLComment(dup(" generated ")));
        // The markup characters go out as they are, which xmllint accepts inside a section only.
        project->appendChild(new XMLCDATASection(dup("if (a < b && c) {}")));
        root->appendChild(project);
    }
    TempDir dir("xmlwritertest");
    const std::string out = dir.path("solution.xml");
    ASSERT_TRUE(document.save(out.c_str(), 2, 75));
    std::string messages;
    EXPECT_TRUE(xmllintAccepts(out, messages)) << messages;

    XMLDocument again;
    ASSERT_TRUE(again.load(out.c_str()));
    EXPECT_STREQ(again.doctypeName(), "Quandrel_Project_File");
    // The value returns with its quote, apostrophe, markup characters and high bytes intact.
    EXPECT_STREQ(again.root()->attribute("Name"), "Caf\xc3\xa9 <\"&'>");
    EXPECT_STREQ(again.root()->attribute("path"), "a\tb\nc\rd");
}

TEST(XmlWriter, SaveReportsFilesItCannotWrite)
{
    XMLDocument document;
    document.setRoot(new XMLElement(dup("a")));
    TempDir dir("xmlwritertest");
    const std::string missing = dir.path("no/such/dir.xml");
    // The directories do not exist and save does not create them.
    EXPECT_FALSE(document.save(missing.c_str(), 2, 75));
    EXPECT_EQ(document.errorText(), "couldn't write " + missing);

    // A full device accepts the open but not the data.
    if (access("/dev/full", W_OK) == 0) {
        // Output this small may sit in the stdio buffer until the flush or close, so the failure
        // can come to light as late as that and must still reach the result.
        EXPECT_FALSE(document.save("/dev/full", 2, 75));
        EXPECT_STREQ(document.errorText(), "couldn't write /dev/full");
    }
}
