/*
 * Colours device tree sources one line at a time. nextToken copies blanks and any preprocessor
 * line first, then tries comments, strings, numbers, slash-enclosed directives, cell lists,
 * references and names at each position. Names need a look ahead, since what follows them decides
 * between label, node name and plain word. The inherited state carries open block comments and
 * continued strings to the next line, so lines have to come in order.
 */
#include "CodeEditDTSParser.h"

#include "CharacterClasses.h"

using namespace charclass;

namespace {

// The characters a node name runs over beyond its first word.
bool isNodeNameCharacter(ushort c)
{
    return isLetterOrDigitAnyCodePoint(c) || c == '-' || c == '@' || c == '_';
}

// The narrower set, used for labels, references and single words. In "cpu-map" the core is cpu,
// while the node name test takes the whole.
bool isCoreCharacter(ushort c)
{
    return isLetterOrDigit(c) || c == '_';
}

} // namespace

void CodeEditDTSParser::setStyle(TokenWriter& out, int style)
{
    if (currentStyle != style) {
        out.style(ushort(style));
        currentStyle = style;
    }
}

const ushort* CodeEditDTSParser::find(const ushort* text, ushort c)
{
    for (; *text; ++text) {
        if (*text == c)
            return text;
    }
    return nullptr;
}

bool CodeEditDTSParser::leadingBlanks(const ushort*& in, TokenWriter& out)
{
    const ushort* start = in;
    while (isSpaceAnyCodePoint(*in))
        out.put(*in++);
    // Within an open block comment a directive is still comment text, hence the state test. The
    // directive is copied up to the terminator, so the loop in nextToken has nothing left to do.
    if (state == 0 && isPreprocessorDirective(in)) {
        setStyle(out, StylePreprocessor);
        while (*in)
            out.put(*in++);
    }
    return in != start;
}

bool CodeEditDTSParser::comment(const ushort*& in, TokenWriter& out)
{
    if (state == 1 || (in[0] == '/' && in[1] == '*')) {
        setStyle(out, StyleComment);
        if (state == 0) {
            out.put(*in++);
            out.put(*in++);
            state = 1;
        }
        while (*in && !(in[0] == '*' && in[1] == '/'))
            out.put(*in++);
        if (*in) {
            out.put(*in++);
            out.put(*in++);
            state = 0;
        }
        return true;
    }
    if (in[0] == '/' && in[1] == '/') {
        setStyle(out, StyleComment);
        while (*in)
            out.put(*in++);
        state = 0;
        return true;
    }
    return false;
}

ushort* CodeEditDTSParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    currentStyle = StyleText;
    if (!line)
        return out.finish();
    const ushort* p = line;
    leadingBlanks(p, out);
    bool cellList = false;
    // The next "/" at or after the position it was looked for from, found
    // once for each stretch of the line, so that slashes cost linear time.
    const ushort* nextSlash = nullptr;
    const ushort* slashSearchedFrom = nullptr;
    // The end of a name run already found to be no node name; the words
    // inside it are no node names either.
    const ushort* plainNameEnd = nullptr;
    while (*p) {
        const ushort c = *p;
        if (comment(p, out))
            continue;
        const int cellStyle = cellList ? StyleLiteral : StyleText;
        if (c == '"' || state == 34) {
            setStyle(out, StyleLiteral);
            if (state == 0)
                state = 34;
            out.put(*p++);
            for (;;) {
                if (!*p) {
                    state = 0;
                    break;
                }
                // A backslash and the character after it are copied as a pair, so an escaped quote
                // does not end the string. If the backslash is the line's last character, the
                // break leaves the state at 34 and the string goes on in the next line; a line
                // ending without one resets it above.
                if (*p == '\\') {
                    out.put(*p++);
                    if (!*p)
                        break;
                    out.put(*p++);
                    continue;
                }
                const ushort d = *p;
                out.put(*p++);
                if (d == '"') {
                    state = 0;
                    break;
                }
            }
            continue;
        }
        if (c > 254) {
            setStyle(out, cellStyle);
            out.put(*p++);
            continue;
        }
        if (isDigit(c)) {
            setStyle(out, StyleLiteral);
            out.put(*p++);
            while (isLetterOrDigit(*p))
                out.put(*p++);
            continue;
        }
        if (c == '/') {
            // A search is repeated only once the slash it found has been passed. If it found none,
            // the null result holds for the rest of the line.
            if (!slashSearchedFrom || slashSearchedFrom > p + 1 || (nextSlash && nextSlash <= p)) {
                nextSlash = find(p + 1, '/');
                slashSearchedFrom = p + 1;
            }
            // In "/dts-v1/;" the slash at 0 finds the one at 7, and characters 0 to 7 become the
            // keyword. In "/ {" there is no second slash, so the character falls through to the
            // end of the loop.
            if (nextSlash && p[1] && p[2] && nextSlash >= p + 2) {
                setStyle(out, StyleKeyword);
                while (p <= nextSlash)
                    out.put(*p++);
                state = 0;
                continue;
            }
        } else if (c == '<' && !cellList) {
            // Until the closing ">", words and other characters take the literal style through
            // cellStyle. A further "<" inside the list falls through and is written like them.
            setStyle(out, StyleLiteral);
            out.put(*p++);
            cellList = true;
            continue;
        } else if (c == '>' && cellList) {
            out.put(*p++);
            cellList = false;
            continue;
        } else if (c == '&') {
            setStyle(out, StylePreprocessor);
            out.put(*p++);
            while (isCoreCharacter(*p))
                out.put(*p++);
            continue;
        } else if (isLetter(c)) {
            const ushort* core = p;
            const ushort* coreEnd = p;
            while (isCoreCharacter(*coreEnd))
                ++coreEnd;
            // The colon belongs to the label, so the copy includes coreEnd.
            if (*coreEnd == ':') {
                setStyle(out, StyleDisassembly);
                while (p <= coreEnd)
                    out.put(*p++);
                continue;
            }
            // In "a-b-c = 1" the run from a ends before "=", not "{", so b and c lie before
            // plainNameEnd and skip the test. Scanning the rest of the run again for each part
            // would take quadratic time on long names.
            if (!plainNameEnd || core >= plainNameEnd) {
                const ushort* nameEnd = coreEnd;
                while (isNodeNameCharacter(*nameEnd))
                    ++nameEnd;
                // Blanks before the brace are only looked past, not consumed: in "cpu@0 {" the
                // style covers cpu@0, and the blank is written in a later round.
                const ushort* next = nameEnd;
                while (isSpaceAnyCodePoint(*next))
                    ++next;
                if (*next == '{') {
                    setStyle(out, StyleXMLAttribute);
                    while (p < nameEnd)
                        out.put(*p++);
                    continue;
                }
                plainNameEnd = nameEnd;
            }
            setStyle(out, cellStyle);
            while (p < coreEnd)
                out.put(*p++);
            continue;
        }
        if (c != ' ')
            setStyle(out, cellStyle);
        out.put(*p++);
    }
    return out.finish();
}
