/*
 * Colours documentation markup by copying its characters and inserting style escapes where the
 * colour changes. Both entry points run one scanner class, which holds the caller's input pointer
 * and line state by reference and so advances them in place. The main loop tries the special forms
 * in a fixed order and ends with prose; a backslash goes to command(), which looks the word up in
 * the lists and colours its argument. State 4 carries a code block from one line to the next, and
 * a code tokenizer, when there is one, takes whole lines of it.
 */
#include "DocGenMarkup.h"

#include "CharacterClasses.h"
#include "CodeEditDocGenParser.h"
#include "CommentWords.h"

using namespace charclass;

const QStringList& docGenInlineCommands()
{
    // Lookups are exact, which is why "choose" and "Choose" both stand here.
    static const QStringList words = {
        "b",      "i",        "u",        "bi",     "bu",   "iu",       "q",    "sq",    "input",  "a",    "e",
        "em",     "f",        "big",      "file",   "c",    "tt",       "sub",  "sup",   "ref",    "xref", "titleref",
        "param",  "p",        "split",    "ignore", "ui",   "key",      "menu", "table", "matrix", "tip",  "choose",
        "Choose", "choosing", "Choosing", "style",  "show", "property", "img",  "screen"};
    return words;
}

const QStringList& docGenItemCommands()
{
    // Looked up only when a brace follows: "\item{x}" gets a coloured argument, while in "\item x"
    // the rest is prose.
    static const QStringList words = {"item"};
    return words;
}

const QStringList& docGenStructuralCommands()
{
    static const QStringList words = {"h1",         "h2",       "h3",       "begin",    "section", "subsection",
                                      "task",       "side",     "rem",      "title",    "include", "present",
                                      "grouporder", "subtitle", "document", "contents", "copyin"};
    return words;
}

const QStringList& qvDocStructuralCommands()
{
    static const QStringList words = {"H1", "H2", "H3", "H4",    "R1",      "R2",
                                      "R3", "R4", "HU", "HBody", "include", "present"};
    return words;
}

namespace {

enum class Variant { DocGen, QvDoc };

bool isReferenceCommand(const QString& word)
{
    return word == QLatin1String("ref") || word == QLatin1String("xref") || word == QLatin1String("img") ||
           word == QLatin1String("titleref") || word == QLatin1String("screen");
}

class MarkupScanner {
public:
    // Records the style taken to be in force on entry without writing it, so the first switchTo()
    // to the same style emits nothing.
    MarkupScanner(Variant variant, const ushort*& in, TokenWriter& out, bool inComment, int& state,
                  std::unique_ptr<CodeEditParser>* codeParser)
        : m_variant(variant), p(in), m_out(out), m_inComment(inComment), m_state(state), m_codeParser(codeParser),
          m_style(inComment ? StyleComment : StyleText)
    {
    }

    int run();

private:
    // Emits the escape even when the style is unchanged, and records it for switchTo() to compare
    // with.
    void write(int style)
    {
        m_out.style(ushort(style));
        m_style = style;
    }
    void switchTo(int style)
    {
        if (m_style != style)
            write(style);
    }
    void copy() { m_out.put(*p++); }
    // Copies up to and including the first `last`, or to the end.
    void copyThrough(ushort last)
    {
        while (*p) {
            const ushort c = *p;
            copy();
            if (c == last)
                return;
        }
    }
    void copyUpTo(ushort stop)
    {
        while (*p && *p != stop)
            copy();
    }
    void copyRestOfLine() { copyUpTo('\n'); }
    bool startsWith(const char* text) const
    {
        const ushort* q = p;
        // The terminating 0 of the line matches no character of the text, so the comparison cannot
        // run past the end.
        for (; *text; ++text, ++q) {
            if (*q != ushort(*text))
                return false;
        }
        return true;
    }
    bool delegateToCodeParser();
    void reviewTag(int length);
    void command();
    void inlineArgument(const QString& word);

    const Variant m_variant;
    const ushort*& p;
    TokenWriter& m_out;
    const bool m_inComment;
    int& m_state;
    std::unique_ptr<CodeEditParser>* m_codeParser;
    int m_style;
};

// Hands a whole line of a code block to the language's tokenizer. A line that opens with
// "\endcode" is declined, because command() must see it to close the block.
bool MarkupScanner::delegateToCodeParser()
{
    if (m_inComment || !m_codeParser || !*m_codeParser || m_state != 4 || startsWith("\\endcode"))
        return false;
    // The brace count of the embedded code is dropped.
    int scratch = 0;
    ushort* end = (*m_codeParser)->nextToken(p, m_out.position(), &scratch);
    // One short of the returned end, in keeping with the rule that the output does not move past
    // its closing 0; run() writes no terminator on this path.
    m_out.setPosition(end - 1);
    // nextToken() gets the pointer by value, so the input has to be moved to its end here.
    while (*p)
        ++p;
    return true;
}

int MarkupScanner::run()
{
    if (!p) {
        m_out.terminate();
        return m_style;
    }
    if (delegateToCodeParser())
        return m_style;
    bool lineStart = true;
    for (;;) {
        const ushort c = *p;
        if (c == '\n') {
            copy();
            lineStart = true;
            continue;
        }
        // Read and cleared together, so that '%' counts only as the first character of a line: "%
        // x" is a remark, "5 % x" is prose.
        const bool atLineStart = lineStart;
        lineStart = false;
        if (!m_inComment && atLineStart && c == '%') {
            // A remark line.
            write(StyleDocGenKeyword);
            copyRestOfLine();
            write(StyleText);
            continue;
        }
        if (!c)
            break;
        if (m_state == 0 && (startsWith("\\fixme") || startsWith("\\review"))) {
            reviewTag(p[1] == 'f' ? 5 : 6);
            continue;
        }
        if (m_state == 0 && !m_inComment && c == '@') {
            write(StylePreprocessor);
            copy();
            // In "@(x) y" the colour ends after the parenthesis; "@x y" is coloured to the end of
            // the line.
            if (*p == '(')
                copyThrough(')');
            else
                copyRestOfLine();
            write(StyleComment);
            continue;
        }
        // There is no continue here: the escape only goes ahead of the command, which is still
        // handled below.
        if (startsWith("\\title") || startsWith("\\split"))
            m_out.attribute(LineHighlightOn);
        if (m_inComment) {
            if (c == '*' && p[1] == '/')
                break;
            // Must come before the command branch, which would take "\*" for an escaped character
            // and so miss the end of the comment.
            if (c == '\\' && p[1] == '*' && p[2] == '/') {
                copy();
                break;
            }
        }
        if (m_variant == Variant::DocGen && !m_inComment && c == '<') {
            write(StyleXMLMarkup);
            copyThrough('>');
            continue;
        }
        if (m_variant == Variant::DocGen && c == '&') {
            write(StyleXMLMarkup);
            while (*p && !(m_inComment && p[0] == '*' && p[1] == '/')) {
                const ushort d = *p;
                copy();
                if (d == ';')
                    break;
            }
            continue;
        }
        if (c == '|') {
            // "||-" has to be tried before the single bar, which would otherwise take its first
            // character alone.
            if (p[1] == '|' && p[2] == '-') {
                write(StyleDocGenKeyword);
                copy();
                copy();
                copy();
                write(StyleLiteral);
                copyRestOfLine();
                continue;
            }
            write(StyleDocGenKeyword);
            copy();
            // qvDoc joins up to three characters into one mark, such as "||=" or "|>".
            if (m_variant == Variant::QvDoc) {
                if (*p == '|')
                    copy();
                if (*p == '<' || *p == '=' || *p == '>' || *p == '|')
                    copy();
            }
            continue;
        }
        if (c == '\\') {
            command();
            continue;
        }
        // Code that no tokenizer took, for instance inside a comment, is copied in one style and
        // not spell-checked.
        if (m_state == 4) {
            switchTo(StyleDocGenCode);
            copy();
        } else {
            switchTo(StyleComment);
            // Words are copied whole, so that the spelling check sees all their letters at once.
            if (isLetter(c))
                writeCommentWord(m_out, p);
            else
                copy();
        }
    }
    m_out.terminate();
    return m_style;
}

// Expects p at the backslash. The remark is either the braced text, which may not cross a line
// end, or the rest of the line.
void MarkupScanner::reviewTag(int length)
{
    write(StyleDocGenKeyword);
    copy();
    write(StyleFIXME);
    for (int i = 0; i < length; ++i)
        copy();
    write(StyleDocGenKeyword);
    if (*p == '{') {
        while (*p && *p != '\n') {
            const ushort d = *p;
            copy();
            if (d == '}')
                break;
        }
    } else {
        copyRestOfLine();
    }
    write(StyleText);
}

// Expects p at the backslash and leaves it after the command and the argument it coloured. Unknown
// words are coloured as keywords, and what follows them is left to run().
void MarkupScanner::command()
{
    write(StyleDocGenKeyword);
    copy();
    if (!*p)
        return;
    if (*p < 255 && !isLetter(*p)) {
        // An escaped character such as "\{", "\\" or "\@".
        copy();
        return;
    }
    // Digits may follow the first letter, as in "h1".
    const ushort* start = p;
    while (isLetterOrDigit(*p))
        copy();
    const QString word = QString::fromUtf16(start, int(p - start));
    if (word == QLatin1String("code")) {
        // Drops the tokenizer of an earlier block, so a "\code" without a language has its lines
        // coloured by this scanner.
        if (m_codeParser)
            m_codeParser->reset();
        m_state = 4;
        if (*p == '{') {
            copy();
            write(StyleDocGenArgument);
            const ushort* language = p;
            copyUpTo('}');
            const QString name = QString::fromUtf16(language, int(p - language));
            if (*p == '}') {
                write(StyleDocGenKeyword);
                copy();
            }
            write(StyleText);
            // Takes effect from the next line, because run() delegates only at its start; the rest
            // of this line is still scanned here.
            if (m_codeParser)
                m_codeParser->reset(codeParserForLanguage(name));
        }
        return;
    }
    if (word == QLatin1String("endcode")) {
        m_state = 0;
        return;
    }
    if (m_variant == Variant::DocGen &&
        (docGenInlineCommands().contains(word) || (*p == '{' && docGenItemCommands().contains(word)))) {
        inlineArgument(word);
        return;
    }
    const QStringList& structural =
        m_variant == Variant::DocGen ? docGenStructuralCommands() : qvDocStructuralCommands();
    if (structural.contains(word)) {
        // In "\section{id} Title" the braced part is coloured first and the title by the code
        // after it.
        if (*p == '{') {
            copy();
            write(StyleDocGenArgument);
            copyUpTo('}');
            if (*p == '}') {
                write(StyleDocGenKeyword);
                copy();
            }
        }
        const bool include = word == QLatin1String("include") || word == QLatin1String("present");
        write(include ? StyleLiteral : StyleDocGenArgument);
        if (!include && word != QLatin1String("title"))
            m_out.attribute(BoldOn);
        // Stopping at a backslash lets "\h1 Intro \b{x}" colour "\b{x}" as a command of its own.
        while (*p && *p != '\\' && *p != '\n')
            copy();
        return;
    }
    // qvDoc has no list of inline words; a brace after a command that was not matched above is
    // enough.
    if (m_variant == Variant::QvDoc && *p == '{')
        inlineArgument(word);
}

// Colours an argument in braces or, for DocGen, the single word after the command.
void MarkupScanner::inlineArgument(const QString& word)
{
    if (*p == '{') {
        copy();
        // In "\ref{id some text}" the target "id" gets the literal style, and the text from the
        // space onwards the argument style.
        if (isReferenceCommand(word)) {
            write(StyleLiteral);
            while (*p && *p != ' ' && *p != '}')
                copy();
            if (*p == ' ') {
                write(StyleDocGenArgument);
                copyUpTo('}');
            }
        } else {
            write(StyleDocGenArgument);
            copyUpTo('}');
        }
        // Without a closing brace the argument runs to the end of the input and its style stays in
        // force.
        if (*p == '}') {
            write(StyleDocGenKeyword);
            copy();
        }
        return;
    }
    if (m_variant != Variant::DocGen)
        return;
    // The gap before an unbraced argument goes back to the comment style, so that only the word
    // itself is coloured.
    write(StyleComment);
    if (!*p)
        return;
    copy();
    while (isSpace(*p))
        copy();
    // Without braces only these two get the literal style; the other reference commands get the
    // argument style.
    write(word == QLatin1String("ref") || word == QLatin1String("xref") ? StyleLiteral : StyleDocGenArgument);
    if (isLetterOrDigit(*p) || *p == '_') {
        while (isLetterOrDigit(*p) || *p == '_')
            copy();
    } else {
        // An argument that does not begin like an identifier runs to the next space or backslash:
        // "\c ->x y" colours "->x".
        while (*p && !isSpace(*p) && *p != '\\')
            copy();
    }
}

} // namespace

// The scanner lives for one call; what must last between lines is kept in the caller's state and
// code tokenizer.
int scanDocGenMarkup(const ushort*& in, TokenWriter& out, bool inComment, int& state,
                     std::unique_ptr<CodeEditParser>* codeParser)
{
    return MarkupScanner(Variant::DocGen, in, out, inComment, state, codeParser).run();
}

int scanQvDocMarkup(const ushort*& in, TokenWriter& out, bool inComment, int& state,
                    std::unique_ptr<CodeEditParser>* codeParser)
{
    return MarkupScanner(Variant::QvDoc, in, out, inComment, state, codeParser).run();
}
