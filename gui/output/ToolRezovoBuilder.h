#pragma once

// ToolRezovoBuilder: the Builder through which project-system operations run
// by a tool (analysis, syntax checks, preprocessing) report into its log.

#include "project/builder/Builder.h"

#include <cstddef>

class BuildLogInterface;

class ToolRezovoBuilder : public Builder {
public:
    explicit ToolRezovoBuilder(BuildLogInterface* log) : m_log(log) {}

    BuildLogInterface* log() const { return m_log; }

    void beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int flags) override;
    void endGroup(ProjectElement* element, const QString& configuration) override;
    // Runs and waits, passing standard output, then standard error, through
    // the log's parser; a command that cannot start is logged as an error.
    void runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override;
    bool commandFinished(ProjectElement*, const QString&) override { return false; }
    void error(const QString& text) override;
    DiagnosticParser* diagnosticParser() override;
    bool isInteractive() const { return true; }

private:
    BuildLogInterface* m_log;
};

// "Command line: " and "Working directory: " rows before a command, when
// the setting "Environment/Build/Show Command Lines" is on.
void logToolCommandLine(BuildLogInterface* log, const QStringList& arguments, const QString& directory);
// Output kept of one tool command; past it the command is stopped.
constexpr size_t kToolOutputLimit = 16 * 1024 * 1024;
// Runs and waits with capture, at most kToolOutputLimit bytes of output; a
// command stopped at the limit adds an error row saying so. runCommand's result.
int runToolCommand(BuildLogInterface* log, const QStringList& arguments, const QString& directory,
                   QStringList& outLines, QStringList& errLines);
// Captured output lines through the log's parser, standard output first.
void logToolOutput(BuildLogInterface* log, const QStringList& outLines, const QStringList& errLines);
