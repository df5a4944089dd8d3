/*
 * Filters HTML that comes from package descriptions and builds the addresses and link rows of the
 * package pages. sanitizePackageHtml scans for "<", copies the text between tags, and has readTag
 * split each tag so that listed elements, event attributes and addresses with listed schemes can
 * be left out. urlScheme, which resolves character references through decodeReferences, decides on
 * addresses both there and in safeDescriptionUrl. documentationLinkRow inserts its arguments as
 * given, so encoding and sanitizing come before it.
 */
#include "PackageHtml.h"

#include <QUrl>

#include <algorithm>

namespace {

// Elements removed with everything inside them, and those removed alone.
const char* const kDroppedWithContent[] = {"script", "iframe", "object", "applet", "frameset", "noembed", "noframes"};
// For these only the tag goes; text that follows it stays.
const char* const kDroppedAlone[] = {"embed", "frame", "meta", "base"};
// Attributes that hold an address.
const char* const kUrlAttributes[] = {"href",       "src",    "action",   "formaction", "data",   "background",
                                      "xlink:href", "poster", "codebase", "lowsrc",     "dynsrc", "longdesc",
                                      "cite",       "ping",   "manifest", "srcset",     "archive"};
// An "a" or "area" with such an address loses its whole tag, other elements just the attribute.
// Link rows built here may use "external-file:" themselves, so finished rows must not be run
// through sanitizePackageHtml: it would remove those links.
const char* const kCommandSchemes[] = {"action", "sw", "project", "external-file", "external-redirect"};
// Only the attribute goes; the tag stays with the rest of its attributes.
const char* const kScriptSchemes[] = {"javascript", "vbscript", "livescript"};

// The comparison is exact. List entries have to be lower case, and callers pass names already
// lowered.
template <size_t N> bool listed(const char* const (&names)[N], const QString& name)
{
    return std::any_of(std::begin(names), std::end(names), [&name](const char* n) { return name == QLatin1String(n); });
}

// Used for tag names alone; the colon keeps a prefixed name such as "svg:a" in one piece.
bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':') || c == QLatin1Char('_');
}

QString escapeText(const QString& text)
{
    QString escaped = text;
    // "&" has to be replaced first, or the "&" of a fresh "&lt;" would itself be escaped to
    // "&amp;lt;".
    escaped.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    escaped.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    escaped.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return escaped;
}

// The value of an ASCII digit of the base; -1 for anything else.
int digitValue(QChar c, int base)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    // Setting bit 0x20 lowers an ASCII letter, so "C" and "c" both give 12.
    if (base == 16 && ((u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
        return (u | 0x20) - 'a' + 10;
    return -1;
}

// The character references a browser would resolve before reading a scheme.
// A numeric one takes every digit that follows, with or without ";"; zero,
// surrogates and values past Unicode read as U+FFFD.
QString decodeReferences(const QString& value)
{
    static const struct {
        const char* name;
        char16_t character;
    } named[] = {{"colon", ':'}, {"tab", '\t'}, {"newline", '\n'}, {"amp", '&'}, {"lt", '<'},
                 {"gt", '>'},    {"quot", '"'}, {"apos", '\''},    {"sol", '/'}, {"nbsp", 0xA0}};
    QString decoded;
    for (int i = 0; i < value.size(); ++i) {
        if (value.at(i) != QLatin1Char('&')) {
            decoded += value.at(i);
            continue;
        }
        if (i + 1 < value.size() && value.at(i + 1) == QLatin1Char('#')) {
            int end = i + 2;
            int base = 10;
            if (end < value.size() && (value.at(end) == QLatin1Char('x') || value.at(end) == QLatin1Char('X'))) {
                base = 16;
                ++end;
            }
            const int digits = end;
            uint code = 0;
            // Once past 0x10FFFF the code stops growing while the digits are still consumed. The
            // largest value is thus 0x10FFFF * 16 + 15, which fits in 32 bits and cannot wrap.
            // "&#0058;" and "&#x3A" both give 58, a colon.
            for (int digit; end < value.size() && (digit = digitValue(value.at(end), base)) >= 0; ++end)
                code = code > 0x10FFFF ? code : code * uint(base) + uint(digit);
            // No digit followed, so the "&" is plain text and the loop goes on with the "#".
            if (end == digits) {
                decoded += value.at(i);
                continue;
            }
            if (end < value.size() && value.at(end) == QLatin1Char(';'))
                ++end;
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
                code = 0xFFFD;
            const char32_t character = code;
            decoded += QString::fromUcs4(&character, 1);
            i = end - 1;
            continue;
        }
        // The run of letters and digits must equal a name as a whole, in any case and with or
        // without ";": "&Colon" is resolved, "&colonx" is not. The limit bounds the work for each
        // "&".
        int end = i + 1;
        while (end < value.size() && end - i < 40 && value.at(end).isLetterOrNumber())
            ++end;
        const QString reference = value.mid(i + 1, end - i - 1);
        const int next = end < value.size() && value.at(end) == QLatin1Char(';') ? end + 1 : end;
        bool ok = false;
        char16_t code = 0;
        for (const auto& entry : named) {
            if (!ok && reference.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
                code = entry.character;
                ok = true;
            }
        }
        if (!ok) {
            decoded += value.at(i);
            continue;
        }
        decoded += QChar(code);
        // Resumes after the reference, so its result is not decoded again: "&amp;#58;" gives
        // "&#58;", not a colon.
        i = next - 1;
    }
    return decoded;
}

// The scheme of an attribute's address as a browser reads it (references
// resolved, blanks and control characters dropped), lower case; empty when
// the address names none.
QString urlScheme(const QString& value)
{
    QString compact;
    for (const QChar c : decodeReferences(value)) {
        if (c.unicode() > 0x20)
            compact += c;
    }
    const int colon = compact.indexOf(QLatin1Char(':'));
    if (colon <= 0)
        return QString();
    const QString scheme = compact.left(colon).toLower();
    // A colon can also stand later in a relative address: in "docs/a:b.htm" the part before it
    // holds a "/", so the address names no scheme.
    for (const QChar c : scheme) {
        if (!(c.isLetterOrNumber() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('.')))
            return QString();
    }
    return scheme;
}

// The lower-case name is for list lookups. Kept attributes are written back from raw, which
// preserves their case and quotes. The value comes without its quotes and with its character
// references unresolved.
struct Attribute {
    QString name;
    QString raw; // the attribute as written, with its value
    QString value;
};

// rawName is there to rebuild a changed tag in its original case. readTag sets some flags only one
// way, so it needs a fresh Tag for each call.
struct Tag {
    bool closing = false;
    QString name; // lower case
    QString rawName;
    QList<Attribute> attributes;
    bool selfClosing = false;
    int end = 0; // just past ">"
};

// Reads the tag starting at "<" at `at`; false when it has no end.
bool readTag(const QString& html, int at, Tag& tag)
{
    const int n = html.size();
    int i = at + 1;
    if (i < n && html.at(i) == QLatin1Char('/')) {
        tag.closing = true;
        ++i;
    }
    const int nameStart = i;
    while (i < n && isNameCharacter(html.at(i)))
        ++i;
    tag.rawName = html.mid(nameStart, i - nameStart);
    tag.name = tag.rawName.toLower();
    for (;;) {
        // Each character of the run overwrites the flag, so only a "/" directly before ">" counts
        // as self-closing: "<br />" does, "<br / >" does not.
        while (i < n && (html.at(i).isSpace() || html.at(i) == QLatin1Char('/'))) {
            tag.selfClosing = html.at(i) == QLatin1Char('/');
            ++i;
        }
        if (i >= n)
            return false;
        if (html.at(i) == QLatin1Char('>')) {
            tag.end = i + 1;
            return true;
        }
        tag.selfClosing = false;
        const int start = i;
        while (i < n && !html.at(i).isSpace() && html.at(i) != QLatin1Char('>') && html.at(i) != QLatin1Char('=') &&
               !(html.at(i) == QLatin1Char('/') && i > start))
            ++i;
        if (i == start)
            ++i;
        Attribute attribute;
        attribute.name = html.mid(start, i - start).toLower();
        // Looks ahead for "=" with a second index. If there is none, i still stands right after
        // the name, so a bare attribute such as "checked" is recorded without the blanks behind
        // it.
        int j = i;
        while (j < n && html.at(j).isSpace())
            ++j;
        if (j < n && html.at(j) == QLatin1Char('=')) {
            ++j;
            while (j < n && html.at(j).isSpace())
                ++j;
            if (j >= n)
                return false;
            const QChar quote = html.at(j);
            if (quote == QLatin1Char('"') || quote == QLatin1Char('\'')) {
                // Only the matching quote ends the value; a ">" inside, as in title="a > b", does
                // not end the tag.
                const int close = html.indexOf(quote, j + 1);
                if (close < 0)
                    return false;
                attribute.value = html.mid(j + 1, close - j - 1);
                i = close + 1;
            } else {
                // An unquoted value takes a "/" with it: in "<a href=x/>" the value is "x/" and
                // the tag is not self-closing.
                int k = j;
                while (k < n && !html.at(k).isSpace() && html.at(k) != QLatin1Char('>'))
                    ++k;
                attribute.value = html.mid(j, k - j);
                i = k;
            }
        }
        attribute.raw = html.mid(start, i - start);
        tag.attributes.append(attribute);
    }
}

} // namespace

QString sanitizePackageHtml(const QString& html)
{
    // Text without "<" comes back unchanged, so its "&" and ">" are not escaped here.
    if (!html.contains(QLatin1Char('<')))
        return html;
    QString out;
    out.reserve(html.size());
    const int n = html.size();
    // Counts "a" start tags left out below whose end tags are still to come; each takes the next
    // "</a>" with it, so that no unmatched end tag is written.
    int openAnchorsDropped = 0;
    int i = 0;
    while (i < n) {
        const int lt = html.indexOf(QLatin1Char('<'), i);
        if (lt < 0) {
            out += html.midRef(i);
            break;
        }
        out += html.midRef(i, lt - i);
        i = lt;
        // Comments, declarations and processing instructions are dropped.
        if (html.midRef(i, 4) == QLatin1String("<!--")) {
            // A comment without an end takes the rest of the text with it.
            const int end = html.indexOf(QLatin1String("-->"), i + 4);
            i = end < 0 ? n : end + 3;
            continue;
        }
        if (i + 1 < n && (html.at(i + 1) == QLatin1Char('!') || html.at(i + 1) == QLatin1Char('?'))) {
            const int end = html.indexOf(QLatin1Char('>'), i);
            i = end < 0 ? n : end + 1;
            continue;
        }
        // Only "<" or "</" before a letter begins a tag; in "a < b" the sign becomes "&lt;".
        const bool tagStart = i + 1 < n && (html.at(i + 1).isLetter() || (html.at(i + 1) == QLatin1Char('/') &&
                                                                          i + 2 < n && html.at(i + 2).isLetter()));
        if (!tagStart) {
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        Tag tag;
        // The tag never ends, so everything from its "<" on is shown as text.
        if (!readTag(html, i, tag)) {
            out += escapeText(html.mid(i));
            break;
        }
        const int tagStartAt = i;
        i = tag.end;
        if (listed(kDroppedWithContent, tag.name)) {
            // A stray end tag or a self-closed element has no content to skip. Searching for an
            // end tag after "<object/>", the form in which QDom writes an empty element, could
            // drop text that does not belong to it.
            if (!tag.closing && !tag.selfClosing) {
                // Everything up to the element's end tag goes with it.
                const int close = html.indexOf(QLatin1String("</") + tag.name, i, Qt::CaseInsensitive);
                const int closeEnd = close < 0 ? -1 : html.indexOf(QLatin1Char('>'), close);
                i = closeEnd < 0 ? n : closeEnd + 1;
            }
            continue;
        }
        if (listed(kDroppedAlone, tag.name))
            continue;
        const bool anchor = tag.name == QLatin1String("a") || tag.name == QLatin1String("area");
        if (tag.closing) {
            if (tag.name == QLatin1String("a") && openAnchorsDropped > 0) {
                --openAnchorsDropped;
                continue;
            }
            out += html.midRef(tagStartAt, i - tagStartAt);
            continue;
        }
        bool changed = false;
        bool commandLink = false;
        QList<Attribute> kept;
        for (const Attribute& attribute : qAsConst(tag.attributes)) {
            if (attribute.name.startsWith(QLatin1String("on")) || attribute.name == QLatin1String("srcdoc")) {
                changed = true;
                continue;
            }
            if (listed(kUrlAttributes, attribute.name)) {
                const QString scheme = urlScheme(attribute.value);
                if (listed(kScriptSchemes, scheme)) {
                    changed = true;
                    continue;
                }
                if (listed(kCommandSchemes, scheme)) {
                    changed = true;
                    commandLink = commandLink || anchor;
                    continue;
                }
            }
            kept.append(attribute);
        }
        if (commandLink) {
            // "area" and self-closed anchors have no end tag to wait for, so counting them would
            // remove the "</a>" of another link.
            if (tag.name == QLatin1String("a") && !tag.selfClosing)
                ++openAnchorsDropped;
            continue;
        }
        // An untouched tag is copied exactly as written; only one that lost an attribute is
        // rebuilt from its parts.
        if (!changed) {
            out += html.midRef(tagStartAt, i - tagStartAt);
            continue;
        }
        out += QLatin1Char('<') + tag.rawName;
        for (const Attribute& attribute : qAsConst(kept))
            out += QLatin1Char(' ') + attribute.raw;
        out += tag.selfClosing ? QLatin1String(" />") : QLatin1String(">");
    }
    return out;
}

QString hrefComponent(const QString& text, const char* keep)
{
    // Non-ASCII characters are encoded as their UTF-8 bytes ("é" becomes "%C3%A9"), so the result
    // is pure ASCII and the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, QByteArray(keep)));
}

// Keeps the separators: "/opt/my docs/a.htm" becomes "/opt/my%20docs/a.htm".
QString hrefPath(const QString& path)
{
    return hrefComponent(path, "/");
}

// A null result means the address is refused; collectPackageDocumentation then shows the title
// without a link. "%" is among the characters kept, so an existing "%20" does not turn into
// "%2520".
QString safeDescriptionUrl(const QString& url)
{
    const QString scheme = urlScheme(url);
    if (listed(kScriptSchemes, scheme) || listed(kCommandSchemes, scheme))
        return QString();
    // Reserved characters and escapes stay; quotes, blanks, angle brackets
    // and characters beyond ASCII are encoded.
    return hrefComponent(url, ":/?#[]@!$&'()*+,;=%");
}

QString documentationLinkRow(const QString& address, const QString& text)
{
    // Both values go in with one arg call. Chained calls would search the inserted address too and
    // could take the "%20" of an encoded blank for a place marker.
    return QStringLiteral("<tr><td><p><a href=\"%1\">%2</a></p></td></tr>").arg(address, text);
}
