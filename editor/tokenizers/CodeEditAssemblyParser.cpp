/*
 * Splits a line of assembly source into coloured stretches, copying each character to a
 * TokenWriter and announcing a style only where it changes. Both constructors fill in the comment
 * markers and settle which register list nextToken looks words up in. At each position nextToken
 * tries comments, strings, words, numbers, punctuation and blanks in that order. An unclosed block
 * comment or continued string stays in the inherited state, so the lines of a text need to come in
 * order.
 */
#include "CodeEditAssemblyParser.h"

#include "CharacterClasses.h"

using namespace charclass;

namespace {

std::unique_ptr<QStringList> defaultRegisterNames()
{
    return std::make_unique<QStringList>(
        QStringList{"r0",  "R0",  "r1",  "R1",  "r2",  "R2",  "r3", "R3",  "r4",  "R4",  "r5",  "R5",  "r6",
                    "R6",  "r7",  "R7",  "r8",  "R8",  "r9",  "R9", "r10", "R10", "r11", "R11", "r12", "R12",
                    "r13", "R13", "r14", "R14", "r15", "R15", "sr", "SR",  "pc",  "PC",  "sp",  "SP"});
}

// nextToken tests for the same characters itself and does not read these fields, so a changed
// marker has to be changed in both places.
void setCommentMarkers(CodeEditParser& parser)
{
    parser.blockCommentStart = QStringLiteral("/*");
    parser.blockCommentEnd = QStringLiteral("*/");
    parser.lineCommentStarts = QStringList{QStringLiteral("//"), QStringLiteral(";")};
}

} // namespace

CodeEditAssemblyParser::CodeEditAssemblyParser()
    : m_ownRegisterNames(defaultRegisterNames()), registerNames(m_ownRegisterNames.get())
{
    setCommentMarkers(*this);
}

CodeEditAssemblyParser::CodeEditAssemblyParser(const QStringList* registers) : registerNames(registers)
{
    setCommentMarkers(*this);
}

CodeEditAssemblyParser::~CodeEditAssemblyParser() = default;

ushort* CodeEditAssemblyParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    if (!line)
        return out.finish();
    const ushort* p = line;
    int style = StyleText;
    auto switchTo = [&](int k) {
        if (style != k) {
            out.style(ushort(k));
            style = k;
        }
    };
    if (state == 0 && *p == '#') {
        switchTo(StylePreprocessor);
        while (*p)
            out.put(*p++);
        return out.finish();
    }
    int blankRuns = 0;
    while (*p) {
        const ushort c = *p;
        if (state == 1 || (c == '/' && p[1] == '*')) {
            switchTo(StyleComment);
            if (state == 0) {
                out.put(*p++);
                out.put(*p++);
                state = 1;
            }
            while (*p && !(p[0] == '*' && p[1] == '/'))
                out.put(*p++);
            if (!*p)
                break;
            out.put(*p++);
            out.put(*p++);
            state = 0;
        } else if (state == 34 || state == 39 || c == '"' || c == '\'') {
            switchTo(StyleLiteral);
            // The state is the quote's own character code, 34 or 39, which tells copyQuotedBody
            // which quote opened the string.
            if (state == 0)
                state = c;
            out.put(*p++);
            if (!copyQuotedBody(out, p, state))
                break;
        } else if ((c == '/' && p[1] == '/') || c == ';') {
            switchTo(StyleComment);
            while (*p)
                out.put(*p++);
            state = 0;
        } else if (isLetter(c) || c == '.') {
            const ushort* word = p;
            while (isLetterOrDigit(*p) || *p == '$' || *p == '.' || *p == '@' || *p == '_')
                ++p;
            const int length = int(p - word);
            // In "loop: mov r0, r1" the word loop comes before any blanks, mov after one run, and
            // r0 and r1 after two and three, so mov is the keyword and the other three are looked
            // up as registers.
            if (blankRuns == 1)
                switchTo(StyleKeyword);
            else if (registerNames && containsWord(*registerNames, word, length))
                switchTo(StyleRegister);
            else
                switchTo(StyleText);
            for (const ushort* w = word; w < p; ++w)
                out.put(*w);
        } else if (isDigit(c) || (c == '$' && isHexDigit(p[1]))) {
            switchTo(StyleLiteral);
            out.put(*p++);
            while (isLetterOrDigit(*p))
                out.put(*p++);
        } else if (isPunctuation(c)) {
            switchTo(StyleOperator);
            out.put(*p++);
        } else if (isSpace(c)) {
            while (isSpace(*p))
                out.put(*p++);
            ++blankRuns;
        } else {
            switchTo(StyleText);
            out.put(*p++);
        }
    }
    return out.finish();
}
