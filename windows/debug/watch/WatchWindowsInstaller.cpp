/*
 * Creates four watch windows under the main window and answers the debug views service with them.
 * Add and remove requests go to the one active watch window, while clearing walks the pointers
 * that installWatchWindows fills. The service object is registered before the window check, so
 * requests reach it even when no windows were made.
 */
#include "WatchWindowsInstaller.h"

#include "WatchWindow.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/DebugViewsService.h"
#include "app/services/Services.h"
#include "app/services/SessionNames.h"
#include "app/services/ToolWindowRoles.h"

#include <QPointer>

namespace {

class WatchDebugViews : public DebugViewsService {
public:
    void addWatch(const Path& file, int line, const QString& text, const QString& expression) override
    {
        if (expression.isEmpty())
            return;
        WatchWindow* watch = WatchWindow::activeWatchWindow();
        if (!watch) {
            // Nothing refreshed after a stop yet and no session named one.
            if (RezovoWindow* window = DisplayWindow::mainWindow())
                window->showError(QStringLiteral("No active watch window"));
            return;
        }
        watch->addWatch(file, line, text, expression);
    }

    void removeWatchExpression(const QString& text) override
    {
        if (WatchWindow* watch = WatchWindow::activeWatchWindow())
            watch->removeWatchExpression(text);
    }

    QWidget* currentWatchWindow() const override { return WatchWindow::activeWatchWindow(); }

    void clearWatches() override
    {
        for (const QPointer<WatchWindow>& watch : windows)
            if (watch)
                watch->clearWatches();
        DebugViewsService::clearWatches();
    }

    // Each QPointer turns null when its window is destroyed, for instance along with its parent,
    // so clearWatches must test every entry before use.
    QPointer<WatchWindow> windows[4];
};

} // namespace

void installWatchWindows(RezovoWindow* window)
{
    // Static storage keeps the pointer given to services() valid after this function returns. A
    // second call reuses the object and overwrites its window pointers.
    static WatchDebugViews debugViews;
    services().setDebugViews(&debugViews);
    if (!window)
        return;
    const char* const roles[] = {ToolWindowRoles::Watch1, ToolWindowRoles::Watch2, ToolWindowRoles::Watch3,
                                 ToolWindowRoles::Watch4};
    const char* const sessionNames[] = {SessionNames::Watch1, SessionNames::Watch2, SessionNames::Watch3,
                                        SessionNames::Watch4};
    for (int n = 0; n < 4; ++n) {
        // Names count from 1: n = 2 gives "Watch 3", "Watch3Window" and "Watch3".
        // WatchWindow::kindIndex recognises the "Watch3Window" form, so both must change together.
        const QString objectName = QStringLiteral("Watch%1").arg(n + 1);
        auto* watch = new WatchWindow(QStringLiteral("Watch %1").arg(n + 1), QStringLiteral("Watch%1Window").arg(n + 1),
                                      window, qPrintable(objectName));
        watch->hide();
        window->registerToolWindow(QString::fromLatin1(roles[n]), watch);
        window->registerSessionObject(QString::fromLatin1(sessionNames[n]), watch);
        debugViews.windows[n] = watch;
    }
}
