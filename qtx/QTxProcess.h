#pragma once
// The two line collectors built on Process: one into toolkit string lists, one
// keeping byte-exact lines of a source-control command.
#include "base/Process.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <list>

// Appends each output line, one character per byte, to the list of its
// stream; a line for a list that was not given is dropped.
class QTxProcess : public Process {
public:
    QTxProcess(QStringList* outLines, QStringList* errLines);

    void outputLine(bool standardOutput, const char* line) override;

    // Past `bytes` of kept lines the rest is dropped and the child is sent
    // SIGHUP; outputLimitReached() then answers true.
    void setOutputLimit(size_t bytes) { m_outputLimit = bytes; }
    bool outputLimitReached() const { return m_limitReached; }

private:
    QStringList* m_outLines;
    QStringList* m_errLines;
    size_t m_outputLimit = SIZE_MAX;
    size_t m_outputKept = 0;
    bool m_limitReached = false;
};

// Keeps byte-exact copies of every output line of a source-control command,
// each stream in the order its lines arrived. Past the output limit the
// child is sent SIGHUP, so that its run fails, and one error line says why.
class SourceCodeControlSystemProcess : public Process {
public:
    static constexpr size_t DefaultOutputLimit = size_t(64) << 20;

    SourceCodeControlSystemProcess();
    ~SourceCodeControlSystemProcess() override;

    void outputLine(bool standardOutput, const char* line) override;

    const std::list<const char*>& outputLines() const { return m_outputLines; }
    const std::list<const char*>& errorLines() const { return m_errorLines; }

    void setOutputLimit(size_t bytes) { m_outputLimit = bytes; }
    bool outputLimitReached() const { return m_limitReached; }

private:
    void keep(std::list<const char*>& lines, const char* line, size_t size);

    std::list<const char*> m_outputLines;
    std::list<const char*> m_errorLines;
    size_t m_outputLimit = DefaultOutputLimit;
    size_t m_outputKept = 0;
    bool m_limitReached = false;
};
