#pragma once

// DiagnosticParser: reads the output lines of a tool that a builder runs,
// drops noise and turns diagnostics into bookmarks.

#include <QString>

class Bookmark;
class ProjectElement;

class DiagnosticParser {
public:
    virtual ~DiagnosticParser() = default;

    // True when line is a diagnostic; item then describes it.
    virtual bool parseLine(const QString& line, Bookmark& item, bool fromStandardError) = 0;
    // True makes the caller drop the line entirely.
    virtual bool isIgnoredLine(const QString&) { return false; }
    // A command started without waiting ended with status 0.
    virtual void commandSucceeded(ProjectElement*, const QString&, const QString&) {}

    // Working directory of the command whose output is parsed.
    QString directory;
    // File-name part of the program the command runs.
    QString toolName;
};
