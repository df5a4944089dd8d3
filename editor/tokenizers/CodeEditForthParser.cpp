/*
 * Colours one line of Forth in a single pass from left to right. Each turn of the loop first tries
 * the comment and string forms, then copies a blank or takes a whole word and looks it up in the
 * keyword lists. Two flags carry what the last word demands of the next one, while state carries
 * an open brace comment over to the next line.
 */
#include "CodeEditForthParser.h"

#include "CharacterClasses.h"

namespace {

// The terminating 0 is not a word character, so a word scan stops at the end of the line without a
// test of its own.
bool isForthWordCharacter(ushort c)
{
    return c >= 1 && c <= 254 && !charclass::isSpace(c);
}

} // namespace

CodeEditForthParser::CodeEditForthParser()
    : CodeEditParser(QStringList{"IF", "THEN", "ELSE", "BEGIN", "UNTIL", "WHILE", "REPEAT", "AGAIN", "AHEAD", "DO",
                                 "?DO", "LOOP", "+LOOP", "CASE", "OF", "ENDOF", "ENDCASE"}),
      parsingWords{"[CHAR]",    "[POSTPONE]", ":",      "'",        "[']",      "CONSTANT",
                   "2CONSTANT", "CODE",       "CREATE", "VARIABLE", "2VARIABLE"},
      definingWords{":", "CONSTANT", "2CONSTANT", "CODE", "CREATE", "VARIABLE", "2VARIABLE"}
{
}

// This constructor and the next leave parsingWords and definingWords empty, so no word affects the
// one after it until those lists are filled.
CodeEditForthParser::CodeEditForthParser(const QStringList& primary) : CodeEditParser(primary) {}

CodeEditForthParser::CodeEditForthParser(const QStringList& primary, const QStringList& directives)
    : CodeEditParser(primary, directives)
{
}

QString CodeEditForthParser::bracketPairs() const
{
    return QStringLiteral("\\:\\;");
}

ushort* CodeEditForthParser::nextToken(const ushort* line, ushort* output, int*)
{
    TokenWriter out(output, line);
    if (!line || !*line)
        return out.finish();
    int style = StyleText;
    auto switchTo = [&](int k) {
        if (style != k) {
            out.style(ushort(k));
            style = k;
        }
    };
    bool argumentNext = false;
    bool nameNext = false;
    const ushort* p = line;
    while (*p) {
        const ushort c = *p;
        if ((state == 1 && !argumentNext) || (c == '{' && p[1] == ' ')) {
            switchTo(StyleComment);
            if (state == 0) {
                out.put(*p++);
                out.put(*p++);
                state = 1;
            }
            bool closed = false;
            while (*p) {
                const ushort d = *p;
                out.put(*p++);
                if (d == '}') {
                    closed = true;
                    break;
                }
            }
            // The line ended inside the comment: state stays 1 and the next line starts in it.
            if (!closed)
                break;
            if (*p)
                out.put(*p++);
            state = 0;
            continue;
        }
        // After a parsing word these forms are plain: in "[CHAR] ( x" the parenthesis is the
        // argument and does not start a comment.
        if (!argumentNext) {
            if (c == '\\' && p[1] == ' ') {
                switchTo(StyleComment);
                while (*p)
                    out.put(*p++);
                state = 0;
                break;
            }
            if (c == '(' && p[1] == ' ') {
                switchTo(StyleComment);
                while (*p) {
                    const ushort d = *p;
                    out.put(*p++);
                    if (d == ')')
                        break;
                }
                state = 0;
                continue;
            }
            if (c == '"') {
                switchTo(StyleLiteral);
                out.put(*p++);
                while (*p) {
                    const ushort d = *p;
                    out.put(*p++);
                    if (d == '"')
                        break;
                }
                continue;
            }
        }
        if (!isForthWordCharacter(c)) {
            switchTo(StyleText);
            out.put(*p++);
            continue;
        }
        const ushort* word = p;
        while (isForthWordCharacter(*p))
            ++p;
        const int length = int(p - word);
        int wordStyle = StyleText;
        if (nameNext)
            wordStyle = StyleKeyword;
        else if (containsWord(primaryKeywords, word, length) || containsWord(secondaryKeywords, word, length) ||
                 containsWord(directiveKeywords, word, length))
            wordStyle = StylePreprocessor;
        out.style(ushort(wordStyle));
        for (const ushort* w = word; w < p; ++w)
            out.put(*w);
        // A word that ends in a quote opens a string: in ." hi" the word is ." and the literal
        // runs from the blank to the closing quote.
        if (p[-1] == '"' && !argumentNext) {
            out.style(StyleLiteral);
            while (*p) {
                const ushort d = *p;
                out.put(*p++);
                if (d == '"')
                    break;
            }
            out.style(StyleText);
        }
        // nameNext is set first because it needs argumentNext as it was for this word. In ": DUP
        // ;" the colon sets both flags, DUP is styled as a name and clears both, and the semicolon
        // is plain text.
        nameNext = !argumentNext && containsWord(definingWords, word, length);
        argumentNext = containsWord(parsingWords, word, length);
        style = wordStyle;
    }
    return out.finish();
}
