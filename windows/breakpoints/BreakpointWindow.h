#pragma once

// The breakpoint window: the session's breakpoints in groups, carried to the
// debugger when a session starts or resumes, followed through edits of their
// files, marked at the stop and saved in the session file.

#include "BreakpointItems.h"
#include "BreakpointProperties.h"

#include "gui/core/ToolkitInterfaces.h"
#include "gui/docking/RezovoDockWindow.h"

#include <QStringList>

class Q3ListViewItem;
class RezovoAction;
class RezovoListView;
class RezovoWindow;
class SymbolicDebuggerInterface;

class BreakpointWindow : public RezovoDockWindow, public SessionObject {
    Q_OBJECT
public:
    BreakpointWindow(RezovoWindow* mainWindow, QWidget* parent = nullptr);
    ~BreakpointWindow() override;

    // The one window of the process, or null.
    static BreakpointWindow* instance();

    QString defaultDockSite(const QString& perspective) override;

    RezovoWindow* mainWindow() const { return m_mainWindow; }
    RezovoListView* listView() const { return m_list; }
    // The main window's debugger; null without one.
    SymbolicDebuggerInterface* debugger() const;
    // The environment is running or stopped.
    bool debuggingActive() const;
    QString debugFileName(const Path& path) const;

    QStringList caughtExceptions;

    BreakpointListItem* findBreakpoint(const Path& path, int line) const;
    BreakpointListItem* findBreakpointByText(const QString& text) const;
    BreakpointGroupItem* findGroup(const QString& name) const;
    BreakpointListItem* selectedBreakpointItem() const;
    QList<BreakpointGroupItem*> groups() const;
    QList<BreakpointListItem*> allRows() const;

    void saveSession(QDomDocument& document, QDomElement& element, const QString& directory) override;
    void restoreSession(QDomDocument& document, QDomElement& element, const QString& directory) override;

    // Re-applies every row, hardware with a unit first, then hardware
    // without one, then software, then the removed rows; the number of
    // breakpoint rows that are set.
    int applyBreakpoints();
    void commitEditedBreakpoint(BreakpointListItem* item);
    void showStopLocation();
    void removeDisassemblyBreakpoints(bool clear);
    int breakpointStateAt(const Path& path, int line, bool& isTrace) const;
    int breakpointStateByText(const QString& text, bool& isTrace) const;
    bool breakpointTipText(const Path& path, int line, QString& text) const;
    void selectBreakpointAt(const Path& path, int line);
    void clear();
    // Outside a session, the active project's program symbols for the
    // dialogs' lists; true when they were loaded.
    bool loadSymbolsForDialog();
    void unloadSymbolsForDialog(bool loaded);

    // The user's groups whose names clash with an exception group of the
    // debugger; they keep their rows.
    QStringList clashingGroups() const { return m_clashingGroups; }

    // The values of the row's property sheet, owned by the list.
    void buildPropertyList(BreakpointListItem* item, PropertyValueList& list) const;
    // The entries of the row's context menu, in order; "-" for a rule.
    QStringList contextMenuEntries(Q3ListViewItem* item) const;

public slots:
    void setBreakpoint(const Path& path, int line, int state);
    void setBreakpoint(const Path& path, int line, const QString& expression, int state);
    void setBreakpoint(uint address, int state);
    void setBreakpoint(const Path& path, int line, const QString& expression);
    void toggleBreakpoint(const Path& path, int line);
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void del() { deleteBreakpoint(); }
    void goToSource();
    void doubleClicked();
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void disableAllBreakpoints();
    void enableAllBreakpoints();
    void deleteAllBreakpoints();
    // Every breakpoint removed and every row deleted, as an unloaded
    // solution leaves the window.
    void clearAllBreakpoints();
    void disableBreakpointGroup();
    void enableBreakpointGroup();
    void nextBreakpoint();
    void previousBreakpoint();
    void newBreakpointGroup();
    void deleteBreakpointGroup();
    void setActiveGroup();
    void setActiveGroup(BreakpointGroupItem* group);
    BreakpointGroupItem* createGroup(const QString& name);
    void editorLinesChanged(const Path& path, int line, int count);
    BreakpointGroupItem* activeGroup();
    BreakpointGroupItem* defaultGroup();
    void updateExceptions();
    void breakpointProperties();
    void newSourceCodeBreakpoint();
    void newFunctionBreakpoint();
    void newDataBreakpoint();
    // The dialog of the breakpoint on the line, or of a new one there.
    void editBreakpoint(const Path& path, int line);
    // The dialog for a new source breakpoint on the 1-based line; the
    // accepted breakpoint is added.
    void newSourceBreakpoint(const Path& path, int line);
    void editItem(BreakpointListItem* item);

signals:
    void sourceBreakpointStateChanged(const Path& filename, int line);

private slots:
    void editBreakpoint();
    void setIgnoreCount();
    void resetIgnoreCount();

private:
    void sourceBreakpointFlow(const Path& path, int line);
    void runSourceBreakpointDialog(const Path& path, int line);
    void expressionBreakpointFlow(bool isFunction);
    BreakpointListItem* newRow(bool isBreakpoint);
    void selectRow(Q3ListViewItem* item);
    void changeState(BreakpointListItem* item, int state);
    void setRowsOf(const QList<BreakpointListItem*>& rows, int state);
    void refreshViews();
    BreakpointGroupItem* selectedGroup() const;

    RezovoWindow* m_mainWindow;
    RezovoListView* m_list;
    RezovoAction* m_goToSourceAction;
    BreakpointGroupItem* m_activeGroup = nullptr;
    BreakpointGroupItem* m_defaultGroup = nullptr;
    QStringList m_clashingGroups;
    QString symbolsProgramPath;
    BreakpointPropertyClasses m_propertyClasses;
};
