#pragma once
// Breakpoints as the debugger hands them to the windows: the target
// breakpoint object, the failure that setting or stepping throws, the
// records of a stop and the comparison terms of a data-breakpoint condition.
#include <QString>
#include <QtGlobal>

// One target breakpoint; owned by the debugger that made it.
class DebuggerBreakpoint {
public:
    virtual ~DebuggerBreakpoint();

    // The breakpoint is set in the target.
    virtual bool isSet() const;
    // Whether the breakpoint takes part in the session at all.
    virtual bool isActive() const;
    // Why the breakpoint is not set; empty when it is.
    virtual QString failureText() const;
    // Sets the breakpoint in the target again.
    virtual void rearm();
    virtual bool isPermanent() const;
    // The text of the editor margin's tip.
    virtual QString statusText() const;
    virtual int currentIgnoreCount() const;
    virtual QString startAddressText() const;
    virtual quint32 size() const;

    // Non-zero while the breakpoint is placed in the target; the session's
    // own start-up breakpoints clear it so that no margin shows them.
    int placed = 0;
};

// Thrown when a breakpoint cannot be set or a step cannot be made.
class DebuggerBreakpointFailure {
public:
    explicit DebuggerBreakpointFailure(const QString& text) : message(text) {}

    QString message;
};

// One record of the last stop; the last one names the breakpoint hit.
struct DebuggerStopRecord {
    QString description;
    DebuggerBreakpoint* breakpoint = nullptr;
};

// One comparison of a data-breakpoint condition.
struct BreakpointConditionTerm {
    enum Operator : quint32 {
        Plain = 0,
        NegatedPlain = 1,
        Equal = 2,
        NotEqual = 3,
        GreaterOrEqual = 4,
        LessOrEqual = 5,
        Greater = 6,
        Less = 7,
    };

    quint32 op = Plain;
    bool inRegister = false;
    // The object's address, or its register number.
    quint32 address = 0;
    quint32 size = 0;
    quint32 value = 0;
    // Applied to the object before the comparison.
    quint32 mask = 0xFFFFFFFF;
};
