/*
 * Formats numbers and tabs for display, relates paths and folder dates to the installation
 * directory, and splits or joins lists at semicolons. The functions do not call each other. Both
 * dates are kept in function statics after their first call, while the root user directory goes
 * straight into the cache that UserDirectory reads.
 */
#include "EnvironmentHelpers.h"

#include "UserDirectory.h"
#include "base/BuildIdentity.h"
#include "qtx/Directories.h"
#include "qtx/Path.h"

#include <QDate>

QString formatUnsignedGrouped(quint64 value)
{
    QString text = QString::number(value);
    // Working from the right keeps the remaining positions valid: 1234567 gets its commas at 4 and
    // then at 1, giving 1,234,567.
    for (int at = text.size() - 3; at > 0; at -= 3)
        text.insert(at, QLatin1Char(','));
    return text;
}

QString expandTabs(const QString& text, int tabWidth)
{
    if (!text.contains(QLatin1Char('\t')))
        return text;
    // A width below 1 would make the remainder below divide by zero.
    const int width = qMax(1, tabWidth);
    QString expanded;
    expanded.reserve(text.size() + width);
    int column = 0;
    for (const QChar c : text) {
        if (c == QLatin1Char('\t')) {
            // With width 4, column 5 needs 3 blanks, while column 8 is already on a stop and gets
            // a full 4.
            const int blanks = width - column % width;
            expanded.append(QString(blanks, QLatin1Char(' ')));
            column += blanks;
        } else {
            expanded.append(c);
            column = c == QLatin1Char('\n') || c == QLatin1Char('\r') ? 0 : column + 1;
        }
    }
    return expanded;
}

void setRootUserDirectory(const QString& path)
{
    cachedRootUserDir() = path;
}

bool isInsideRezovoDir(const QString& path)
{
    const QString installation = Path(rezovoDir()).toString();
    // An unknown installation contains nothing, although every text begins
    // with the empty one.
    if (installation.isEmpty())
        return false;
    return Path(path).toString().startsWith(installation, Qt::CaseSensitive);
}

QDateTime installationTime()
{
    static const QDateTime earliest = [] {
        QDateTime found;
        for (const char* folder : {"bin", "html", "html/images", "include", "lib"}) {
            const Path path(rezovoDir() + QLatin1Char('/') + QLatin1String(folder));
            if (!path.exists())
                continue;
            const QDateTime created = path.created();
            if (created.isValid() && (!found.isValid() || created < found))
                found = created;
        }
        return found;
    }();
    return earliest;
}

QDateTime releaseDateTime()
{
    static const QDateTime release(QDate::fromString(QLatin1String(buildDate()), Qt::ISODate), QTime(0, 0));
    return release;
}

QStringList splitUnquoted(const QString& text)
{
    QStringList pieces;
    int backslashes = 0;
    QChar quote;
    int start = 0;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        // An odd run of backslashes escapes the next character, inside quotes as well: a\;b stays
        // whole, a\\;b is split.
        const bool escaped = backslashes % 2 != 0;
        backslashes = 0;
        if (escaped)
            continue;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            pieces.append(text.mid(start, i - start));
            start = i + 1;
        }
    }
    // The rest is added even when empty, so an empty text gives one empty piece and "a;" gives
    // two.
    pieces.append(text.mid(start));
    return pieces;
}

QString joinWithSemicolons(const QStringList& items)
{
    return items.join(QLatin1Char(';'));
}
