#include "QTxProcess.h"

#include <cstring>

QTxProcess::QTxProcess(QStringList* outLines, QStringList* errLines) : m_outLines(outLines), m_errLines(errLines) {}

void QTxProcess::outputLine(bool standardOutput, const char* line)
{
    QStringList* lines = standardOutput ? m_outLines : m_errLines;
    if (!lines || m_limitReached)
        return;
    // A kept line costs its characters and a list entry.
    const size_t cost = (std::strlen(line) + 1) * sizeof(QChar) + sizeof(void*);
    if (cost > m_outputLimit - m_outputKept) {
        m_limitReached = true;
        kill();
        return;
    }
    m_outputKept += cost;
    lines->append(QString::fromLatin1(line));
}

SourceCodeControlSystemProcess::SourceCodeControlSystemProcess() = default;

SourceCodeControlSystemProcess::~SourceCodeControlSystemProcess()
{
    for (const char* line : m_outputLines)
        delete[] line;
    for (const char* line : m_errorLines)
        delete[] line;
}

void SourceCodeControlSystemProcess::outputLine(bool standardOutput, const char* line)
{
    if (m_limitReached)
        return;
    const size_t size = std::strlen(line) + 1;
    if (size + sizeof(void*) > m_outputLimit - m_outputKept) {
        m_limitReached = true;
        kill();
        static const char reason[] = "the command's output passed the limit; it was stopped";
        keep(m_errorLines, reason, sizeof reason);
        return;
    }
    m_outputKept += size + sizeof(void*);
    keep(standardOutput ? m_outputLines : m_errorLines, line, size);
}

void SourceCodeControlSystemProcess::keep(std::list<const char*>& lines, const char* line, size_t size)
{
    char* copy = new char[size];
    std::memcpy(copy, line, size);
    lines.push_back(copy);
}
