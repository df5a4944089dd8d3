#include "STAPLDiagnosticParser.h"

#include "project/builder/Bookmark.h"

#include <cstdint>

STAPLDiagnosticParser::STAPLDiagnosticParser() : m_pattern(QStringLiteral("(.*)\\(([0-9]*)\\): error: (.*)$"))
{
    m_pattern.setMinimal(true);
}

bool STAPLDiagnosticParser::parseLine(const QString& line, Bookmark& item, bool)
{
    if (m_pattern.indexIn(line) != 0)
        return false;
    bool ok = false;
    const uint number = m_pattern.cap(2).toUInt(&ok);
    item = Bookmark(m_pattern.cap(1), ok && number <= INT32_MAX ? static_cast<int>(number) : 0, -1, m_pattern.cap(3), BookmarkError, 0, 0,
                    QString(), 0);
    return true;
}
