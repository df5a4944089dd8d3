/*
 * Creates the breakpoint window and makes it reachable from the rest of the application. One
 * static adapter stands between the debug-views service and the window: callers ask the service,
 * and the adapter checks its guarded pointer and forwards the call, or gives a neutral answer when
 * the window is gone. The install function builds the window, points the adapter at it and
 * publishes the adapter, then registers the window by role and session name.
 */
#include "BreakpointsInstaller.h"

#include "BreakpointWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"

#include <QPointer>

namespace {

// The breakpoint operations of the debug views, answered by the window while
// it exists; the other debug views keep their defaults.
class BreakpointViews : public DebugViewsService {
public:
    // Qt clears this pointer when the window is destroyed. The adapter is static and can outlive
    // the window, so a plain pointer would dangle at the next call.
    QPointer<BreakpointWindow> window;

    void selectBreakpoint(const Path& path, int line) override
    {
        if (window)
            window->selectBreakpointAt(path, line);
    }
    QString breakpointTipText(const Path& path, int line) const override
    {
        QString text;
        if (window)
            window->breakpointTipText(path, line, text);
        return text;
    }
    void deleteAllBreakpoints() override
    {
        if (window)
            window->deleteAllBreakpoints();
    }
    void clearAllBreakpoints() override
    {
        if (window)
            window->clearAllBreakpoints();
    }
    int applyBreakpoints() override { return window ? window->applyBreakpoints() : 0; }
    void removeDisassemblyBreakpoints(bool remove) override
    {
        if (window)
            window->removeDisassemblyBreakpoints(remove);
    }
    void updateExceptions() override
    {
        if (window)
            window->updateExceptions();
    }
    void refreshBreakpointItems() override
    {
        if (window)
            window->showStopLocation();
    }
    int sourceBreakpointItemState(const Path& file, int line, bool* tracepoint) const override
    {
        // Filled by the window, then copied out if the caller gave a pointer, so tracepoint may be
        // null. Without a window the answer is BreakpointRemoved and false.
        bool isTrace = false;
        const int state = window ? window->breakpointStateAt(file, line, isTrace) : int(BreakpointRemoved);
        if (tracepoint)
            *tracepoint = isTrace;
        return state;
    }
    void setSourceBreakpointState(const Path& file, int line, int state) override
    {
        if (window)
            window->setBreakpoint(file, line, state);
    }
    void setExpressionBreakpoint(const Path& file, int line, const QString& expression) override
    {
        if (window)
            window->setBreakpoint(file, line, expression);
    }
    // The window's dialogs are parented by the main window, as from its own
    // commands.
    void editSourceBreakpoint(QWidget* parent, const Path& file, int line) override
    {
        (void)parent;
        if (window)
            window->editBreakpoint(file, line);
    }
};

} // namespace

BreakpointWindow* installBreakpointWindow(RezovoWindow* mainWindow)
{
    // Static because the service is given its address and uses it beyond this call. A second call
    // would reuse the adapter and point it at the newer window.
    static BreakpointViews views;
    auto* window = new BreakpointWindow(mainWindow, mainWindow);
    views.window = window;
    services().setDebugViews(&views);
    mainWindow->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Breakpoints), window);
    mainWindow->registerSessionObject(QString::fromLatin1(SessionNames::Breakpoints), window);
    return window;
}
