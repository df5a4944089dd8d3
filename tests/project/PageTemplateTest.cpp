#include "project/xmlpp/XmlPage.h"

#include "DomText.h"

#include "base/HException.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PageTemplateTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString write(const QString& name, const QString& text)
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
        return path;
    }

    QByteArray read(const QString& path)
    {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }

    // The output of a template instantiated over a previous output (none when empty).
    QString instantiate(const QString& templateText, const QString& previousText = QString())
    {
        XmlPage page;
        if (!previousText.isEmpty())
            page.load(write("previous.xml", previousText), 0);
        page.loadTemplate(write("template.xml", templateText));
        page.instantiate();
        return domText(page.document());
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(PageTemplateTest, MacroElementsTakeTheValues)
{
    const QDate today = QDate::currentDate();
    const QString expected = QString("<p>%1|%2|%3|</p>")
                                 .arg(today.day())
                                 .arg(QLocale::system().monthName(today.month(), QLocale::LongFormat))
                                 .arg(today.year());
    const QString text =
        "<p><macro name='Day'/>|<macro name='Month'/>|<macro name='Year'/>|<macro name='Century'/></p>";
    EXPECT_EQ(instantiate(text), expected);

    XmlPage page;
    page.setValue("Day", "first");
    page.setValue("Topic", "news");
    page.loadTemplate(write("t.xml", "<p><macro name='Day'/> <b><macro name='Topic'/></b></p>"));
    page.instantiate();
    EXPECT_EQ(domText(page.document()), "<p>first <b>news</b></p>");
    // The template itself is not changed.
    EXPECT_EQ(domText(page.templateDocument()), "<p><macro name=\"Day\"/> <b><macro name=\"Topic\"/></b></p>");
}

TEST_F(PageTemplateTest, Imports)
{
    const QString previous = "<html><div id='other'><x/></div><div id='news'><p>one</p><p>two</p></div></html>";
    struct Case {
        const char* name;
        const char* body;
        const char* previous;
        const char* expected;
    };
    const Case cases[] = {
        {"children of the element of the previous output",
         "<import element_type='div' attribute_name='id' "
         "attribute_value='news'/>",
         "yes", "<p>one</p><p>two</p>"},
        {"the element itself with import_root",
         "<import element_type='div' attribute_name='id' "
         "attribute_value='news' import_root='yes'/>",
         "yes", "<div id=\"news\"><p>one</p><p>two</p></div>"},
        {"an empty attribute value takes the first element",
         "<import element_type='div' attribute_name='id' "
         "attribute_value=''/>",
         "yes", "<x/>"},
        {"an element of the new output",
         "<import element_type='div' attribute_name='id' attribute_value='later'/>"
         "<div id='later'><q/></div>",
         "", "<q/><div id=\"later\"/>"},
        {"an element of the new output with import_root",
         "<import element_type='div' attribute_name='id' attribute_value='later' import_root='1'/>"
         "<div id='later'><q/></div>",
         "", "<div id=\"later\"><q/></div>"},
        {"nothing found", "<a/><import element_type='div' attribute_name='id' attribute_value='none'/><b/>", "yes",
         "<a/><b/>"},
        {"an element that holds the import",
         "<div id='self'><import element_type='div' attribute_name='id' "
         "attribute_value='self'/><c/></div>",
         "", "<div id=\"self\"><c/></div>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString previousText = *c.previous ? previous : QString();
        EXPECT_EQ(instantiate(QString("<html><body>%1</body></html>").arg(c.body), previousText),
                  QString("<html><body>%1</body></html>").arg(c.expected));
    }
}

TEST_F(PageTemplateTest, InstantiateTakesFromTheOutputItReplaces)
{
    XmlPage page;
    page.loadTemplate(write("t.xml", "<html><div id='log'><import element_type='div' attribute_name='id' "
                                     "attribute_value='log'/><macro name='Entry'/>;</div></html>"));
    for (const char* entry : {"a", "b", "c"}) {
        page.setValue("Entry", entry);
        page.instantiate();
    }
    EXPECT_EQ(domText(page.document()), "<html><div id=\"log\">a;b;c;</div></html>");
}

TEST_F(PageTemplateTest, LoadFindAndTitle)
{
    XmlPage page;
    EXPECT_FALSE(page.hasTemplate());
    EXPECT_TRUE(page.document().isNull());
    EXPECT_TRUE(page.find("p", "", "").isNull());
    EXPECT_EQ(page.title(), "");

    const QString path = write("page.xml", "<html><head><title>The <b>title</b></title></head><body>"
                                           "<if output='html'><p class='a'>1</p></if><p class='b'>2</p></body></html>");
    page.load(path, 2);
    EXPECT_EQ(page.title(), "The title");
    EXPECT_EQ(page.find("p", "class", "a").toElement().text(), "1");
    EXPECT_EQ(page.find("p", "class", "b").toElement().text(), "2");
    EXPECT_EQ(page.find("p", "", "").toElement().text(), "1");
    EXPECT_TRUE(page.find("p", "class", "c").isNull());
    page.load(path, 0);
    EXPECT_EQ(page.find("p", "", "").toElement().text(), "2");

    page.load(write("untitled.xml", "<html><body/></html>"), 0);
    EXPECT_EQ(page.title(), "");

    EXPECT_THROW(page.instantiate(), HException);
    try {
        page.instantiate();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "no template file loaded");
    }

    EXPECT_THROW(page.loadTemplate(dir_.filePath("missing.xml")), HException);
    EXPECT_FALSE(page.hasTemplate());
    page.loadTemplate(path);
    EXPECT_TRUE(page.hasTemplate());
    EXPECT_EQ(page.templateTime(), QFileInfo(path).lastModified());
    try {
        page.loadTemplate(write("broken.xml", "<html>"));
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message.rfind("Cannot load xml file: ", 0), 0u);
    }
    EXPECT_TRUE(page.hasTemplate());

    page.clear();
    EXPECT_FALSE(page.hasTemplate());
    EXPECT_TRUE(page.document().isNull());
}

TEST_F(PageTemplateTest, WriteHtmlFile)
{
    const QByteArray strict = "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                              "\"http://www.w3.org/TR/html4/strict.dtd\">\n";
    QDomDocument plain;
    ASSERT_TRUE(plain.setContent(QString::fromUtf8("<html><p>caf\u00e9 \u20ac5\u00a0x \U0001F600 &lt;</p></html>")));
    const QString path = dir_.filePath("plain.html");
    writeHtmlFile(path, plain, -1);
    EXPECT_EQ(read(path), strict + "<html><p>caf&#233; &#8364;5&nbsp;x &#55357;&#56832; &lt;</p></html>");

    QDomDocument typed("html");
    typed.appendChild(typed.createElement("html"));
    writeHtmlFile(path, typed, 1);
    EXPECT_EQ(read(path), "<!DOCTYPE html>\n<html/>\n");

    XmlPage page;
    page.load(write("page.xml", "<html><body>\n <p>a</p>\n</body></html>"), 0);
    const QString saved = dir_.filePath("saved.html");
    page.saveHtml(saved, 1);
    EXPECT_EQ(read(saved), strict + "<html>\n <body>\n <p>a</p>\n</body>\n</html>\n");

    const QString unwritable = dir_.filePath("no/such/dir/x.html");
    try {
        writeHtmlFile(unwritable, plain, 1);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot open " + unwritable.toStdString());
    }
}
