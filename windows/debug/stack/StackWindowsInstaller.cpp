/*
 * Creates the call stack, call graph and immediate windows, and plugs the first two and the
 * debugger dialogs into the debug views service. Callers of that service reach the windows through
 * StackDebugViews, which looks each one up through its static instance() at the time of the call.
 * The windows start hidden.
 */
#include "StackWindowsInstaller.h"

#include "CallGraphWindow.h"
#include "CallsWindow.h"
#include "DebugImmediateWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "windows/debug/DebugLocateDialog.h"
#include "windows/debug/DebugSearchPathDialog.h"

namespace {

class StackDebugViews : public DebugViewsService {
public:
    void selectFrame(int index) override
    {
        // The window may not exist, as when installStackWindows ran without a main window, so it
        // is looked up on each call. The base class implementation runs in either case.
        if (CallsWindow* calls = CallsWindow::instance())
            calls->markCurrentFrame(index);
        DebugViewsService::selectFrame(index);
    }
    void clearCallStack() override
    {
        if (CallsWindow* calls = CallsWindow::instance())
            calls->clear();
        DebugViewsService::clearCallStack();
    }
    // The call stack does not follow the display windows' invalidation: the
    // main window asks for it by name.
    void invalidateCallStack() override
    {
        if (CallsWindow* calls = CallsWindow::instance())
            calls->invalidate();
        DebugViewsService::invalidateCallStack();
    }
    // False puts the outermost frame first. The leading :: is needed because the plain name would
    // find this member, which takes no argument.
    QStringList callStackDescription() const override { return ::callStackDescription(false); }
    void invalidateCallGraph() override
    {
        if (CallGraphWindow* graph = CallGraphWindow::instance())
            graph->invalidate();
        DebugViewsService::invalidateCallGraph();
    }
    bool runDebugLocateDialog(QWidget* parent) override
    {
        DebugLocateDialog dialog(parent);
        return dialog.exec() == QDialog::Accepted;
    }
    // The four references carry the current settings in and the edited ones out. They are written
    // only after the dialog is accepted, so cancelling leaves the caller's values as they were.
    bool runDebugSearchPathDialog(QWidget* parent, QStringList& globalPaths, QStringList& sessionPaths,
                                  QStringList& fileMap, bool& useMatchingRoots) override
    {
        DebugSearchPathDialog dialog(globalPaths, sessionPaths, fileMap, useMatchingRoots, parent);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        globalPaths = dialog.globalSearchPath();
        sessionPaths = dialog.sessionSearchPath();
        fileMap = dialog.fileMap();
        useMatchingRoots = dialog.useMatchingRootDirectories();
        return true;
    }
};

} // namespace

void installStackWindows(RezovoWindow* window)
{
    // Static because the service is given its address, which must stay valid after this function
    // returns. It is set before the window check, so the two dialogs are available without a main
    // window.
    static StackDebugViews debugViews;
    services().setDebugViews(&debugViews);
    // The windows live in the main window; without one there is nothing to
    // make.
    if (!window)
        return;
    auto* calls = new CallsWindow(QStringLiteral("Call Stack"), window, "CallStack");
    calls->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::CallStack), calls);
    auto* graph = new CallGraphWindow(QStringLiteral("Call Graph"), window, "CallGraph");
    graph->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::CallGraph), graph);
    auto* immediate = new DebugImmediateWindow(QStringLiteral("Immediate"), window, "DebugImmediate");
    immediate->hide();
}
