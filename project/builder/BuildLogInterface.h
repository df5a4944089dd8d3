#pragma once

// BuildLogInterface: the one log that builds, tools, job queues and target
// and script operations write into: nested groups of rows, messages, and tool
// output lines that the log's diagnostic parser turns into located entries.
// The windowed build log implements it; nothing here needs a window.

#include <QDateTime>
#include <QString>

class DiagnosticParser;

class BuildLogInterface {
public:
    virtual ~BuildLogInterface();

    // Empties the log.
    virtual void clear() = 0;
    // Opens a group under the current group and makes it current; flags is
    // the log's flag word (kind in the low byte, style bits above).
    virtual void beginGroup(const QString& title, int flags) = 0;
    // Ends the current group; its parent becomes current (none stays none).
    virtual void endGroup(const QString& status = QString(), const QString& summary = QString()) = 0;
    // A row under the current group, not completed.
    virtual void addMessage(const QString& text, int flags = 0) = 0;
    // A completed error row (kind 4) under the current group.
    virtual void addError(const QString& text) = 0;
    // A completed row under the current group timed from start, with steps
    // as its done and total counts.
    virtual void addSuccess(const QString& text, int flags, const QDateTime& start, int steps) = 0;
    // One line of tool output through the log's parser into the current
    // group: a diagnostic of a kind above 0 becomes an entry.
    virtual void processOutput(const QString& line, bool fromStandardError) = 0;
    // The parser of processOutput, owned by the log; none at first.
    virtual DiagnosticParser* diagnosticParser() const = 0;
    // Takes the parser, deleting a different one the log had.
    virtual void setDiagnosticParser(DiagnosticParser* parser) = 0;

    // Progress counts of the current group (0 without one); setting the done
    // count refreshes the group's progress text.
    virtual bool hasGroup() const = 0;
    virtual int groupTotal() const = 0;
    virtual void setGroupTotal(int total) = 0;
    virtual int groupDone() const = 0;
    virtual void setGroupDone(int done) = 0;

    // Shows the rows (0) or the raw text (1).
    virtual void showView(int view) { (void)view; }
    // Moves to the next or previous entry and locates it.
    virtual void locateNext() {}
    virtual void locatePrevious() {}
    // Scrolls the first row into view and selects it, the text to its top.
    virtual void showFirstRow() {}
};
