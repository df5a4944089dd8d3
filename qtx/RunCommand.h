#pragma once
// Starting programs from toolkit strings, the two line collectors built on
// Process, and showing a file in the desktop's file manager.
#include "Process.h"

#include <QStringList>

#include <list>

class Path;

// Appends each output line, one character per byte, to the list of its
// stream; a line for a list that was not given is dropped.
class QTxProcess : public Process {
public:
    QTxProcess(QStringList *outLines, QStringList *errLines);

    void outputLine(bool standardOutput, const char *line) override;

private:
    QStringList *m_outLines;
    QStringList *m_errLines;
};

// Keeps byte-exact copies of every output line of a source-control command,
// each stream in the order its lines arrived.
class SourceCodeControlSystemProcess : public Process {
public:
    SourceCodeControlSystemProcess();
    ~SourceCodeControlSystemProcess() override;

    void outputLine(bool standardOutput, const char *line) override;

    const std::list<const char *> &outputLines() const { return m_outputLines; }
    const std::list<const char *> &errorLines() const { return m_errorLines; }

private:
    std::list<const char *> m_outputLines;
    std::list<const char *> m_errorLines;
};

// Runs `args` (program first, redirection words last). With `wait` returns
// the exit status as a signed 8-bit value and fills the given line lists;
// without, returns 0 once the program has started. -1 when nothing can run.
int runCommand(const QStringList &args, bool wait, const QString &workingDir,
               QStringList *outLines = nullptr, QStringList *errLines = nullptr);

// Opens the folder that holds `path` in the desktop's file manager.
bool revealInFinder(const Path &path);
