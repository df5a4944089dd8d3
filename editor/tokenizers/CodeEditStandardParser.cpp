/*
 * Colours one line of C-like text by copying its characters to a TokenWriter and placing style
 * marks between them. A single loop looks at the next character, and at the state left by the
 * previous line, to choose a branch for comments, literals, directives, words, numbers or
 * punctuation. Because state carries open comments and literals over line ends, lines have to be
 * processed in order or with the matching state restored. The order of the branches matters, as
 * several of them could accept the same character.
 */
#include "CodeEditStandardParser.h"

#include "CharacterClasses.h"
#include "CommentWords.h"
#include "DocGenMarkup.h"
#include "TokenizerSettings.h"

#include <QChar>

using namespace charclass;

namespace {

// A tag word runs over Unicode letters and digits.
bool isTagCharacter(ushort c)
{
    // False for the terminating zero, so scans built on this test stop at the end of the line.
    return QChar(c).isLetterOrNumber();
}

// At the first word of a comment: a FIXME, ATTENTION or LINT tag word gets its
// style; any other word is left to the comment body.
void checkCommentTag(TokenWriter& out, const ushort*& p)
{
    if (!isTagCharacter(*p))
        return;
    const ushort* end = p;
    while (isTagCharacter(*end))
        ++end;
    const int length = int(end - p);
    const CommentTags& tags = commentTags();
    ushort style;
    if (containsWord(tags.fixme, p, length))
        style = StyleFIXME;
    else if (containsWord(tags.attention, p, length))
        style = StyleAttention;
    else if (containsWord(tags.lint, p, length))
        style = StyleLint;
    else
        return;
    out.style(style);
    while (p < end)
        out.put(*p++);
    // The caller still counts the comment style as current, so the mark must be back there before
    // returning.
    out.style(StyleComment);
}

} // namespace

CodeEditStandardParser::CodeEditStandardParser(bool wordsCaseSensitive) : caseSensitive(wordsCaseSensitive)
{
    // nextToken spells out the comment delimiters in its own tests, so changing these strings does
    // not change its colouring.
    blockCommentStart = QStringLiteral("/*");
    blockCommentEnd = QStringLiteral("*/");
    lineCommentStarts = QStringList{QStringLiteral("//")};
}

int CodeEditStandardParser::wordStyle(const ushort* word, int length) const
{
    if (caseSensitive) {
        if (containsWord(primaryKeywords, word, length) || containsWord(secondaryKeywords, word, length))
            return StyleKeyword;
        return containsWord(directiveKeywords, word, length) ? StylePreprocessor : StyleText;
    }
    // The word is lowered but the lists are not, so a language that ignores case needs its lists
    // in lower case; an entry with a capital would not match.
    const QString lower = QString::fromUtf16(word, length).toLower();
    if (primaryKeywords.contains(lower) || secondaryKeywords.contains(lower))
        return StyleKeyword;
    return directiveKeywords.contains(lower) ? StylePreprocessor : StyleText;
}

ushort* CodeEditStandardParser::nextToken(const ushort* line, ushort* output, int* braceDelta)
{
    TokenWriter out(output, line);
    // An empty line leaves state as it is, so a block comment continues across it.
    if (!line || !*line)
        return out.finish();
    const ushort* p = line;
    int style = StyleText;
    // Mark of the latest word or plain-text run, kept so that a following parenthesis can recolour
    // it as a function name.
    ushort* nameMark = nullptr;
    auto switchTo = [&](int k) {
        if (k != style) {
            out.style(ushort(k));
            style = k;
        }
    };

    while (*p) {
        const ushort c = *p;
        // Must come before the block comment test, because the opening of a documentation comment
        // also starts with the two characters of a plain one.
        if (state == 3 || state == 4 || (c == '/' && p[1] == '*' && p[2] == '!')) {
            // Documentation comment: the markup scanner colours it up to "*/".
            for (;;) {
                if (state == 4) {
                    switchTo(StyleDocGenKeyword);
                } else {
                    state = 3;
                    switchTo(StyleComment);
                }
                // State stays 3 or 4 here, which makes the next line resume in the comment or in
                // its code block.
                if (!*p)
                    break;
                style = scanDocGenMarkup(p, out, true, state, nullptr);
                if (p[0] == '*' && p[1] == '/') {
                    out.put(*p++);
                    out.put(*p++);
                    state = 0;
                    break;
                }
            }
            continue;
        }
        if (state == 1 || (c == '/' && p[1] == '*')) {
            switchTo(StyleComment);
            // Only a comment that opens here is checked for a tag word; continued lines skip this.
            // Both opening characters are consumed first, so their star cannot also serve as the
            // start of the closing pair.
            if (state == 0) {
                out.put(*p++);
                out.put(*p++);
                state = 1;
                while (isSpace(*p))
                    out.put(*p++);
                checkCommentTag(out, p);
            }
            for (;;) {
                if (!*p) {
                    state = 1;
                    break;
                }
                if (p[0] == '*' && p[1] == '/') {
                    out.put(*p++);
                    out.put(*p++);
                    state = 0;
                    break;
                }
                if (isLetter(*p))
                    writeCommentWord(out, p);
                else
                    out.put(*p++);
            }
            continue;
        }
        if (state == 34 || state == 39 || c == '"' || c == '\'') {
            switchTo(StyleLiteral);
            // State takes the code of the opening quote, 34 or 39. A continued line arrives with
            // it already set and keeps it, whichever character comes first.
            if (state == 0)
                state = c;
            out.put(*p++);
            // False with state still set means the literal goes on in the next line. Otherwise the
            // loop resumes behind it.
            if (!copyQuotedBody(out, p, state) && state != 0)
                return out.finish();
            continue;
        }
        if (c == '#') {
            out.style(StylePreprocessor);
            out.put(*p++);
            // Takes only what directly follows the hash. In "# include" the run stops at the
            // blank, and include is then looked up like any other word.
            while (isLetterOrDigit(*p))
                out.put(*p++);
            out.style(StyleText);
            style = StyleText;
            state = 0;
            continue;
        }
        if (c == '/' && p[1] == '/') {
            switchTo(StyleComment);
            out.put(*p++);
            out.put(*p++);
            while (isSpace(*p))
                out.put(*p++);
            checkCommentTag(out, p);
            while (*p) {
                if (isLetter(*p))
                    writeCommentWord(out, p);
                else
                    out.put(*p++);
            }
            // A line comment ends with its line, even when the last character is a backslash.
            state = 0;
            break;
        }
        if (isLetter(c) || c == '_') {
            const ushort* word = p;
            while (isLetterOrDigit(*p) || *p == '_')
                ++p;
            const int length = int(p - word);
            style = wordStyle(word, length);
            // Sets a mark even if the style is unchanged, because nameMark has to point at this
            // word alone and not at a longer run before it.
            nameMark = out.style(ushort(style));
            for (const ushort* w = word; w < p; ++w)
                out.put(*w);
            continue;
        }
        if (c == '\\') {
            out.put(*p++);
            // Letters behind a backslash are copied along with it, so the n of \n is not looked up
            // as a word.
            while (isLetterOrDigit(*p))
                out.put(*p++);
            continue;
        }
        if (isDigit(c)) {
            switchTo(StyleLiteral);
            out.put(*p++);
            // Letters are accepted too, so 0x1F and 10UL each stay one number.
            while (isLetterOrDigit(*p))
                out.put(*p++);
            continue;
        }
        if (isPunctuation(c) && c != '$' && c != '@') {
            // The caller may pass null when it needs no count. Otherwise the net change is added
            // to its value: "} else {" contributes -1 and +1, so 0. Braces in comments and
            // literals are consumed by earlier branches and do not count.
            if (braceDelta) {
                if (c == '{')
                    ++*braceDelta;
                else if (c == '}')
                    --*braceDelta;
            }
            // Blanks after a plain word add no mark, so both "foo(" and "foo (" colour foo as a
            // function. In "if(" the current style is the keyword one, and the word keeps it.
            if (c == '(' && style == StyleText && nameMark)
                *nameMark = StyleFunction;
            switchTo(StyleOperator);
            out.put(*p++);
            continue;
        }
        if (style != StyleText) {
            // Moving nameMark here protects earlier names: in "a = (b)" the blank after the equals
            // sign owns the mark when the parenthesis comes, so a stays plain text.
            nameMark = out.style(StyleText);
            style = StyleText;
        }
        out.put(*p++);
    }
    return out.finish();
}
