// Link, help, browser, package and feed commands of the main window, the
// support report, and the services for property editors and web pages.

#include "RezovoGlobals.h"
#include "RezovoWindow.h"
#include "WindowSettings.h"
#include "app/services/FeedDocument.h"
#include "app/services/HistoryManager.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "app/support/LinkDispatch.h"
#include "app/support/SupportReport.h"
#include "app/webenv/JavaScriptRezovoObject.h"
#include "base/BuildIdentity.h"
#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/docking/WindowsWindow.h"
#include "gui/menubuilder/KeyboardMapDialog.h"
#include "gui/properties/ConfigurationEditors.h"
#include "gui/properties/PropertyEditors.h"
#include "gui/widgets/RezovoComboBox.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "gui/widgets/ToolkitDialogs.h"
#include "images/Pixmaps.h"
#include "project/environment/EnvironmentPropertyValue.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/macros/MacroExpansion.h"
#include "project/model/ProjectElement.h"
#include "project/model/ProjectSystem.h"
#include "qtx/Directories.h"
#include "qtx/HostDesktop.h"
#include "qtx/RunCommand.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QTextStream>
#include <QUrl>

namespace {

// The one map from editor name to factory, shared by registerPropertyEditor, createPropertyEditor
// and isSpecialProperty. As a static inside the function it is built on the first call, so a
// library that registers an editor during start-up finds it ready whatever the order of
// initialization.
QMap<QString, RezovoWindow::PropertyEditorFactory>& propertyEditorFactories()
{
    static QMap<QString, RezovoWindow::PropertyEditorFactory> factories;
    return factories;
}

// The folders whose pages may reach the environment's own commands.
QStringList trustedPageFolders()
{
    // The installation folder is always in the list. The packages folder joins it only when the
    // macro table exists and gives a value, so a missing macro adds no empty folder name.
    QStringList folders{rezovoDir()};
    if (systemMacroTable) {
        const QString packages = systemMacroTable->systemMacro(QStringLiteral("PackagesDir"));
        if (!packages.isEmpty())
            folders << packages;
    }
    return folders;
}

} // namespace

void RezovoWindow::showDashboard()
{
    // The tool window may be absent from this window's layout; the help service is told to show
    // the dashboard in either case.
    if (QWidget* dashboard = toolWindow(QString::fromLatin1(ToolWindowRoles::Dashboard)))
        showWindow(dashboard);
    services().help()->showDashboard();
}

// Starts a download for each pinned favourite that looks like a feed. Nothing is read here:
// updateFeed names feedFileDownloaded as the receiver, and that slot reads the stored file once it
// is there.
void RezovoWindow::updateFeeds()
{
    if (!g_browserFavorites)
        return;
    for (const Bookmark& item : g_browserFavorites->items(3, 0, 0, 9999)) {
        if (!item.pinned)
            continue;
        // A favourite is any address; only web addresses are fetched.
        const QString scheme = QUrl(item.path).scheme().toLower();
        if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
            continue;
        // The ending is matched against the whole address and its letter case counts. An address
        // ending in "news.xml" is fetched, while "news.xml?id=1" or "NEWS.XML" is passed over.
        if (item.path.endsWith(QLatin1String(".xml")) || item.path.endsWith(QLatin1String(".atom")) ||
            item.path.endsWith(QLatin1String(".rss")))
            updateFeed(item.path, item.title);
    }
}

// Opens an address outside the program: with the program named in the options if there is one,
// otherwise through openUrl. The other external commands end here, so an empty address, such as an
// unknown redirect might give, is dropped at this one place.
void RezovoWindow::externalBrowserShowURL(const QString& url)
{
    if (url.isEmpty())
        return;
    EnvironmentPropertyValue* browser = windowSetting(QStringLiteral("Environment/External Web Browser"));
    // A missing setting and an empty one are treated alike, and both lead to openUrl below.
    const QString program = browser ? browser->propertyValue() : QString();
    if (program.isEmpty()) {
        openUrl(url);
        return;
    }
    // The setting names the program and the address is its one argument:
    // no shell reads either.
    const QString address = QUrl::fromUserInput(url).toString();
    // A negative result means that the program could not be started. It is the one case that is
    // reported, and the text tells the user which option to change.
    if (runCommand(QStringList{program, address}, false, QString()) < 0)
        showRezovoMessageBox(3, this, QString(), QStringLiteral("Cannot start external web browser"),
                             QStringLiteral("<p>You can select the external web browser command line by choosing "
                                            "<b>Tools > Options</b> and setting <b>Environment > Web Browser Options "
                                            "> External Web Browser</b> to your preferred browser.</p>"),
                             1);
}

// Turns a short name such as "faq" into an address through redirectURL and hands it to
// externalBrowserShowURL. The help menu commands use it, so they hold names and no addresses.
void RezovoWindow::externalBrowserShowRedirect(const QString& name)
{
    externalBrowserShowURL(redirectURL(name));
}

// The page that holds the link is taken to be the current one, and its address decides in
// followPageLink which kinds of link may be followed.
void RezovoWindow::linkClicked(const QString& url)
{
    followPageLink(url, m_currentURL);
}

// Links of pages from outside the installation reach only the roads that
// show pages: no package manager, solution, program or command.
void RezovoWindow::followPageLink(const QString& url, const QString& pageAddress)
{
    // The restrictions apply when the page's address is known and lies outside the folders of
    // trustedPageFolders. For other pages the link goes straight on to focusURL.
    if (!pageAddress.isEmpty() && !isInternalPage(pageAddress, trustedPageFolders())) {
        const LinkAddress link = parseLinkAddress(url);
        // Lower case is used for the comparison, so the way the link writes its scheme does not
        // decide whether it is held back.
        const QString scheme = link.scheme.toLower();
        // These schemes lead in focusURL to the package manager, file opening, solutions and the
        // external browser. The refused link still refreshes the browser actions, as a followed
        // one does.
        if (scheme == QLatin1String("sw") || scheme == QLatin1String("project") ||
            scheme == QLatin1String("external-file") || scheme == QLatin1String("external-redirect")) {
            updateBrowserActions();
            return;
        }
        if (scheme == QLatin1String("action")) {
            QString name = url.mid(9);
            name.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
            if (!isActionAllowedFromOutside(name)) {
                updateBrowserActions();
                return;
            }
        }
    }
    focusURL(url);
    updateBrowserActions();
}

// Sends an address to the part of the program that handles it, by scheme first and by file suffix
// after that. The order of the branches carries meaning: the package hosts of "sw" come before the
// plain "sw" case, and web addresses come before the page suffixes, so a web address ending in
// ".html" goes to the external browser and not to the built-in view.
void RezovoWindow::focusURL(const QString& url)
{
    const LinkAddress link = parseLinkAddress(url);
    const QString& scheme = link.scheme;
    const QString host = link.url.host();
    auto is = [&scheme](const char* name) { return scheme == QLatin1String(name); };
    // Empty parts are skipped, so a closing slash makes no difference: the path "/name" and the
    // path "/name/" both give "name". A path with no parts gives an empty string.
    auto lastSegment = [&link]() {
        const QStringList segments = link.url.path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return segments.isEmpty() ? QString() : segments.last();
    };
    // Takes its path by value, because macro expansion and the installation folder change it, and
    // returns the final form for the status message. A relative path such as "samples/demo"
    // becomes "<installation folder>/samples/demo".
    auto openAsSolution = [this](QString path) {
        path = expandMacrosInText(systemMacroTable, path);
        if (QDir::isRelativePath(path))
            path = rezovoDir() + QLatin1Char('/') + path;
        // While one solution is still being loaded a second is not started, but the explorer is
        // shown and the path is returned all the same.
        if (!isLoadingSolution())
            openSolution(path);
        if (QWidget* explorer = toolWindow(QString::fromLatin1(ToolWindowRoles::ProjectExplorer)))
            showWindow(explorer);
        return path;
    };

    // After the manager has run, the signal is sent without looking at the result, so listeners
    // may be called when nothing was installed.
    if (is("sw") && host == QLatin1String("install-package")) {
        services().packages()->runPackageManager(this, PackageService::InstallPackages, {lastSegment()});
        emit installedPackagesChanged();
    } else if (is("sw") && host == QLatin1String("manage-packages")) {
        managePackages();
    } else if (is("sw") && host == QLatin1String("update-packages")) {
        updatePackages();
    } else if (is("sw") && host == QLatin1String("update-package")) {
        updatePackages(QStringList{lastSegment()});
    } else if (is("sw")) {
        openFile(Path(url.mid(5)));
    } else if (is("action")) {
        QString name = url.mid(9);
        name.remove(QLatin1Char('/')).remove(QLatin1Char('\\'));
        // The action is looked up from the parent of g_actions, so nothing can be run before the
        // actions have been created.
        if (g_actions)
            activateNamedAction(g_actions->parent(), name);
    } else if (is("project")) {
        openAsSolution(url.mid(10));
    } else if (is("external-redirect")) {
        QString key = url.mid(20);
        if (key.endsWith(QLatin1Char('/')))
            key.chop(1);
        externalBrowserShowRedirect(key);
    } else if (is("external-file")) {
        // Only the fourteen characters of "external-file:" are removed here. The slashes after the
        // colon stay, because they belong to the local path given to fromLocalFile.
        const QUrl page = QUrl::fromLocalFile(url.mid(14));
        const QStringList names = linkPackageDependencies(url);
        // The page opens when it names no packages, or when installMissingPackages reports that
        // none were missing or that the user went through with the installation. Otherwise the
        // click has no further effect.
        if (names.isEmpty() || installMissingPackages(names))
            externalBrowserShowURL(page.toString());
    } else if (is("http") || is("https") || link.suffix == QLatin1String("pdf")) {
        // A PDF goes to the external browser whatever its scheme, unless one of the branches above
        // has already claimed the address.
        externalBrowserShowURL(url);
    } else if (is("dynamic") || is("help") || is("search") || link.suffix == QLatin1String("htm") ||
               link.suffix == QLatin1String("html") || link.suffix == QLatin1String("txt")) {
        showBuiltinPage(url, link.url);
    } else if (link.suffix.compare(QLatin1String("qvProject"), Qt::CaseInsensitive) == 0 ||
               link.suffix.compare(QLatin1String("wqp"), Qt::CaseInsensitive) == 0) {
        // A solution file is opened like a "project" link, but its path comes from the parsed file
        // URL. Both suffixes are compared without regard to letter case.
        const QString path = openAsSolution(link.url.toLocalFile());
        // The message appears only if a solution is loaded by now, so a failed opening with
        // nothing loaded is not announced as a success.
        if (solutionLoaded())
            m_statusBar->showMessage(
                QStringLiteral("Solution \"") + QFileInfo(path).fileName() + QStringLiteral("\" opened"), 0);
    } else if (!url.isEmpty()) {
        // What is left is taken as a file to open, with macros expanded in its path. An empty
        // address reaches no branch at all and only refreshes the browser actions below.
        openFile(Path(expandMacrosInText(systemMacroTable, link.url.path())));
    }
    updateBrowserActions();
}

// Shows a page in the help view, then brings the help browser forward and keeps the back and
// forward lists. The address is the text as it was followed, fragment included, while the url is
// its parsed form and decides how the page is made.
void RezovoWindow::showBuiltinPage(const QString& address, const QUrl& url)
{
    const QString scheme = url.scheme();
    const bool generated = scheme == QLatin1String("dynamic");
    HelpService* help = services().help();
    // Generated pages, help and search addresses and local files stay inside the program. Other
    // addresses are handed to the external browser.
    if (!generated && scheme != QLatin1String("help") && scheme != QLatin1String("search") && !url.isLocalFile()) {
        externalBrowserShowURL(address);
    } else {
        // Contents entries are looked up without the fragment, and it is put back for display:
        // "page.htm#top" is searched as "page.htm" and shown as the entry's address followed by
        // "#top".
        const int hash = address.indexOf(QLatin1Char('#'));
        const QString base = hash < 0 ? address : address.left(hash);
        const QString fragment = hash < 0 ? QString() : address.mid(hash);
        if (generated) {
            // The packages pages show the list once it has been read.
            if (url.host() == QLatin1String("packages") &&
                services().packages()->whenPackageListRead(this,
                                                           [this, address, url]() { showBuiltinPage(address, url); }))
                return;
            QString title;
            QString body;
            // Only the packages host fills the title and body. Another "dynamic" address is shown
            // with both of them empty.
            if (url.host() == QLatin1String("packages"))
                services().packages()->generatePackagesPage(address, body, title);
            if (g_actions)
                g_actions->helpSyncContents->setEnabled(true);
            help->showHtml(dynamicPageText(title, body, rezovoDir()), title, address);
        } else {
            QString itemUrl;
            QString itemTitle;
            // The entry counts only if it also has a title. It is then shown under its own address
            // and title, can be found in the contents tree, and is recorded in the browser history
            // without the fragment.
            if (help->findContentsItem(base, &itemUrl, &itemTitle) && !itemTitle.isEmpty()) {
                if (g_actions)
                    g_actions->helpSyncContents->setEnabled(true);
                help->showUrl(itemUrl + fragment, itemTitle);
                if (g_browserHistory) {
                    Bookmark record(itemUrl, -1, -1, itemTitle, 0, 0, 0, QString(), 0);
                    g_browserHistory->addItem(record);
                }
            } else {
                // A page that the contents do not list has no place to synchronize with, so that
                // command is switched off. The page is shown without a title and is not recorded
                // in the browser history.
                if (g_actions)
                    g_actions->helpSyncContents->setEnabled(false);
                help->showUrl(address, QString());
            }
        }
    }
    if (QWidget* browser = toolWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser)))
        focusWindow(browser);
    else
        help->focusHelpBrowser();
    const QString protocol = QUrl(address).scheme();
    // An absolute path counts as local even where its text would parse oddly as a URL. Help and
    // search addresses do not count, so they replace the current address without adding to the
    // back list.
    const bool local = protocol.isEmpty() || protocol == QLatin1String("file") ||
                       protocol == QLatin1String("dynamic") || !QDir::isRelativePath(address);
    // The comparison with the current address is what makes browsing back and forward work: those
    // commands set m_currentURL before they call focusURL, so the lists they have just adjusted
    // are not touched again. A refresh passes through unrecorded for the same reason.
    if (local && address != m_currentURL && !m_currentURL.isEmpty()) {
        // Going to a new page ends the forward path. The back list keeps its newest entry first:
        // coming from B to C with A already listed gives [B, A].
        m_forwardHistory.clear();
        m_backHistory.prepend(m_currentURL);
    }
    m_currentURL = address;
    emit message(QString());
}

void RezovoWindow::updateColorScheme() {}

// Brings the views that show packages up to date after a change in the installed set.
void RezovoWindow::refreshPackageDocs()
{
    if (m_currentURL.startsWith(QLatin1String("dynamic://packages")))
        focusURL(QStringLiteral("dynamic://packages"));
    services().help()->populateDashboardTasks();
    services().help()->populatePackages();
}

// Opens the package manager with no names chosen beforehand. As in the other package commands
// without a test of the result, the signal follows even if the user changed nothing.
void RezovoWindow::managePackages()
{
    services().packages()->runPackageManager(this, PackageService::ManagerMode(0), {});
    emit installedPackagesChanged();
}

// Installs packages from files and then offers the ones they depend on. The second step is a
// separate choice: refusing it leaves the files just installed in place.
void RezovoWindow::manualInstallPackages()
{
    PackageService* packages = services().packages();
    packages->installPackageFiles(this);
    const QStringList missing = packages->missingDependencies();
    if (!missing.isEmpty()) {
        QString text = QStringLiteral("The packages you have just installed require the following additional\n"
                                      "packages to also be installed before they will function correctly:\n\n");
        for (const QString& name : missing) {
            QString title;
            // Called for the title alone, since the name is already known to be missing. Where no
            // title comes back, the name stands in for it.
            packages->needsInstalling(name, &title);
            text += QStringLiteral("  \"") + (title.isEmpty() ? name : title) + QStringLiteral("\"\n");
        }
        text += QStringLiteral("\nDo you want to install the missing packages now?");
        // Titles come from package files: shown as text, never as markup.
        const int answer = showRezovoMessageBox(RezovoMessageBox::Warning, this, QString(),
                                                QStringLiteral("Package dependency warning"), escapeMessageText(text),
                                                3 | 0x100, 4 | 0x200);
        // The answer is the button's plain number, without the 0x100 that was added to it in the
        // call above.
        if (answer == 3)
            packages->runPackageManager(this, PackageService::InstallPackages, missing);
    }
    emit installedPackagesChanged();
}

// Hands the given names to the manager unfiltered. installMissingPackages is the one that first
// drops names which need no installation.
void RezovoWindow::installPackages(const QStringList& packageNames)
{
    services().packages()->runPackageManager(this, PackageService::ManagerMode(0), packageNames);
    emit installedPackagesChanged();
}

// Offers the named packages that are known and not installed; true when
// there was nothing to install or the user went through with it.
bool RezovoWindow::installMissingPackages(const QStringList& packageNames)
{
    PackageService* packages = services().packages();
    QStringList missing;
    for (const QString& name : packageNames) {
        QString title;
        // A name given twice is asked for once: if "a" is missing and "b" is installed, the list
        // {a, b, a} becomes {a}.
        if (packages->needsInstalling(name, &title) && !missing.contains(name))
            missing << name;
    }
    if (missing.isEmpty())
        return true;
    // A false result sends no signal and is passed to the caller, which for an external file link
    // means that the page is not opened.
    if (!packages->runPackageManager(this, PackageService::InstallPackages, missing))
        return false;
    emit installedPackagesChanged();
    return true;
}

void RezovoWindow::installPackages()
{
    services().packages()->runPackageManager(this, PackageService::InstallPackages, {});
    emit installedPackagesChanged();
    showDashboard();
}

// Runs the update for the named packages at once. The overload without arguments first asks
// whether any update is listed.
void RezovoWindow::updatePackages(const QStringList& packageName)
{
    services().packages()->runPackageManager(this, PackageService::UpdatePackages, packageName);
    emit installedPackagesChanged();
}

void RezovoWindow::updatePackages()
{
    PackageService* packages = services().packages();
    // The manager would have nothing to show, so a message takes its place. Returning here also
    // skips the signal, as no package can have changed. Removing and reinstalling follow the same
    // pattern.
    if (!packages->hasListedPackages(PackageService::UpdatePackages)) {
        showRezovoMessageBox(1, this, QStringLiteral("Package Manager"), QStringLiteral("No package updates available"),
                             QStringLiteral("There are no package updates available at this time."), 1);
        return;
    }
    packages->runPackageManager(this, PackageService::UpdatePackages, {});
    emit installedPackagesChanged();
}

void RezovoWindow::removePackages()
{
    PackageService* packages = services().packages();
    // Tests the list for removal, which need not match the lists for updating or reinstalling:
    // each command asks about its own mode.
    if (!packages->hasListedPackages(PackageService::RemovePackages)) {
        showRezovoMessageBox(1, this, QString(), QStringLiteral("No packages installed"),
                             QStringLiteral("You do not have an packages installed that can be removed."), 1);
        return;
    }
    packages->runPackageManager(this, PackageService::RemovePackages, {});
    emit installedPackagesChanged();
}

void RezovoWindow::reinstallPackages()
{
    PackageService* packages = services().packages();
    if (!packages->hasListedPackages(PackageService::ReinstallPackages)) {
        showRezovoMessageBox(1, this, QStringLiteral("Package Manager"), QStringLiteral("No packages installed"),
                             QStringLiteral("No packages were installed."), 1);
        return;
    }
    packages->runPackageManager(this, PackageService::ReinstallPackages, {});
    emit installedPackagesChanged();
}

// Opens the packages page as a fresh start. With the current address cleared first,
// showBuiltinPage sees no page to leave, so neither the back list nor the forward list changes.
void RezovoWindow::viewPackages()
{
    m_currentURL.clear();
    focusURL(QStringLiteral("dynamic://packages"));
    updateBrowserActions();
}

void RezovoWindow::downloadPackages()
{
    externalBrowserShowRedirect(QStringLiteral("packages"));
}

void RezovoWindow::refreshReleaseUpdateAvailableIcon()
{
    services().help()->refreshReleaseUpdate();
}

void RezovoWindow::showWarning(const QString& text)
{
    m_statusBar->warning(text);
}

void RezovoWindow::showNote(const QString& text)
{
    m_statusBar->showMessage(text, 0);
}

void RezovoWindow::helpSyncContents()
{
    services().help()->syncContents(m_currentURL);
}

// The reload comes first, so that the current page is then looked up in the contents as they were
// reloaded.
void RezovoWindow::helpReload()
{
    services().help()->reloadHelp();
    services().help()->syncContents(m_currentURL);
}

// Moves one step along the forward list, whose newest entry is last, and puts the page being left
// at the front of the back list. With back [A], current B and forward [C], the result is back [B,
// A], current C and an empty forward list.
void RezovoWindow::browseForward()
{
    if (!m_forwardHistory.isEmpty()) {
        m_backHistory.prepend(m_currentURL);
        // Set before focusURL runs, so that showBuiltinPage finds the address unchanged. Otherwise
        // it would clear the forward list and record the page twice.
        m_currentURL = m_forwardHistory.takeLast();
        focusURL(m_currentURL);
    }
    updateBrowserActions();
}

// The reverse of browseForward: with back [B, A] and current C, it leaves back [A], current B and
// C at the end of the forward list. If there is nothing to go back to, the current page is simply
// loaded again.
void RezovoWindow::browseBack()
{
    if (!m_backHistory.isEmpty()) {
        m_forwardHistory.append(m_currentURL);
        m_currentURL = m_backHistory.takeFirst();
    }
    focusURL(m_currentURL);
    updateBrowserActions();
}

// Loads the current address again through the normal route. As it equals m_currentURL, the history
// stays as it is.
void RezovoWindow::browseRefresh()
{
    focusURL(m_currentURL);
}

void RezovoWindow::browseHome()
{
    focusURL(rezovoDir() + QStringLiteral("/html/home.htm"));
    updateBrowserActions();
}

// Opens the link under the pointer if there is one, and the current page otherwise.
// linkHighlighted keeps the member that decides this.
void RezovoWindow::browseOpenExternal()
{
    if (m_highlightedLink.isEmpty()) {
        externalBrowserShowURL(m_currentURL);
        return;
    }
    QString link = m_highlightedLink;
    // A relative link is completed from the folder of the current page: "b.htm" on
    // "/doc/a/page.htm" becomes "/doc/a/b.htm". The scheme is tested too, because to QFileInfo a
    // web address also looks like a relative path.
    if (QFileInfo(link).isRelative() && QUrl(link).scheme().isEmpty())
        link = QFileInfo(m_currentURL).absolutePath() + QLatin1Char('/') + link;
    externalBrowserShowURL(link);
}

// Without the setting, 2 is used, the same step that browseMediumTextSize chooses.
int RezovoWindow::webBrowserTextSize() const
{
    EnvironmentPropertyValue* size = windowSetting(QStringLiteral("Environment/Browser/Text Size"));
    return size ? size->intValue() : 2;
}

void RezovoWindow::browseIncreaseTextSize()
{
    // The five sizes run in a circle from 0 to 4, so after the largest comes the smallest: (4 + 1)
    // % 5 is 0.
    setWebBrowserTextSize((webBrowserTextSize() + 1) % 5);
}

void RezovoWindow::browseDecreaseTextSize()
{
    // Adding 4 takes one step down within the circle: 2 gives 6 % 5 = 1, and 0 gives 4.
    // Subtracting 1 would not do, as -1 % 5 is -1 in C++.
    setWebBrowserTextSize((webBrowserTextSize() + 4) % 5);
}

void RezovoWindow::browseSmallestTextSize()
{
    setWebBrowserTextSize(0);
}

void RezovoWindow::browseSmallerTextSize()
{
    setWebBrowserTextSize(1);
}

void RezovoWindow::browseMediumTextSize()
{
    setWebBrowserTextSize(2);
}

void RezovoWindow::browseLargerTextSize()
{
    setWebBrowserTextSize(3);
}

void RezovoWindow::browseLargestTextSize()
{
    setWebBrowserTextSize(4);
}

void RezovoWindow::focusWindowsWindow()
{
    // The window may not have been made yet. Its list is refreshed before it is shown, so it does
    // not come up with old entries.
    if (m_windowsWindow) {
        m_windowsWindow->refresh();
        showWindow(m_windowsWindow);
    }
}

void RezovoWindow::viewWebBrowser()
{
    if (QWidget* browser = toolWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser)))
        focusWindow(browser);
    else
        services().help()->focusHelpBrowser();
}

void RezovoWindow::setWebBrowserTextSize(int size)
{
    // The help views follow the setting.
    if (EnvironmentPropertyValue* setting = windowSetting(QStringLiteral("Environment/Browser/Text Size")))
        setting->setValue(size);
}

// Builds the menu anew for each request from the "BrowserContextMenu" definition. Without a GUI
// builder, nothing is added to it here.
void RezovoWindow::webBrowserContextMenuRequested(const QPoint& point)
{
    auto* menu = new RezovoPopupMenu(this);
    if (currentGUIBuilder)
        currentGUIBuilder->populate(menu, QStringLiteral("BrowserContextMenu"));
    for (QAction* action : static_cast<QWidget*>(menu)->actions())
        action->setShortcut(QKeySequence());
    menu->exec(point);
    // The main window is the menu's parent and would otherwise keep each menu until it is itself
    // destroyed. exec() returns only after the menu has closed, so it can be deleted here.
    delete menu;
}

void RezovoWindow::keyboardMapClicked()
{
    KeyboardMapDialog dialog(this);
    dialog.exec();
}

// An empty address means that no link is under the pointer any more. It is stored too, so that
// browseOpenExternal falls back to the current page.
void RezovoWindow::linkHighlighted(const QString& url)
{
    if (url.isEmpty())
        m_statusBar->removeMessage();
    else
        m_statusBar->showMessage(url, 0);
    m_highlightedLink = url;
}

void RezovoWindow::helpAboutClicked()
{
    AboutDialog dialog(this);
    dialog.exec();
}

void RezovoWindow::helpFAQClicked()
{
    externalBrowserShowRedirect(QStringLiteral("faq"));
}

void RezovoWindow::helpSuggestionClicked()
{
    externalBrowserShowRedirect(QStringLiteral("suggestion"));
}

void RezovoWindow::helpSupportClicked()
{
    externalBrowserShowRedirect(QStringLiteral("support"));
}

void RezovoWindow::helpHomePageClicked()
{
    externalBrowserShowURL(rezovoConfiguration()->setting(QStringLiteral("home-page"), QString::fromUtf8(ideUrl())));
}

// Writes the report into a string first and opens an editor only when it is complete. A report
// that the user cancels therefore leaves no empty document behind.
void RezovoWindow::helpSupportReportClicked()
{
    QString text;
    QTextStream stream(&text, QIODevice::WriteOnly);
    if (!writeSupportReport(stream))
        return;
    // Pushes out what the stream may still hold before its string is read.
    stream.flush();
    if (CodeDocument* editor = newTextEditor(QStringLiteral("Report%1.txt"))) {
        editor->setText(text);
        setState(Idle);
    }
}

// Works in two stages: it gathers system files, options, packages, dump files and build commands,
// and then writes. Cancelling is possible only in the first stage, so when it returns false not
// one character has gone to the stream.
bool RezovoWindow::writeSupportReport(QTextStream& stream)
{
    QList<ManifestEntry> entries;
    // The text returned here is kept as the status only if the manifest yields no entries. With
    // entries, the outcome of the file checks replaces it.
    QString systemStatus = readManifest(rezovoDir() + QStringLiteral("/bin/manifest.xml"), &entries);
    EnvironmentSettings* settings = environmentSettings();
    const QMap<QString, EnvironmentPropertyValue*> options =
        settings ? settings->valueMap() : QMap<QString, EnvironmentPropertyValue*>();
    const QList<PackageService::PackageRecord> packages = services().packages()->packageRecords();

    // The range is the sum of the three lists, and each loop below calls advance() once per
    // element: 10 files, 20 options and 5 packages end at 35. A new loop that advances must add
    // its size here.
    RezovoProgressDialog progress(QStringLiteral("Generating Report"), QStringLiteral("Cancel"), 0,
                                  entries.size() + options.size() + packages.size(), this, Qt::WindowFlags(0x2000803));
    // advance() processes events so that Cancel can be pressed. Modality keeps that from letting
    // the user work in the main window while the report is being gathered.
    progress.setWindowModality(Qt::WindowModal);
    progress.show();
    int step = 0;
    auto advance = [&progress, &step]() {
        progress.setValue(++step);
        QCoreApplication::processEvents();
        return !progress.wasCancelled();
    };

    QStringList systemLines;
    for (const ManifestEntry& entry : entries) {
        const QString line = checkSystemFile(rezovoDir(), entry);
        // An empty line means that the file has nothing to report, so the list holds just the
        // files that differ.
        if (!line.isEmpty())
            systemLines << line;
        if (!advance())
            return false;
    }
    if (!entries.isEmpty())
        systemStatus = systemLines.isEmpty() ? QStringLiteral("OK") : QStringLiteral("MODIFIED");

    QStringList optionLines;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        EnvironmentPropertyValue* value = it.value();
        PropertyClass* definition = value ? value->propertyClass() : nullptr;
        // Options without a value, a binding or a definition are passed over, since there would be
        // no default to compare them with.
        if (value && value->isBound() && definition) {
            const QString current = value->propertyValue();
            const QString fallback = definition->defaultValue();
            // The comparison is made on text. A changed option gives a line such as "Page > Group
            // > Title: 4 (default value is 2)", and the part in brackets is left out when the
            // default is empty.
            if (current != fallback) {
                QString line = definition->page() + QStringLiteral(" > ") + definition->group() +
                               QStringLiteral(" > ") + definition->title() + QStringLiteral(": ") + current;
                if (!fallback.isEmpty())
                    line += QStringLiteral(" (default value is ") + fallback + QLatin1Char(')');
                optionLines << line;
            }
        }
        // Placed outside the conditions, so that skipped and unchanged options move the progress
        // bar as well.
        if (!advance())
            return false;
    }

    QStringList packageLines;
    int installedCount = 0;
    for (const PackageService::PackageRecord& package : packages) {
        const QStringList lines = checkPackageFiles(package);
        // A package with no lines is not counted as installed. The counter counts packages and not
        // lines: two packages with one line and three lines give 2.
        if (!lines.isEmpty()) {
            ++installedCount;
            packageLines += lines;
        }
        if (!advance())
            return false;
    }

    const QStringList dumpLines = services().help()->crashDumpList();
    ProjectElement* project = activeProjectElement();
    const bool haveSolution = g_projectSystem && g_projectSystem->hasSolution();
    QStringList buildLines;
    // Collected before any output, and only with an active project in a loaded solution.
    // recordBuildCommands gets the lines by a recording run of the build.
    if (haveSolution && project)
        buildLines = recordBuildCommands(project);

    stream << "Overview\n--------\n";
    stream << "Version: " << releaseVersion() << '\n';
    stream << "Build: " << buildNumber() << '.' << buildRevision() << '\n';
    stream << "Variant: Linux x86_64 " << platformName() << '\n';
    stream << "Operating System: " << osVersionText() << ' ' << machineName() << '\n';
    stream << "System Files: " << systemStatus << '\n';
    stream << "Environment Options: " << (optionLines.isEmpty() ? "OK" : "MODIFIED") << '\n';
    stream << "Installed Packages: " << installedCount << '\n';
    stream << "Dump Files: " << dumpLines.size() << '\n';
    stream << "Command Line:" << commandLineText(QCoreApplication::arguments()) << '\n';
    stream << "Current Working Directory: " << QDir::currentPath() << '\n';
    stream << "Current Solution: "
           << (haveSolution ? g_projectSystem->solutionFileName() : QStringLiteral("NO SOLUTION LOADED")) << '\n';
    if (haveSolution) {
        if (project) {
            stream << "Active Project: " << activeProject() << '\n';
            QString target;
            g_projectSystem->findPropertyValue(project, QStringLiteral("Common"), QStringLiteral("Target"), target,
                                               nullptr);
            // Projects that define no target leave this line out of the report.
            if (!target.isEmpty())
                stream << "Target Processor: " << target << '\n';
        } else {
            stream << "Active Project: NO ACTIVE PROJECT SELECTED\n";
        }
        stream << "Active Build Configuration: " << buildConfiguration() << '\n';
    }
    // The installation date is taken from the time the program file was last modified.
    const QFileInfo executable(QCoreApplication::applicationFilePath());
    stream << "Installation Date: " << executable.lastModified().date().toString() << '\n';
    stream << "Current Date: " << QDateTime::currentDateTime().toString() << '\n';
    stream << '\n';

    // Prints a heading, its underline and the lines. The gap adds a blank line before the next
    // section; the build commands come last and go without it.
    auto section = [&stream](const char* heading, const char* underline, const QStringList& lines, bool gap) {
        stream << heading << '\n' << underline << '\n' << lines.join(QLatin1Char('\n')) << '\n';
        if (gap)
            stream << '\n';
    };
    if (!systemLines.isEmpty())
        section("Modified System Files", "-------------------------", systemLines, true);
    if (!optionLines.isEmpty())
        section("Modified Environment Options", "-----------------------------", optionLines, true);
    if (installedCount > 0)
        section("Installed Packages", "------------------", packageLines, true);
    if (!dumpLines.isEmpty())
        section("Dump Files", "----------", dumpLines, true);
    if (haveSolution && project)
        section("Build Command Lines", "-------------------", buildLines, false);
    return true;
}

void RezovoWindow::updateFeed(const QString& url, const QString& title)
{
    const QString userFolder =
        systemMacroTable ? systemMacroTable->systemMacro(QStringLiteral("RezovoUserDir")) : QString();
    // The receiver is given as text by SLOT(), so the compiler does not notice if
    // feedFileDownloaded is renamed or its argument changes. Both places have to be altered
    // together.
    services().packages()->downloadFile(url, userFolder + QStringLiteral("/downloads"), 13, this,
                                        SLOT(feedFileDownloaded(QString)), title);
}

void RezovoWindow::feedFileDownloaded(const QString& path)
{
    QFile file(path);
    // The history is tested first, so the file is not opened when there is nowhere to put its
    // entries. A file that cannot be opened is skipped without a message.
    if (g_rssHistory && file.open(QIODevice::ReadOnly))
        readFeedInto(file, *g_rssHistory);
}

void RezovoWindow::parseRSSFeed(QDomDocument& doc)
{
    if (g_rssHistory)
        g_rssHistory->parseFeed(doc);
}

// Documentation entries carry the package's name and title, so that its
// removal finds them again.
void RezovoWindow::packageFileInstalled(PackageSystemPackageInfo* package, const QString& filename,
                                        const QString& title, const QString& group)
{
    const QStringList identity = services().packages()->packageIdentity(package);
    // Name and title are joined by a semicolon, as in "abc;Abc Kit". A package without an identity
    // gets no entry, because packageRemoved could not match it later.
    if (g_packageFiles && !identity.isEmpty())
        g_packageFiles->addDocumentedFile(title, filename, group, 0, false, identity.join(QLatin1Char(';')));
}

void RezovoWindow::packageRemoved(PackageSystemPackageInfo* package)
{
    const QStringList identity = services().packages()->packageIdentity(package);
    if (identity.isEmpty())
        return;
    // Any of the five stores may be absent. Each one present drops its entries by the first part
    // of the identity, the package's name.
    for (HistoryManager* store :
         {g_projectHistory, g_browserHistory, g_fileHistory, g_packageFiles, g_browserFavorites}) {
        if (store)
            store->removePackage(identity.first());
    }
}

// The web views ask only for their internal pages: a web page or a
// downloaded file never reaches settings, files or processes.
QObject* RezovoWindow::createRezovoScriptObject(QObject* parent)
{
    return new JavaScriptRezovoObject(this, parent);
}

// A factory given for a known name replaces the earlier one, and an empty factory withdraws the
// name. No empty factory is thus ever stored, which lets isSpecialProperty rely on the name being
// present.
void RezovoWindow::registerPropertyEditor(const QString& editorName, PropertyEditorFactory factory)
{
    if (factory)
        propertyEditorFactories().insert(editorName, factory);
    else
        propertyEditorFactories().remove(editorName);
}

// Recognizes a property class by comparing pointers with the known ones, not by its name. An empty
// result means that the property has no special editor.
QString RezovoWindow::specialPropertyEditorName(PropertyClass* propertyClass) const
{
    if (!propertyClass)
        return QString();
    EnvironmentSettings* settings = environmentSettings();
    // Tested before the project system, because this option belongs to the environment and keeps
    // its editor when there is no project system.
    if (settings && settings->environmentDebuggerFloatingPointFormatDisplay &&
        settings->environmentDebuggerFloatingPointFormatDisplay->propertyClass() == propertyClass)
        return QStringLiteral("FloatingPointFormatEditor");
    if (!g_projectSystem)
        return QString();
    const BuiltinOptions& options = g_projectSystem->builtin;
    if (propertyClass == options.project_dependencies)
        return QStringLiteral("ProjectDependencyEditor");
    if (propertyClass == options.batch_build_configurations)
        return QStringLiteral("BatchBuildConfigurationsEditor");
    if (propertyClass == options.inherited_configurations)
        return QStringLiteral("InheritedConfigurationEditor");
    if (propertyClass == options.filter)
        return QStringLiteral("FilterEditor");
    // The four properties of a dynamic folder share one editor.
    if (propertyClass == options.path || propertyClass == options.dynamic_filter || propertyClass == options.recurse ||
        propertyClass == options.exclude)
        return QStringLiteral("DynamicFolderEditor");
    return QString();
}

// Makes three kinds of editor itself and leaves the others to the registered factories. The result
// is null when the class is not special or its factory is not registered, so callers must be ready
// for that.
PropertyEditor* RezovoWindow::createPropertyEditor(PropertyClass* propertyClass)
{
    const QString name = specialPropertyEditorName(propertyClass);
    if (name == QLatin1String("FloatingPointFormatEditor"))
        return new FloatingPointFormatEditor(nullptr, this);
    if (name == QLatin1String("BatchBuildConfigurationsEditor"))
        return new BatchBuildConfigurationsEditor(nullptr, this);
    if (name == QLatin1String("InheritedConfigurationEditor"))
        return new InheritedConfigurationEditor(nullptr, this);
    const PropertyEditorFactory factory = propertyEditorFactories().value(name);
    return factory ? factory(this) : nullptr;
}

// Special only where an editor can be made: a class whose editor's library
// is not loaded keeps the editor its type chooses.
bool RezovoWindow::isSpecialProperty(PropertyClass* propertyClass) const
{
    const QString name = specialPropertyEditorName(propertyClass);
    if (name.isEmpty())
        return false;
    // The three names are those that createPropertyEditor makes without a factory. A further
    // built-in editor has to be added in both places, or the property will be treated as ordinary.
    return name == QLatin1String("FloatingPointFormatEditor") ||
           name == QLatin1String("BatchBuildConfigurationsEditor") ||
           name == QLatin1String("InheritedConfigurationEditor") || propertyEditorFactories().contains(name);
}
