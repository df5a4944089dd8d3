/*
 * Slots are tried by position, so a lower one wins when several expressions match; without a
 * match, item stays as the caller passed it.
 */
#include "RegexpDiagnosticParser.h"

#include "Bookmark.h"

void RegexpDiagnosticParser::setExpression(int position, const QRegExp& expression)
{
    if (position >= 0 && position < expressionCount)
        m_expressions[position] = expression;
}

bool RegexpDiagnosticParser::parseLine(const QString& line, Bookmark& item, bool)
{
    for (QRegExp& expression : m_expressions) {
        if (expression.isEmpty() || expression.indexIn(line) < 0)
            continue;
        item = Bookmark(expression.cap(1), expression.cap(2).toInt(), -1, expression.cap(3), BookmarkNote, 0, 0,
                        QString(), 0);
        return true;
    }
    return false;
}
