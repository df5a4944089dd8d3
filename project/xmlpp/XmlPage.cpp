/*
 * Builds an HTML page by filling a template with parts of a loaded document. load() puts the
 * content into output_ and loadTemplate() keeps the template; instantiate() then makes a copy of
 * the template the new output_, moves requested elements of the old output into it and replaces
 * macro elements by values. Content and values must therefore be in place before instantiate(),
 * and saveHtml() comes last.
 */
#include "XmlPage.h"

#include "XmlPP.h"

#include "base/HException.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

// A node counts as containing itself. A null outer matches nothing, so a failed search passes
// through as false.
bool containsNode(const QDomNode& outer, QDomNode node)
{
    for (; !node.isNull(); node = node.parentNode()) {
        if (node == outer)
            return true;
    }
    return false;
}

// A node of another document is copied into the output and dropped where it was.
QDomNode takeNode(QDomDocument& output, QDomNode node)
{
    // The parent is read first because removal cuts that link. Importing leaves the source node
    // where it was, hence the separate removal; a later search no longer finds a node taken this
    // way.
    QDomNode parent = node.parentNode();
    if (node.ownerDocument() == output) {
        if (!parent.isNull())
            parent.removeChild(node);
        return node;
    }
    const QDomNode copy = output.importNode(node, true);
    if (!parent.isNull())
        parent.removeChild(node);
    return copy;
}

// The result holds only units below 128, for example "&#233;" for unit 233, so the toLatin1() in
// writeHtmlFile() loses nothing.
QString htmlAscii(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() == 0xa0)
            out += QLatin1String("&nbsp;");
        else if (c.unicode() < 128)
            out += c;
        else
            out += QLatin1String("&#") + QString::number(c.unicode()) + QLatin1Char(';');
    }
    return out;
}

} // namespace

// The date is fixed at construction and has no leading zeros; setValue() can replace these
// entries. The month name follows the system locale.
XmlPage::XmlPage()
{
    const QDate today = QDate::currentDate();
    values_.insert(QStringLiteral("Day"), QString::number(today.day()));
    values_.insert(QStringLiteral("Month"), QLocale::system().monthName(today.month(), QLocale::LongFormat));
    values_.insert(QStringLiteral("Year"), QString::number(today.year()));
}

void XmlPage::setValue(const QString& name, const QString& value)
{
    values_.insert(name, value);
}

void XmlPage::clear()
{
    template_ = QDomDocument();
    output_ = QDomDocument();
}

void XmlPage::loadTemplate(const QString& path)
{
    // loadXmlDocument() throws on failure, so the previous template and its time stay unchanged
    // then.
    const QDomDocument document = loadXmlDocument(path, 0);
    template_ = document;
    templateTime_ = QFileInfo(path).lastModified();
}

void XmlPage::load(const QString& path, int mode)
{
    output_ = loadXmlDocument(path, mode);
}

void XmlPage::instantiate()
{
    if (template_.isNull())
        throw HException("no template file loaded");
    // previous is a handle to the old tree and keeps it alive while output_ moves on to the clone.
    // The deep clone leaves the template untouched for further pages.
    const QDomDocument previous = output_;
    output_ = template_.cloneNode(true).toDocument();
    // Imports come first, so that macro elements inside the imported content are replaced too.
    importElements(output_, previous);
    replaceMacros(output_);
}

void XmlPage::importElements(QDomNode node, const QDomDocument& previous)
{
    for (; !node.isNull();) {
        const QDomNode next = node.nextSibling();
        QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("import")) {
            const QString type = element.attribute(QStringLiteral("element_type"));
            const QString name = element.attribute(QStringLiteral("attribute_name"));
            const QString value = element.attribute(QStringLiteral("attribute_value"));
            // The old output is searched before the new page itself. The second search relies on
            // findElement() leaving found null when nothing matched.
            QDomNode found;
            if (!findElement(previous, type, name, value, found))
                findElement(output_, type, name, value, found);
            // The import cannot take the place of an element that holds it.
            if (containsNode(found, node))
                found = QDomNode();
            QDomNode parent = node.parentNode();
            if (!parent.isNull()) {
                if (found.isNull()) {
                    parent.removeChild(node);
                } else if (!element.attribute(QStringLiteral("import_root")).isEmpty()) {
                    parent.replaceChild(takeNode(output_, found), node);
                } else {
                    // Only the children are taken, and the emptied element stays where it was.
                    // Replacing a node by a fragment inserts the fragment's children in order.
                    QDomDocumentFragment fragment = output_.createDocumentFragment();
                    for (QDomNode child = found.firstChild(); !child.isNull();) {
                        const QDomNode following = child.nextSibling();
                        fragment.appendChild(takeNode(output_, child));
                        child = following;
                    }
                    parent.replaceChild(fragment, node);
                }
            }
        }
        importElements(node.firstChild(), previous);
        node = next;
    }
}

// The value becomes a text node, so markup characters in it are escaped on writing. A macro with
// an unknown name is removed, and a macro's own children are dropped either way.
void XmlPage::replaceMacros(QDomNode node)
{
    for (; !node.isNull();) {
        const QDomNode next = node.nextSibling();
        const QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("macro")) {
            QDomNode parent = node.parentNode();
            const auto value = values_.constFind(element.attribute(QStringLiteral("name")));
            if (value != values_.constEnd())
                parent.replaceChild(output_.createTextNode(value.value()), node);
            else
                parent.removeChild(node);
        } else {
            replaceMacros(node.firstChild());
        }
        node = next;
    }
}

QDomNode XmlPage::find(const QString& elementName, const QString& attributeName, const QString& attributeValue) const
{
    QDomNode found;
    findElement(output_, elementName, attributeName, attributeValue, found);
    return found;
}

// Without a title element each step yields a null node, and the result is an empty text.
QString XmlPage::title() const
{
    return output_.elementsByTagName(QStringLiteral("title")).item(0).toElement().text();
}

void XmlPage::saveHtml(const QString& path, int indent) const
{
    writeHtmlFile(path, output_, indent);
}

// Visits each node before its descendants and stops at the first match, leaving found untouched
// when there is none. An empty attributeValue accepts the first node with the right name, whatever
// its attributes.
bool XmlPage::findElement(const QDomNode& start, const QString& elementName, const QString& attributeName,
                          const QString& attributeValue, QDomNode& found)
{
    for (QDomNode node = start; !node.isNull(); node = node.nextSibling()) {
        if (node.nodeName() == elementName &&
            (attributeValue.isEmpty() || node.toElement().attribute(attributeName) == attributeValue)) {
            found = node;
            return true;
        }
        if (findElement(node.firstChild(), elementName, attributeName, attributeValue, found))
            return true;
    }
    return false;
}

void writeHtmlFile(const QString& path, const QDomDocument& document, int indent)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HException("cannot open " + path.toStdString());
    QString text;
    if (document.doctype().isNull() || document.doctype().name().isEmpty())
        text = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" "
                              "\"http://www.w3.org/TR/html4/strict.dtd\">\n");
    text += document.toString(indent);
    file.write(htmlAscii(text).toLatin1());
}
