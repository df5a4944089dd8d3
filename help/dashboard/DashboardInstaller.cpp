/*
 * Builds the web dashboard page and the two update icons, publishes them through the guarded
 * global pointers and hands them to the main window. Nothing is refreshed at that point: a filter
 * object owned by the window waits for the first show event, posts one refresh of both icons to
 * the event loop and then deletes itself.
 */
#include "DashboardInstaller.h"

#include "Dashboard.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"
#include "help/updates/UpdateIcons.h"
#include "images/Pixmaps.h"

#include <QEvent>
#include <QTimer>

QPointer<WebDashboard> g_webDashboard;
QPointer<ReleaseUpdateIcon> g_releaseUpdateIcon;
QPointer<PackageUpdateIcon> g_packageUpdateIcon;

namespace {

// The release list is fetched only once the main window is on the screen.
class FirstShowRefresh : public QObject {
public:
    explicit FirstShowRefresh(QWidget* window) : QObject(window) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            // The zero timer runs once the show event has been dealt with. The window is its
            // context, so the call is dropped if the window goes first; the icons may go too,
            // hence the tests inside.
            QTimer::singleShot(0, watched, [] {
                if (g_releaseUpdateIcon)
                    g_releaseUpdateIcon->refresh();
                if (g_packageUpdateIcon)
                    g_packageUpdateIcon->refresh();
            });
            deleteLater();
        }
        return false;
    }
};

} // namespace

void installDashboard(RezovoWindow* window)
{
    QPixmap* icon = starIcon();
    auto* dashboard = new WebDashboard(QStringLiteral("Dashboard"), icon ? QIcon(*icon) : QIcon(),
                                       QStringLiteral("Dashboard"), window, "$ide_dashboard");
    g_webDashboard = dashboard;
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Dashboard), dashboard);
    dashboard->loadDashboardPage();

    auto* release = new ReleaseUpdateIcon(window);
    auto* packages = new PackageUpdateIcon(window);
    g_releaseUpdateIcon = release;
    g_packageUpdateIcon = packages;
    window->setUpdateIndicators(release, packages);
    new FirstShowRefresh(window);
}
