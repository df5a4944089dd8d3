#pragma once

// STAPLDiagnosticParser: turns the STAPL player's error lines
// "file(line): error: message" back into located errors.

#include "project/builder/DiagnosticParser.h"

#include <QRegularExpression>

class STAPLDiagnosticParser : public DiagnosticParser {
public:
    STAPLDiagnosticParser();

    bool parseLine(const QString& line, Bookmark& item, bool fromStandardError) override;

private:
    QRegularExpression m_pattern;
};
