#pragma once

// STAPLLog: the log of STAPL compiles and runs without a window: groups,
// messages, tool output turned into located errors by its diagnostic parser,
// and the error count that decides whether a program runs.

#include "project/builder/Bookmark.h"
#include "project/builder/DiagnosticParser.h"

#include <QString>
#include <QVector>

#include <memory>

class STAPLLog {
public:
    enum EntryKind { GroupStart, GroupEnd, Message, Output, Error };

    struct Entry {
        EntryKind kind;
        QString text;
        int flags = 0;
        // The located error of an Output line that the parser took.
        Bookmark location;
    };

    STAPLLog();
    explicit STAPLLog(std::unique_ptr<DiagnosticParser> parser);

    void clear();
    void beginGroup(const QString& title, int flags);
    void endGroup(const QString& text = QString());
    void addMessage(const QString& text, int flags = 0);
    // One error with the text as its message.
    void addError(const QString& text);
    // One line of output; a line the diagnostic parser takes is an error.
    void processOutput(const QString& line, bool fromStandardError);

    int errorCount() const { return m_errors; }
    const QVector<Entry>& entries() const { return m_entries; }
    // The texts of every message, output line and error, in order.
    QStringList lines() const;

private:
    std::unique_ptr<DiagnosticParser> m_parser;
    QVector<Entry> m_entries;
    int m_errors = 0;
};

// The process-wide log of STAPL compilations and runs, made on first use with
// a STAPLDiagnosticParser and kept for the life of the process.
STAPLLog& staplLog();
