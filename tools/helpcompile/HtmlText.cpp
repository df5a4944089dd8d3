#include "HtmlText.h"

#include <QHash>

namespace {

// Named entities that decode to ASCII; any other named entity decodes to a
// character beyond ASCII, which separates words like a blank.
const QHash<QString, QChar>& asciiEntities()
{
    static const QHash<QString, QChar> table{
        {QStringLiteral("amp"), QLatin1Char('&')},    {QStringLiteral("lt"), QLatin1Char('<')},
        {QStringLiteral("gt"), QLatin1Char('>')},     {QStringLiteral("quot"), QLatin1Char('"')},
        {QStringLiteral("apos"), QLatin1Char('\'')},  {QStringLiteral("excl"), QLatin1Char('!')},
        {QStringLiteral("num"), QLatin1Char('#')},    {QStringLiteral("dollar"), QLatin1Char('$')},
        {QStringLiteral("percnt"), QLatin1Char('%')}, {QStringLiteral("lpar"), QLatin1Char('(')},
        {QStringLiteral("rpar"), QLatin1Char(')')},   {QStringLiteral("ast"), QLatin1Char('*')},
        {QStringLiteral("plus"), QLatin1Char('+')},   {QStringLiteral("comma"), QLatin1Char(',')},
        {QStringLiteral("period"), QLatin1Char('.')}, {QStringLiteral("sol"), QLatin1Char('/')},
        {QStringLiteral("colon"), QLatin1Char(':')},  {QStringLiteral("semi"), QLatin1Char(';')},
        {QStringLiteral("equals"), QLatin1Char('=')}, {QStringLiteral("quest"), QLatin1Char('?')},
        {QStringLiteral("commat"), QLatin1Char('@')}, {QStringLiteral("lsqb"), QLatin1Char('[')},
        {QStringLiteral("bsol"), QLatin1Char('\\')},  {QStringLiteral("rsqb"), QLatin1Char(']')},
        {QStringLiteral("lowbar"), QLatin1Char('_')}, {QStringLiteral("grave"), QLatin1Char('`')},
        {QStringLiteral("lcub"), QLatin1Char('{')},   {QStringLiteral("verbar"), QLatin1Char('|')},
        {QStringLiteral("rcub"), QLatin1Char('}')},   {QStringLiteral("Hat"), QLatin1Char('^')}};
    return table;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() && c.unicode() < 128;
}

// Decodes the entities of one run of text.
QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('&')) {
            out += c;
            continue;
        }
        int j = i + 1;
        if (j < n && text.at(j) == QLatin1Char('#')) {
            ++j;
            const bool hex = j < n && (text.at(j) == QLatin1Char('x') || text.at(j) == QLatin1Char('X'));
            if (hex)
                ++j;
            const int start = j;
            while (j < n && (hex ? isxdigit(text.at(j).toLatin1()) : text.at(j).isDigit()) && j - start < 8)
                ++j;
            bool ok = false;
            const uint code = text.mid(start, j - start).toUInt(&ok, hex ? 16 : 10);
            if (!ok || j == start) {
                out += c;
                continue;
            }
            if (j < n && text.at(j) == QLatin1Char(';'))
                ++j;
            out += code < 128 ? QChar(ushort(code)) : QChar(QChar::Space);
            i = j - 1;
            continue;
        }
        const int start = j;
        while (j < n && isNameChar(text.at(j)) && j - start < 32)
            ++j;
        if (j == start || j >= n || text.at(j) != QLatin1Char(';')) {
            out += c;
            continue;
        }
        const QString name = text.mid(start, j - start);
        out += asciiEntities().value(name, QChar(QChar::Space));
        i = j;
    }
    return out;
}

} // namespace

QStringList htmlTextPieces(const QString& html)
{
    QStringList pieces;
    const int n = html.size();
    int i = 0;
    QString skipUntil;
    while (i < n) {
        if (!skipUntil.isEmpty()) {
            const int end = html.indexOf(skipUntil, i, Qt::CaseInsensitive);
            if (end < 0)
                break;
            i = end;
            skipUntil.clear();
            continue;
        }
        int open = html.indexOf(QLatin1Char('<'), i);
        // A '<' that opens no tag, comment or declaration is text.
        while (open >= 0 && open + 1 < n) {
            const QChar next = html.at(open + 1);
            if ((next.unicode() < 128 && next.isLetter()) || next == QLatin1Char('/') || next == QLatin1Char('!') ||
                next == QLatin1Char('?'))
                break;
            open = html.indexOf(QLatin1Char('<'), open + 1);
        }
        const int textEnd = open < 0 ? n : open;
        if (textEnd > i)
            pieces.append(decodeEntities(html.mid(i, textEnd - i)));
        if (open < 0)
            break;
        if (html.midRef(open, 4) == QLatin1String("<!--")) {
            const int close = html.indexOf(QLatin1String("-->"), open + 4);
            i = close < 0 ? n : close + 3;
            continue;
        }
        const int close = html.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        // The element's name decides whether its content is text.
        int nameStart = open + 1;
        if (nameStart < close && html.at(nameStart) == QLatin1Char('/'))
            ++nameStart;
        int nameEnd = nameStart;
        while (nameEnd < close && (html.at(nameEnd).isLetterOrNumber()))
            ++nameEnd;
        const QString name = html.mid(nameStart, nameEnd - nameStart).toLower();
        if (html.at(open + 1) != QLatin1Char('/') &&
            (name == QLatin1String("script") || name == QLatin1String("style")))
            skipUntil = QLatin1String("</") + name;
        i = close + 1;
    }
    return pieces;
}
