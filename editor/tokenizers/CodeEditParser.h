#pragma once

// CodeEditParser: the root of the editor's tokenizers. A tokenizer turns one
// line into its characters interleaved with style escapes, carries a small
// state from line to line and reports the balance of braces.

#include <QString>
#include <QStringList>

// A style escape is this code unit followed by a code: 0 to 28 a style,
// low byte 30 switches attribute bits on, 31 off.
const ushort styleEscape = 0xFDD0;

// Reads a styled line run by run: a run is the characters between two style
// escapes, read with the style and the attribute bits in force for it.
class StyledRunReader {
public:
    explicit StyledRunReader(const ushort* line) : m_at(line), m_run(line) {}

    // Steps to the next run; false at the line's end, where style() and
    // attributes() are those the line ends with.
    bool next()
    {
        while (*m_at == styleEscape) {
            const ushort code = m_at[1];
            if (code <= 28)
                m_style = code;
            else if ((code & 0xFF) == 0x1E)
                m_attributes |= code;
            else if ((code & 0xFF) == 0x1F)
                m_attributes &= ~int(code);
            m_at += 2;
        }
        m_run = m_at;
        while (*m_at && *m_at != styleEscape)
            ++m_at;
        return m_at != m_run;
    }
    const ushort* run() const { return m_run; }
    int length() const { return int(m_at - m_run); }
    QString text() const { return QString::fromUtf16(m_run, length()); }
    int style() const { return m_style; }
    int attributes() const { return m_attributes; }

    // The number of code units before the line's terminating 0; a code
    // after an escape is never taken for it.
    static int size(const ushort* line)
    {
        const ushort* end = line;
        while (*end)
            end += *end == styleEscape ? 2 : 1;
        return int(end - line);
    }

private:
    const ushort* m_at;
    const ushort* m_run;
    int m_style = 0;
    int m_attributes = 0;
};

// The style codes tokenizers write; 17 to 28 colour editor elements.
enum CodeEditStyle : ushort {
    StyleText = 0,
    StyleLiteral = 1,
    StyleComment = 2,
    StyleKeyword = 3,
    StyleDisassembly = 4,
    StyleXMLMarkup = 5,
    StylePreprocessor = 6,
    StyleOperator = 7,
    StyleRegister = 8,
    StyleFunction = 9,
    StyleFIXME = 10,
    StyleAttention = 11,
    StyleLint = 12,
    StyleDocGenKeyword = 13,
    StyleDocGenArgument = 14,
    StyleDocGenCode = 15,
    StyleXMLAttribute = 16,
    StyleCount = 29
};

// Attribute escape codes.
enum CodeEditAttribute : ushort {
    MisspelledOn = 0x011E,
    MisspelledOff = 0x011F,
    BoldOn = 0x021E,
    ItalicOn = 0x041E,
    LineHighlightOn = 0x081E
};

// The output room the editor gives a line of n code units.
inline int codeEditBufferSize(int length)
{
    return 4 * length + 10;
}

class CodeEditParser {
public:
    CodeEditParser() = default;
    explicit CodeEditParser(const QStringList& primary);
    CodeEditParser(const QStringList& primary, const QStringList& directives);
    virtual ~CodeEditParser();
    CodeEditParser(const CodeEditParser&) = delete;
    CodeEditParser& operator=(const CodeEditParser&) = delete;

    // Tokenizes the 0-terminated line (or a null line) from `state` into out,
    // which holds codeEditBufferSize(length) units; adds the braces it counts
    // to *braceDelta. Returns the position just past the terminating 0 and
    // leaves in `state` the state at the start of the next line.
    virtual ushort* nextToken(const ushort* line, ushort* out, int* braceDelta) = 0;
    // Groups of backslash, opening and closing character: "\{\}\[\]\(\)".
    virtual QString bracketPairs() const;

    int state = 0;
    int currentStyle = 0;
    QStringList primaryKeywords;
    QStringList secondaryKeywords;
    QStringList directiveKeywords;
    QString blockCommentStart;
    QString blockCommentEnd;
    QStringList lineCommentStarts;
};

// "#" directly followed by include, define, if, ifdef, ifndef, endif or undef
// and then the end of the text or a C space character.
bool isPreprocessorDirective(const ushort* text);

// Whether the list holds the word of `length` units at `word`, compared
// exactly; no string is built.
bool containsWord(const QStringList& words, const ushort* word, int length);

// The output stream of one line, bounded by codeEditBufferSize of the line:
// room for every character of the line and the terminating 0 is kept, and an
// escape that would take it is dropped (an attribute escape that turns a bit
// on keeps room for the one that turns it off, or is dropped with it). A
// style escape that a further style escape follows directly colours nothing
// and gives way to it. A U+FDD0 of the line is written as U+FFFD, so that no
// character of a line reads as an escape.
class TokenWriter {
public:
    // `line` is the line the tokenizer reads (null for a null line).
    TokenWriter(ushort* out, const ushort* line) : m_out(out)
    {
        int length = 0;
        if (line) {
            while (line[length])
                ++length;
        }
        m_end = out + codeEditBufferSize(length);
        m_charactersLeft = length;
    }

    void put(ushort c)
    {
        if (m_charactersLeft <= 0)
            return;
        --m_charactersLeft;
        *m_out++ = c == styleEscape ? 0xFFFD : c;
    }
    // Writes a style escape; returns the position of its code, which the
    // caller may rewrite while a character follows the escape (a scratch
    // unit when the escape was dropped).
    ushort* style(ushort code)
    {
        if (m_out == m_afterStyle)
            m_out -= 2;
        else if (spare() < 2)
            return &m_scratch;
        m_out[0] = styleEscape;
        m_out[1] = code;
        m_out += 2;
        m_afterStyle = m_out;
        return m_out - 1;
    }
    void attribute(ushort code)
    {
        const int bits = code & 0xFF00;
        if ((code & 0xFF) == 0x1F) {
            if (m_droppedBits & bits) {
                m_droppedBits &= ~bits;
                return;
            }
            if (m_reservedBits & bits) {
                m_reservedBits &= ~bits;
                m_reserved -= 2;
            } else if (spare() < 2) {
                return;
            }
        } else if ((code & 0xFF) == 0x1E) {
            const bool reserved = m_reservedBits & bits;
            if (spare() < (reserved ? 2 : 4)) {
                if (!reserved)
                    m_droppedBits |= bits;
                return;
            }
            if (!reserved) {
                m_reservedBits |= bits;
                m_reserved += 2;
            }
        }
        m_out[0] = styleEscape;
        m_out[1] = code;
        m_out += 2;
    }
    // Writes the terminating 0 and returns the position after it.
    ushort* finish()
    {
        *m_out = 0;
        return m_out + 1;
    }
    // Writes a 0 without moving on; later output overwrites it.
    void terminate() { *m_out = 0; }
    ushort* position() const { return m_out; }
    // Moves to where a nested tokenizer, given position() and the rest of
    // the line, stopped writing.
    void setPosition(ushort* out)
    {
        for (const ushort* at = m_out; at < out; ++at) {
            if (*at == styleEscape)
                ++at;
            else
                --m_charactersLeft;
        }
        m_out = out;
        m_afterStyle = nullptr;
    }

private:
    // Units free for escapes.
    int spare() const { return int(m_end - m_out) - m_charactersLeft - 1 - m_reserved; }

    ushort* m_out;
    ushort* m_end = nullptr;
    ushort* m_afterStyle = nullptr;
    int m_charactersLeft = 0;
    // Room kept for the escapes that turn off the bits in m_reservedBits.
    int m_reserved = 0;
    int m_reservedBits = 0;
    // Bits whose escape turning them on was dropped.
    int m_droppedBits = 0;
    ushort m_scratch = 0;
};

// The rest of a quoted literal whose quote character is state, from p on:
// copies up to and including the closing quote (state := 0, true). At the
// end of the line, false: state 0, or kept when the escape character ends
// the line, which continues the literal.
bool copyQuotedBody(TokenWriter& out, const ushort*& p, int& state, ushort escape = '\\');
