#include "XMLLexer.h"

#include "XMLDocument.h"

#include <algorithm>
#include <cstring>

namespace {

// Character classes of the C locale; bytes from 128 up belong to none.
bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c == ':' || c == '-';
}

bool isAttributeStart(char c)
{
    return isLetter(c) || c == '-' || c == ':' || c == '_';
}

int digitValue(char c, int base)
{
    if (isDigit(c))
        return c - '0';
    if (base == 16) {
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
    }
    return -1;
}

const char* findText(const char* begin, const char* end, const char* what, size_t length)
{
    const char* found = std::search(begin, end, what, what + length);
    return found == end ? nullptr : found;
}

void appendUtf8(std::string& out, uint32_t code)
{
    if (code < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    } else if (code < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (code >> 12)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (code >> 18)));
        out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    }
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

} // namespace

XMLLexer::XMLLexer(XMLDocument& document, const char* begin, const char* end)
    : m_document(document), m_end(end), m_tokenStart(begin), m_tokenEnd(begin), m_cursor(begin),
      m_keep((document.options() & 0xFF) != 0)
{
}

XMLLexer::~XMLLexer()
{
    for (const OpenElement& open : m_open)
        delete open.element;
    delete m_result;
}

XMLElement* XMLLexer::takeResult()
{
    XMLElement* result = m_discardResult ? nullptr : m_result;
    if (result)
        m_result = nullptr;
    return result;
}

const char* XMLLexer::errorText(int32_t error)
{
    switch (error) {
    case NoError:
        return "";
    case BadName:
        return "bad tagName";
    case TagMismatch:
        return "tagName mismatch";
    case MultipleRoots:
        return "multiple root elements";
    case NestingTooDeep:
        return "elements nested too deep";
    }
    return "";
}

// The line counter rises when the position moves onto a line feed.
void XMLLexer::advance()
{
    if (m_cursor < m_end && *++m_cursor == '\n')
        ++m_line;
}

void XMLLexer::moveTo(const char* position)
{
    if (position <= m_cursor)
        return;
    m_line += static_cast<int32_t>(std::count(m_cursor + 1, position + 1, '\n'));
    m_cursor = position;
}

void XMLLexer::skipWhitespace()
{
    while (isSpace(*m_cursor))
        advance();
}

void XMLLexer::readName()
{
    m_tokenStart = m_cursor;
    while (isNameChar(*m_cursor))
        ++m_cursor;
    m_tokenEnd = m_cursor;
    if (m_tokenEnd != m_tokenStart && *m_cursor == '\n')
        ++m_line;
}

// True when the last name read agrees with word over its own length.
bool XMLLexer::tokenIsPrefixOf(const char* word) const
{
    return strncmp(word, m_tokenStart, static_cast<size_t>(m_tokenEnd - m_tokenStart)) == 0;
}

void XMLLexer::run()
{
    if (m_cursor >= m_end)
        return;
    skipWhitespace();
    if (*m_cursor != '<')
        return;
    while (m_cursor < m_end) {
        const int32_t markupLine = m_line;
        advance();
        bool goOn;
        switch (*m_cursor) {
        case '!':
            goOn = readBang(markupLine);
            break;
        case '/':
            advance();
            goOn = readClosingTag();
            break;
        case '?':
            goOn = readDeclaration();
            break;
        default:
            goOn = readStartTag(markupLine);
            break;
        }
        if (!goOn)
            return;
        readTextRun();
    }
}

bool XMLLexer::readBang(int32_t markupLine)
{
    advance();
    if (*m_cursor == '-') {
        advance();
        if (*m_cursor == '-') {
            advance();
            return readComment(markupLine);
        }
        return true;
    }
    readName();
    skipWhitespace();
    if (m_tokenStart == m_tokenEnd)
        return readCDATASection(markupLine);
    if (tokenIsPrefixOf("DOCTYPE")) {
        readName();
        const char* nameStart = m_tokenStart;
        const char* nameEnd = m_tokenEnd;
        skipWhitespace();
        if (*m_cursor == '>') {
            m_document.setDoctypeName(duplicateString(nameStart, static_cast<size_t>(nameEnd - nameStart)));
            advance();
        }
    }
    return true;
}

bool XMLLexer::readComment(int32_t markupLine)
{
    const char* start = m_cursor;
    const char* close = findText(start, m_end, "-->", 3);
    if (!close) {
        m_cursor = m_end;
        return false;
    }
    if (m_keep && !m_open.empty())
        append(new XMLComment(duplicateString(start, static_cast<size_t>(close - start))), markupLine);
    moveTo(close + 2);
    advance();
    return true;
}

bool XMLLexer::readCDATASection(int32_t markupLine)
{
    // Passes over "[", "CDATA" and "[" without checking the word.
    advance();
    readName();
    advance();
    const char* start = m_cursor;
    const char* close = findText(start, m_end, "]]>", 3);
    if (!close) {
        m_cursor = m_end;
        return false;
    }
    if (!m_open.empty())
        append(new XMLCDATASection(duplicateString(start, static_cast<size_t>(close - start))), markupLine);
    moveTo(close + 2);
    advance();
    return true;
}

bool XMLLexer::readClosingTag()
{
    m_tokenStart = m_tokenEnd = m_cursor;
    if (*m_cursor != '>') {
        readName();
        skipWhitespace();
    }
    if (!m_open.empty()) {
        const char* openName = m_open.back().element->name();
        if (!tokenIsPrefixOf(openName ? openName : "")) {
            m_error = TagMismatch;
            return false;
        }
    }
    if (*m_cursor == '>') {
        advance();
        closeElement();
    }
    return true;
}

bool XMLLexer::readDeclaration()
{
    advance();
    readName();
    if (!tokenIsPrefixOf("xml"))
        return true;
    for (;;) {
        skipWhitespace();
        if (m_cursor >= m_end)
            return false;
        const char c = *m_cursor;
        if (c == '?') {
            advance();
            if (*m_cursor == '>') {
                advance();
                return true;
            }
            continue;
        }
        if (c == '>') {
            advance();
            return true;
        }
        if (!isNameChar(c)) {
            advance();
            continue;
        }
        readName();
        const char* nameStart = m_tokenStart;
        const size_t nameLength = static_cast<size_t>(m_tokenEnd - m_tokenStart);
        skipWhitespace();
        if (*m_cursor != '=')
            continue;
        advance();
        skipWhitespace();
        const char quote = *m_cursor;
        if (quote != '"' && quote != '\'') {
            m_discardResult = true;
            return false;
        }
        const char* valueStart = m_cursor + 1;
        const char* valueEnd =
            static_cast<const char*>(memchr(valueStart, quote, static_cast<size_t>(m_end - valueStart)));
        if (!valueEnd) {
            m_cursor = m_end;
            return false;
        }
        char* value = duplicateString(valueStart, static_cast<size_t>(valueEnd - valueStart));
        if (nameLength == 7 && memcmp(nameStart, "version", 7) == 0)
            m_document.setVersion(value);
        else if (nameLength == 8 && memcmp(nameStart, "encoding", 8) == 0)
            m_document.setEncoding(value);
        else
            delete[] value;
        moveTo(valueEnd);
        advance();
    }
}

bool XMLLexer::readStartTag(int32_t markupLine)
{
    if (m_cursor >= m_end)
        return false;
    if (m_open.empty() && m_result) {
        m_error = MultipleRoots;
        return false;
    }
    if (m_open.size() >= maxDepth) {
        m_error = NestingTooDeep;
        return false;
    }
    readName();
    XMLElement* element =
        m_document.createElement(duplicateString(m_tokenStart, static_cast<size_t>(m_tokenEnd - m_tokenStart)));
    if (!element)
        return false;
    element->setLine(markupLine);
    XMLNode* lastChild = element->firstChild();
    while (lastChild && lastChild->nextSibling())
        lastChild = lastChild->nextSibling();
    m_open.push_back(OpenElement{element, lastChild});

    for (;;) {
        skipWhitespace();
        if (m_cursor >= m_end)
            return false;
        const char c = *m_cursor;
        if (c == '/') {
            advance();
            return readClosingTag();
        }
        if (c == '>') {
            advance();
            return true;
        }
        if (!isAttributeStart(c)) {
            m_error = BadName;
            return false;
        }
        readName();
        const char* nameStart = m_tokenStart;
        const size_t nameLength = static_cast<size_t>(m_tokenEnd - m_tokenStart);
        skipWhitespace();
        if (*m_cursor != '=')
            continue;
        advance();
        skipWhitespace();
        const char quote = *m_cursor;
        if (quote != '"' && quote != '\'')
            continue;
        const char* valueStart = m_cursor + 1;
        const char* valueEnd =
            static_cast<const char*>(memchr(valueStart, quote, static_cast<size_t>(m_end - valueStart)));
        if (!valueEnd) {
            m_cursor = m_end;
            return false;
        }
        element->setAttribute(duplicateString(nameStart, nameLength), decode(valueStart, valueEnd, false));
        moveTo(valueEnd);
        advance();
    }
}

void XMLLexer::readTextRun()
{
    const char* start = m_cursor;
    const int32_t runLine = m_line;
    const char* next = static_cast<const char*>(memchr(start, '<', static_cast<size_t>(m_end - start)));
    if (!next)
        next = m_end;
    if (m_keep && !m_open.empty())
        append(new XMLData(decode(start, next, true)), runLine);
    moveTo(next);
}

void XMLLexer::append(XMLNode* node, int32_t line)
{
    // Links the node as XMLNode::appendChild does, keeping the last child of
    // each open element so that long child lists stay linear.
    OpenElement& parent = m_open.back();
    node->m_line = line;
    node->m_parent = parent.element;
    if (parent.lastChild)
        parent.lastChild->m_nextSibling = node;
    else
        parent.element->m_firstChild = node;
    parent.lastChild = node;
}

void XMLLexer::closeElement()
{
    if (m_open.empty())
        return;
    XMLElement* element = m_open.back().element;
    m_open.pop_back();
    if (!m_open.empty())
        append(element, element->line());
    else
        m_result = element;
}

char* XMLLexer::decode(const char* begin, const char* end, bool removeCarriageReturns)
{
    const char* p = begin;
    while (p < end && *p != '&' && !(removeCarriageReturns && *p == '\r'))
        ++p;
    if (p == end)
        return duplicateString(begin, static_cast<size_t>(end - begin));
    m_scratch.assign(begin, p);
    while (p < end) {
        if (*p == '&') {
            p = decodeReference(p, end);
        } else {
            if (!(removeCarriageReturns && *p == '\r'))
                m_scratch.push_back(*p);
            ++p;
        }
    }
    return duplicateString(m_scratch.data(), m_scratch.size());
}

// Appends the character a reference at amp stands for and returns the
// position after it; anything that is no reference leaves the "&" as it is.
// Numeric references give one byte up to 255 and UTF-8 above; zero, the
// surrogates and values past U+10FFFF are no references.
const char* XMLLexer::decodeReference(const char* amp, const char* end)
{
    struct Named {
        const char* text;
        size_t length;
        char value;
    };
    static const Named named[] = {
        {"&amp;", 5, '&'}, {"&lt;", 4, '<'}, {"&gt;", 4, '>'}, {"&quot;", 6, '"'}, {"&apos;", 6, '\''},
    };
    const size_t available = static_cast<size_t>(end - amp);
    for (const Named& entry : named) {
        if (available >= entry.length && memcmp(amp, entry.text, entry.length) == 0) {
            m_scratch.push_back(entry.value);
            return amp + entry.length;
        }
    }
    if (available >= 2 && amp[1] == '#') {
        const char* p = amp + 2;
        int base = 10;
        if (p < end && *p == 'x') {
            base = 16;
            ++p;
        }
        const char* digits = p;
        uint32_t code = 0;
        for (int digit; p < end && (digit = digitValue(*p, base)) >= 0; ++p)
            code = std::min<uint32_t>(code * static_cast<uint32_t>(base) + static_cast<uint32_t>(digit), 0x110000);
        if (p > digits && p < end && *p == ';' && code != 0 && code < 0x110000 && (code < 0xD800 || code > 0xDFFF)) {
            if (code < 0x100)
                m_scratch.push_back(static_cast<char>(code));
            else
                appendUtf8(m_scratch, code);
            return p + 1;
        }
    }
    m_scratch.push_back('&');
    return amp + 1;
}
