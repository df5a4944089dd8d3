#pragma once

// BuildThread: records the groups, commands and progress of one build item as
// the generator emits them, for a scheduler to replay a little at a time into
// one slot's real builder and idler. It is not an operating-system thread.

#include "project/builder/Builder.h"
#include "project/builder/Idler.h"

#include <QString>
#include <QStringList>

#include <vector>

class BuildThread : public Builder, public Idler {
public:
    enum StepKind {
        BeginGroupStep,
        EndGroupStep,
        StartCommandStep,
        FinishCommandStep,
        BeginOperationStep,
        UpdateOperationStep,
        EndOperationStep,
        AcceptOutputStep,
        // Recorded only when messages are kept in order (see keepOrder).
        MessageStep,
        FailStep,
    };

    // What a MessageStep passes on, in its value.
    enum MessageKind { ErrorMessage, WarningMessage, NoteMessage, VerboseMessage, PlainMessage };

    // One recorded call; each kind uses only some of the fields.
    struct Step {
        int kind = BeginGroupStep;
        ProjectElement* element = nullptr;
        QString configuration;
        QString text;
        int value = 0;
        QString workingDirectory;
        QStringList arguments;
        QString outputFile;
    };

    BuildThread(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler, int flags);

    // Messages are recorded as steps too, and a failure the generator reports
    // itself is recorded where it happened and left to the replay, so that
    // the replay keeps the order of a one-at-a-time run. Set before generate.
    void keepOrder() { m_keepOrder = true; }
    // The recorded steps fail the build when replayed.
    bool failsOnReplay() const { return m_failsOnReplay; }

    // Records the item's steps afresh from the process's project system and
    // rewinds the replay to the first of them.
    void generate();

    ProjectElement* element() const { return m_element; }
    const QString& configuration() const { return m_configuration; }
    Builder* builder() const { return m_builder; }
    int flags() const { return m_flags; }
    bool hasSteps() const { return m_hasSteps; }
    const std::vector<Step>& steps() const { return m_steps; }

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

    void idle() override;
    void beginOperation(ProjectElement* element, const QString& title, const QString& configuration,
                        int total) override;
    void updateOperation(ProjectElement* element, const QString& configuration) override;
    void endOperation(ProjectElement* element, const QString& configuration) override;
    void dropOperations() override;

private:
    friend bool stepBuildThread(BuildThread* thread);

    Step& record(int kind, ProjectElement* element, const QString& configuration);
    void pass(int kind, const QString& text);
    // Records a failure the generator has reported since the last step.
    void recordFailure();

    std::vector<Step> m_steps;
    ProjectElement* m_element;
    QString m_configuration;
    Builder* m_builder;
    Idler* m_idler;
    DiagnosticParser* m_parser;
    int m_flags;
    bool m_hasSteps = false;
    bool m_keepOrder = false;
    bool m_failsOnReplay = false;
    size_t m_cursor = 0;
};

// Replays the steps up to and including the next command start, or stops at a
// command that still runs; true once the thread has finished. A failed or
// stopped build ends the thread at its next finished command.
bool stepBuildThread(BuildThread* thread);
