#pragma once

// Splits GNU ld linker scripts into tokens as GNU ld reads them: in commands,
// section, file and symbol names keep the characters GNU ld allows in them;
// in expressions, operators stand alone and numbers are checked. Blanks are
// needed around neither. INCLUDE statements are followed where they stand.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

struct LinkerScriptToken {
    enum Kind { End, Name, Quoted, Number, Punctuation };
    Kind kind = End;
    // A quoted token's text is what stands between its quotes.
    QString text;
    // The script (an index into LinkerScriptLexer::paths()) and its line.
    int source = -1;
    int line = 0;

    bool is(const char* punctuation) const { return kind == Punctuation && text == QLatin1String(punctuation); }
    bool isName(const char* name) const { return kind == Name && text == QLatin1String(name); }
};

// A number as GNU ld writes it: 0x or $ hexadecimal, a leading 0 octal, else
// decimal, each with an optional K or M suffix, or digits with a base letter
// (h, x, o, b, d) behind them. Values past 64 bits are TooLarge.
enum class LinkerScriptNumber { Valid, Invalid, TooLarge };
LinkerScriptNumber readLinkerScriptNumber(const QString& text, uint64_t& value);

class LinkerScriptLexer {
public:
    // Command tokens: names, quoted texts, "=" and the assignment operators
    // and single punctuation marks. Expression tokens: numbers, symbol names,
    // operators.
    enum Mode { Command, Expression };

    // The scripts are read one after the other, as GNU ld reads several -T
    // scripts; an INCLUDE names a file beside the script that includes it or
    // in currentDirectory. Throws HException "Cannot open <path> for reading"
    // for a script that cannot be read.
    LinkerScriptLexer(const QStringList& scripts, const QString& currentDirectory);
    // A text read as the script named path.
    LinkerScriptLexer(const QString& path, const QByteArray& text);

    // The next token, read in the mode; take() also moves past it. Both
    // follow an INCLUDE read in command mode. Past the end: an End token.
    LinkerScriptToken peek(Mode mode);
    LinkerScriptToken take(Mode mode);

    // Throws HException "<script>:<line>: <text>".
    [[noreturn]] void fail(const LinkerScriptToken& at, const QString& text) const;
    [[noreturn]] void fail(int source, int line, const QString& text) const;
    // Throws HException "<script>: <text>" for the last script read.
    [[noreturn]] void fail(const QString& text) const;

    const QStringList& paths() const { return m_paths; }

private:
    struct Source {
        int index = 0;
        QString text;
        int position = 0;
        int line = 1;
        int depth = 0;
    };

    LinkerScriptToken read(Mode mode, bool consume);
    LinkerScriptToken lex(Source& source, Mode mode, int& end);
    void skipBlanks(Source& source);
    void include(const LinkerScriptToken& at, const QString& name);
    Source source(const QString& path, const QByteArray& bytes, int depth);

    // The last token read without moving past it, where and how it was read.
    struct Lexed {
        int source = -1;
        int position = -1;
        Mode mode = Command;
        LinkerScriptToken token;
        int end = 0;
    };
    Lexed m_lexed;

    QString m_currentDirectory;
    QStringList m_paths;
    QList<Source> m_pending;
    QList<Source> m_stack;
    int m_includes = 0;
    qint64 m_totalSize = 0;
    LinkerScriptToken m_end;
};
