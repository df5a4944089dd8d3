#pragma once

// The rows of the breakpoint window: groups, and under them one row per
// breakpoint or caught exception. A row is both the saved description of a
// breakpoint and its link to the breakpoint objects the debuggers made for it.

#include "gui/lists/RezovoListViewItem.h"
#include "qtx/Path.h"

#include <QList>
#include <QPair>
#include <QString>

class DebuggerBreakpoint;
class QDomDocument;
class QDomElement;
class SymbolicDebuggerInterface;

enum BreakpointState {
    BreakpointNone = 0,
    BreakpointRemoved = 1,
    BreakpointEnabled = 2,
    BreakpointDisabled = 3,
    BreakpointInvalid = 4,
};

class BreakpointListItem : public RezovoListViewItem {
public:
    static constexpr int RTTI = 0x4000;

    BreakpointListItem(Q3ListViewItem* group, bool isBreakpoint);
    // A new row in the group of `item` with its settings, enabled and not
    // yet in any debugger: the replacement of an edited live breakpoint.
    explicit BreakpointListItem(BreakpointListItem* item);
    ~BreakpointListItem() override;

    int rtti() const override { return RTTI; }

    // Changes the state and carries the change to the current debugger.
    void applyToTarget(int newState);
    int state() const { return m_state; }
    void reapply() { applyToTarget(m_state); }
    void updateText();
    QString locationText() const;
    bool isTraceAction() const;
    void setTrigger(const QString& text);
    QString typeText() const;
    void setTypeFromText(const QString& text);
    QString groupName() const;
    bool matches(const Path& path, int line) const;
    DebuggerBreakpoint* currentDebuggerBreakpoint() const;
    QString statusText() const;
    void forgetCurrentDebuggerBreakpoint();
    void clearDebuggerBreakpoints();
    void save(QDomDocument& document, QDomElement& parent, const QString& sessionDirectory) const;
    void restore(const QDomElement& element, const QString& sessionDirectory);

    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

    bool isBreakpoint;
    int counter = 0;
    QList<QPair<SymbolicDebuggerInterface*, DebuggerBreakpoint*>> debuggerBreakpoints;
    bool hit = false;
    QString message;
    Path filename;
    int line = -1;
    bool useHWbreakpoint = false;
    bool permanent = false;
    bool isFunctionBreakpoint = false;
    QString expression;
    QString action;
    QString trigger;
    QString hardwareBreakpoint;

private:
    void updateStateIcon();
    void setOnTarget(SymbolicDebuggerInterface* debugger);

    int m_state = BreakpointEnabled;
};

class BreakpointGroupItem : public RezovoListViewItem {
public:
    static constexpr int RTTI = 0x4001;

    BreakpointGroupItem(Q3ListView* list, const QString& name);

    int rtti() const override { return RTTI; }
    QString name() const { return text(0); }
    void setName(const QString& name) { setText(0, name); }
    const QPixmap* pixmap(int column) const override;
    int compare(Q3ListViewItem* other, int column, bool ascending) const override;
    // The rows of the group, in list order.
    QList<BreakpointListItem*> rows() const;

    bool isExceptionGroup = false;
};

// Rows taken out of their group by removal; the window re-applies and then
// deletes them.
QList<BreakpointListItem*>& removedBreakpointItems();
