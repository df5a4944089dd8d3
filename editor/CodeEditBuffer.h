#pragma once

// CodeEditBuffer: the document of one code editor, its lines with their marks
// and tokenizer states, the four changes every edit goes through, the display
// form of a line and the lazy re-tokenizing that colours it.

#include <QString>
#include <QVector>

#include <limits>

class CodeEditParser;

// A (line, column) pair counted from 0; the column counts UTF-16 code units.
// (-1, -1) is no position; positions past the text are allowed.
struct CodeBufferPosition {
    int line = 0;
    int column = 0;

    CodeBufferPosition() = default;
    CodeBufferPosition(int atLine, int atColumn) : line(atLine), column(atColumn) {}
    static CodeBufferPosition none() { return CodeBufferPosition(-1, -1); }

    bool isValid() const { return line >= 0 && column >= 0; }
    bool operator==(const CodeBufferPosition& other) const { return line == other.line && column == other.column; }
    bool operator!=(const CodeBufferPosition& other) const { return !(*this == other); }
    bool operator<(const CodeBufferPosition& other) const
    {
        return line < other.line || (line == other.line && column < other.column);
    }
    bool operator>(const CodeBufferPosition& other) const { return other < *this; }
    bool operator<=(const CodeBufferPosition& other) const { return !(other < *this); }
    bool operator>=(const CodeBufferPosition& other) const { return !(*this < other); }
};

// The two ends of a selection, in the order they were made.
struct CodeEditSelection {
    CodeBufferPosition anchor;
    CodeBufferPosition end;

    CodeEditSelection() = default;
    CodeEditSelection(const CodeBufferPosition& from, const CodeBufferPosition& to) : anchor(from), end(to) {}
    CodeBufferPosition first() const { return anchor < end ? anchor : end; }
    CodeBufferPosition last() const { return anchor < end ? end : anchor; }
};

struct CodeEditLine {
    // Flag bits of a line.
    enum Flag {
        Bookmark = 0x1,
        ErrorMark = 0x2,
        WarningMark = 0x4,
        BreakpointCached = 0x80,
        BreakpointMarks = 0x8780,
        BookmarkFillShift = 16,
        BookmarkFillMask = 0x1F0000
    };

    QString text;
    int flags = 0;
    // Tokenizer state at the start of the line; -1 until computed.
    int startState = -1;
    bool dirty = true;
    // The target address of a disassembly row; -1 until asked.
    qint64 address = -1;
};
Q_DECLARE_TYPEINFO(CodeEditLine, Q_MOVABLE_TYPE);

class CodeEditBuffer {
public:
    CodeEditBuffer() = default;

    int lineCount() const { return lines.size(); }
    // The null string out of range.
    QString lineText(int n) const;
    // The line's length, 0 out of range.
    int lineLength(int n) const;
    // Null out of range; valid until the next change of the line list.
    CodeEditLine* lineRecord(int n);
    const CodeEditLine* lineRecord(int n) const;
    int lineFlags(int n) const;
    void setLineFlags(int n, int flags);

    // Move lineCursor and return its line; null past either end (previous()
    // on the first line keeps the cursor).
    CodeEditLine* first();
    CodeEditLine* next();
    CodeEditLine* previous();
    // A seek of the editor: the cursor goes to line n when it exists.
    CodeEditLine* seek(int n);
    int lineCursor() const { return cursor; }

    // n equal to the line count appends a line first.
    void setLineText(int n, const QString& text);
    // The text may hold "\n"; returns the position just after it.
    CodeBufferPosition insertText(const CodeBufferPosition& at, const QString& text);
    // from <= to; lines between are joined.
    void removeText(const CodeBufferPosition& from, const CodeBufferPosition& to);
    void removeText(const CodeEditSelection& selection);
    // Appends a dirty line without asking for a re-tokenizing.
    void appendLine(const QString& text);
    void appendLine(QString&& text);
    // Room for that many lines in all.
    void reserve(int count) { lines.reserve(count); }
    void clear();

    // Lines joined with "\n"; the null string for equal positions.
    QString text(const CodeBufferPosition& from, const CodeBufferPosition& to) const;
    QString text(const CodeEditSelection& selection) const;
    CodeBufferPosition nextPosition(const CodeBufferPosition& p, bool wrap) const;
    CodeBufferPosition previousPosition(const CodeBufferPosition& p, bool wrap) const;

    CodeEditParser* parser() const { return tokenizer; }
    // Every line's state must be computed again for another tokenizer.
    void setParser(CodeEditParser* parser);
    bool isRestyleNeeded() const { return restyleNeeded; }
    // Brings every line's start state up to date, tokenizing only from the
    // first changed line and only while states change.
    void restyle();

    // Tabs expanded to the next multiple of tabSize; with showWhitespace a
    // tab starts with U+00BB and a space shows as U+00B7. The text may end
    // once it holds maxColumns columns (a tab is not cut).
    static QString displayText(const QString& text, int tabSize, bool showWhitespace,
                               int maxColumns = std::numeric_limits<int>::max());
    // The display text of line n with style escapes, 0-terminated; valid
    // until the next styled line of any buffer. Null out of range. Only the
    // first maxColumns columns or a little more may be there.
    const ushort* styledLine(int n, int tabSize, bool showWhitespace, int maxColumns = std::numeric_limits<int>::max());

    // The copy shares the lines until either is changed.
    QVector<CodeEditLine> linesCopy() const { return lines; }

private:
    void markDirty(int n);
    void setClean(CodeEditLine& line);
    void insertLines(int at, int count);
    void removeLines(int at, int count);
    // Runs the tokenizer over line n's text from state; the end state.
    int tokenizeLine(int n, int state);

    QVector<CodeEditLine> lines;
    CodeEditParser* tokenizer = nullptr;
    int cursor = -1;
    bool restyleNeeded = false;
    // Every line before firstDirtyLine is clean; dirtyLines counts the rest.
    int firstDirtyLine = 0;
    int dirtyLines = 0;
};

// The scratch array every tokenizer writes into, grown to codeEditBufferSize
// of a text before each call and never shrunk.
ushort* styleBuffer(int textLength);

// Whether a tokenizer comment is open at the column of the line: a line
// comment before it, or a block comment opened (in this line or, with start
// state 1, before it) and not closed; each marker counts two characters.
bool isInComment(const CodeEditParser& parser, const CodeEditLine& line, int column);
