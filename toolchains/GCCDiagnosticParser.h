#pragma once

// GCCDiagnosticParser: turns output lines of GCC, clang, GNU ld and the IAR
// compiler, assembler and linker into located diagnostics.

#include "project/builder/DiagnosticParser.h"

class GCCDiagnosticParser : public DiagnosticParser {
public:
    bool parseLine(const QString& line, Bookmark& result, bool fromStandardError) override;
    bool isIgnoredLine(const QString& line) override;

private:
    bool parseIARCompilerLine(const QString& line, Bookmark& result) const;
    bool parseIARLinkerLine(const QString& line, Bookmark& result) const;
    bool parseGNULine(const QString& line, Bookmark& result, bool fromStandardError) const;
};
