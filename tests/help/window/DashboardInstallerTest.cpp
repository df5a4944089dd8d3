// The web dashboard and the update indicators installed in the real main
// window: roles, the status bar, and links followed from the installed
// dashboard page and from a page that is not the environment's.

#include "HelpWindowDoubles.h"
#include "MainWindowTestSupport.h"
#include "NginxServer.h"

#include "app/mainwindow/WindowSettings.h"
#include "app/services/ToolWindowRoles.h"
#include "help/HelpInstaller.h"
#include "help/HelpView.h"
#include "help/RezovoWebView.h"
#include "help/dashboard/Dashboard.h"
#include "help/dashboard/DashboardInstaller.h"
#include "help/updates/UpdateIcons.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/Directories.h"
#include "qtx/q3/Q3Action.h"

#include <QSignalSpy>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>

using namespace helpwindowtest;

namespace {

// The tests put the help into a real main window, follow links on the dashboard page by script and
// watch where they arrive: at an action, in the help browser or nowhere. The fixture builds the
// window first and installs the help into it, after which the parts are reached through global
// pointers. Pages load asynchronously, so a test waits for the page before it clicks. This
// download double notes addresses and fetches nothing, which lets a test count requests without a
// server.
class RecordingDownloads : public PackageService {
public:
    bool downloadFile(const QString& url, const QString&, int, QObject*, const char*, const QString&) override
    {
        urls << url;
        // Success is reported although no file will come and the receiver's slot is not called.
        return true;
    }
    QStringList urls;
};

class DashboardInstaller : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        main = makeWindow(true);
        installHelp(main);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use the
        // dashboard without checking it again.
        ASSERT_TRUE(g_webDashboard);
    }
    QWebFrame* frame() const { return g_webDashboard->view()->page()->mainFrame(); }
    bool loaded(const QString& fileName)
    {
        return QTest::qWaitFor(
            [&] {
                // Both conditions are needed. The address tells the new page from the old one,
                // which may have links too, and the link shows that the content has been parsed. A
                // missing element has an empty tag name, so the comparison simply fails until
                // then.
                return frame()->url().toString().endsWith(fileName) &&
                       frame()->findFirstElement(QStringLiteral("a")).tagName() == QLatin1String("A");
            },
            10000);
    }
    void click(const QString& id)
    {
        frame()->evaluateJavaScript(QStringLiteral("document.getElementById('%1').click()").arg(id));
    }

    RezovoWindow* main = nullptr;
};

} // namespace

TEST_F(DashboardInstaller, ThePageAndTheIndicatorsAreInTheirPlaces)
{
    EXPECT_EQ(main->toolWindow(QString::fromLatin1(ToolWindowRoles::Dashboard)), g_webDashboard.data());
    EXPECT_TRUE(qobject_cast<ReleaseUpdateIcon*>(main->releaseUpdateIndicator()));
    EXPECT_TRUE(qobject_cast<PackageUpdateIcon*>(main->packageUpdateIndicator()));
    EXPECT_TRUE(main->releaseUpdateIndicator()->isHidden());
    ASSERT_TRUE(loaded(QStringLiteral("/html/ov_dashboard.htm")));
    // The directory is appended to a prefix that already ends in a slash, so an absolute path
    // gives four slashes in a row.
    EXPECT_EQ(frame()->url().toString(),
              QStringLiteral("file:///") + rezovoDir() + QStringLiteral("/html/ov_dashboard.htm"));
    EXPECT_TRUE(g_webDashboard->view()->rezovoPage()->isInternal());
}

TEST_F(DashboardInstaller, InternalLinksReachTheWindowAndOutsidePagesReachNothing)
{
    ASSERT_TRUE(loaded(QStringLiteral("/html/ov_dashboard.htm")));
    auto* open = g_actions->parent()->findChild<Q3Action*>(QStringLiteral("FileOpenSolution"));
    ASSERT_TRUE(open);
    // Stands in for the file dialog the action opens.
    QObject::disconnect(open, SIGNAL(activated()), nullptr, nullptr);
    open->setEnabled(true);
    // The spy is attached after the disconnect above, which drops all receivers of the signal and
    // would drop the spy as well.
    QSignalSpy activated(open, SIGNAL(activated()));
    click(QStringLiteral("open-solution"));
    QTRY_COMPARE_WITH_TIMEOUT(activated.count(), 1, 5000);

    // A help page opens in the help browser.
    click(QStringLiteral("help-home"));
    QTRY_VERIFY_WITH_TIMEOUT(
        g_helpBrowser->helpView()->htmlView()->url().toString().endsWith(QStringLiteral("/html/home.htm")), 10000);

    // The same links on a page from the network are not followed.
    QTemporaryDir site;
    {
        QFile page(site.path() + QStringLiteral("/remote.htm"));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body><a id='open-solution' href='action://FileOpenSolution'>open</a>"
                   "<a id='file' href='file:////etc/hostname'>file</a></body></html>");
    }
    NginxServer server(site.path());
    ASSERT_TRUE(server.isRunning());
    g_webDashboard->view()->load(server.url(QStringLiteral("remote.htm")));
    ASSERT_TRUE(loaded(QStringLiteral("/remote.htm")));
    // The page is shown in the same view as the dashboard; its address alone makes it an outside
    // page.
    EXPECT_FALSE(g_webDashboard->view()->rezovoPage()->isInternal());
    click(QStringLiteral("open-solution"));
    click(QStringLiteral("file"));
    // A link that is not followed sends no signal to wait for, so a fixed pause gives a wrongly
    // followed one time to arrive.
    QTest::qWait(300);
    // The one activation is from the dashboard page above; the same link on the outside page added
    // none.
    EXPECT_EQ(activated.count(), 1);
}

TEST_F(DashboardInstaller, TheReleaseListIsFetchedOnlyOnceTheWindowIsShown)
{
    RecordingDownloads downloads;
    services().setPackages(&downloads);
    EnvironmentPropertyValue* check = windowSetting(QStringLiteral("Environment/Internet/Check Updates"));
    ASSERT_TRUE(check);
    check->setValue(1);
    // The window must still be hidden here, or the empty list below would prove nothing.
    ASSERT_FALSE(main->isVisible());
    services().help()->refreshReleaseUpdate();
    EXPECT_TRUE(downloads.urls.isEmpty());
    main->show();
    QTRY_COMPARE_WITH_TIMEOUT(downloads.urls.size(), 1, 5000);
    EXPECT_TRUE(downloads.urls[0].endsWith(QStringLiteral("/latest_linux_x64_downloads.xml")));
    // The double is a local object, so the services must drop it before it goes out of scope.
    services().setPackages(nullptr);
}
