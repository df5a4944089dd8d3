/*
 * Colours markup with a small state machine that survives line ends: 0 is text, 1 a comment, 2 the
 * inside of a tag and 4 a quoted attribute value. Each line first restores the style that belongs
 * to its state, then the loop handles one construct at a time and moves between the states.
 * Element names and entities are consumed in inner loops within state 0. The brace count is left
 * alone.
 */
#include "CodeEditXMLParser.h"

#include "CharacterClasses.h"

QString CodeEditXMLParser::bracketPairs() const
{
    // The result is four characters long: each angle bracket behind a backslash.
    return QStringLiteral("\\<\\>");
}

ushort* CodeEditXMLParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    // An empty line is not turned away here; it still receives the opening style mark below.
    if (!line)
        return out.finish();
    int style;
    switch (state) {
    case 1:
        style = StyleComment;
        break;
    case 2:
        style = StyleXMLAttribute;
        break;
    case 4:
        style = StyleLiteral;
        break;
    default:
        style = StyleText;
        break;
    }
    out.style(ushort(style));
    // Sets a mark unconditionally, for text whose style is known to start here. switchTo leaves
    // the mark out when the style already applies.
    auto write = [&](int k) {
        out.style(ushort(k));
        style = k;
    };
    auto switchTo = [&](int k) {
        if (style != k)
            write(k);
    };
    const ushort* p = line;
    while (*p) {
        const ushort c = *p;
        switch (state) {
        case 1:
            // The two hyphens keep the comment style and only the closing bracket is coloured as a
            // keyword.
            if (c == '-' && p[1] == '-' && p[2] == '>') {
                out.put(*p++);
                out.put(*p++);
                switchTo(StyleKeyword);
                out.put(*p++);
                write(StyleText);
                state = 0;
            } else {
                out.put(*p++);
            }
            break;
        case 2:
            if (c == '"') {
                switchTo(StyleDisassembly);
                out.put(*p++);
                write(StyleLiteral);
                state = 4;
            } else if (c == '=') {
                switchTo(StyleDisassembly);
                out.put(*p++);
                write(StyleXMLAttribute);
            } else if (c == '/' && p[1] == '>') {
                switchTo(StyleKeyword);
                out.put(*p++);
                out.put(*p++);
                write(StyleText);
                state = 0;
            } else if (c == '>') {
                switchTo(StyleKeyword);
                out.put(*p++);
                write(StyleText);
                state = 0;
            } else {
                out.put(*p++);
            }
            break;
        case 4:
            // Only the double quote is looked for, so a closing bracket inside a value does not
            // end the tag.
            if (c == '"') {
                switchTo(StyleDisassembly);
                out.put(*p++);
                write(StyleXMLAttribute);
                state = 2;
            } else {
                out.put(*p++);
            }
            break;
        default:
            if (c == '<') {
                switchTo(StyleKeyword);
                out.put(*p++);
                // The lookahead cannot pass the end of the line, since the terminating zero fails
                // a comparison and stops the test.
                if (p[0] == '!' && p[1] == '-' && p[2] == '-') {
                    out.put(*p++);
                    write(StyleComment);
                    out.put(*p++);
                    out.put(*p++);
                    state = 1;
                } else if (*p == '/') {
                    // State 2 also handles the name of a closing tag, which keeps the markup style
                    // set here until the bracket.
                    out.put(*p++);
                    write(StyleXMLMarkup);
                    state = 2;
                } else if (*p) {
                    write(StyleXMLMarkup);
                    // The name runs to a closing bracket or white space, so a slash directly
                    // behind it is coloured with the name.
                    while (*p && *p != '>' && !charclass::isSpace(*p))
                        out.put(*p++);
                    if (*p == '>') {
                        write(StyleKeyword);
                        out.put(*p++);
                        state = 0;
                    } else if (*p) {
                        out.put(*p++);
                        write(StyleXMLAttribute);
                        state = 2;
                    } else {
                        // The line ended within or right after the name, so the next line starts
                        // among the attributes.
                        state = 2;
                    }
                }
            } else if (c == '&') {
                switchTo(StyleXMLMarkup);
                // An entity such as &amp; is copied through its semicolon. Without one it takes
                // the rest of the line, but state stays 0, so the next line starts as text.
                while (*p) {
                    const ushort d = *p;
                    out.put(*p++);
                    if (d == ';')
                        break;
                }
            } else {
                switchTo(StyleText);
                out.put(*p++);
            }
            break;
        }
    }
    return out.finish();
}
