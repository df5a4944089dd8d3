#pragma once

// A tool run for source control (the merge tool): the argument list runs at
// once as one program with its arguments, never through a shell and without
// redirection words, waiting for it to end, with both output streams kept.

#include "base/Process.h"

#include <QStringList>

class VCSProcess : public Process {
public:
    explicit VCSProcess(const QStringList& arguments);

    // The exit status; -1 when nothing could run.
    int status() const { return m_status; }
    const QStringList& output() const { return m_output; }
    const QStringList& errors() const { return m_errors; }

    void outputLine(bool standardOutput, const char* line) override;

private:
    int m_status = -1;
    QStringList m_output;
    QStringList m_errors;
};
