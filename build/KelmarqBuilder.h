#pragma once

// KelmarqBuilder: the command-line tool's builder. Prints group titles and
// messages to the console and runs every command as a child process.

#include "base/Process.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"

#include <QByteArray>

#include <cstdio>

// Takes a KelmarqBuilder's console text in place of the C streams.
class BuildOutput {
public:
    virtual ~BuildOutput() = default;
    // Whole lines for stdout or stderr.
    virtual void write(FILE* stream, const QByteArray& text) = 0;
};

// How a KelmarqBuilder prints and runs; the defaults are the command-line
// tool's: unnumbered indented output, every command run, everything on
// standard output, no group titles and no project tags.
struct KelmarqBuilderOptions {
    // Above 0, output lines are numbered "<slot>>" (a parallel slot).
    int slot = -1;
    // Print each command line before running it.
    bool echo = false;
    // Print (with echo) but run nothing.
    bool dryRun = false;
    // The child's standard-error lines go to standard output, else to standard error.
    bool errorsToStandardOutput = true;
    // Not owned; sees every output line first.
    DiagnosticParser* parser = nullptr;
    bool waitOnBuilders = true;
    bool showGroups = false;
    // Titles and output lines name the project and configuration.
    bool tagProject = false;
};

class KelmarqBuilder : public Builder, public Process, public Idler {
public:
    explicit KelmarqBuilder(const KelmarqBuilderOptions& options = KelmarqBuilderOptions());
    KelmarqBuilder(int slot, bool echo, bool dryRun, bool errorsToStandardOutput, DiagnosticParser* parser,
                   bool waitOnBuilders, bool showGroups, bool tagProject);
    ~KelmarqBuilder() override;

    int failureCount() const { return m_failures; }
    // Every line goes to output instead of the C streams; none restores them.
    void setOutput(BuildOutput* output) { m_output = output; }
    // The longest wait of waitForBuilders; a negative time waits until a child
    // has output or has ended, and never reports a time-out.
    void setWaitTimeout(int milliseconds) { m_waitTimeout = milliseconds; }

    void dropGroups() override;
    void beginGroup(ProjectElement* element, const QString& title, const QString& configuration, int logFlags) override;
    void endGroup(ProjectElement* element, const QString& configuration) override;
    void runCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override;
    void startCommand(const QString& directory, const QStringList& arguments, const QString& outputFile) override;
    bool commandFinished(ProjectElement* element, const QString& configuration) override;
    void error(const QString& text) override;
    void warning(const QString& text) override;
    void note(const QString& text) override;
    void verboseMessage(const QString& text) override;
    void message(const QString& text) override;
    void terminateGroup() override;
    DiagnosticParser* diagnosticParser() override;
    bool acceptOutput(const QString& path) override;
    void resumeGroup(ProjectElement* element, const QString& configuration) override;

    void outputLine(bool standardOutput, const char* line) override;
    void idle() override;

    void beginOperation(ProjectElement* element, const QString& title, const QString& configuration,
                        int total) override;
    void updateOperation(ProjectElement* element, const QString& configuration) override;
    void endOperation(ProjectElement* element, const QString& configuration) override;
    void dropOperations() override;
    void waitForBuilders(int count, Builder** builders) override;

private:
    void print(const QString& text);
    void send(FILE* stream, const QByteArray& text);
    void command(const QString& directory, const QStringList& arguments, const QString& outputFile, bool wait);
    // A command's result other than 0: -1 also prints "can't execute command".
    void failed(int result);
    void failed();
    // The remembered project's name; empty without one; isNull for "<NULL>".
    QString projectTag(bool& unnamed) const;

    int m_slot;
    DiagnosticParser* m_parser;
    bool m_echo;
    bool m_dryRun;
    int m_indent = 0;
    FILE* m_errorStream;
    int m_failures = 0;
    QString m_outputFile;
    // The arguments of the last command as it was given, joined by spaces.
    QString m_command;
    bool m_waitOnBuilders;
    bool m_showGroups;
    bool m_tagProject;
    ProjectElement* m_project = nullptr;
    QString m_configuration;
    // A child started by startCommand that commandFinished has not yet judged.
    bool m_pending = false;
    BuildOutput* m_output = nullptr;
    int m_waitTimeout = 1000;
};
