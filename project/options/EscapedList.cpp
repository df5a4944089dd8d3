/*
 * Joins texts into one and splits them again, using backslashes to protect separators. Splitting
 * with keepEmpty restores what was joined, except that an empty list returns as one empty item.
 */
#include "EscapedList.h"

QString escapeListItem(const QString& item)
{
    QString result;
    result.reserve(item.size());
    for (QChar c : item) {
        if (c == QLatin1Char(';') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        result += c;
    }
    return result;
}

QString joinEscapedList(const QStringList& items)
{
    QString result;
    for (int i = 0; i < items.size(); ++i) {
        if (i > 0)
            result += QLatin1Char(';');
        result += escapeListItem(items.at(i));
    }
    return result;
}

QStringList splitEscapedList(const QString& text, bool keepEmpty)
{
    QStringList result;
    QString item;
    const int length = text.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = text.at(i);
        // The next character is taken literally, so "a\;b;c" gives "a;b" and "c". A backslash at
        // the very end stands for itself.
        if (c == QLatin1Char('\\') && i + 1 < length) {
            item += text.at(++i);
        } else if (c == QLatin1Char(';')) {
            if (keepEmpty || !item.isEmpty())
                result.append(item);
            item.clear();
        } else {
            item += c;
        }
    }
    if (keepEmpty || !item.isEmpty())
        result.append(item);
    return result;
}
