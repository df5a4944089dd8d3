#pragma once

// RegexpDiagnosticParser: recognises diagnostics by up to six regular
// expressions whose captures are the file, the line and the message.

#include "DiagnosticParser.h"

#include <QRegExp>

class RegexpDiagnosticParser : public DiagnosticParser {
public:
    static const int expressionCount = 6;

    bool parseLine(const QString& line, Bookmark& item, bool fromStandardError) override;
    // position 0 to 5; other positions are ignored.
    void setExpression(int position, const QRegExp& expression);

private:
    QRegExp m_expressions[expressionCount];
};
