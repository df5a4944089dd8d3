/*
 * Checks readPlainXmlDom(), a quick reader for a plain subset of XML, against QDomDocument as the
 * reference. Where the quick reader takes a text, QDomDocument parses the same bytes and
 * sameDomDocuments() must find both trees equal. The table covers single constructs and the corpus
 * test real project files. The last test goes through loadDomDocument(), which turns to
 * QDomDocument for a text that the quick reader declines.
 */
#include "DomTreeText.h"
#include "ImportTestSupport.h"
#include "import/ImporterHelpers.h"
#include "import/PlainXmlDom.h"

#include "QtTestSupport.h"
#include "TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ZqPaths.h"
#include <gtest/gtest.h>

namespace {

struct PlainXmlCase {
    const char* text;
    // Whether the quick reader takes it; where it does, QDomDocument reads
    // it to the same tree.
    bool read;
};

// A new row marked true also needs QDomDocument to accept the text, or the reference parse ends
// the test. Not all false rows are malformed: CDATA, CRLF and UTF-8 letters are valid XML that the
// quick reader declines.
const PlainXmlCase kPlainXmlCases[] = {
    {"<a/>", true},
    {"<?xml version=\"1.0\"?><a/>", true},
    {"<?xml version='1.0' encoding='utf-8' standalone='yes' ?>\n<a/>", true},
    {"<?xml version=\"1.0\" standalone=\"no\"?><a/>", true},
    {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<?fileVersion 4.0.0?><cproject/>", true},
    {"<a x=\"1\" y='2'>t</a>", true},
    {"<a\n x = \"1\"\n/>", true},
    {"<a x=\"a&amp;b&lt;&#65;&#x42;\" />", true},
    {"<a>x&lt;y&gt;z&quot;&apos;&#x41;&#65;</a>", true},
    {"<a>  &amp; </a>", true},
    {"<a>  <b/>  text  <c>  </c> </a>", true},
    {"<a>\t\n</a>", true},
    {"<a>a\tb\nc</a>", true},
    {"<!-- top --><a><!-- in --></a><!-- after -->\n", true},
    {"<!----><a/>", true},
    {"<a>text<!--c-->more</a>", true},
    {"<a><?pi  data  here  ?><?p?></a>", true},
    {" <a/>", true},
    {"<a-b.c_d:e/>", true},
    {"<a><b>1</b><b>2</b></a>", true},
    // Left to QDomDocument: faults, and what the quick reader does not read.
    {"", false},
    {"<a>", false},
    {"<a></b>", false},
    {"<a><b></a></b>", false},
    {"<a/>x", false},
    {"<a/><b/>", false},
    {"<a>]]></a>", false},
    {"<a x=\"1\" x=\"2\"/>", false},
    {"<a x=\"1\"y=\"2\"/>", false},
    {"<a x=\"\t\"/>", false},
    {"<a x=\"<\"/>", false},
    {"<a>&#0;</a>", false},
    {"<a>&#32;</a>", false},
    {"<a>&#x7f;</a>", false},
    {"<a>&nbsp;</a>", false},
    {"<a>&amp</a>", false},
    {"<a>\xc3\xa9</a>", false},
    {"<a>\r\n</a>", false},
    {"<a><![CDATA[x]]></a>", false},
    {"<!DOCTYPE a><a/>", false},
    {"<?xml version=\"1.0\"?>\n<?xml-stylesheet href=\"x\"?><a/>", false},
    {"<?xml version=\"1.1\"?><a/>", false},
    {"<?xml version=\"1&#46;0\"?><a/>", false},
    {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", false},
    {"<?xml encoding=\"UTF-8\" version=\"1.0\"?><a/>", false},
    {" <?xml version=\"1.0\"?><a/>", false},
    {"<!-- a -- b --><a/>", false},
    {"<a>--</a>", true},
};

TEST(PlainXmlDom, ReadsAsQDomDocumentDoesOrLeavesTheText)
{
    for (const PlainXmlCase& c : kPlainXmlCases) {
        SCOPED_TRACE(c.text);
        const QByteArray bytes(c.text);
        QDomDocument quick;
        EXPECT_EQ(readPlainXmlDom(bytes, quick), c.read);
        if (!c.read) {
            // A declined text must leave no root element behind, even when the fault comes late,
            // as with stray text after a complete root.
            EXPECT_TRUE(quick.documentElement().isNull());
            continue;
        }
        QDomDocument reference;
        // Namespace processing is off, so a prefixed name such as a-b.c_d:e stays one tag name in
        // the reference tree.
        ASSERT_TRUE(reference.setContent(bytes, false));
        EXPECT_TRUE(sameDomDocuments(quick, reference)) << domTreeText(quick).toStdString() << "\n---\n"
                                                        << domTreeText(reference).toStdString();
    }
}

// Every project file of the corpus that the quick reader takes reads to the
// tree QDomDocument reads; Eclipse's own files are among those it takes.
TEST(PlainXmlDom, CorpusProjectFilesReadAlike)
{
    QDirIterator it(QString::fromStdString(std::string(ZQ_CORPUS_DIR) + "/cdt-projects"),
                    {QStringLiteral(".project"), QStringLiteral(".cproject")}, QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    int read = 0;
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QByteArray bytes = file.readAll();
        ++files;
        QDomDocument quick;
        if (!readPlainXmlDom(bytes, quick))
            continue;
        ++read;
        QDomDocument reference;
        ASSERT_TRUE(reference.setContent(bytes, false)) << path.toStdString();
        EXPECT_TRUE(sameDomDocuments(quick, reference)) << path.toStdString();
    }
    // A missing corpus would pass the loop without a single check. For 21 files the integer
    // division gives 10, so the quick reader must have taken at least 11.
    ASSERT_GT(files, 20);
    EXPECT_GT(read, files / 2);
}

// The loader's faults still carry QDomDocument's own message and place.
TEST(PlainXmlDom, LoaderFallsBackToQDomDocumentMessages)
{
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/.project");
    ASSERT_TRUE(writeFile(path, "<a>\n  <b x='1' x='2'>&nbsp;</b>\n  <c></d>\n</a>\n"));
    const std::string message = messageOf([&] { loadDomDocument(path); });
    EXPECT_EQ(message.rfind(path.toStdString() + ": ", 0), 0u) << message;
    EXPECT_NE(message.find(" line: 3 column: "), std::string::npos) << message;

    // CRLF line ends and the bytes C3 A9 are both among the declined texts of the table, so this
    // tree comes from the fallback, which must decode the two bytes to one letter.
    ASSERT_TRUE(writeFile(path, "<a>\r\n  <b x='1'>caf\xc3\xa9</b>\r\n</a>\r\n"));
    EXPECT_EQ(loadDomDocument(path).documentElement().firstChildElement().text(), QStringLiteral("caf\u00e9"));
}

} // namespace
