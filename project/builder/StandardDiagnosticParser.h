#pragma once

// StandardDiagnosticParser: reads the common "file:line:column: error: text"
// form of tool diagnostics.

#include "DiagnosticParser.h"

class StandardDiagnosticParser : public DiagnosticParser {
public:
    bool parseLine(const QString& line, Bookmark& item, bool fromStandardError) override;
};
