/*
 * Rewrites a parsed DOM tree in place, in document order. The entry points parse the text and hand
 * the tree to a Preprocessor, whose loop gives each node to a handler; the handler edits the tree,
 * runs the children it keeps and returns the node to go on with. Handlers share one variable map
 * by reference, so a definition reaches the nodes after it, but an include that applies its own
 * macros gets a copy. An included file is parsed, grafted in and run by a nested Preprocessor.
 */
#include "XmlPP.h"

#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"
#include "project/options/EscapedList.h"

#include "base/BuildIdentity.h"
#include "base/HException.h"
#include "base/HostValues.h"
#include "base/Trace.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
#include <QXmlInputSource>
#include <QXmlSimpleReader>
QT_WARNING_POP

#include <cstring>

namespace {

typedef XmlPP::Variables Variables;

// The map is built on the first call and handed out by reference, so setBuiltinVariable() changes
// what later constructors and later loadFile() calls copy.
Variables& builtinVariables()
{
    static Variables variables{
        {QStringLiteral("ide"), QString::fromUtf8(ideName())},
        {QStringLiteral("ide_branding"), QString::fromUtf8(ideBranding())},
        {QStringLiteral("ide_owner"), QString::fromUtf8(ideOwner())},
        {QStringLiteral("ide_url"), QString::fromUtf8(ideUrl())},
        {QStringLiteral("ide_product_generic_name"), QString::fromUtf8(ideProductGenericName())},
        {QStringLiteral("ide_major_version"), QString::number(ideMajorVersion() & 0xff)},
        {QStringLiteral("ide_minor_version"), QString::fromUtf8(ideMinorVersion())},
        {QStringLiteral("platform"), QString::fromUtf8(platformName())},
        {QStringLiteral("release"), QString::fromUtf8(releaseVersion())},
        {QStringLiteral("host_os"), QString::fromUtf8(kHostOs)},
        {QStringLiteral("build"), QStringLiteral("RELEASE")},
        {QStringLiteral("host"), QStringLiteral("UNIX")},
    };
    return variables;
}

// Reading a missing name enters it with an empty value. An if or switch on x therefore makes a
// later ifdef of x succeed, even when nothing defined x.
QString readVariable(Variables& variables, const QString& name)
{
    auto it = variables.find(name);
    if (it == variables.end())
        it = variables.insert(name, QString());
    return it.value();
}

QString expandText(const QString& text, const Variables& variables)
{
    return expandMacroReferences(systemMacroTable, variables, text, false, false);
}

// Empty parts are dropped and spaces stay: "a,, b" gives "a" and " b", and an empty text gives no
// parts. An empty variable value therefore matches no list.
QStringList splitList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QByteArray local(const QString& text)
{
    return text.toLocal8Bit();
}

// One object serves one file at one include depth. It refers to the caller's variables, so that
// map must outlive it and keeps what is defined here.
class Preprocessor {
public:
    Preprocessor(const QString& path, Variables& variables, bool expandAll, int includeDepth)
        : path_(path), variables_(variables), expandAll_(expandAll), includeDepth_(includeDepth)
    {
    }

    void run(QDomNode node)
    {
        while (!node.isNull())
            node = process(node);
    }

private:
    // Processes one node and returns the node to go on with.
    QDomNode process(QDomNode node)
    {
        // A document node is no element either, so it goes to keep(), which runs its children;
        // this is how a whole document passed in reaches its root element.
        QDomElement element = node.toElement();
        if (element.isNull())
            return keep(node);
        // Expansion comes before the tag tests, so a directive can use variables in its own
        // attributes. Without expandAll_ it also removes the expand_attributes list, which
        // conditional() would otherwise count as a second condition.
        expandElementAttributes(element);
        const QString tag = element.tagName();
        if (tag == QLatin1String("if") || tag == QLatin1String("ifnot"))
            return conditional(element, tag == QLatin1String("if"));
        if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
            // contains() does not enter the name, unlike readVariable(). With the name absent both
            // sides are false for ifndef, which is unwrapped, while ifdef is removed.
            const bool present = variables_.contains(element.attribute(QStringLiteral("name")));
            return present == (tag == QLatin1String("ifdef")) ? unwrap(element, element) : remove(element);
        }
        if (tag == QLatin1String("switch"))
            return choose(element);
        if (tag == QLatin1String("include"))
            return include(element);
        if (tag == QLatin1String("define") || tag == QLatin1String("define_macro"))
            return define(element);
        if (tag == QLatin1String("expand_definition"))
            return expandDefinition(element);
        return keep(element);
    }

    void expandElementAttributes(QDomElement& element)
    {
        if (expandAll_) {
            XmlPP::expandAttributes(element, variables_);
            return;
        }
        const QString listName = QStringLiteral("expand_attributes");
        if (!element.hasAttribute(listName))
            return;
        const QStringList names = splitList(element.attribute(listName));
        element.removeAttribute(listName);
        for (const QString& name : names)
            element.setAttribute(name, expandText(element.attribute(name), variables_));
    }

    QDomNode keep(const QDomNode& node)
    {
        run(node.firstChild());
        return node.nextSibling();
    }

    // The sibling is taken first, since a node removed from its parent has none. The children of a
    // removed node are not run, so definitions in a rejected branch have no effect.
    static QDomNode remove(QDomNode node)
    {
        const QDomNode next = node.nextSibling();
        QDomNode parent = node.parentNode();
        if (!parent.isNull())
            parent.removeChild(node);
        return next;
    }

    // Puts the processed children of content (node itself or one of its
    // children) in place of node.
    QDomNode unwrap(QDomNode node, const QDomNode& content)
    {
        // The children run while they still sit in content. After the move the last one would be
        // followed by the siblings of node, and this inner loop would process those too.
        run(content.firstChild());
        return replaceByChildren(node, content);
    }

    // insertAfter() moves a child out of content, so its sibling is read first, and after advances
    // to keep the order: n holding a and b goes from n to n a, n a b and finally a b. The returned
    // sibling lies past the moved children, so they are not processed twice.
    static QDomNode replaceByChildren(QDomNode node, const QDomNode& content)
    {
        const QDomNode next = node.nextSibling();
        QDomNode parent = node.parentNode();
        if (parent.isNull())
            return next;
        QDomNode after = node;
        QDomNode child = content.firstChild();
        while (!child.isNull()) {
            const QDomNode following = child.nextSibling();
            parent.insertAfter(child, after);
            after = child;
            child = following;
        }
        parent.removeChild(node);
        return next;
    }

    // The single attribute names the variable and lists the accepted values: with host set to
    // UNIX, host="UNIX,MAC" matches, so if is unwrapped and ifnot removed. An unset variable reads
    // as empty and matches nothing, which removes if and unwraps ifnot.
    QDomNode conditional(QDomElement& element, bool wantMatch)
    {
        const QDomNamedNodeMap attributes = element.attributes();
        if (attributes.count() != 1) {
            if (messageMask & 2)
                trace("warning", 1, "XmlPP::processConditionals(): one condition required for <if[not]>");
            return keep(element);
        }
        const QDomAttr condition = attributes.item(0).toAttr();
        const QString value = readVariable(variables_, condition.name());
        const bool matched = splitList(condition.value()).contains(value);
        return matched == wantMatch ? unwrap(element, element) : remove(element);
    }

    // The first case whose list holds the value wins, wherever default stands; of several defaults
    // the last is used. Case values are compared as written, because the children are not expanded
    // yet. Only the chosen child's content is run.
    QDomNode choose(QDomElement& element)
    {
        const QString value = readVariable(variables_, element.attribute(QStringLiteral("name")));
        QDomElement chosen;
        QDomElement fallback;
        for (QDomElement child = element.firstChildElement(); !child.isNull(); child = child.nextSiblingElement()) {
            if (child.tagName() == QLatin1String("case")) {
                if (splitList(child.attribute(QStringLiteral("value"))).contains(value)) {
                    chosen = child;
                    break;
                }
            } else if (child.tagName() == QLatin1String("default")) {
                fallback = child;
            }
        }
        if (chosen.isNull())
            chosen = fallback;
        return chosen.isNull() ? remove(element) : unwrap(element, chosen);
    }

    // Puts the root of the named file in place of the element. On failure the element stays and
    // its children are processed; only after a parse failure with no_root do the element's own
    // children take its place, which lets them serve as a fallback.
    QDomNode include(QDomElement& element)
    {
        if (!element.hasAttribute(QStringLiteral("filename"))) {
            if (messageMask & 1)
                trace("error", 1, "XmlPP::processConditionals(): missing filename in <include>");
            return keep(element);
        }
        QString fileName = element.attribute(QStringLiteral("filename"));
        if (element.hasAttribute(QStringLiteral("expand_macros")))
            fileName = expandMacrosInText(systemMacroTable, fileName);
        // The base is the including file's directory, not the working directory: from "a/b.xml",
        // "c/d.xml" becomes "a/c/d.xml", and an include of "e.xml" in that file becomes
        // "a/c/e.xml".
        if (QFileInfo(fileName).isRelative())
            fileName = directory() + QLatin1Char('/') + fileName;

        // The starting file has depth 0 and each include adds 1. A file holding one include of
        // itself is thus inserted 32 times before the include at depth 32 is refused.
        if (includeDepth_ >= kMaxXmlIncludeDepth) {
            if (messageMask & 1)
                trace("error", 1, "XmlPP::processConditionals(): includes nested deeper than %d levels at %s",
                      kMaxXmlIncludeDepth, local(fileName).constData());
            return keep(element);
        }
        QFile file(fileName);
        // Only regular files: a device or pipe could block or never end.
        if (!QFileInfo(fileName).isFile() || !file.open(QIODevice::ReadOnly)) {
            if (messageMask & 1)
                trace("error", 1, "XmlPP::processConditionals could not open include file %s",
                      local(fileName).constData());
            return keep(element);
        }
        QTextStream stream(&file);
        QDomDocument included;
        QString message;
        int line = 0;
        int column = 0;
        const QString content = stream.readAll();
        bool parsed = false;
        // The scan has to precede setContent(). On refusal line and column keep their 0 for the
        // message below.
        if (!XmlPP::nestingWithin(content, kMaxXmlLoadNesting))
            message = QStringLiteral("elements nested too deeply");
        else
            parsed = included.setContent(content, false, &message, &line, &column);
        if (!parsed) {
            if (messageMask & 1)
                trace("error", 1, "XmlPP: error reading XML - %s on line %d column %d", local(message).constData(),
                      line, column);
            return element.hasAttribute(QStringLiteral("no_root")) ? unwrap(element, element) : keep(element);
        }

        QDomNode parent = element.parentNode();
        if (parent.isNull())
            return keep(element);
        const QDomNode next = element.nextSibling();
        // A node belongs to its document, so the parsed root is deep-copied into this one before
        // insertion. The replaced element keeps its attributes, which are still read below.
        QDomElement root = element.ownerDocument().importNode(included.documentElement(), true).toElement();
        parent.replaceChild(root, element);

        // The macros go into a copy of the variables, so definitions made by the included file end
        // with it, and its whole content is expanded. In the other branch the file shares
        // variables_, and its definitions stay visible after the include.
        if (element.hasAttribute(QStringLiteral("macros")) &&
            (expandAll_ || element.hasAttribute(QStringLiteral("expand_macros")))) {
            QString assignments = element.attribute(QStringLiteral("macros"));
            assignments.remove(QLatin1Char('\n'));
            Variables scoped = mergeStringMap(variables_, parseMacroAssignments(splitEscapedList(assignments, false)));
            // The nested run starts at the root's children, so the root's own attributes need this
            // separate expansion, and the root's tag is not tested as a directive.
            XmlPP::expandAttributes(root, scoped);
            Preprocessor(fileName, scoped, true, includeDepth_ + 1).run(root.firstChild());
        } else {
            if (expandAll_)
                XmlPP::expandAttributes(root, variables_);
            Preprocessor(fileName, variables_, expandAll_, includeDepth_ + 1).run(root.firstChild());
        }
        // The children are spliced out only after they ran. next is the include's former sibling,
        // so the outer loop does not process the new content again.
        if (element.hasAttribute(QStringLiteral("no_root")))
            replaceByChildren(root, root);
        return next;
    }

    // A repeated name takes the newest value. The definition is not bound to the enclosing
    // element: one inside an unwrapped if still holds for the later siblings of that if.
    QDomNode define(QDomElement& element)
    {
        const QString name = QStringLiteral("name");
        const QString value = QStringLiteral("value");
        if (element.hasAttribute(name) && element.hasAttribute(value)) {
            variables_.insert(element.attribute(name), element.attribute(value));
        } else if (messageMask & 2) {
            trace("warning", 1, "XmlPP::processConditionals(): missing name and/or value in <define_macro>");
        }
        return remove(element);
    }

    // An unset variable and an empty one both fall back to default; if that is empty too, the
    // element vanishes. Its children are dropped in either case.
    QDomNode expandDefinition(QDomElement& element)
    {
        QString text = readVariable(variables_, element.attribute(QStringLiteral("name")));
        if (text.isEmpty())
            text = element.attribute(QStringLiteral("default"));
        if (text.isEmpty())
            return remove(element);
        // Both changes also apply to text taken from default: "My App" with both attributes gives
        // "my_app".
        if (element.hasAttribute(QStringLiteral("lowercase")))
            text = text.toLower();
        if (element.hasAttribute(QStringLiteral("underscore_spaces")))
            text.replace(QLatin1Char(' '), QLatin1Char('_'));
        QDomNode parent = element.parentNode();
        if (parent.isNull())
            return QDomNode();
        const QDomText replacement = element.ownerDocument().createTextNode(text);
        parent.replaceChild(replacement, element);
        return replacement.nextSibling();
    }

    QString directory() const { return path_.isEmpty() ? QStringLiteral(".") : QFileInfo(path_).path(); }

    const QString path_;
    Variables& variables_;
    const bool expandAll_;
    const int includeDepth_;
};

} // namespace

XmlPP::XmlPP() : variables_(builtinVariables()) {}

XmlPP::~XmlPP() = default;

void XmlPP::setBuiltinVariable(const QString& name, const QString& value)
{
    builtinVariables().insert(name, value);
}

void XmlPP::setVariable(const QString& name, const QString& value)
{
    variables_.insert(name, value);
}

QString XmlPP::variable(const QString& name)
{
    return readVariable(variables_, name);
}

bool XmlPP::setContent(const QString& text, bool expandAll, QString* errorMessage, int* errorLine, int* errorColumn,
                       const QString& path)
{
    if (!parse(document_, text, errorMessage, errorLine, errorColumn))
        return false;
    processConditionals(document_, path, variables_, expandAll);
    return true;
}

// Everything stays local until the parse has succeeded. The variables start from the built-ins, so
// values given earlier by setVariable() are not used and are replaced by a successful load.
bool XmlPP::loadFile(const QString& path, const QString& defines, bool expandAll, int* errorLine, int* errorColumn)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    Variables variables = builtinVariables();
    if (!defines.isEmpty())
        variables = mergeStringMap(variables, parseMacroAssignments(splitEscapedList(defines, false)));
    const QString text = QString::fromUtf8(file.readAll());
    if (!nestingWithin(text, kMaxXmlLoadNesting)) {
        if (errorLine)
            *errorLine = 0;
        if (errorColumn)
            *errorColumn = 0;
        return false;
    }
    QDomDocument document;
    if (!parse(document, text, nullptr, errorLine, errorColumn))
        return false;
    document_ = document;
    variables_ = variables;
    processConditionals(document_, path, variables_, expandAll);
    return true;
}

QT_WARNING_PUSH
QT_WARNING_DISABLE_DEPRECATED
bool XmlPP::setContent(QXmlInputSource* inputSource, QXmlReader* reader, bool expandAll, QString* errorMessage,
                       int* errorLine, int* errorColumn, const QString& path)
{
    if (!document_.setContent(inputSource, reader, errorMessage, errorLine, errorColumn))
        return false;
    processConditionals(document_, path, variables_, expandAll);
    return true;
}
QT_WARNING_POP

namespace {

ushort unitOf(QChar c)
{
    return c.unicode();
}

// The cast through uchar keeps bytes from 0x80 up positive: where char is signed, 0xC3 would
// otherwise become 0xFFC3 and compare wrongly.
ushort unitOf(char c)
{
    return uchar(c);
}

bool isSpaceUnit(QChar c)
{
    return c.isSpace();
}

bool isSpaceUnit(char c)
{
    return QChar(QLatin1Char(c)).isSpace();
}

// The first c at or after at, or end.
const QChar* findUnit(const QChar* at, const QChar* end, char c)
{
    const qsizetype index = QStringView(at, end - at).indexOf(QLatin1Char(c));
    return index < 0 ? end : at + index;
}

const char* findUnit(const char* at, const char* end, char c)
{
    const void* found = std::memchr(at, c, size_t(end - at));
    return found ? static_cast<const char*>(found) : end;
}

// The nesting check over text of 16-bit or of 8-bit units; the markup's
// characters are ASCII in both.
template <typename Unit> bool unitsNestWithin(const Unit* at, const Unit* const end, int limit)
{
    auto startsWith = [&](const Unit* from, const char* prefix) {
        const size_t length = std::strlen(prefix);
        if (size_t(end - from) < length)
            return false;
        for (size_t i = 0; i < length; ++i)
            if (unitOf(from[i]) != uchar(prefix[i]))
                return false;
        return true;
    };
    // Skips past the first occurrence of terminator; false when there is none.
    auto skipPast = [&](const char* terminator) {
        // Candidates are found by the first character, then compared in full. In "--->" the search
        // for "-->" fails at 0 and succeeds at 1, leaving at on 4.
        for (const Unit* found = findUnit(at, end, terminator[0]); found < end;
             found = findUnit(found + 1, end, terminator[0])) {
            if (startsWith(found, terminator)) {
                at = found + std::strlen(terminator);
                return true;
            }
        }
        return false;
    };
    int depth = 0;
    while (at < end) {
        at = findUnit(at, end, '<');
        if (at == end)
            break;
        // The longer prefixes are tested before the plain declaration, whose prefix they share. A
        // construct without an end swallows the rest of the text, so no further element can open
        // and the limit holds.
        if (startsWith(at, "<!--")) {
            if (!skipPast("-->"))
                return true;
        } else if (startsWith(at, "<![CDATA[")) {
            if (!skipPast("]]>"))
                return true;
        } else if (startsWith(at, "<?")) {
            if (!skipPast("?>"))
                return true;
        } else if (startsWith(at, "<!")) {
            // A declaration, with an internal subset in brackets.
            int brackets = 0;
            // A ">" inside the brackets ends an inner declaration, not the whole one, so only one
            // met with no bracket open stops the loop.
            for (++at; at < end; ++at) {
                if (unitOf(*at) == '[')
                    ++brackets;
                else if (unitOf(*at) == ']')
                    --brackets;
                else if (unitOf(*at) == '>' && brackets <= 0)
                    break;
            }
            ++at;
        } else if (startsWith(at, "</")) {
            --depth;
            at += 2;
        } else {
            // A start tag: up to its ">" outside quotes; "/>" closes it.
            ushort quote = 0;
            const Unit* last = nullptr;
            // last remembers the final non-space unit outside quotes. For b="x/" that is the "=",
            // so a slash inside a value does not count as closing the element, while a slash
            // followed by spaces does.
            for (++at; at < end; ++at) {
                const ushort unit = unitOf(*at);
                if (quote) {
                    if (unit == quote)
                        quote = 0;
                } else if (unit == '"' || unit == '\'') {
                    quote = unit;
                } else if (unit == '>') {
                    break;
                } else if (!isSpaceUnit(*at)) {
                    last = at;
                }
            }
            // A self-closed element does not raise depth. With limit 2, a start tag inside two
            // open elements makes depth 3 and ends the scan.
            if (!(last && unitOf(*last) == '/') && ++depth > limit)
                return false;
            ++at;
        }
    }
    return true;
}

} // namespace

bool XmlPP::nestingWithin(const QString& text, int limit)
{
    return unitsNestWithin(text.constData(), text.constData() + text.size(), limit);
}

bool XmlPP::nestingWithin(const QByteArray& text, int limit)
{
    return unitsNestWithin(text.constData(), text.constData() + text.size(), limit);
}

// Namespace processing is off, so tagName() gives names as written, prefix included.
bool XmlPP::parse(QDomDocument& document, const QString& text, QString* errorMessage, int* errorLine, int* errorColumn)
{
    return document.setContent(text, false, errorMessage, errorLine, errorColumn);
}

bool XmlPP::holdsDirectives(const QDomNode& first)
{
    // This list has to agree with the tags tested in Preprocessor::process(): a directive added
    // only there would be missed here.
    static const QStringList directives = {
        QStringLiteral("if"),     QStringLiteral("ifnot"),        QStringLiteral("ifdef"),
        QStringLiteral("ifndef"), QStringLiteral("switch"),       QStringLiteral("include"),
        QStringLiteral("define"), QStringLiteral("define_macro"), QStringLiteral("expand_definition")};
    for (QDomNode node = first; !node.isNull(); node = node.nextSibling()) {
        // Nodes that are not elements are not descended into, so a document node passed as first
        // gives false; callers have to start at its root element or another child.
        if (!node.isElement())
            continue;
        const QDomElement element = node.toElement();
        if (directives.contains(element.tagName()) || element.hasAttribute(QStringLiteral("expand_attributes")))
            return true;
        if (node.hasChildNodes() && holdsDirectives(node.firstChild()))
            return true;
    }
    return false;
}

void XmlPP::processConditionals(QDomNode node, const QString& path, Variables& variables, bool expandAll)
{
    Preprocessor(path, variables, expandAll, 0).run(node);
}

void XmlPP::expandAttributes(QDomNode node, const Variables& variables)
{
    if (!node.isElement())
        return;
    const QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        QDomAttr attribute = attributes.item(i).toAttr();
        attribute.setValue(expandText(attribute.value(), variables));
    }
}

// A mode other than 1 or 2 leaves output unset. The variable has to be set before setContent(),
// which runs the directives right after parsing.
QDomDocument loadXmlDocument(const QString& path, int mode)
{
    XmlPP preprocessor;
    if (mode == 1)
        preprocessor.setVariable(QStringLiteral("output"), QStringLiteral("print"));
    else if (mode == 2)
        preprocessor.setVariable(QStringLiteral("output"), QStringLiteral("html"));

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw HException("cannot open xml file " + path.toStdString());
    QTextStream stream(&file);

    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    QXmlInputSource source;
    source.setData(stream.readAll());
    QXmlSimpleReader reader;
    // Names stay as written, in line with XmlPP::parse(). Whitespace-only text is reported too, so
    // the blanks between elements become text nodes in the result.
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespaces"), false);
    reader.setFeature(QStringLiteral("http://xml.org/sax/features/namespace-prefixes"), true);
    reader.setFeature(QStringLiteral("http://qt-project.org/xml/features/report-whitespace-only-CharData"), true);
    reader.setFeature(QStringLiteral("http://qt-project.org/xml/features/report-start-end-entity"), true);
    QString message;
    int line = 0;
    int column = 0;
    const bool parsed = preprocessor.setContent(&source, &reader, false, &message, &line, &column, path);
    QT_WARNING_POP

    if (!parsed) {
        if (message.isEmpty())
            message = QStringLiteral("No error");
        const QString text = QStringLiteral("Cannot load xml file: ") + path + QStringLiteral(" - ") + message +
                             QString::asprintf(" line: %d column: %d", line, column);
        throw HException(text.toStdString());
    }
    return preprocessor.document();
}
