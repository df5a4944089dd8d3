/*
 * Tokenizes VHDL, YAML and SVF, each with a loop that picks a style from the next character and
 * copies the text to a TokenWriter. Every line starts in the text style; what crosses a line end
 * is state, which holds the quote character of an unfinished literal. VHDL and YAML share
 * copyLiteral for that, while SVF neither reads nor sets state. None of the three touches the
 * brace count, so the caller's value stays unchanged.
 */
#include "CodeEditVHDLParser.h"

#include "CharacterClasses.h"

using namespace charclass;

namespace {

// A quoted literal that may continue on the next line: the character at p
// opens it (or, in state 34 or 39, is the first of a continued line). Returns
// false when the line is finished.
bool copyLiteral(TokenWriter& out, const ushort*& p, int& state, int& style)
{
    // The style is passed by reference so that the caller's switchTo knows about the mark set here
    // and sets the next one correctly.
    if (style != StyleLiteral) {
        out.style(StyleLiteral);
        style = StyleLiteral;
    }
    // On a continued line state already holds the opening quote. Overwriting it with the first
    // character would change which quote ends the literal.
    if (state == 0)
        state = *p;
    out.put(*p++);
    return copyQuotedBody(out, p, state);
}

} // namespace

CodeEditVHDLParser::CodeEditVHDLParser()
    : CodeEditParser(QStringList{"abs",          "access",     "after",   "alias",     "all",       "and",
                                 "architecture", "array",      "assert",  "attribute", "begin",     "block",
                                 "body",         "buffer",     "bus",     "case",      "component", "configuration",
                                 "constant",     "disconnect", "downto",  "else",      "elsif",     "end",
                                 "entity",       "exit",       "file",    "for",       "function",  "generate",
                                 "generic",      "group",      "guarded", "if",        "impure",    "in",
                                 "inertial",     "inout",      "is",      "label",     "library",   "linkage",
                                 "literal",      "loop",       "map",     "mod",       "nand",      "new",
                                 "next",         "nor",        "null",    "of",        "on",        "open",
                                 "or",           "others",     "out",     "package",   "port",      "postponed",
                                 "procedure",    "process",    "pure",    "range",     "record",    "register",
                                 "reject",       "rem",        "report",  "return",    "rol",       "ror",
                                 "select",       "severity",   "signal",  "sla",       "sll",       "sra",
                                 "srl",          "subtype",    "then",    "to",        "transport", "type",
                                 "unaffected",   "units",      "until",   "use",       "variable",  "wait",
                                 "when",         "while",      "with",    "xnor",      "xor"})
{
}

ushort* CodeEditVHDLParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    // TokenWriter starts afresh for each line, so the remembered style must be reset with it.
    // Otherwise switchTo could leave out the first mark.
    currentStyle = StyleText;
    // Returning before the loop keeps state, so an empty line does not end a continued literal.
    if (!line || !*line)
        return out.finish();
    auto switchTo = [&](int k) {
        if (currentStyle != k) {
            out.style(ushort(k));
            currentStyle = k;
        }
    };
    // Tells the two uses of the apostrophe apart: behind a name it is the attribute tick,
    // elsewhere it opens a character literal.
    bool afterWord = false;
    const ushort* p = line;
    while (*p) {
        const ushort c = *p;
        // Has to precede the literal test. In clk'event the tick becomes an operator and event a
        // word of its own; in std_logic'('1') the parenthesis clears the flag, so '1' is a
        // literal.
        if (afterWord && c == '\'') {
            switchTo(StyleOperator);
            out.put(*p++);
            afterWord = false;
        } else if (state == 34 || state == 39 || c == '"' || c == '\'') {
            // False means that the line is used up; state then tells the next line whether to
            // continue the literal.
            if (!copyLiteral(out, p, state, currentStyle))
                break;
        } else if (c == '-' && p[1] == '-') {
            // Tested before punctuation, where a single minus ends up as an operator. Two hyphens
            // inside a literal do not get here, since copyLiteral consumes the body.
            switchTo(StyleComment);
            while (*p)
                out.put(*p++);
            state = 0;
        } else if (isLetter(c)) {
            // The whole word is measured before it is written, because its style depends on all of
            // it.
            const ushort* word = p;
            while (isLetterOrDigit(*p) || *p == '_')
                ++p;
            const int length = int(p - word);
            if (containsWord(primaryKeywords, word, length))
                switchTo(StyleKeyword);
            else if (containsWord(directiveKeywords, word, length))
                switchTo(StylePreprocessor);
            else
                switchTo(StyleText);
            for (const ushort* w = word; w < p; ++w)
                out.put(*w);
            afterWord = true;
        } else if (isDigit(c)) {
            switchTo(StyleLiteral);
            out.put(*p++);
            // Letters directly behind the digits belong to the number, so 10ns is one literal run.
            while (isLetterOrDigit(*p))
                out.put(*p++);
            afterWord = false;
        } else if (isPunctuation(c) && c != '$' && c != '@') {
            switchTo(StyleOperator);
            out.put(*p++);
            afterWord = false;
        } else {
            // A blank keeps the current style, which saves a mark between neighbouring words of
            // the same style. Other characters, tabs included, switch to text.
            if (c != ' ')
                switchTo(StyleText);
            out.put(*p++);
            if (!isSpace(c) && c < 255)
                afterWord = false;
        }
    }
    return out.finish();
}

// Works without a keyword list: names stay plain text, and the colour comes from comments,
// literals and numbers.
ushort* CodeEditYAMLParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    currentStyle = StyleText;
    if (!line || !*line)
        return out.finish();
    auto switchTo = [&](int k) {
        if (currentStyle != k) {
            out.style(ushort(k));
            currentStyle = k;
        }
    };
    const ushort* p = line;
    // Indentation is copied before the loop looks at state, so in a continued literal it is
    // written in the text style and the literal resumes at the first other character.
    while (isSpaceAnyCodePoint(*p))
        out.put(*p++);
    while (*p) {
        const ushort c = *p;
        // A hash inside a quoted literal is consumed by copyLiteral and starts no comment here.
        if (c == '#') {
            switchTo(StylePreprocessor);
            while (*p)
                out.put(*p++);
            state = 0;
        } else if (c == '"' || state == 34 || state == 39 || c == '\'') {
            if (!copyLiteral(out, p, state, currentStyle))
                break;
        } else if (c >= 255) {
            // These characters are written as text one by one and do not reach the digit and
            // letter tests below.
            switchTo(StyleText);
            out.put(*p++);
        } else if (isDigit(c)) {
            switchTo(StyleLiteral);
            out.put(*p++);
            while (isLetterOrDigit(*p))
                out.put(*p++);
        } else if (isLetter(c)) {
            switchTo(StyleText);
            // Hyphens and digits belong to a name that has begun, so runs-on is one run and the 3
            // of python3 is not coloured as a number.
            while (isLetterOrDigit(*p) || *p == '_' || *p == '-')
                out.put(*p++);
        } else {
            if (c != ' ')
                switchTo(StyleText);
            out.put(*p++);
        }
    }
    return out.finish();
}

CodeEditSVFParser::CodeEditSVFParser()
    : svfCommands{"enddr", "endir", "frequency", "hdr",  "hir", "pio", "piomap", "runtest", "sdr",      "sir",
                  "state", "tdr",   "tir",       "trst", "tdi", "tdo", "mask",   "smask",   "endstate", "maximum"},
      svfArguments{"reset",   "idle",     "drselect", "drcapture", "drshift", "drpause", "drexit1",
                   "drexit2", "drupdate", "irselect", "ircapture", "irshift", "irpause", "irexit1",
                   "irexit2", "irupdate", "hz",       "in",        "out",     "tck",     "inout",
                   "sec",     "on",       "off",      "z",         "absent"}
{
}

// In "SDR 8 TDI (A5);" the words SDR and TDI become keywords, 8 and A5 literals, and the
// parentheses and semicolon operators.
ushort* CodeEditSVFParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    currentStyle = StyleText;
    // Checking for null is enough, because an empty line skips the loop and reaches the same
    // finish.
    if (!line)
        return out.finish();
    auto switchTo = [&](int k) {
        if (currentStyle != k) {
            out.style(ushort(k));
            currentStyle = k;
        }
    };
    const ushort* p = line;
    while (*p) {
        const ushort c = *p;
        // Both comment openings are made of punctuation, so this test has to come before the
        // operator branch.
        if ((c == '/' && p[1] == '/') || c == '!') {
            switchTo(StyleComment);
            while (*p)
                out.put(*p++);
        } else if (isLetterOrDigit(c)) {
            const ushort* word = p;
            while (isLetterOrDigit(*p) || *p == '_')
                ++p;
            // Lowering the word lets SDR and sdr match the same lower-case entry.
            const QString lower = QString::fromUtf16(word, int(p - word)).toLower();
            if (svfCommands.contains(lower))
                switchTo(StyleKeyword);
            else if (svfArguments.contains(lower))
                switchTo(StylePreprocessor);
            else
                switchTo(StyleLiteral);
            for (const ushort* w = word; w < p; ++w)
                out.put(*w);
        } else if (isPunctuation(c)) {
            switchTo(StyleOperator);
            out.put(*p++);
        } else {
            if (c != ' ')
                switchTo(StyleText);
            out.put(*p++);
        }
    }
    return out.finish();
}
