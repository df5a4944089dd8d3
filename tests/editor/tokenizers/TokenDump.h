#pragma once

// Tokenizing lines as the editor does and reading the output stream back:
// the runs between escapes with their style and attributes, in the text form
// of tokdump ("S:text", attributes as +m misspelt, +b bold, +i italic, +h line
// highlight; TAB and backslash written \t and \\), and the checks every line
// must pass: the output without its escapes is the line (a U+FDD0 shown as
// U+FFFD, the line ending at a U+0000), and it fits the editor's buffer.

#include "editor/tokenizers/CodeEditParser.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>

struct TokenRun {
    int style = 0;
    int attributes = 0;
    QString text;
};

// The runs of an output stream up to its terminating 0 at end; runs of equal
// style and attributes are merged, empty ones dropped.
inline QVector<TokenRun> decodeTokenRuns(const ushort* out, const ushort* end)
{
    QVector<TokenRun> runs;
    int style = 0;
    int attributes = 0;
    for (const ushort* p = out; p < end; ++p) {
        if (*p == styleEscape && p + 1 < end) {
            const ushort code = *++p;
            if (code < StyleCount)
                style = code;
            else if ((code & 0xFF) == 0x1E)
                attributes |= code & 0xFF00;
            else if ((code & 0xFF) == 0x1F)
                attributes &= ~(code & 0xFF00);
            continue;
        }
        if (runs.isEmpty() || runs.last().style != style || runs.last().attributes != attributes)
            runs.append(TokenRun{style, attributes, QString()});
        runs.last().text.append(QChar(*p));
    }
    return runs;
}

inline QString tokenRunText(const TokenRun& run)
{
    QString text = QString::number(run.style);
    if (run.attributes & MisspelledOn & 0xFF00)
        text += QLatin1String("+m");
    if (run.attributes & BoldOn & 0xFF00)
        text += QLatin1String("+b");
    if (run.attributes & ItalicOn & 0xFF00)
        text += QLatin1String("+i");
    if (run.attributes & LineHighlightOn & 0xFF00)
        text += QLatin1String("+h");
    text += QLatin1Char(':');
    for (QChar c : run.text) {
        if (c == QLatin1Char('\t'))
            text += QLatin1String("\\t");
        else if (c == QLatin1Char('\\'))
            text += QLatin1String("\\\\");
        else
            text += c;
    }
    return text;
}

// The runs of a line in tokdump's form, TAB between runs.
inline QString tokenRunsLine(const QVector<TokenRun>& runs)
{
    QStringList parts;
    for (const TokenRun& run : runs)
        parts.append(tokenRunText(run));
    return parts.join(QLatin1Char('\t'));
}

// What the output must read as without its escapes.
inline QString expectedPlainText(const QString& line)
{
    QString text = line.left(line.indexOf(QChar(0)) < 0 ? line.size() : line.indexOf(QChar(0)));
    text.replace(QChar(styleEscape), QChar(0xFFFD));
    return text;
}

// One line through a tokenizer into a buffer of exactly the editor's size,
// followed by a guard.
struct TokenizedLine {
    QVector<ushort> buffer;
    int used = 0; // code units written, the terminator included
    int braceDelta = 0;
    bool guardIntact = true;
    QVector<TokenRun> runs;

    const ushort* output() const { return buffer.constData(); }
    // The failed check, or empty.
    QString fault(const QString& line) const
    {
        if (!guardIntact || used < 1 || used > codeEditBufferSize(line.size()))
            return QStringLiteral("output of %1 units overruns the buffer of %2")
                .arg(used)
                .arg(codeEditBufferSize(line.size()));
        if (buffer.at(used - 1) != 0)
            return QStringLiteral("no terminating 0 where the result points");
        QString plain;
        for (const TokenRun& run : runs)
            plain += run.text;
        if (plain != expectedPlainText(line))
            return QStringLiteral("output text differs from the line");
        return QString();
    }
};

const int tokenGuardUnits = 16;
const ushort tokenGuardValue = 0xBEEF;

// The failed check of an output stream of `used` units in a buffer of the
// editor's size for the line, or null; no runs are built.
inline const char* tokenOutputFault(const QString& line, const ushort* out, int used, bool guardIntact)
{
    if (!guardIntact || used < 1 || used > codeEditBufferSize(line.size()))
        return "output overruns the buffer";
    if (out[used - 1] != 0)
        return "no terminating 0 where the result points";
    const ushort* in = line.utf16();
    const ushort* end = out + used - 1;
    for (const ushort* p = out; p < end; ++p) {
        if (*p == styleEscape) {
            ++p;
            continue;
        }
        const ushort expected = *in == styleEscape ? 0xFFFD : *in;
        if (!*in || *p != expected)
            return "output text differs from the line";
        ++in;
    }
    return *in ? "output text differs from the line" : nullptr;
}

inline TokenizedLine tokenizeLine(CodeEditParser& parser, const QString& line)
{
    TokenizedLine result;
    const int size = codeEditBufferSize(line.size());
    result.buffer.fill(tokenGuardValue, size + tokenGuardUnits);
    ushort* end = parser.nextToken(line.utf16(), result.buffer.data(), &result.braceDelta);
    result.used = int(end - result.buffer.constData());
    result.guardIntact = std::all_of(result.buffer.constBegin() + size, result.buffer.constEnd(),
                                     [](ushort unit) { return unit == tokenGuardValue; });
    if (result.used >= 1 && result.used <= size)
        result.runs = decodeTokenRuns(result.buffer.constData(), end - 1);
    return result;
}
