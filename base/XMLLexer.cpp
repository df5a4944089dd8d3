#include "XMLLexer.h"

#include "XMLDocument.h"

#include <algorithm>
#include <cstring>
#include <typeinfo>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

// Character classes of the C locale; bytes from 128 up belong to none.
enum CharClass : uint8_t {
    Space = 1,
    NameChar = 2,
    AttributeStart = 4,
};

struct CharClasses {
    uint8_t table[256] = {};

    constexpr CharClasses()
    {
        for (int c = '\t'; c <= '\r'; ++c)
            table[c] = Space;
        table[static_cast<unsigned char>(' ')] = Space;
        for (int c = 'a'; c <= 'z'; ++c)
            table[c] = NameChar | AttributeStart;
        for (int c = 'A'; c <= 'Z'; ++c)
            table[c] = NameChar | AttributeStart;
        for (int c = '0'; c <= '9'; ++c)
            table[c] = NameChar;
        for (char c : {'_', ':', '-'})
            table[static_cast<unsigned char>(c)] = NameChar | AttributeStart;
    }
};

constexpr CharClasses charClasses;

// Tags with this many attribute names and more find repeated ones by index.
constexpr size_t indexedAttributes = 16;

// The first of the five bytes at or after p, before limit (or limit); 16
// bytes at a time where the processor has SSE2.
const char* findAny(const char* p, const char* limit, char a, char b, char c, char d, char e)
{
#ifdef __SSE2__
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    const __m128i vd = _mm_set1_epi8(d);
    const __m128i ve = _mm_set1_epi8(e);
    while (limit - p >= 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, va), _mm_cmpeq_epi8(block, vb)),
                         _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(block, vc), _mm_cmpeq_epi8(block, vd)),
                                      _mm_cmpeq_epi8(block, ve)));
        if (const int mask = _mm_movemask_epi8(hits))
            return p + __builtin_ctz(static_cast<unsigned>(mask));
        p += 16;
    }
#endif
    while (p < limit && *p != a && *p != b && *p != c && *p != d && *p != e)
        ++p;
    return p;
}

bool isSpace(char c)
{
    return charClasses.table[static_cast<unsigned char>(c)] & Space;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isNameChar(char c)
{
    return charClasses.table[static_cast<unsigned char>(c)] & NameChar;
}

bool isAttributeStart(char c)
{
    return charClasses.table[static_cast<unsigned char>(c)] & AttributeStart;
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

char* writeUtf8(char* out, uint32_t code)
{
    if (code < 0x800) {
        *out++ = static_cast<char>(0xC0 | (code >> 6));
    } else if (code < 0x10000) {
        *out++ = static_cast<char>(0xE0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    } else {
        *out++ = static_cast<char>(0xF0 | (code >> 18));
        *out++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    }
    *out++ = static_cast<char>(0x80 | (code & 0x3F));
    return out;
}

size_t countLineFeeds(const char* begin, const char* end)
{
    size_t count = 0;
    while ((begin = static_cast<const char*>(memchr(begin, '\n', static_cast<size_t>(end - begin))))) {
        ++count;
        ++begin;
    }
    return count;
}

} // namespace

// A document of a subclass may make its own elements, which take their names
// over as new[] texts; the base factory's elements take arena names.
XMLLexer::XMLLexer(XMLDocument& document, char* begin, char* end)
    : m_document(document), m_arena(document.m_arena), m_end(end), m_tokenStart(begin), m_tokenEnd(begin),
      m_cursor(begin), m_keep((document.options() & 0xFF) != 0),
      m_plainElements(typeid(document) == typeid(XMLDocument) || typeid(document) == typeid(QXMLDocument))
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
    m_line += static_cast<int32_t>(countLineFeeds(m_cursor + 1, position + 1));
    m_cursor = position;
}

// As advance() over every space: the text ends with a NUL, which is none.
void XMLLexer::skipWhitespace()
{
    const char* p = m_cursor;
    while (isSpace(*p)) {
        if (*++p == '\n')
            ++m_line;
    }
    m_cursor = p;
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
    // The token holds no NUL: a shorter word differs at its end.
    for (const char* p = m_tokenStart; p != m_tokenEnd; ++p, ++word) {
        if (*p != *word)
            return false;
    }
    return true;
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
    if (m_keep && !m_open.empty()) {
        *writable(close) = 0;
        append(textNode(new XMLComment(writable(start))), markupLine);
    }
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
    if (!m_open.empty()) {
        *writable(close) = 0;
        append(textNode(new XMLCDATASection(writable(start))), markupLine);
    }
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
    XMLElement* element;
    // The name in place ends where the tag has been read.
    char* nameEnd = nullptr;
    if (m_plainElements) {
        element = static_cast<XMLElement*>(textNode(new XMLElement(writable(m_tokenStart))));
        nameEnd = writable(m_tokenEnd);
    } else {
        element =
            m_document.createElement(duplicateString(m_tokenStart, static_cast<size_t>(m_tokenEnd - m_tokenStart)));
        if (!element)
            return false;
    }
    element->setLine(markupLine);
    XMLNode* lastChild = element->firstChild();
    while (lastChild && lastChild->nextSibling())
        lastChild = lastChild->nextSibling();
    m_open.push_back(OpenElement{element, lastChild});

    m_attributes.clear();
    // Dropped whole: clearing keeps the buckets of a large tag to be wiped
    // again at every tag after it.
    if (!m_attributeIndex.empty())
        std::unordered_map<std::string_view, size_t>().swap(m_attributeIndex);
    for (;;) {
        skipWhitespace();
        if (m_cursor >= m_end)
            return false;
        const char c = *m_cursor;
        if (c == '/' || c == '>') {
            setAttributes(element);
            if (nameEnd)
                *nameEnd = 0;
            advance();
            return c == '/' ? readClosingTag() : true;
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
        // One pass finds the closing quote, the line feeds before it and
        // whether the value holds a reference.
        const char* valueStart = m_cursor + 1;
        const char* valueEnd = valueStart;
        int32_t lineFeeds = 0;
        bool references = false;
        for (;; ++valueEnd) {
            valueEnd = findAny(valueEnd, m_end + 1, quote, '&', '\n', 0, 0);
            if (*valueEnd == quote || valueEnd >= m_end)
                break;
            references |= *valueEnd == '&';
            lineFeeds += *valueEnd == '\n';
        }
        if (valueEnd >= m_end) {
            m_cursor = m_end;
            return false;
        }
        // A name given again keeps its place and takes the later value. A
        // tag with many names looks them up in an index.
        PendingAttribute* same = nullptr;
        const std::string_view key(nameStart, nameLength);
        if (m_attributes.size() < indexedAttributes) {
            for (PendingAttribute& pending : m_attributes) {
                if (pending.nameLength == nameLength && memcmp(pending.name, nameStart, nameLength) == 0) {
                    same = &pending;
                    break;
                }
            }
        } else {
            if (m_attributeIndex.empty()) {
                for (size_t i = 0; i < m_attributes.size(); ++i)
                    m_attributeIndex.emplace(std::string_view(m_attributes[i].name, m_attributes[i].nameLength), i);
            }
            const auto found = m_attributeIndex.find(key);
            if (found != m_attributeIndex.end())
                same = &m_attributes[found->second];
        }
        if (same) {
            same->value = valueStart;
            same->valueEnd = valueEnd;
            same->references = references;
        } else {
            if (!m_attributeIndex.empty())
                m_attributeIndex.emplace(key, m_attributes.size());
            m_attributes.push_back(PendingAttribute{nameStart, nameLength, valueStart, valueEnd, references});
        }
        m_line += lineFeeds;
        m_cursor = valueEnd;
        advance();
    }
}

// Gives the element the attributes of its tag: one arena block with the
// texts behind the pairs, or through setAttribute when the element has some
// of its own already.
void XMLLexer::setAttributes(XMLElement* element)
{
    if (m_attributes.empty())
        return;
    if (!element->attributes().empty()) {
        for (const PendingAttribute& pending : m_attributes) {
            char* value = writable(pending.value);
            const char* valueEnd =
                pending.references ? decode(value, pending.value, pending.valueEnd, false) : pending.valueEnd;
            element->setAttribute(duplicateString(pending.name, pending.nameLength),
                                  duplicateString(value, static_cast<size_t>(valueEnd - value)));
        }
        return;
    }
    // The pairs in an arena block, the texts ended in place.
    using Block = XMLAttributeList::Block;
    const size_t size = sizeof(Block) + m_attributes.size() * sizeof(XMLAttribute);
    Block* block = reinterpret_cast<Block*>(m_arena.allocate(size, true));
    block->count = static_cast<uint32_t>(m_attributes.size());
    block->capacity = block->count;
    block->read = m_arena.textBlockStart();
    block->readEnd = m_arena.textBlockEnd();
    m_arena.holdText();
    XMLAttribute* item = block->items();
    for (const PendingAttribute& pending : m_attributes) {
        char* name = writable(pending.name);
        name[pending.nameLength] = 0;
        char* value = writable(pending.value);
        char* valueEnd =
            pending.references ? decode(value, pending.value, pending.valueEnd, false) : writable(pending.valueEnd);
        *valueEnd = 0;
        *item++ = XMLAttribute{name, value};
    }
    element->m_attributes.m_block = reinterpret_cast<uintptr_t>(block) | XMLAttributeList::inArena;
}

void XMLLexer::readTextRun()
{
    // One pass finds the end of the run, its line feeds and whether it needs
    // decoding; a line feed under the cursor was counted when it got there.
    const char* start = m_cursor;
    const int32_t runLine = m_line;
    const bool startsWithLineFeed = *start == '\n';
    const char* next = start;
    int32_t lineFeeds = 0;
    bool decoding = false;
    for (;; ++next) {
        next = findAny(next, m_end + 1, '<', '&', '\r', '\n', 0);
        if (*next == '<' || next >= m_end)
            break;
        decoding |= *next == '&' || *next == '\r';
        lineFeeds += *next == '\n';
    }
    if (m_keep && !m_open.empty()) {
        // The "<" that ends the run is passed over unread from here on.
        char* text = writable(start);
        char* textEnd = decoding ? decode(text, start, next, true) : writable(next);
        *textEnd = 0;
        append(textNode(new XMLData(text)), runLine);
    }
    if (next > start) {
        m_line += lineFeeds - (startsWithLineFeed ? 1 : 0);
        m_cursor = next;
    }
}

// The text read is the document's own text block, which the lexer writes.
char* XMLLexer::writable(const char* position)
{
    return const_cast<char*>(position);
}

// The node's text lies in the text block and holds a reference to it.
XMLNode* XMLLexer::textNode(XMLNode* node)
{
    node->m_textShift = m_arena.textShift();
    m_arena.holdText();
    return node;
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

// Writes the text of [begin, end) with its references replaced to out,
// which has room for as many bytes (it may be begin itself), and returns the
// end of what it wrote.
char* XMLLexer::decode(char* out, const char* begin, const char* end, bool removeCarriageReturns)
{
    // The next "&" and carriage return are each searched for once.
    const char* p = begin;
    const char* amp = static_cast<const char*>(memchr(p, '&', static_cast<size_t>(end - p)));
    const char* cr =
        removeCarriageReturns ? static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p))) : nullptr;
    for (;;) {
        const char* stop = amp && (!cr || amp < cr) ? amp : cr;
        if (!stop) {
            memmove(out, p, static_cast<size_t>(end - p));
            return out + (end - p);
        }
        memmove(out, p, static_cast<size_t>(stop - p));
        out += stop - p;
        p = stop == amp ? decodeReference(out, amp, end) : stop + 1;
        if (amp && amp < p)
            amp = static_cast<const char*>(memchr(p, '&', static_cast<size_t>(end - p)));
        if (cr && cr < p)
            cr = static_cast<const char*>(memchr(p, '\r', static_cast<size_t>(end - p)));
    }
}

// Writes the character a reference at amp stands for to out and returns the
// position after it; anything that is no reference leaves the "&" as it is.
// What it writes is never longer than the reference.
// Numeric references give one byte up to 255 and UTF-8 above; zero, the
// surrogates and values past U+10FFFF are no references.
const char* XMLLexer::decodeReference(char*& out, const char* amp, const char* end)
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
            *out++ = entry.value;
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
                *out++ = static_cast<char>(code);
            else
                out = writeUtf8(out, code);
            return p + 1;
        }
    }
    *out++ = '&';
    return amp + 1;
}
