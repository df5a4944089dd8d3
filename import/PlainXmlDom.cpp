/*
 * Builds a QDomDocument directly from XML bytes that keep to a plain subset, and returns false for
 * everything else without a reason. PlainXmlReader goes through the text once: an optional
 * declaration, comments and instructions, the root element with its content, then comments and
 * instructions up to the end. Its methods share the cursor m_position, which stands behind what
 * was taken after a success and anywhere after a failure, so a false from one of them ends the
 * whole read. Open elements are kept on a stack of their own instead of the call stack.
 */
#include "PlainXmlDom.h"

#include <QString>
#include <QVector>

#include <cstring>

namespace {

// Deeper trees are left to QDomDocument.
const int kPlainXmlMaxDepth = 256;

// A carriage return is not counted, and no other method takes it either, so a text with CR LF line
// ends is refused as a whole.
bool isPlainXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n';
}

bool isPlainXmlNameStart(char c)
{
    // The colon is an ordinary name character here: "a:b" is one name, and no namespace is looked
    // up.
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == ':';
}

bool isPlainXmlNameCharacter(char c)
{
    return isPlainXmlNameStart(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

// Reads the bytes through one cursor that never passes the end; every
// method returns false where the text is not one this reader takes.
class PlainXmlReader {
public:
    // Keeps bare pointers into bytes, which must therefore outlive the reader unchanged.
    PlainXmlReader(const QByteArray& bytes, QDomDocument& document)
        : m_position(bytes.constData()), m_end(bytes.constData() + bytes.size()), m_document(document)
    {
    }

    bool read();

private:
    bool atEnd() const { return m_position >= m_end; }
    // Gives a zero past the end, so callers can compare with a markup character without checking
    // the bounds first.
    char peek(int offset = 0) const { return m_end - m_position > offset ? m_position[offset] : '\0'; }
    bool startsWith(const char* text) const
    {
        // The length is compared first, as memcmp() would otherwise read past the end.
        const size_t length = std::strlen(text);
        return size_t(m_end - m_position) >= length && std::memcmp(m_position, text, length) == 0;
    }
    void skipSpace()
    {
        while (!atEnd() && isPlainXmlSpace(*m_position))
            ++m_position;
    }
    bool readName(QString& name);
    bool readReference(QString& out);
    bool readQuoted(QString& value);
    bool readDeclaration();
    bool readComment(QDomNode& parent);
    bool readProcessingInstruction(QDomNode& parent);
    bool readMisc(QDomNode& parent);
    bool readStartTag(QDomElement& element, bool& empty);
    bool readEndTag(const QString& name);
    bool readText(QDomNode& parent);
    bool readElement();

    const char* m_position;
    const char* m_end;
    QDomDocument& m_document;
    // QDomElement is a handle, so the entries refer to the nodes in the tree and children added
    // through them land there. m_openNames runs in step with this stack, except between
    // readStartTag() and the push or removal that follows it.
    QVector<QDomElement> m_open;
    QVector<QString> m_openNames;
};

bool PlainXmlReader::readName(QString& name)
{
    if (atEnd() || !isPlainXmlNameStart(*m_position))
        return false;
    const char* start = m_position;
    while (!atEnd() && isPlainXmlNameCharacter(*m_position))
        ++m_position;
    name = QString::fromLatin1(start, int(m_position - start));
    return true;
}

// A predefined entity or a character reference to a printable ASCII
// character, appended to out; the cursor stands on the "&".
bool PlainXmlReader::readReference(QString& out)
{
    // The texts include the semicolon, so "&lt" without one matches nothing here and is refused
    // below.
    static const struct {
        const char* text;
        char value;
    } kEntities[] = {{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& entity : kEntities) {
        if (startsWith(entity.text)) {
            out += QLatin1Char(entity.value);
            m_position += std::strlen(entity.text);
            return true;
        }
    }
    if (!startsWith("&#"))
        return false;
    m_position += 2;
    const bool hex = peek() == 'x';
    if (hex)
        ++m_position;
    unsigned value = 0;
    int digits = 0;
    for (; !atEnd() && *m_position != ';'; ++m_position, ++digits) {
        const char c = *m_position;
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return false;
        value = value * (hex ? 16 : 10) + unsigned(digit);
        // Checked after each digit, so value cannot overflow: at most 126 * 16 + 15 = 2031 comes
        // out before the test. "&#65;" goes through 6 to 65, an "A". Seven digits are allowed,
        // leading zeros included; the eighth fails.
        if (digits > 6 || value > 0x7e)
            return false;
    }
    // Refuses "&#;" and control characters, so a line feed written as "&#10;" is not taken either.
    if (atEnd() || digits == 0 || value < 0x20)
        return false;
    ++m_position;
    out += QLatin1Char(char(value));
    return true;
}

// An attribute's quoted value with its references replaced; literal tabs and
// line feeds, which XML turns into spaces, are not taken.
bool PlainXmlReader::readQuoted(QString& value)
{
    const char quote = peek();
    if (quote != '"' && quote != '\'')
        return false;
    ++m_position;
    // Marks the first character not yet copied. Plain stretches are appended in one go: for
    // a&amp;b that is "a" at the reference, then the "&" it stands for, then "b" at the closing
    // quote.
    const char* run = m_position;
    value.clear();
    for (;;) {
        if (atEnd())
            return false;
        const char c = *m_position;
        if (c == quote)
            break;
        if (c == '&') {
            value += QLatin1String(run, int(m_position - run));
            if (!readReference(value))
                return false;
            run = m_position;
            continue;
        }
        // Bytes from 0x80 up fail whether char is signed or not: as negative values they are below
        // 0x20, else above 0x7e. The other kind of quote is allowed.
        if (c == '<' || c < 0x20 || c > 0x7e)
            return false;
        ++m_position;
    }
    value += QLatin1String(run, int(m_position - run));
    ++m_position;
    return true;
}

// <?xml version="1.0" encoding="UTF-8" standalone="no"?> at the very start,
// kept as QDomDocument keeps it: a processing instruction "xml" whose data
// repeats the pseudo-attributes with single quotes.
bool PlainXmlReader::readDeclaration()
{
    // Steps over "<?xml", which read() has already checked.
    m_position += 5;
    static const char* const kPseudoAttributes[] = {"version", "encoding", "standalone"};
    QString data;
    // The index of the first pseudo-attribute still allowed, which enforces their order and
    // refuses repeats.
    int next = 0;
    for (;;) {
        const char* before = m_position;
        skipSpace();
        if (startsWith("?>")) {
            m_position += 2;
            break;
        }
        // White space must precede each pseudo-attribute, and nothing may follow "standalone".
        if (m_position == before || next == 3)
            return false;
        QString name;
        QString value;
        if (!readName(name))
            return false;
        // Skips the ones left out: after "version", "standalone" moves next from 1 to 2. A
        // repeated or misplaced name finds no match and ends at 3.
        while (next < 3 && name != QLatin1String(kPseudoAttributes[next]))
            ++next;
        if (next == 3)
            return false;
        skipSpace();
        if (peek() != '=')
            return false;
        ++m_position;
        skipSpace();
        // References have no place in the declaration.
        const char* quoted = m_position;
        // The range runs from the opening quote to the cursor, so it covers the raw value; the
        // decoded one no longer shows whether a reference stood there.
        if (!readQuoted(value) || std::memchr(quoted, '&', size_t(m_position - quoted)))
            return false;
        if ((next == 0 && value != QLatin1String("1.0")) ||
            (next == 1 && value.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) != 0) ||
            (next == 2 && value != QLatin1String("yes") && value != QLatin1String("no")))
            return false;
        if (!data.isEmpty())
            data += QLatin1Char(' ');
        // The value keeps its spelling, so encoding="utf-8" becomes encoding='utf-8' although the
        // check above ignores case.
        data += name + QLatin1String("='") + value + QLatin1Char('\'');
        ++next;
    }
    // The version is required.
    if (!data.startsWith(QLatin1String("version=")))
        return false;
    m_document.appendChild(m_document.createProcessingInstruction(QStringLiteral("xml"), data));
    return true;
}

// Expects the cursor on "<!--".
bool PlainXmlReader::readComment(QDomNode& parent)
{
    m_position += 4;
    const char* start = m_position;
    for (;;) {
        if (atEnd())
            return false;
        const char c = *m_position;
        // Two hyphens may stand only in the closing mark, so a comment that ends in "--->" is
        // refused too.
        if (c == '-' && peek(1) == '-') {
            if (peek(2) != '>')
                return false;
            break;
        }
        if ((c < 0x20 && c != '\t' && c != '\n') || c > 0x7e)
            return false;
        ++m_position;
    }
    parent.appendChild(m_document.createComment(QString::fromLatin1(start, int(m_position - start))));
    m_position += 3;
    return true;
}

// <?target data?>, as Eclipse's "<?fileVersion 4.0.0?>"; a target that
// starts with "xml" is reserved.
bool PlainXmlReader::readProcessingInstruction(QDomNode& parent)
{
    m_position += 2;
    QString target;
    // Also turns away an XML declaration that is not at the very start.
    if (!readName(target) || target.startsWith(QLatin1String("xml"), Qt::CaseInsensitive))
        return false;
    // Without data the target must be followed directly by "?>"; otherwise white space has to
    // separate the two. It is not part of the data, but blanks before "?>" are.
    if (!startsWith("?>")) {
        if (atEnd() || !isPlainXmlSpace(*m_position))
            return false;
        skipSpace();
    }
    const char* start = m_position;
    while (!startsWith("?>")) {
        if (atEnd())
            return false;
        const char c = *m_position;
        if ((c < 0x20 && c != '\t' && c != '\n') || c > 0x7e)
            return false;
        ++m_position;
    }
    parent.appendChild(
        m_document.createProcessingInstruction(target, QString::fromLatin1(start, int(m_position - start))));
    m_position += 2;
    return true;
}

// White space, comments and processing instructions outside the root element.
bool PlainXmlReader::readMisc(QDomNode& parent)
{
    // Stops with true at whatever it does not know, the end included; the caller decides whether
    // that may stand there. A DOCTYPE is refused that way, by read().
    for (;;) {
        skipSpace();
        if (startsWith("<!--")) {
            if (!readComment(parent))
                return false;
        } else if (startsWith("<?")) {
            if (!readProcessingInstruction(parent))
                return false;
        } else {
            return true;
        }
    }
}

// Expects the cursor on "<" and leaves the element unattached for the caller to append. The name
// goes onto m_openNames even for an empty element, which has no end tag to remove it.
bool PlainXmlReader::readStartTag(QDomElement& element, bool& empty)
{
    ++m_position;
    QString name;
    if (!readName(name))
        return false;
    element = m_document.createElement(name);
    QVector<QString> names;
    for (;;) {
        const char* before = m_position;
        skipSpace();
        if (peek() == '>') {
            ++m_position;
            empty = false;
            break;
        }
        if (peek() == '/' && peek(1) == '>') {
            m_position += 2;
            empty = true;
            break;
        }
        // Attributes are set apart by white space.
        if (m_position == before)
            return false;
        QString attribute;
        QString value;
        if (!readName(attribute))
            return false;
        skipSpace();
        if (peek() != '=')
            return false;
        ++m_position;
        skipSpace();
        // setAttribute() would replace the earlier value, so a repeated attribute has to be caught
        // here.
        if (!readQuoted(value) || names.contains(attribute))
            return false;
        names.append(attribute);
        element.setAttribute(attribute, value);
    }
    m_openNames.append(name);
    return true;
}

// name is the innermost open element, so elements that overlap are refused.
bool PlainXmlReader::readEndTag(const QString& name)
{
    m_position += 2;
    QString closing;
    if (!readName(closing) || closing != name)
        return false;
    skipSpace();
    if (peek() != '>')
        return false;
    ++m_position;
    return true;
}

// Character data up to the next markup; white space alone makes no node.
bool PlainXmlReader::readText(QDomNode& parent)
{
    const char* run = m_position;
    QString text;
    bool references = false;
    // Looks at literal characters alone; a reference does not clear it. For "&amp;" both flags are
    // true, and the trimmed text below decides.
    bool blank = true;
    while (!atEnd() && *m_position != '<') {
        const char c = *m_position;
        if (c == '&') {
            text += QLatin1String(run, int(m_position - run));
            if (!readReference(text))
                return false;
            references = true;
            run = m_position;
            continue;
        }
        if ((c < 0x20 && c != '\t' && c != '\n') || c > 0x7e)
            return false;
        // "]]>" may not stand in character data. The length test keeps the look back within the
        // current run, behind any reference.
        if (c == '>' && m_position - run >= 2 && m_position[-1] == ']' && m_position[-2] == ']')
            return false;
        if (!isPlainXmlSpace(c))
            blank = false;
        ++m_position;
    }
    // Indentation between elements ends here without a node.
    if (blank && !references)
        return true;
    text += QLatin1String(run, int(m_position - run));
    // Reached when white space comes from a reference, as in "&#32;": neither dropping it nor
    // keeping it is decided here, the whole text is refused. Other text keeps its outer blanks, as
    // the trimmed copy serves the test alone.
    if (text.trimmed().isEmpty())
        return false;
    parent.appendChild(m_document.createTextNode(text));
    return true;
}

// Reads the root and its content in a loop, one piece of markup or text per round, until the
// root's end tag empties m_open. A text that ends earlier is refused.
bool PlainXmlReader::readElement()
{
    QDomElement root;
    bool empty = false;
    if (!readStartTag(root, empty))
        return false;
    m_document.appendChild(root);
    if (empty)
        return true;
    m_open.append(root);
    while (!m_open.isEmpty()) {
        if (atEnd())
            return false;
        QDomElement& parent = m_open.last();
        if (*m_position != '<') {
            if (!readText(parent))
                return false;
        } else if (peek(1) == '/') {
            if (!readEndTag(m_openNames.last()))
                return false;
            // Both stacks shrink together, so the next end tag is compared with the name of the
            // enclosing element.
            m_open.removeLast();
            m_openNames.removeLast();
        } else if (startsWith("<!--")) {
            if (!readComment(parent))
                return false;
        } else if (startsWith("<?")) {
            if (!readProcessingInstruction(parent))
                return false;
        } else if (isPlainXmlNameStart(peek(1))) {
            QDomElement child;
            if (!readStartTag(child, empty))
                return false;
            // Done before the append to m_open below, which may move the entries and leave parent
            // dangling.
            parent.appendChild(child);
            if (empty) {
                m_openNames.removeLast();
            } else {
                // Up to 256 elements can be open at once, the root included. An empty element is
                // not pushed and so may stand one level deeper.
                if (m_open.size() >= kPlainXmlMaxDepth)
                    return false;
                m_open.append(child);
            }
        } else {
            // CDATA and declarations.
            return false;
        }
    }
    return true;
}

bool PlainXmlReader::read()
{
    // The sixth character tells the declaration from an instruction such as "<?xml-stylesheet",
    // which goes on to readMisc() and is refused there. The declaration is optional but must start
    // at the first byte.
    if (startsWith("<?xml") && (isPlainXmlSpace(peek(5)) || peek(5) == '?') && !readDeclaration())
        return false;
    if (!readMisc(m_document) || atEnd() || !isPlainXmlNameStart(peek(1)) || *m_position != '<')
        return false;
    if (!readElement())
        return false;
    // A second root element or stray text leaves the cursor short of the end and fails the whole
    // read.
    return readMisc(m_document) && atEnd();
}

} // namespace

bool readPlainXmlDom(const QByteArray& bytes, QDomDocument& document)
{
    // Filled apart from the caller's document, which stays as it was if the read fails halfway.
    QDomDocument read{QString()};
    if (!PlainXmlReader(bytes, read).read())
        return false;
    document = read;
    return true;
}
