/*
 * Creates the threads, trace and execution count windows, hidden at first, and registers each with
 * the main window twice, as a tool window and as a session object. ThreadsDebugViews lets callers
 * of the debug views service mark the threads window for refresh without knowing its class.
 */
#include "TargetStateWindowsInstaller.h"

#include "ThreadsWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"
#include "windows/debug/trace/ExecutionCountWindow.h"
#include "windows/debug/trace/TraceWindow.h"

namespace {

class ThreadsDebugViews : public DebugViewsService {
public:
    void refreshThreads() override
    {
        // With no threads window the refresh goes to the base class alone.
        if (ThreadsWindow* threads = ThreadsWindow::instance())
            threads->invalidate();
        DebugViewsService::refreshThreads();
    }
};

} // namespace

void installTargetStateWindows(RezovoWindow* window)
{
    // The service is handed a pointer, so the object has to outlive this call. This step needs no
    // main window and therefore comes before the check.
    static ThreadsDebugViews debugViews;
    services().setDebugViews(&debugViews);
    if (!window)
        return;
    auto* threads = new ThreadsWindow(QStringLiteral("Threads"), window, "Threads");
    threads->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Threads), threads);
    window->registerSessionObject(QString::fromLatin1(SessionNames::Threads), threads);
    auto* trace = new TraceWindow(QStringLiteral("Trace"), window, "Trace");
    trace->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Trace), trace);
    window->registerSessionObject(QString::fromLatin1(SessionNames::Trace), trace);
    auto* counts = new ExecutionCountWindow(QStringLiteral("Execution Counts"), window, "ExecutionCounts");
    counts->hide();
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::ExecutionCounts), counts);
    window->registerSessionObject(QString::fromLatin1(SessionNames::ExecutionCounts), counts);
}
