#pragma once
// The two line collectors built on Process: one into toolkit string lists, one
// keeping byte-exact lines of a source-control command.
#include "base/Process.h"

#include <QStringList>

#include <list>

// Appends each output line, one character per byte, to the list of its
// stream; a line for a list that was not given is dropped.
class QTxProcess : public Process {
public:
    QTxProcess(QStringList* outLines, QStringList* errLines);

    void outputLine(bool standardOutput, const char* line) override;

private:
    QStringList* m_outLines;
    QStringList* m_errLines;
};

// Keeps byte-exact copies of every output line of a source-control command,
// each stream in the order its lines arrived.
class SourceCodeControlSystemProcess : public Process {
public:
    SourceCodeControlSystemProcess();
    ~SourceCodeControlSystemProcess() override;

    void outputLine(bool standardOutput, const char* line) override;

    const std::list<const char*>& outputLines() const { return m_outputLines; }
    const std::list<const char*>& errorLines() const { return m_errorLines; }

private:
    std::list<const char*> m_outputLines;
    std::list<const char*> m_errorLines;
};
