#pragma once

// DiagnosticParser: reads the output lines of a tool that a builder runs,
// drops noise and turns diagnostics into bookmarks; with the location
// scanner that its implementations share.

#include <QString>

class Bookmark;
class Path;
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

// Scans "file:line:column" at the start of text, or from the first "/" or
// "./" that starts the text or follows a blank. line and column are -1 when
// absent. Returns where the location ends, or null when text has no ":"
// after the file's start. Names may hold colons ("a:b.c:3:1: error: x"):
// when the name before the first colon is no existing file, the name runs to
// the first later ":line" that follows one. Relative names are looked up in
// directory.
const char* parseFileLineColumn(const char* text, QString& file, int& line, int& column,
                                const QString& directory = QString());

// file as a command run in directory names it.
Path locatedPath(const QString& directory, const QString& file);

// The first ":" in text, or null.
const char* findColon(const char* text);
