#include "LinkerScriptTokenizer.h"

namespace {

bool isNameCharacter(QChar c)
{
    static const QString nameCharacters = QStringLiteral(
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_.$/\\~=+[]*?-!^:");
    return nameCharacters.contains(c);
}

} // namespace

QStringList tokenizeLinkerScript(const QString& text)
{
    QStringList tokens;
    const int length = text.size();
    bool inComment = false;
    int i = 0;
    while (i < length) {
        const QChar c = text.at(i);
        const QChar following = i + 1 < length ? text.at(i + 1) : QChar();
        if (inComment) {
            if (c == QLatin1Char('*') && following == QLatin1Char('/')) {
                inComment = false;
                i += 2;
            } else {
                ++i;
            }
        } else if (c == QLatin1Char('/') && following == QLatin1Char('*')) {
            inComment = true;
            i += 2;
        } else if (c == QLatin1Char('#')) {
            const int lineEnd = text.indexOf(QLatin1Char('\n'), i);
            i = lineEnd < 0 ? length : lineEnd + 1;
        } else if (c == QLatin1Char('"')) {
            const int close = text.indexOf(QLatin1Char('"'), i + 1);
            if (close < 0)
                break;
            tokens.append(text.mid(i, close - i));
            i = close + 1;
        } else if (c.isSpace()) {
            ++i;
        } else if (isNameCharacter(c)) {
            const int start = i;
            while (i < length && isNameCharacter(text.at(i)))
                ++i;
            tokens.append(text.mid(start, i - start));
        } else {
            tokens.append(QString(c));
            ++i;
        }
    }
    return tokens;
}
