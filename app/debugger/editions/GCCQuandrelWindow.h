#pragma once

// GCCQuandrelWindow: the main window of the GCC edition, a plain GCC
// toolchain without a debug target: the GCC project system, the GCC
// diagnostic parser, and a GDB-side debugger whose operations do nothing.
// GDBDebugger: a debugger of the GDB side whose every question has the
// empty answer; GDBQuandrelDebugger: the one the GCC edition carries.

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/RezovoWindowDebuggerHelperFunctions.h"
#include "dwarf/SymbolicDebuggerInterface.h"

#include <memory>

class GDBDebugger : public SymbolicDebuggerInterface {
public:
    GDBDebugger();
    ~GDBDebugger() override;

    using SymbolicDebuggerInterface::functionNameAt;
    using SymbolicDebuggerInterface::sourceLineOfAddress;

    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    DebuggerCallFrame* callFrame(int) override { return nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    int lineOfAddress(quint32) override { return -1; }
    quint32 addressOfLine(int) override { return 0xFFFFFFFFu; }
    quint32 lowestAddressOfLine(const QString&, const Path&, int) override { return 0xFFFFFFFFu; }
    bool sourceLineOfAddress(quint32, QString&, Path&, int& line, quint32&, quint32&) override
    {
        line = -1;
        return false;
    }
    bool canSetInterrupts() override { return true; }
    bool interruptsEnabled() override { return true; }
    bool canWriteData() override { return true; }
    bool poll() override { return false; }
    void startAtEntryPoint(const QString&, bool) override {}
    void attach() override {}
    void go() override {}
    void stop() override {}
    void stepInto(bool) override {}
    void stepOver(bool) override {}
    void stepOut(DebuggerCallFrame*) override {}
};

// Asks the main window for the environment's answers.
class GDBQuandrelDebugger : public GDBDebugger, public RezovoWindowDebuggerHelperFunctions {
public:
    GDBQuandrelDebugger();
    ~GDBQuandrelDebugger() override;

    bool showDisassemblyLabels() override { return hostShowDisassemblyLabels(); }
    bool showDisassemblySource() override { return hostShowDisassemblySource(); }
    void reportError(const QString& text) override { hostReportError(text); }
    Path resolveSourceFile(const Path& file) override { return hostResolveSourceFile(file); }
    QString sourceLineText(const Path& file, int line) override { return hostSourceLineText(file, line); }
    int maximumBacktrace() override { return hostMaximumBacktrace(); }
};

class GCCQuandrelWindow : public RezovoWindow {
    Q_OBJECT
public:
    explicit GCCQuandrelWindow(const QString& projectTemplatesFile);
    ~GCCQuandrelWindow() override;

    DiagnosticParser* createDiagnosticParser() override;
    ObjectFileInterface* loadObjectFile(const QString& path, bool symbolsOnly) override;
    void releaseObjectFile(ObjectFileInterface* objectFile) override;
    ProjectWindow* createProjectWindow() override;
    bool confirmStopDebugging() override { return true; }
    GDBQuandrelDebugger* gdbDebugger() const { return m_gdbDebugger.get(); }
    SymbolicDebuggerInterface* debugger() override { return m_gdbDebugger.get(); }
    QString debuggedProjectName() override { return QString(); }
    SymbolicDebuggerInterface* debuggerForProject(ProjectElement*) override { return m_gdbDebugger.get(); }
    void debugStart(ProjectElement*, const QString&, int) override {}
    void debugExecute(ProjectElement*, const QString&) override {}
    void debugVerify(ProjectElement*, const QString&) override {}

public slots:
    void debugStopClicked() override {}
    void debugRestartClicked() override {}

private:
    std::unique_ptr<GDBQuandrelDebugger> m_gdbDebugger;
};
