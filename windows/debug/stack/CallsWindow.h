#pragma once

// CallsWindow: the call stack, one row per frame of the stopped program
// with its arguments and, as the settings choose, the call address, source
// location, stack pointer, frame size and cumulative stack use. From a row
// the user selects the frame, opens its source line or toggles a breakpoint.

#include "gui/lists/RezovoListViewItem.h"
#include "qtx/Path.h"
#include "windows/debug/DisplayWindow.h"

#include <QStringList>

class CallsWindow;
class DebuggerCallFrame;
class Q3ListViewItem;
class RezovoAction;
class RezovoListView;
class SymbolicDebuggerInterface;

class CallStackItem : public RezovoListViewItem {
public:
    // Queries the debugger for the frame.
    CallStackItem(RezovoListView* list, Q3ListViewItem* after, int frameIndex);

    QString text(int column) const override;
    const QPixmap* pixmap(int column) const override;
    int rtti() const override { return frameIndex; }

    int frameIndex;
    Path sourceFile;
    QString scope;
    QString functionName;
    quint32 callAddress = 0;
    quint32 stackPointer = 0;
    int frameSize = 0;
    int stackUsed = 0;
    int line = 0;
    bool located = false;
    bool current = false;
};

class CallsWindow : public DisplayWindow {
    Q_OBJECT
public:
    CallsWindow(const QString& caption, QWidget* parent, const char* name);
    ~CallsWindow() override;

    // The one call stack window of the process, or null.
    static CallsWindow* instance();

    QString defaultDockSite(const QString& perspective) override;
    RezovoListView* frameList() const { return m_list; }
    void markCurrentFrame(int frameIndex);
    void clear();

    int callAddressColumn() const { return m_callAddressColumn; }
    int fileColumn() const { return m_fileColumn; }
    int stackPointerColumn() const { return m_stackPointerColumn; }
    int frameSizeColumn() const { return m_frameSizeColumn; }
    int stackUsedColumn() const { return m_stackUsedColumn; }

public slots:
    void start(ProjectElement* project, const QString& configuration) override;
    void reset() override;

protected:
    void update() override;

private slots:
    void switchToFrame();
    void goToSource();
    void toggleBreakpoint();
    void callContextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void setUpColumns();
    void settingChanged(const QString& key);

private:
    CallStackItem* currentRow() const;

    int m_callAddressColumn = 0;
    int m_fileColumn = 0;
    int m_stackPointerColumn = 0;
    int m_frameSizeColumn = 0;
    int m_stackUsedColumn = 0;
    RezovoAction* m_goToSourceAction = nullptr;
    RezovoAction* m_switchToFrameAction = nullptr;
    RezovoListView* m_list = nullptr;
};

// The argument text of a frame in the call stack's form ("s={...}, p=0x...");
// empty without parameters.
QString callStackArguments(SymbolicDebuggerInterface* debugger, DebuggerCallFrame* frame);

// One line per frame of the debugger's call stack, innermost first when
// mostRecentFirst, in the form of the window's function column; a frame
// without a name reads "Unknown function at " and its call address.
QStringList callStackDescription(bool mostRecentFirst);
