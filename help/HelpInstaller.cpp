#include "HelpInstaller.h"

#include "ContentsListView.h"
#include "HelpContentsWindow.h"
#include "HelpSystem.h"
#include "HelpView.h"
#include "RezovoWebView.h"
#include "help/crash/CrashDumps.h"
#include "help/dashboard/Dashboard.h"
#include "help/dashboard/DashboardInstaller.h"
#include "help/updates/UpdateIcons.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "help/history/HistoryInstaller.h"
#include "qtx/Directories.h"

#include <QUrl>
#include <QWebFrame>

namespace {

// The help service of the main window over the help browser and the
// contents window; each operation does nothing while its window is gone. A
// child of the main window, registered while it lives.
class WebHelpService : public QObject, public HelpService {
public:
    explicit WebHelpService(RezovoWindow* window) : QObject(window), m_window(window) { services().setHelp(this); }
    ~WebHelpService() override
    {
        if (services().help() == this)
            services().setHelp(nullptr);
    }

    bool showHtml(const QString& html, const QString& title, const QString& baseUrl) override
    {
        if (!g_helpBrowser)
            return false;
        g_helpBrowser->helpView()->setHtml(html, title, baseUrl);
        return true;
    }

    // Documentation files only: a local path, with or without "file:";
    // anything with another scheme is the link dispatch's to route.
    bool showUrl(const QString& url, const QString& title) override
    {
        if (!g_helpBrowser)
            return false;
        const QUrl parsed(url);
        QString path = url;
        if (parsed.isLocalFile()) {
            path = parsed.toLocalFile();
            if (parsed.hasFragment())
                path += QLatin1Char('#') + parsed.fragment();
        } else if (!parsed.scheme().isEmpty()) {
            return false;
        }
        g_helpBrowser->helpView()->setUrl(path, title);
        return true;
    }

    void focusHelpBrowser() override { m_window->focusWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser)); }

    bool findContentsItem(const QString& address, QString* url, QString* title) const override
    {
        ContentsListViewItem* item = g_helpContentsWindow ? g_helpContentsWindow->findContentsItem(address) : nullptr;
        if (!item)
            return false;
        if (url)
            *url = item->url();
        if (title)
            *title = item->text(0);
        return true;
    }

    void syncContents(const QString& address) override
    {
        if (g_helpContentsWindow)
            g_helpContentsWindow->syncContents(address);
    }

    void reloadHelp() override
    {
        if (g_helpSystem)
            g_helpSystem->initialize();
    }

    void populatePackages() override
    {
        if (g_helpContentsWindow)
            g_helpContentsWindow->populatePackages();
    }

    void showHelpOnKeyword(const QString& keyword) override
    {
        if (g_helpSystem)
            g_helpSystem->showHelpOnKeyword(keyword);
    }

    // Only a page of ours that shows an internal document gets the object;
    // any other page would hand it to remote scripts.
    void addScriptObject(QObject* page, QObject* object) override
    {
        auto* webPage = qobject_cast<RezovoWebPage*>(page);
        if (!webPage || !object || !webPage->isInternal())
            return;
        webPage->mainFrame()->addToJavaScriptWindowObject(QStringLiteral("rezovo"), object);
    }

    // The same rule for the objects a page publishes itself (its processes).
    void addPageObject(QObject* view, const QString& name, QObject* object) override
    {
        auto* webView = qobject_cast<QWebView*>(view);
        auto* webPage = webView ? qobject_cast<RezovoWebPage*>(webView->page()) : nullptr;
        if (!webPage || !object || name.isEmpty() || !webPage->isInternal())
            return;
        webPage->mainFrame()->addToJavaScriptWindowObject(name, object);
    }

    void populateDashboardTasks() override
    {
        if (g_webDashboard)
            g_webDashboard->populateTasks();
    }

    void refreshReleaseUpdate() override
    {
        if (g_releaseUpdateIcon)
            g_releaseUpdateIcon->refresh();
    }

    void refreshPackageUpdate() override
    {
        if (g_packageUpdateIcon)
            g_packageUpdateIcon->refresh();
    }

    QStringList crashDumpList() const override { return listCrashDumps(); }

    QString releaseUpdateUrl() const override { return g_releaseUpdateIcon ? g_releaseUpdateIcon->url() : QString(); }

    QString releaseUpdateVersion() const override
    {
        return g_releaseUpdateIcon ? g_releaseUpdateIcon->version().toString() : QString();
    }

    void selectWaypoint(const Bookmark& waypoint) override { selectHistoryWaypoint(waypoint); }
    QWidget* createHistoryListView(QWidget* parent, HistoryManager* store, const QString& name) override
    {
        return createHistoryListDocument(parent, store, name);
    }

private:
    RezovoWindow* m_window;
};

} // namespace

void installHelp(RezovoWindow* window)
{
    auto* system = new HelpSystem(window);
    g_helpSystem = system;
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::HelpContents), system->contentsWindow());

    auto* browser = new HelpBrowser(window, "$ide_help_browser");
    g_helpBrowser = browser;
    // The window's wiring connects the browser's signals to its own slots
    // by signature, now or when it connects its actions.
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser), browser);

    new WebHelpService(window);
    installDashboard(window);
    installHistoryWindows(window);

    // The installation's own help set; further sets are added to the list
    // before initialize() runs again.
    system->addContentsFile(rezovoDir() + QStringLiteral("/html/contents.xml"));
    system->initialize();
}
