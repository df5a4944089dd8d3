/*
 * Fills two variable views from the debugger. Each refresh() is framed by beginRefresh() and
 * endRefresh(), and between them the debugger receives the view itself and reports its variables
 * into it. The windows pass the current frame to refresh() at an update and clear the view at a
 * reset.
 */
#include "LocalsWindows.h"

#include "base/HException.h"
#include "dwarf/SymbolicDebuggerInterface.h"
#include "dwarf/expression/ParserException.h"
#include "gui/core/EnvironmentSettings.h"

namespace {

// The steps common to both views: stale rows, the debugger's report with
// sorting suspended, then the rows not reported again go.
template <typename List> void rebuild(VariableView* view, DebuggerCallFrame* frame, List list)
{
    // Without a frame nothing is reported, but the callers still run endRefresh(), so rows of an
    // earlier stop do not linger.
    if (frame) {
        view->suspendSorting();
        if (SymbolicDebuggerInterface* debugger = DisplayWindow::debugger()) {
            // Both exception types are caught inside the suspended part, so resumeSorting() still
            // runs after a failed report.
            try {
                list(debugger);
            } catch (const ParserException&) {
            } catch (const HException&) {
                // The rows not reported go stale; the window stays.
            }
        }
        view->resumeSorting();
    }
}

} // namespace

LocalsVariableView::LocalsVariableView(QWidget* parent) : VariableView(parent)
{
    setSorting(0, true);
}

void LocalsVariableView::refresh(DebuggerCallFrame* frame)
{
    beginRefresh();
    // The lambda runs before rebuild() returns, so capturing the frame by reference is sound.
    rebuild(this, frame, [&](SymbolicDebuggerInterface* debugger) { debugger->locals(frame, this); });
    endRefresh();
}

GlobalsVariableView::GlobalsVariableView(QWidget* parent) : VariableView(parent)
{
    setSorting(0, true);
}

void GlobalsVariableView::refresh(DebuggerCallFrame* frame)
{
    beginRefresh();
    // Globals are asked for without the frame, yet a null frame still prevents the report.
    rebuild(this, frame, [&](SymbolicDebuggerInterface* debugger) { debugger->globals(this); });
    endRefresh();
}

LocalsWindow::LocalsWindow(const QString& caption, QWidget* parent, const char* name)
    : VariableWindow(caption, QIcon(), QStringLiteral("LocalsWindow"), parent, name)
{
    setView(new LocalsVariableView(this), QStringLiteral("No locals"), 0);
    // Connected by text, so the slot's name and its QString argument have to match this line.
    if (EnvironmentSettings* settings = environmentSettings())
        connect(settings, SIGNAL(settingChanged(QString)), this, SLOT(settingChanged(QString)));
}

QString LocalsWindow::defaultDockSite(const QString& perspective)
{
    return debugDockSite(perspective);
}

void LocalsWindow::update()
{
    updateMessage();
    view()->refresh(VariableView::currentFrame());
}

void LocalsWindow::reset()
{
    DisplayWindow::reset();
    // Drops the rows at once, whereas a refresh keeps those reported again.
    view()->clear();
}

void LocalsWindow::settingChanged(const QString& key)
{
    // Other settings do not change the list, so they cost no refresh.
    if (key == QLatin1String("Environment/Debugger/Locals Display Registers"))
        update();
}

GlobalsWindow::GlobalsWindow(const QString& caption, QWidget* parent, const char* name)
    : VariableWindow(caption, QIcon(), QStringLiteral("GlobalsWindow"), parent, name)
{
    setView(new GlobalsVariableView(this), QStringLiteral("No globals"), 1);
}

QString GlobalsWindow::defaultDockSite(const QString& perspective)
{
    return debugDockSite(perspective);
}

void GlobalsWindow::update()
{
    updateMessage();
    view()->refresh(VariableView::currentFrame());
}

void GlobalsWindow::reset()
{
    DisplayWindow::reset();
    view()->clear();
}
