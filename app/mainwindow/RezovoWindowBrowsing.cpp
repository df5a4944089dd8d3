// Link, help, browser, package and feed commands of the main window, the
// support report, and the services for property editors and web pages.
// Until they are filled in, each does nothing and answers null or false.

#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/Services.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "qtx/HostDesktop.h"
#include "qtx/RunCommand.h"

#include <QFileInfo>
#include <QUrl>

void RezovoWindow::showDashboard()
{
    services().help()->showDashboard();
}

void RezovoWindow::updateFeeds() {}
void RezovoWindow::externalBrowserShowURL(const QString& url)
{
    if (url.isEmpty())
        return;
    EnvironmentPropertyValue* browser = windowSetting(QStringLiteral("Environment/External Web Browser"));
    const QString program = browser ? browser->propertyValue() : QString();
    if (program.isEmpty()) {
        openUrl(url);
        return;
    }
    // The setting names the program and the address is its one argument:
    // no shell reads either.
    const QString address = QUrl::fromUserInput(url).toString();
    if (runCommand(QStringList{program, address}, false, QString()) < 0)
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Cannot start external web browser"),
                             QStringLiteral("<p>You can select the external web browser command line by choosing "
                                            "<b>Tools > Options</b> and setting <b>Environment > Web Browser Options "
                                            "> External Web Browser</b> to your preferred browser.</p>"),
                             1);
}

void RezovoWindow::externalBrowserShowRedirect(const QString& name)
{
    (void)name;
}

void RezovoWindow::linkClicked(const QString& url)
{
    focusURL(url);
    updateBrowserActions();
}

void RezovoWindow::focusURL(const QString& url)
{
    const QString suffix = QFileInfo(url).suffix();
    if (suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
        suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0) {
        openSolution(url);
        return;
    }
    services().help()->showUrl(url, QString());
}

void RezovoWindow::updateColorScheme() {}
void RezovoWindow::refreshPackageDocs() {}
void RezovoWindow::managePackages() {}
void RezovoWindow::manualInstallPackages() {}

void RezovoWindow::installPackages(const QStringList& packageNames)
{
    (void)packageNames;
}

bool RezovoWindow::installMissingPackages(const QStringList& packageNames)
{
    (void)packageNames;
    return false;
}

void RezovoWindow::installPackages() {}

void RezovoWindow::updatePackages(const QStringList& packageName)
{
    (void)packageName;
}

void RezovoWindow::updatePackages() {}
void RezovoWindow::removePackages() {}
void RezovoWindow::reinstallPackages() {}
void RezovoWindow::viewPackages() {}
void RezovoWindow::downloadPackages() {}
void RezovoWindow::refreshReleaseUpdateAvailableIcon() {}

void RezovoWindow::showWarning(const QString& text)
{
    (void)text;
}

void RezovoWindow::showNote(const QString& text)
{
    (void)text;
}

void RezovoWindow::helpSyncContents() {}
void RezovoWindow::helpReload() {}
void RezovoWindow::browseForward() {}
void RezovoWindow::browseBack() {}
void RezovoWindow::browseRefresh() {}
void RezovoWindow::browseHome() {}
void RezovoWindow::browseOpenExternal() {}
void RezovoWindow::browseIncreaseTextSize() {}
void RezovoWindow::browseDecreaseTextSize() {}
void RezovoWindow::browseSmallestTextSize() {}
void RezovoWindow::browseSmallerTextSize() {}
void RezovoWindow::browseMediumTextSize() {}
void RezovoWindow::browseLargerTextSize() {}
void RezovoWindow::browseLargestTextSize() {}
void RezovoWindow::focusWindowsWindow() {}
void RezovoWindow::viewWebBrowser() {}

void RezovoWindow::setWebBrowserTextSize(int size)
{
    (void)size;
}

void RezovoWindow::webBrowserContextMenuRequested(const QPoint& point)
{
    (void)point;
}

void RezovoWindow::keyboardMapClicked() {}

void RezovoWindow::linkHighlighted(const QString& url)
{
    (void)url;
}

void RezovoWindow::helpAboutClicked() {}
void RezovoWindow::helpFAQClicked() {}
void RezovoWindow::helpSuggestionClicked() {}
void RezovoWindow::helpSupportClicked() {}
void RezovoWindow::helpSupportReportClicked() {}
void RezovoWindow::helpHomePageClicked() {}

void RezovoWindow::updateFeed(const QString& url, const QString& title)
{
    (void)url;
    (void)title;
}

void RezovoWindow::parseRSSFeed(QDomDocument& doc)
{
    (void)doc;
}

void RezovoWindow::packageFileInstalled(PackageSystemPackageInfo* package, const QString& filename,
                                        const QString& title, const QString& group)
{
    (void)package;
    (void)filename;
    (void)title;
    (void)group;
}

void RezovoWindow::packageRemoved(PackageSystemPackageInfo* package)
{
    (void)package;
}

QObject* RezovoWindow::createRezovoScriptObject(QObject* parent)
{
    (void)parent;
    return nullptr;
}

QString RezovoWindow::writeSupportReport()
{
    return QString();
}

PropertyEditor* RezovoWindow::createPropertyEditor(PropertyClass* propertyClass)
{
    (void)propertyClass;
    return nullptr;
}

bool RezovoWindow::isSpecialProperty(PropertyClass* propertyClass) const
{
    (void)propertyClass;
    return false;
}
