// installPackages on the real main window: the Downloads window under its
// role, the package system with its directory from the settings, the package
// service, and no network before the window is shown.

#include "MainWindowTestSupport.h"

#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "packages/PackagesInstaller.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/system/PackageSystem.h"
#include "project/macros/MacroExpansion.h"
#include "project/macros/MacroTable.h"

#include <QTemporaryDir>

namespace {

class PackagesInstaller : public windowtest::MainWindowTest {};

TEST_F(PackagesInstaller, PublishesItsWindowsAndServiceAndWaitsForTheShownWindow)
{
    QTemporaryDir scratch;
    const QString directory = scratch.filePath(QStringLiteral("my packages"));
    settings->environmentPackageDestinationDirectory->setValue(directory);
    settings->environmentInternetCheckPackages->setBoolValue(true);
    RezovoWindow* main = makeWindow();
    installPackages(main);

    auto* downloads = qobject_cast<DownloadsWindow*>(main->toolWindow(QString::fromLatin1(ToolWindowRoles::Downloads)));
    ASSERT_NE(downloads, nullptr);
    EXPECT_EQ(downloadsWindow(), downloads);
    EXPECT_EQ(downloads->defaultDockSite(QString()), QStringLiteral("DockRightBottom"));
    PackageSystem* system = packageSystem();
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->objectName(), QStringLiteral("package-system"));
    EXPECT_EQ(services().packages()->signalSource(), system);
    EXPECT_EQ(system->packagesDirectory(), directory);
    EXPECT_EQ(expandMacrosInText(systemMacroTable, QStringLiteral("$(PackagesDir)")), directory);
    EXPECT_TRUE(QFileInfo(directory + QStringLiteral("/targets")).isDir());

    // Nothing went to the network during start-up, and nothing can yet.
    EXPECT_FALSE(system->networkAllowed());
    EXPECT_EQ(downloads->listView()->childCount(), 0);
    EXPECT_FALSE(services().packages()->download(QStringLiteral("http://127.0.0.1:9/x"), scratch.path(), 0, nullptr,
                                                 nullptr, QString()));

    QString body, title;
    services().packages()->generatePackagesPage(QStringLiteral("dynamic://packages"), body, title);
    EXPECT_FALSE(body.isEmpty());

    main->show();
    EXPECT_TRUE(system->networkAllowed());
    main->hide();
}

} // namespace
