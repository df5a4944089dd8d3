/*
 * Joins two independent finds: a location scanned by parseFileLineColumn and a severity keyword
 * searched for in the whole line. Either one makes the line a diagnostic, and a keyword overrides
 * the severity and message that the location gave. The item is overwritten even when the result is
 * false.
 */
#include "StandardDiagnosticParser.h"

#include "Bookmark.h"
#include "qtx/Path.h"

#include <QByteArray>

namespace {

struct Keyword {
    const char* text;
    int kind;
};

// Tried in this order; the first one present anywhere in the line wins.
const Keyword keywords[] = {
    {"error: ", BookmarkError},     {"Error: ", BookmarkError}, {"warning: ", BookmarkWarning},
    {"Warning: ", BookmarkWarning}, {"note: ", BookmarkNote},   {"Info: ", BookmarkNote},
};

// After "a.c:3,5: x" the scan ends at ",5: x"; skipping leaves " x" as the message, blank
// included.
bool isSkipped(char c)
{
    return c == ',' || c == ':' || (c >= '0' && c <= '9');
}

} // namespace

bool StandardDiagnosticParser::parseLine(const QString& line, Bookmark& item, bool)
{
    const QByteArray text = line.toLocal8Bit();
    QString file;
    int lineNumber = -1;
    int column = -1;
    const char* end = parseFileLineColumn(text.constData(), file, lineNumber, column, directory);
    int severity = BookmarkNone;
    QString message;
    Path path;
    bool result = false;
    if (end) {
        path = locatedPath(directory, file);
        if (!path.exists())
            path = Path();
        while (isSkipped(*end))
            ++end;
        result = true;
        // Text after a numbered location counts as an error until a keyword says otherwise; a
        // location without a line number keeps BookmarkNone.
        if (lineNumber > 0) {
            message = QString::fromLocal8Bit(end);
            if (!message.isEmpty())
                severity = BookmarkError;
        }
    }
    int kind = severity;
    for (const Keyword& keyword : keywords) {
        const QString word = QLatin1String(keyword.text);
        const int at = line.indexOf(word);
        if (at >= 0) {
            message = line.mid(at + word.size());
            kind = keyword.kind;
            result = true;
            break;
        }
    }
    item =
        Bookmark(path.isEmpty() ? QString() : path.toString(), lineNumber, column, message, kind, 0, 0, QString(), 0);
    return result;
}
