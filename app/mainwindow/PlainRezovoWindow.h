#pragma once

// PlainRezovoWindow: the main window of an environment without a debugger,
// made until an edition registers its window factory; tests use it as their
// concrete window. No debugger, no object files, no project window of its
// own; stopping a debug session is always confirmed.

#include "RezovoWindow.h"

class PlainRezovoWindow : public RezovoWindow {
    Q_OBJECT
public:
    PlainRezovoWindow();
    ~PlainRezovoWindow() override;

    // The GCC diagnostic parser.
    DiagnosticParser* createDiagnosticParser() override;
    ObjectFileInterface* loadObjectFile(const QString& path, bool symbolsOnly) override;
    void releaseObjectFile(ObjectFileInterface* objectFile) override;
    ProjectWindow* createProjectWindow() override { return nullptr; }
    bool confirmStopDebugging() override { return true; }
    SymbolicDebuggerInterface* debugger() override { return nullptr; }
    QString debuggedProjectName() override { return QString(); }
    SymbolicDebuggerInterface* debuggerForProject(ProjectElement* project) override;
    void debugStart(ProjectElement* project, const QString& configuration, int mode) override;
    void debugExecute(ProjectElement* project, const QString& configuration) override;
    void debugVerify(ProjectElement* project, const QString& configuration) override;

public slots:
    void debugStopClicked() override {}
    void debugRestartClicked() override {}
};
