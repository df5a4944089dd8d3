// The release icon of the help installer fetching its list through the real
// Downloads window from nginx on loopback once the main window is shown.

#include "MainWindowTestSupport.h"
#include "NginxServer.h"

#include "help/HelpInstaller.h"
#include "help/dashboard/DashboardInstaller.h"
#include "help/updates/UpdateIcons.h"
#include "packages/PackagesInstaller.h"
#include "project/environment/RezovoConfiguration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

class ReleaseIconDownload : public windowtest::MainWindowTest {};

// Proves the order: no list is fetched while the window is hidden, and showing it leads to the
// download, the version on the icon and the address in the help service.
TEST_F(ReleaseIconDownload, TheShownWindowFetchesTheListAndOffersTheRelease)
{
    QTemporaryDir site;
    QDir().mkpath(site.filePath(QStringLiteral("releases")));
    {
        QFile list(site.filePath(QStringLiteral("releases/latest_linux_x64_downloads.xml")));
        ASSERT_TRUE(list.open(QIODevice::WriteOnly));
        // The two entries differ in version and in the kind of address. The test expects 4.46 with
        // its https address to be offered, although 4.48 is the higher number.
        list.write("<releases><download version=\"4.46\" url=\"https://example.com/4.46\"/>"
                   "<download version=\"4.48\" url=\"sw://update-packages\"/></releases>");
    }
    NginxServer server(site.path());
    ASSERT_TRUE(server.isRunning());
    rezovoConfiguration()->setSetting(QStringLiteral("release-server"),
                                      server.url(QStringLiteral("releases")).toString());
    settings->environmentInternetCheckUpdates->setBoolValue(true);
    // A copy left from an earlier run would defeat the check below that nothing has been fetched
    // yet.
    QFile::remove(releaseDownloadsDirectory() + QStringLiteral("/latest_linux_x64_downloads.xml"));

    RezovoWindow* main = makeWindow();
    installHelp(main);
    installPackages(main);
    ASSERT_TRUE(g_releaseUpdateIcon);
    // Runs the event loop for a while, so a request started too early would have time to leave its
    // file.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(releaseDownloadsDirectory() + QStringLiteral("/latest_linux_x64_downloads.xml")));

    main->show();
    QTRY_COMPARE_WITH_TIMEOUT(g_releaseUpdateIcon->version().toString(), QStringLiteral("4.46"), 15000);
    EXPECT_EQ(services().help()->releaseUpdateUrl(), QStringLiteral("https://example.com/4.46"));
    EXPECT_FALSE(g_releaseUpdateIcon->isHidden());
    main->hide();
    // Keeps the configuration from pointing at a server that ends with this test.
    rezovoConfiguration()->setSetting(QStringLiteral("release-server"), QString());
}

} // namespace
