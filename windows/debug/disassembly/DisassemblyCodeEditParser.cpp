/*
 * Colours a listing one line at a time: lineKind picks the kind from the first characters, and
 * nextToken copies the line to the output, switching styles on the way. No state passes from one
 * line to the next, so a line can be coloured without its neighbours.
 */
#include "DisassemblyCodeEditParser.h"

namespace {

bool isBlank(ushort c)
{
    return c == ' ' || c == '\t';
}

} // namespace

DisassemblyCodeEditParser::DisassemblyCodeEditParser() = default;

DisassemblyCodeEditParser::~DisassemblyCodeEditParser() = default;

DisassemblyCodeEditParser::LineKind DisassemblyCodeEditParser::lineKind(const ushort* line)
{
    if (!line)
        return SourceTextLine;
    if (line[0] == '<')
        return LabelLine;
    if (line[0] == '-' && line[1] == '-' && line[2] == '-')
        return SourceHeaderLine;
    int blanks = 0;
    // The loop stops at the terminator, so a line shorter than four characters is not read past
    // its end.
    while (blanks < 4 && line[blanks] == ' ')
        ++blanks;
    if (blanks < 4)
        return SourceTextLine;
    // Line-number lines of a source listing ("    12: text") carry a colon
    // in the seventh column; the length check keeps the read inside the line.
    const bool shortLine = !line[4] || !line[5];
    if (!shortLine && line[6] == ':')
        return SourceTextLine;
    return InstructionLine;
}

// Plain text keeps the style a line starts with, operands are drawn as
// registers.
ushort* DisassemblyCodeEditParser::nextToken(const ushort* line, ushort* output, int* braceDelta)
{
    (void)braceDelta;
    TokenWriter out(output, line);
    state = 0;
    if (!line)
        return out.finish();
    const ushort* p = line;
    switch (lineKind(line)) {
    case LabelLine:
        out.style(StyleFunction);
        while (*p)
            out.put(*p++);
        break;
    case SourceHeaderLine:
        out.style(StyleComment);
        // Each dash becomes one wider dash, so the text keeps its length.
        for (; *p; ++p)
            out.put(*p == '-' ? ushort(0x2014) : *p);
        break;
    case SourceTextLine:
        while (*p)
            out.put(*p++);
        break;
    case InstructionLine: {
        while (isBlank(*p))
            out.put(*p++);
        out.style(StyleDisassembly);
        while (*p && !isBlank(*p))
            out.put(*p++);
        out.style(StyleRegister);
        bool inSymbol = false;
        for (; *p; ++p) {
            // The brackets belong to the symbol: the style changes before "<" is written and after
            // ">" is. In "    bl 0x8000 <main>" the mnemonic gets StyleDisassembly, 0x8000
            // StyleRegister and <main> StyleFunction. A "<" that is not closed keeps StyleFunction
            // to the end of the line.
            if (!inSymbol && *p == '<') {
                out.style(StyleFunction);
                inSymbol = true;
                out.put(*p);
            } else if (inSymbol && *p == '>') {
                out.put(*p);
                out.style(StyleRegister);
                inSymbol = false;
            } else {
                out.put(*p);
            }
        }
        break;
    }
    }
    return out.finish();
}
