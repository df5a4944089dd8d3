/*
 * Colours a Markdown line from left to right: a heading takes the whole line, a bullet only its
 * first two characters, and the rest is scanned for asterisks.
 */
#include "CodeEditMarkdownParser.h"

ushort* CodeEditMarkdownParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    if (!line)
        return out.finish();
    const ushort* p = line;
    if (*p == '#') {
        out.style(StyleDisassembly);
        while (*p == '#')
            out.put(*p++);
        out.style(StyleKeyword);
        while (*p)
            out.put(*p++);
        return out.finish();
    }
    if (p[0] == '*' && p[1] == ' ') {
        out.style(StyleKeyword);
        out.put(*p++);
        out.put(*p++);
    }
    out.style(StyleComment);
    while (*p) {
        // An asterisk before a blank or the end of the line is plain text, as in "2 * 3".
        if (*p != '*' || p[1] == 0 || p[1] == ' ') {
            out.put(*p++);
        } else if (p[1] == '*' && p[2] != 0 && p[2] != ' ') {
            out.style(StyleDisassembly);
            out.put(*p++);
            out.put(*p++);
            // Written after both asterisks, so that the escape does not apply to the markers that
            // open the emphasis.
            out.attribute(BoldOn);
        } else {
            out.style(StyleDisassembly);
            out.put(*p++);
            out.attribute(ItalicOn);
            out.put(*p++);
        }
    }
    return out.finish();
}
