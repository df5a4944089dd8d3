#pragma once

// RezovoBuilder: the windowed environment's Builder. Runs each command as a
// child process, writes its groups, messages and output lines into a build
// log (raw text and, through the diagnostic parser, located rows), keeps the
// GUI responsive while the child runs and can hang the child up on request.
// RezovoIdler: the Idler that shows each project build as a timed group row.

#include "base/Process.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"

#include <QElapsedTimer>
#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QTextCodec>

class BuildLog;
class BuildLogItem;
class DiagnosticParser;
class ProjectElement;
class RezovoIdler;

class RezovoBuilder : public Builder, public Process {
public:
    // The parser is owned; a null log writes to the main build log.
    RezovoBuilder(int buildIndex, DiagnosticParser* parser, BuildLog* log, RezovoIdler* idler, int flags);
    ~RezovoBuilder() override;
    RezovoBuilder(const RezovoBuilder&) = delete;
    RezovoBuilder& operator=(const RezovoBuilder&) = delete;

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
    DiagnosticParser* diagnosticParser() override { return parser; }
    bool acceptOutput(const QString&) override { return true; }
    void resumeGroup(ProjectElement* element, const QString& configuration) override;

    void outputLine(bool standardOutput, const char* line) override;
    void idle() override;

    // Hangs up the running child; the command counts as failed.
    void terminate();

    int buildIndex() const { return index; }
    int flags() const { return buildFlags; }
    void setFlags(int flags) { buildFlags = flags; }
    bool isTerminated() const { return terminated; }
    BuildLog* buildLog() const { return log.data(); }
    RezovoIdler* idler() const { return rezovoIdler; }
    const QList<BuildLogItem*>& openGroups() const { return groups; }
    BuildLogItem* elementGroupItem() const { return elementGroup; }

private:
    void command(const QString& directory, const QStringList& arguments, const QString& outputFile, bool wait);
    // Deletes the output file, sets the build-failed flag and marks the
    // outermost open group when the command was terminated.
    void commandFailed();
    BuildLogItem* innermostGroup() const;
    void addMessage(const QString& text, int flags);
    // The log was cleared: its rows are gone, the open groups stay open.
    void dropRows();

    QTextCodec* codec;
    bool terminated = false;
    int index;
    BuildLogItem* elementGroup = nullptr;
    QList<BuildLogItem*> groups;
    DiagnosticParser* parser;
    QPointer<BuildLog> log;
    QElapsedTimer idleTick;
    QElapsedTimer eventTick;
    QString outputFile;
    int buildFlags;
    RezovoIdler* rezovoIdler;
    QMetaObject::Connection clearedConnection;
    // A started command that commandFinished has not judged yet.
    bool pending = false;
};

class RezovoIdler : public Idler {
public:
    // A null log writes to the main build log.
    explicit RezovoIdler(BuildLog* log = nullptr);
    ~RezovoIdler() override;
    RezovoIdler(const RezovoIdler&) = delete;
    RezovoIdler& operator=(const RezovoIdler&) = delete;

    void idle() override;
    void beginOperation(ProjectElement* element, const QString& title, const QString& configuration,
                        int total) override;
    void updateOperation(ProjectElement* element, const QString& configuration) override;
    void endOperation(ProjectElement* element, const QString& configuration) override;
    void dropOperations() override;
    // Processes GUI events, then waits until one of the builders has output
    // or has ended, for at most 20 ms.
    void waitForBuilders(int count, Builder** builders) override;

    struct Operation {
        ProjectElement* element;
        QString configuration;
        BuildLogItem* row;
    };
    // The operation of (element, configuration) or of the nearest ancestor
    // that has one; null when none has.
    const Operation* findOperation(ProjectElement* element, const QString& configuration) const;
    const QList<Operation>& operationList() const { return operations; }
    BuildLog* buildLog() const { return log.data(); }

private:
    QPointer<BuildLog> log;
    QList<Operation> operations;
    QMetaObject::Connection clearedConnection;
};

// The explorer's built mark after a group of (element, configuration) ended:
// set when the configuration is the main window's build configuration.
void markElementBuilt(ProjectElement* element, const QString& configuration);
// The main window's build log as a BuildLog; null without one.
BuildLog* mainBuildLogWidget();
