/*
 * Lets a test set the debugger's answers in advance and read back the calls as text. The window
 * reaches the debugger through DebuggingWindow, whose probe may also point to a real one. Both
 * ways of setting a breakpoint turn their arguments into one line and pass it to make, which logs
 * it and then either throws or returns a ProbeBreakpoint prepared from the fields the test filled
 * in. The breakpoints live as long as the ProbeDebugger, and deleting one only adds a line to the
 * log.
 */
#pragma once

// A debugger that records what the breakpoint window asks of it, and a main
// window that answers with it, for the breakpoint window's tests.

#include "app/mainwindow/PlainRezovoWindow.h"
#include "dwarf/DebuggerBreakpoint.h"
#include "dwarf/SymbolicDebuggerInterface.h"

#include <QStringList>

#include <memory>
#include <vector>

namespace breakpointtest {

class ProbeBreakpoint : public DebuggerBreakpoint {
public:
    bool isSet() const override { return set; }
    QString failureText() const override { return failure; }
    void rearm() override { ++rearms; }
    QString statusText() const override { return QStringLiteral("set at ") + where; }

    bool set = true;
    QString failure;
    QString where;
    int rearms = 0;
};

// Records each breakpoint call as "source main.c:7 hw unit" or "delete ...".
class ProbeDebugger : public SymbolicDebuggerInterface {
public:
    int frameCount() override { return 0; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    // Offers three frames although frameCount reports none. An index outside 0 to 2 gives null.
    DebuggerCallFrame* callFrame(int index) override { return index >= 0 && index < 3 ? &frames[index] : nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    DebuggerBreakpoint* setSourceBreakpoint(const QString&, const Path& file, int line, int ignoreCount, bool hardware,
                                            bool, const QString& action, const QString& unit) override
    {
        // A flag is written as 0 or 1. Action and unit are filled in by one call, so a percent
        // sign with a digit in the action is not taken for the place of the unit.
        return make(QStringLiteral("source %1:%2 count=%3 hw=%4 %5 %6")
                        .arg(file.fileName())
                        .arg(line)
                        .arg(ignoreCount)
                        .arg(hardware)
                        .arg(action, unit));
    }
    DebuggerBreakpoint* setBreakpoint(const EvaluationContext& scope, const QString& expression, const QString& kind,
                                      int count, bool, bool hardware, int, const QString&, const QString& action,
                                      const QString& unit) override
    {
        // The pointer difference gives the frame's index, which holds only for frames handed out
        // by callFrame.
        scopeFrame = scope.frame ? int(scope.frame - frames) : -1;
        return make(QStringLiteral("expression %1 %2 count=%3 hw=%4 %5 %6")
                        .arg(expression, kind)
                        .arg(count)
                        .arg(hardware)
                        .arg(action, unit));
    }
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override
    {
        // The object is kept, so a test can still look at it after its deletion. The cast relies
        // on the breakpoint having come from make.
        calls << QStringLiteral("delete ") + static_cast<ProbeBreakpoint*>(breakpoint)->where;
    }
    QList<DebuggerStopRecord> stopRecords() override { return records; }
    QStringList sourceFiles(const QString&) override { return files; }
    QString stoppedException() override { return stopped; }
    QStringList exceptionGroups() override { return groups.keys(); }
    QStringList exceptionNames(const QString& group) override { return groups.value(group); }
    void setExceptionEnabled(const QString& name, bool enabled) override
    {
        calls << QStringLiteral("catch %1 %2").arg(name).arg(enabled);
    }
    bool isExceptionCaughtByDefault(const QString& name) override { return caughtByDefault.contains(name); }

    DebuggerBreakpoint* make(const QString& where)
    {
        // Logged before the throw, so a refused breakpoint shows up in the calls too.
        calls << where;
        if (!throwText.isEmpty())
            throw DebuggerBreakpointFailure(throwText);
        auto breakpoint = std::make_unique<ProbeBreakpoint>();
        breakpoint->where = where;
        breakpoint->set = nextSet;
        breakpoint->failure = nextFailure;
        // The vector holds pointers, so its growth does not move breakpoints already handed out.
        made.push_back(std::move(breakpoint));
        return made.back().get();
    }

    QStringList calls;
    QString throwText;
    bool nextSet = true;
    QString nextFailure;
    std::vector<std::unique_ptr<ProbeBreakpoint>> made;
    QList<DebuggerStopRecord> records;
    QString stopped;
    QMap<QString, QStringList> groups;
    QStringList caughtByDefault;
    QStringList files;
    // The size must match the bound in callFrame.
    DebuggerCallFrame frames[3];
    // The frame the last expression breakpoint was scoped to; -1 for none.
    int scopeFrame = -2;
};

// The plain window with a debugger.
class DebuggingWindow : public PlainRezovoWindow {
public:
    SymbolicDebuggerInterface* debugger() override { return probe; }
    // Not owned: whoever sets it keeps the debugger alive while the window uses it. Null means
    // there is no debugger.
    SymbolicDebuggerInterface* probe = nullptr;
};

} // namespace breakpointtest
