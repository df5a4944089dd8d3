#include "STAPLDiagnosticParser.h"

#include "project/builder/Bookmark.h"

#include <cstdint>

// The path is the shortest beginning of the line that the rest matches, so a
// path holding "(1)" stays whole.
STAPLDiagnosticParser::STAPLDiagnosticParser() : m_pattern(QStringLiteral("^(.*?)\\(([0-9]*)\\): error: (.*)$")) {}

bool STAPLDiagnosticParser::parseLine(const QString& line, Bookmark& item, bool)
{
    const QRegularExpressionMatch match = m_pattern.match(line);
    if (!match.hasMatch())
        return false;
    bool ok = false;
    const uint number = match.captured(2).toUInt(&ok);
    item = Bookmark(match.captured(1), ok && number <= INT32_MAX ? static_cast<int>(number) : 0, -1, match.captured(3),
                    BookmarkError, 0, 0, QString(), 0);
    return true;
}
