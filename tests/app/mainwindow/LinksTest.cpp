// The main window's link dispatcher, its browser history and commands, the
// package commands and the reactions to setting changes.

#include "LinkTestSupport.h"
#include "app/support/LinkDispatch.h"
#include "gui/commands/Actions.h"
#include "gui/docking/WindowsWindow.h"
#include "gui/lists/RezovoListView.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/model/ProjectSystem.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMenuBar>
#include <QSignalSpy>
#include <QTimer>
#include <QTreeWidgetItemIterator>
#include <QXmlStreamReader>

#include <cstring>
#include <ctime>

namespace doctest {
namespace {

// Only the contents title test checks that these pages are installed; the history test uses the
// paths as plain addresses.
const char qtDocs[] = "/usr/share/qt5/doc/qtcore";

class LinksTest : public LinkWindowTest {};

TEST_F(LinksTest, SchemesReachTheirRoads)
{
    Q3Action* build = action("BuildBuildSolution");
    ASSERT_TRUE(build);
    // Enabled by hand, so that the count below does not depend on whether a build is possible at
    // this moment.
    build->setEnabled(true);
    QSignalSpy fired(build, SIGNAL(activated()));
    window->focusURL(QStringLiteral("action://BuildBuildSolution/"));
    EXPECT_EQ(fired.count(), 1);
    // An unknown action name is ignored: the count stays at 1.
    window->focusURL(QStringLiteral("action://NoSuchAction/"));
    EXPECT_EQ(fired.count(), 1);

    // Missing solutions: the loader names the path it was given.
    window->focusURL(QStringLiteral("project://$(RezovoDir)/x.qvProject"));
    // A relative project path is taken from the installation directory, not the working directory,
    // so sub/y.qvProject is reported below as rezovoDir() + "/sub/y.qvProject".
    window->focusURL(QStringLiteral("project://sub/y.qvProject"));
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_TRUE(boxes.at(0).text.contains(rezovoDir() + "/x.qvProject")) << boxes.at(0).text.toStdString();
    EXPECT_TRUE(boxes.at(1).text.contains(rezovoDir() + "/sub/y.qvProject")) << boxes.at(1).text.toStdString();

    // Only the last part of the path names the package: boards/p and plain p both ask for p. The
    // host part picks the manager mode.
    window->focusURL(QStringLiteral("sw://update-package/boards/p"));
    window->focusURL(QStringLiteral("sw://install-package/p"));
    ASSERT_EQ(packages.runs.size(), 2);
    EXPECT_EQ(packages.runs.at(0).mode, int(PackageService::UpdatePackages));
    EXPECT_EQ(packages.runs.at(0).packages, QStringList{"p"});
    EXPECT_EQ(packages.runs.at(1).mode, int(PackageService::InstallPackages));
    EXPECT_EQ(packages.runs.at(1).packages, QStringList{"p"});

    window->focusURL(QStringLiteral("external-redirect://packages/"));
    window->focusURL(QStringLiteral("http://example.org/a"));
    // Each address starts its own browser process: they may log in either order.
    QStringList opened = externalAddresses(2);
    opened.sort();
    // The redirect target is asked of the window, so this holds for whatever address is
    // configured; what counts is that "packages/" loses its trailing slash before the lookup.
    QStringList expected{window->redirectURL("packages"), "http://example.org/a"};
    expected.sort();
    EXPECT_EQ(opened, expected);
    // Commands and external addresses are not page visits, so they leave neither a history entry
    // nor a current page.
    EXPECT_TRUE(window->backHistory().isEmpty());
    EXPECT_TRUE(window->currentURL().isEmpty());
}

TEST_F(LinksTest, LocalFilesGoByTheirSuffix)
{
    const QString text = writeFile("notes.txt", "notes\n");
    const QString source = writeFile("main.c", "int main;\n");
    const QString pdf = writeFile("manual.pdf", "%PDF-1.4\n");
    window->focusURL(text);
    ASSERT_EQ(browsing.shown.size(), 1);
    EXPECT_EQ(browsing.shown.at(0).address, text);
    window->focusURL(source);
    // The count stays at 1 because the source file went to the text editor factory and not to the
    // help viewer.
    EXPECT_EQ(browsing.shown.size(), 1);
    ASSERT_EQ(textFactory.created.size(), 1);
    EXPECT_EQ(textFactory.created.at(0)->filePath, source);
    window->focusURL(pdf);
    // The external browser gets a file URL, while the help viewer above got the plain path.
    EXPECT_EQ(externalAddresses(1), QStringList{QUrl::fromLocalFile(pdf).toString()});
    EXPECT_EQ(browsing.shown.size(), 1);
}

TEST_F(LinksTest, HelpPagesAreShownWithTheirContentsTitleAndRecorded)
{
    const QString page = QString::fromLatin1(qtDocs) + "/qstring.html";
    if (!QFileInfo::exists(page))
        GTEST_SKIP() << "qtbase5-doc-html is not installed";
    // The contents entry has no fragment but the page is opened with #arg. The title is found only
    // if the fragment is cut off for the lookup, while the viewer must still get the full address
    // to scroll to the right place.
    browsing.contents.insert(page, QStringLiteral("QString Class"));
    window->focusURL(page + "#arg");
    ASSERT_EQ(browsing.shown.size(), 1);
    EXPECT_EQ(browsing.shown.at(0).address, page + "#arg");
    EXPECT_EQ(browsing.shown.at(0).title, QStringLiteral("QString Class"));
    EXPECT_TRUE(action("HelpSyncContents")->isEnabled());
    ASSERT_TRUE(g_browserHistory);
    bool recorded = false;
    // The global history stores the page without its fragment, under the title found in the
    // contents.
    for (const Bookmark& item : g_browserHistory->items())
        recorded |= item.path == page && item.title == QLatin1String("QString Class");
    EXPECT_TRUE(recorded);

    window->focusURL(QString::fromLatin1(qtDocs) + "/qlist.html");
    // This page has no contents entry: it is shown with an empty title, and the sync command is
    // disabled because there is nothing to select.
    EXPECT_EQ(browsing.shown.last().title, QString());
    EXPECT_FALSE(action("HelpSyncContents")->isEnabled());
}

TEST_F(LinksTest, TheDynamicPackagesPageIsElevenPieces)
{
    window->focusURL(QStringLiteral("dynamic://packages"));
    ASSERT_EQ(browsing.shown.size(), 1);
    const QString dir = rezovoDir();
    // The complete text is compared, so a change in the order or quoting of any piece shows up.
    // Title and body are the fixed strings from the packages double; the style sheet paths depend
    // on the installation directory.
    EXPECT_EQ(browsing.shown.at(0).html,
              "<html><head><title>Packages</title><link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///" + dir +
                  "/html/pxt/styles/ovl-default.css\"/><link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///" +
                  dir + "/html/pxt/styles/ovl.css\"/><link rel=\"STYLESHEET\" type=\"text/css\" href=\"file:///" + dir +
                  "/html/pxt/styles/theme.css\"/></head><body><div id=\"pxt-content\"><p>body</p></div></body></html>");
    EXPECT_EQ(browsing.shown.at(0).title, QStringLiteral("Packages"));
    window->focusURL(QStringLiteral("dynamic://other"));
    // An unknown dynamic name still shows the page frame, with title and content left empty,
    // instead of failing.
    EXPECT_TRUE(browsing.shown.last().html.contains("<title></title>"));
    EXPECT_TRUE(browsing.shown.last().html.contains("<div id=\"pxt-content\"></div>"));
}

// A package list names its packages' titles: they stay text in the page.
TEST(DynamicPageText, TitleIsTextInThePage)
{
    for (const QString& title : {QStringLiteral("</title><script>rezovo.activateAction('x')</script>"),
                                 QStringLiteral("a & b"), QStringLiteral("<b>bold</b>"), QStringLiteral("\"q\"")}) {
        SCOPED_TRACE(title.toStdString());
        // The body goes in as markup and the title as text. The title "a & b" therefore has to be
        // escaped in the page to read back unchanged below.
        const QString page = dynamicPageText(title, QStringLiteral("<p>body</p>"), QStringLiteral("/opt/r"));
        EXPECT_FALSE(page.contains(QLatin1String("<script")));
        // A strict XML reader is used because it reports a bare ampersand or a stray tag as an
        // error, where an HTML viewer would quietly accept it.
        QXmlStreamReader reader(page);
        QString read;
        // The loop steps down into html and head, skips other elements whole and ends once a title
        // has been read. The null check works because a title that was read, even an empty one,
        // should no longer be a null string.
        while (reader.readNextStartElement() && read.isNull()) {
            if (reader.name() == QLatin1String("title"))
                read = reader.readElementText();
            else if (reader.name() != QLatin1String("html") && reader.name() != QLatin1String("head"))
                reader.skipCurrentElement();
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_EQ(read, title);
    }
}

TEST_F(LinksTest, HistoryOfLocalPagesAndTheBrowserCommands)
{
    const QString dir = QString::fromLatin1(qtDocs);
    const QString a = dir + "/qstring.html", b = dir + "/qlist.html", c = dir + "/qmap.html";
    for (const QString& page : {a, b, c})
        window->focusURL(page);
    // The back list has the newest page first: after a, b and c the current page is c and the list
    // is b, a.
    EXPECT_EQ(window->backHistory(), QStringList({b, a}));
    EXPECT_TRUE(window->forwardHistory().isEmpty());
    EXPECT_EQ(window->currentURL(), c);
    EXPECT_TRUE(action("Browser.Back")->isEnabled());
    EXPECT_FALSE(action("Browser.Forward")->isEnabled());

    // Going back makes b current and moves c to the forward list; going forward must restore
    // exactly the state before, without recording c as a new visit.
    window->browseBack();
    EXPECT_EQ(window->currentURL(), b);
    EXPECT_EQ(window->forwardHistory(), QStringList{c});
    window->browseForward();
    EXPECT_EQ(window->currentURL(), c);
    EXPECT_EQ(window->backHistory(), QStringList({b, a}));
    EXPECT_TRUE(window->forwardHistory().isEmpty());

    // Clearing must also forget the current page. If c stayed current, opening a would put c on
    // the back list and browseBack would show c.
    window->webClearHistory();
    window->focusURL(a);
    const int shown = browsing.shown.size();
    // With nothing to go back to, the current page is shown again, so the viewer gets one more
    // call and both lists stay empty.
    window->browseBack();
    EXPECT_EQ(browsing.shown.size(), shown + 1);
    EXPECT_EQ(browsing.shown.last().address, a);
    EXPECT_TRUE(window->backHistory().isEmpty());
    EXPECT_TRUE(window->forwardHistory().isEmpty());

    window->viewPackages();
    // Opening the generated packages page does not push page a onto the back list.
    EXPECT_TRUE(window->backHistory().isEmpty());
}

TEST_F(LinksTest, OpenExternalMakesARelativeHighlightAbsolute)
{
    window->focusURL(QStringLiteral("/doc/a.htm"));
    // The status bar shows the link as written in the page; it is only made absolute when it is
    // opened.
    window->linkHighlighted(QStringLiteral("b.htm"));
    EXPECT_EQ(window->rezovoStatusBar()->currentMessage(), QStringLiteral("b.htm"));
    window->browseOpenExternal();
    // An empty highlight means that the pointer left the link, so the second call opens the
    // current page itself.
    window->linkHighlighted(QString());
    window->browseOpenExternal();
    QStringList opened = externalAddresses(2);
    // Two browser processes may write in either order, hence the sort.
    opened.sort();
    EXPECT_EQ(opened, QStringList({"file:///doc/a.htm", "file:///doc/b.htm"}));
}

TEST_F(LinksTest, TextSizeWrapsBothWays)
{
    // Sizes run from 0 to 4. Increasing 4 wraps to 0 and decreasing 0 wraps to 4, while 2 simply
    // becomes 3; the smallest and largest commands jump to the ends.
    struct Case {
        int from;
        void (RezovoWindow::*command)();
        int to;
    } cases[] = {
        {4, &RezovoWindow::browseIncreaseTextSize, 0}, {0, &RezovoWindow::browseDecreaseTextSize, 4},
        {2, &RezovoWindow::browseIncreaseTextSize, 3}, {2, &RezovoWindow::browseSmallestTextSize, 0},
        {0, &RezovoWindow::browseLargestTextSize, 4},
    };
    for (const Case& c : cases) {
        window->setWebBrowserTextSize(c.from);
        (window.get()->*c.command)();
        EXPECT_EQ(window->webBrowserTextSize(), c.to) << c.from;
    }
}

TEST_F(LinksTest, FullScreenKeepsOneExitItemAndTheStatusBarSetting)
{
    auto exitItems = [this]() {
        int count = 0;
        // Items are found by object name, so a caption change does not matter; each match adds 1
        // to the count.
        for (QAction* item : window->menuBar()->actions())
            count += item->objectName() == QLatin1String("FullScreenExitItem");
        return count;
    };
    window->viewFullScreenToggled(true);
    // Entering full screen twice must not add a second exit item, since one exit is expected to
    // remove them all.
    window->viewFullScreenToggled(true);
    EXPECT_EQ(exitItems(), 1);
    EXPECT_FALSE(window->rezovoStatusBar()->isVisible());
    // The setting changes while full screen hides the bar. Leaving must follow the setting as it
    // is now, not the state remembered on entry, so the bar stays hidden.
    setting("Environment/Status Bar")->setPropertyValue("false");
    window->exitFullScreenMode();
    EXPECT_EQ(exitItems(), 0);
    EXPECT_FALSE(window->rezovoStatusBar()->isVisible());
    EXPECT_FALSE(action("ViewFullScreen")->isOn());
}

TEST_F(LinksTest, OutsidePagesReachNoCommands)
{
    // The page lies in the test's own folder, outside the installation directory.
    const QString outside = writeFile("downloaded.htm", "<a href='action://BuildBuildSolution/'>x</a>");
    Q3Action* build = action("BuildBuildSolution");
    build->setEnabled(true);
    QSignalSpy fired(build, SIGNAL(activated()));
    // What a clicked link may do depends on the page being shown, so the outside page has to be
    // current before the links are clicked.
    window->focusURL(outside);
    // One link for each road that could act on the program: an action, a package install, a
    // project load and a local file with package dependencies.
    for (const char* link : {"action://BuildBuildSolution/", "sw://install-package/p", "project://x.qvProject",
                             "external-file:///bin/sh?package_dependencies=p"})
        window->linkClicked(QString::fromLatin1(link));
    EXPECT_EQ(fired.count(), 0);
    // This covers two of the links: the direct install request and the dependency list of the
    // external file.
    EXPECT_TRUE(packages.runs.isEmpty());
    EXPECT_TRUE(solutions.loads.isEmpty());

    // Browser navigation remains open to outside pages, so the refusal goes by the individual
    // action and not by the action scheme as a whole.
    Q3Action* home = action("Browser.Home");
    ASSERT_TRUE(home);
    home->setEnabled(true);
    QSignalSpy allowed(home, SIGNAL(activated()));
    window->linkClicked(QStringLiteral("action://Browser.Home/"));
    EXPECT_EQ(allowed.count(), 1);

    // The installation's own pages keep every road.
    window->focusURL(rezovoDir() + "/html/home.htm");
    // The same link that was ignored above now fires, because the current page comes from the
    // installation's html directory.
    window->linkClicked(QStringLiteral("action://BuildBuildSolution/"));
    EXPECT_EQ(fired.count(), 1);
}

TEST_F(LinksTest, ExternalFileLinksInstallTheirPackagesFirst)
{
    const QString page = writeFile("page.htm", "x");
    // Only b is missing, so of the list a;b the manager is asked for b alone.
    packages.missing = QStringList{"b"};
    packages.accept = false;
    QSignalSpy changed(window.get(), &RezovoWindow::installedPackagesChanged);
    window->focusURL("external-file://" + page + "?package_dependencies=a;b&x=1");
    ASSERT_EQ(packages.runs.size(), 1);
    EXPECT_EQ(packages.runs.at(0).packages, QStringList{"b"});
    // A refused install changes nothing and must not be announced as a package change.
    EXPECT_EQ(changed.count(), 0);
    packages.accept = true;
    window->focusURL("external-file://" + page + "?package_dependencies=b");
    // Two requests were made but one address is expected: the page is opened for the accepted
    // install only.
    EXPECT_EQ(externalAddresses(1).size(), 1);
    EXPECT_EQ(changed.count(), 1);
}

// The "Windows" drop-down shows the list of open documents.
TEST_F(LinksTest, WindowsDropdownShowsTheOpenDocuments)
{
    auto* windows = window->findChild<WindowsWindow*>();
    ASSERT_NE(windows, nullptr);
    ASSERT_NE(open(writeFile("listed.c", "int x;\n")), nullptr);
    ASSERT_NE(open(writeFile("other.h", "int y;\n")), nullptr);
    Q3Action* dropdown = action("WindowListDropdown");
    ASSERT_NE(dropdown, nullptr);
    dropdown->activate();
    // Visibility is tested relative to the main window, so the result does not depend on the main
    // window itself being on screen.
    EXPECT_TRUE(windows->isVisibleTo(window.get()));
    QStringList names;
    // The iterator visits nested items as well, so the documents are found even if the list groups
    // them under headings.
    for (QTreeWidgetItemIterator it(windows->listView()); *it; ++it)
        names << (*it)->text(0);
    EXPECT_TRUE(names.contains("listed.c") && names.contains("other.h")) << names.join(' ').toStdString();
}

TEST_F(LinksTest, RedirectsComeFromTheInstallationConfiguration)
{
    EXPECT_EQ(window->redirectURL("packages"), QStringLiteral("https://www.zarqin.com/orvelle-arm/packages"));
    // The configuration is reached through a free function and not through the fixture, so the old
    // value is kept and put back by hand; otherwise later tests could see the mirror address.
    const QString before = rezovoConfiguration()->setting("redirect-faq", QString());
    rezovoConfiguration()->setSetting("redirect-faq", "https://mirror.example/faq");
    EXPECT_EQ(window->redirectURL("faq"), QStringLiteral("https://mirror.example/faq"));
    rezovoConfiguration()->setSetting("redirect-faq", before);
}

TEST(LinkAddressParsing, AbsolutePathsBecomeFileUrls)
{
    // The suffix starts at the first dot of the file name, so page.tar.gz gives tar.gz and not gz.
    // The fragment is split off before that.
    const LinkAddress link = parseLinkAddress(QStringLiteral("/doc/page.tar.gz#part"));
    EXPECT_EQ(link.scheme, QStringLiteral("file"));
    EXPECT_EQ(link.suffix, QStringLiteral("tar.gz"));
    EXPECT_EQ(link.url.fragment(), QStringLiteral("part"));
    // The parameter may occur more than once and its lists are joined in order. The semicolon
    // after q adds no empty name, and the unrelated x=1 is passed over.
    EXPECT_EQ(linkPackageDependencies(QStringLiteral("external-file:///a?x=1&package_dependencies=p;q;&package_"
                                                     "dependencies=r")),
              QStringList({"p", "q", "r"}));
    EXPECT_TRUE(linkPackageDependencies(QStringLiteral("external-file:///a")).isEmpty());
}

class PackageCommandsTest : public LinkWindowTest {};

TEST_F(PackageCommandsTest, RemovingAPackageRemovesItsEntriesOnly)
{
    ASSERT_TRUE(g_packageFiles && g_browserFavorites);
    // Records stand in for the package system's: only their addresses matter.
    auto* first = reinterpret_cast<PackageSystemPackageInfo*>(&packages);
    auto* second = reinterpret_cast<PackageSystemPackageInfo*>(&browsing);
    // Each identity holds the names an entry may be filed under. The favourite below is tagged
    // with the same two names as the first package, joined by a semicolon.
    packages.identities.insert(first, {"CMSIS", "CMSIS Library"});
    packages.identities.insert(second, {"STM32", "STM32 Support"});
    auto install = [this](PackageSystemPackageInfo* package, const char* file) {
        // The slot is called by name, so the type names in Q_ARG must match its signature as text.
        // A failed call is only noticed through the path check further down. The direct connection
        // makes the call finish before invokeMethod returns.
        QMetaObject::invokeMethod(window.get(), "packageFileInstalled", Qt::DirectConnection,
                                  Q_ARG(PackageSystemPackageInfo*, package), Q_ARG(QString, QString(file)),
                                  Q_ARG(QString, QString(file)), Q_ARG(QString, QString("Documentation")));
    };
    install(first, "/p/cmsis.htm");
    install(second, "/p/stm32.htm");
    Bookmark favourite(QStringLiteral("/p/cmsis-fav.htm"), -1, -1, QStringLiteral("fav"), 0, 0, 0, QString(), 0);
    // The favourite is stored first and linked to its packages afterwards, as a separate step on
    // the stored item.
    g_browserFavorites->storeItem(favourite);
    g_browserFavorites->setPackages(favourite, QStringLiteral("CMSIS;CMSIS Library"));
    // Paths are sorted so that the checks do not depend on the order in which a store keeps its
    // items.
    auto paths = [](HistoryManager* store) {
        QStringList list;
        for (const Bookmark& item : store->items())
            list << item.path;
        list.sort();
        return list;
    };
    ASSERT_EQ(paths(g_packageFiles), QStringList({"/p/cmsis.htm", "/p/stm32.htm"}));

    QMetaObject::invokeMethod(window.get(), "packageRemoved", Qt::DirectConnection,
                              Q_ARG(PackageSystemPackageInfo*, first));
    // Only the entry of the second package is left. The favourite goes too, although it was added
    // by hand, because it is tagged with the removed package.
    EXPECT_EQ(paths(g_packageFiles), QStringList{"/p/stm32.htm"});
    EXPECT_FALSE(paths(g_browserFavorites).contains("/p/cmsis-fav.htm"));
}

TEST_F(PackageCommandsTest, EmptyModesSayWhyInsteadOfADialog)
{
    QSignalSpy changed(window.get(), &RezovoWindow::installedPackagesChanged);
    // No mode is listed in the double yet, so each of the three commands must explain itself in a
    // box and leave the package manager alone.
    window->updatePackages();
    window->removePackages();
    window->reinstallPackages();
    EXPECT_TRUE(packages.runs.isEmpty());
    EXPECT_EQ(changed.count(), 0);
    ASSERT_EQ(boxes.size(), 3);
    EXPECT_EQ(boxes.at(0).heading, QStringLiteral("No package updates available"));
    EXPECT_EQ(boxes.at(0).text, QStringLiteral("There are no package updates available at this time."));
    EXPECT_EQ(boxes.at(1).heading, QStringLiteral("No packages installed"));
    EXPECT_EQ(boxes.at(1).text, QStringLiteral("You do not have an packages installed that can be removed."));
    EXPECT_EQ(boxes.at(2).heading, QStringLiteral("No packages installed"));
    EXPECT_EQ(boxes.at(2).text, QStringLiteral("No packages were installed."));

    // Once the mode has something listed, the same command opens the manager, and the accepted run
    // is announced exactly once.
    packages.listed = {int(PackageService::UpdatePackages)};
    window->updatePackages();
    ASSERT_EQ(packages.runs.size(), 1);
    EXPECT_EQ(packages.runs.at(0).mode, int(PackageService::UpdatePackages));
    EXPECT_EQ(changed.count(), 1);
}

// The boxes shown for real: their window captions.
TEST_F(PackageCommandsTest, EmptyModeBoxesCarryTheirCaptions)
{
    // With -1 the hook gives no answer of its own, so real modal boxes open and their captions can
    // be read.
    setMessageBoxTestHook([](const QString&, const QString&) { return -1; });
    QStringList captions;
    // Each command blocks inside its modal box. The timer keeps firing in that box's event loop,
    // reads the caption and rejects the box so that the command can return; it therefore has to
    // run before the first command.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        // Ticks that fall between two boxes find no modal widget and do nothing.
        if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
            captions.append(box->windowTitle());
            box->reject();
        }
    });
    closer.start();
    window->updatePackages();
    window->removePackages();
    window->reinstallPackages();
    closer.stop();
    ASSERT_EQ(captions.size(), 3);
    EXPECT_TRUE(captions.at(0).endsWith(QStringLiteral(" - Package Manager"))) << captions.at(0).toStdString();
    EXPECT_FALSE(captions.at(1).contains(QStringLiteral("Package Manager"))) << captions.at(1).toStdString();
    // The second caption must equal the first with its suffix cut off, which checks the plain
    // caption without spelling out the program name.
    EXPECT_EQ(captions.at(1), captions.at(0).left(captions.at(0).size() - int(strlen(" - Package Manager"))));
    EXPECT_TRUE(captions.at(2).endsWith(QStringLiteral(" - Package Manager"))) << captions.at(2).toStdString();
}

TEST_F(PackageCommandsTest, NothingMissingNeedsNoDialog)
{
    QSignalSpy changed(window.get(), &RezovoWindow::installedPackagesChanged);
    // A package that is already present counts as success without opening the manager, so a caller
    // can go on at once.
    EXPECT_TRUE(window->installMissingPackages(QStringList{"present"}));
    EXPECT_TRUE(packages.runs.isEmpty());
    window->manualInstallPackages();
    EXPECT_EQ(packages.manualInstalls, 1);
    // The manual install returns no result, so a change is announced after each one, even if
    // nothing was installed.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(boxes.isEmpty());
}

TEST_F(PackageCommandsTest, ManualInstallOffersTheMissingDependencies)
{
    QSignalSpy changed(window.get(), &RezovoWindow::installedPackagesChanged);
    // Both lists are needed: dependencies names what the installed packages ask for, and missing
    // makes needsInstalling agree that they are absent.
    packages.dependencies = QStringList{"CMSIS", "Tiny"};
    packages.missing = packages.dependencies;
    // Only CMSIS has a title. Tiny has none and is listed under its bare name in the box.
    packages.titles.insert("CMSIS", "CMSIS <5> Library");
    const QString expected =
        escapeMessageText("The packages you have just installed require the following additional\n"
                          "packages to also be installed before they will function correctly:\n\n"
                          "  \"CMSIS <5> Library\"\n  \"Tiny\"\n\nDo you want to install the missing packages now?");
    // One answer is used for each box, in order: 4 turns the offer down and 3 accepts it, as the
    // checks after each call show.
    answers = {4, 3};
    window->manualInstallPackages();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes.at(0).heading, QStringLiteral("Package dependency warning"));
    EXPECT_EQ(boxes.at(0).text, expected);
    EXPECT_TRUE(packages.runs.isEmpty());
    // Declining the dependencies does not undo the manual install, so the change is still
    // announced.
    EXPECT_EQ(changed.count(), 1);

    window->manualInstallPackages();
    ASSERT_EQ(boxes.size(), 2);
    ASSERT_EQ(packages.runs.size(), 1);
    EXPECT_EQ(packages.runs.at(0).mode, int(PackageService::InstallPackages));
    EXPECT_EQ(packages.runs.at(0).packages, packages.dependencies);
    // The second call installs files and then runs the manager as well, yet it adds one
    // announcement and not two.
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(packages.manualInstalls, 2);
}

class SpecialEditorsTest : public LinkWindowTest {};

TEST_F(SpecialEditorsTest, FolderAndDynamicFolderFiltersGetTheirOwnEditors)
{
    ASSERT_TRUE(g_projectSystem);
    const BuiltinOptions& options = g_projectSystem->builtin;
    ASSERT_TRUE(options.filter && options.dynamic_filter);
    // The folder filter has no special editor until one is registered for it, which is why the
    // same check gives true further down.
    EXPECT_FALSE(window->isSpecialProperty(options.filter));
    // The list is static so that the lambdas can reach it without a capture. It is cleared because
    // it would keep its entries if the test were run again in the same process.
    static QStringList made;
    made.clear();
    RezovoWindow::registerPropertyEditor("FilterEditor", [](QWidget*) -> PropertyEditor* {
        made << "FilterEditor";
        // No real editor is needed: the name added to the list shows which maker was chosen.
        return nullptr;
    });
    RezovoWindow::registerPropertyEditor("DynamicFolderEditor", [](QWidget*) -> PropertyEditor* {
        made << "DynamicFolderEditor";
        return nullptr;
    });
    EXPECT_TRUE(window->isSpecialProperty(options.filter));
    EXPECT_TRUE(window->isSpecialProperty(options.dynamic_filter));
    // Both options are folder filters, but the dynamic one must reach its own maker, so the order
    // of the two names matters below.
    window->createPropertyEditor(options.filter);
    window->createPropertyEditor(options.dynamic_filter);
    EXPECT_EQ(made, QStringList({"FilterEditor", "DynamicFolderEditor"}));
    EXPECT_FALSE(window->isSpecialProperty(options.Name));
    // An ordinary property has no special editor, and asking for one gives null without calling
    // either maker.
    EXPECT_EQ(window->createPropertyEditor(options.Name), nullptr);
    // The makers are registered on the class and outlive this window, so they are taken out again
    // for the tests that follow.
    RezovoWindow::registerPropertyEditor("FilterEditor", nullptr);
    RezovoWindow::registerPropertyEditor("DynamicFolderEditor", nullptr);
}

class SettingReactionsTest : public LinkWindowTest {};

TEST_F(SettingReactionsTest, StatusBarFieldsFollowTheirSettings)
{
    setting("Environment/General/Status Bar/Show Read Only")->setPropertyValue("false");
    setting("Environment/General/Status Bar/Show Time")->setPropertyValue("false");
    // The call names only Show Time, yet the read only field is expected to be hidden as well,
    // while the insert mode field, whose setting was left alone, stays visible.
    window->settingChanged("Environment/General/Status Bar/Show Time");
    EXPECT_FALSE(window->clockLabel()->isVisible());
    EXPECT_FALSE(action("ToggleTimeStatus")->isOn());
    EXPECT_FALSE(window->readOnlyLabel()->isVisible());
    EXPECT_TRUE(window->insertModeLabel()->isVisible());

    window->showMaximized();
    // The grip state is read after maximizing and the setting is then flipped to its opposite. The
    // bar must keep its state, since a maximized window is not resized by its corner.
    const bool grip = window->rezovoStatusBar()->isSizeGripEnabled();
    setting("Environment/General/Status Bar/Show Size Grip")->setPropertyValue(grip ? "false" : "true");
    window->settingChanged("Environment/General/Status Bar/Show Size Grip");
    EXPECT_EQ(window->rezovoStatusBar()->isSizeGripEnabled(), grip);
}

TEST_F(SettingReactionsTest, InternetSettingsTouchTheNetworkOnlyWhenOn)
{
    ASSERT_TRUE(g_browserFavorites);
    // Only http and https favourites are fetched as feeds.
    for (const char* path : {"http://127.0.0.1:1/news.rss", "file:///etc/news.xml", "/etc/local.rss", "sw://news.atom",
                             "ftp://127.0.0.1/news.rss", "HTTPS://127.0.0.1:1/secure.atom"}) {
        // Six favourites are stored as pinned feeds, and only their addresses differ, so the
        // scheme alone decides which of them are fetched.
        Bookmark feed(QString::fromLatin1(path), -1, -1, QStringLiteral("News"), 3, 0, 0, QString(), 0);
        feed.pinned = true;
        g_browserFavorites->storeItem(feed);
    }
    // With feed updates off, a proxy change still refreshes the package list and checks for a
    // release, but no feed is downloaded.
    setting("Environment/Internet/RSS Update")->setPropertyValue("false");
    setting("Environment/Internet/HTTP Proxy Server")->setPropertyValue("proxy.example");
    window->settingChanged("Environment/Internet/HTTP Proxy Server");
    EXPECT_TRUE(packages.downloads.isEmpty());
    EXPECT_EQ(packages.listRefreshes, 1);
    EXPECT_EQ(browsing.releaseChecks, 1);

    setting("Environment/Internet/RSS Update")->setPropertyValue("true");
    window->settingChanged("Environment/Internet/RSS Update");
    QStringList fetched = packages.downloads;
    fetched.sort();
    // The scheme is compared without regard to case, while the address is passed on as written.
    // Capitals sort before small letters, so the HTTPS address comes first.
    EXPECT_EQ(fetched, QStringList({"HTTPS://127.0.0.1:1/secure.atom", "http://127.0.0.1:1/news.rss"}));
    // The double keeps the options of the latest download only, so this checks one of the two
    // requests.
    EXPECT_EQ(packages.lastOptions, 13);
}

TEST_F(SettingReactionsTest, DownloadedFeedsFillTheNewsStoreWhenWellFormed)
{
    ASSERT_TRUE(g_rssHistory);
    g_rssHistory->clearItems();
    // The item itself is complete, but channel and rss are never closed. Nothing from such a file
    // may be stored, not even the part read before the error.
    window->feedFileDownloaded(writeFile("broken.rss", "<rss><channel><item><link>http://a/1</link></item>"));
    // A file that does not exist is passed over in the same way, without adding anything.
    window->feedFileDownloaded(folder.path() + "/missing.rss");
    EXPECT_TRUE(g_rssHistory->isEmpty());
    window->feedFileDownloaded(writeFile("news.rss",
                                         "<rss version=\"2.0\"><channel><item><title>One</title><link>http://a/1</link>"
                                         "<pubDate>Wed, 11 Jun 2025 10:00:00 +0000</pubDate></item></channel></rss>"));
    // Atom differs from RSS in its namespace, its date format and its link, which stands in an
    // attribute and not in the element's text. Both kinds must end up in the same store.
    window->feedFileDownloaded(
        writeFile("news.atom", "<feed xmlns=\"http://www.w3.org/2005/Atom\"><entry><title>Two</title>"
                               "<link href=\"http://a/2\"/><updated>2025-06-11T10:00:00Z</updated></entry></feed>"));
    QStringList titles;
    for (const Bookmark& item : g_rssHistory->items())
        titles << item.title;
    titles.sort();
    EXPECT_EQ(titles, QStringList({"One", "Two"}));
}

// A downloaded feed is outside input: deep nesting or a huge file is refused
// before the document reader spends seconds on it; real nesting still reads.
TEST_F(SettingReactionsTest, DeepOrHugeDownloadedFeedsAreRefusedQuickly)
{
    ASSERT_TRUE(g_rssHistory);
    g_rssHistory->clearItems();
    // Builds a well-formed feed for any depth, so that a refusal can only come from the nesting or
    // the size and not from broken markup.
    auto feed = [](int depth, const QByteArray& padding) {
        return "<rss version=\"2.0\"><channel><item><title>Deep</title><link>http://a/deep</link><description>" +
               QByteArray("<b>").repeated(depth) + QByteArray("</b>").repeated(depth) + "</description>" + padding +
               "</item></channel></rss>";
    };
    const QString deep = writeFile("deep.rss", feed(20000, QByteArray()));
    // The nesting is a single level here; the size comes from a comment of 33 << 20, or 34603008,
    // spaces.
    const QString huge = writeFile("huge.rss", feed(1, "<!--" + QByteArray(33 << 20, ' ') + "-->"));
    // The clock counts processor time of this process, so a busy machine does not fail the limit.
    // It starts after both files are written, which keeps their creation out of the measurement.
    const std::clock_t start = std::clock();
    window->feedFileDownloaded(deep);
    window->feedFileDownloaded(huge);
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 1.5);
    EXPECT_TRUE(g_rssHistory->isEmpty());

    // A depth of 200 and a comment of 1 << 20, or 1048576, spaces must still be read, so the
    // limits have to lie above these values and below those of the refused files.
    window->feedFileDownloaded(writeFile("nested.rss", feed(200, "<!--" + QByteArray(1 << 20, ' ') + "-->")));
    EXPECT_EQ(g_rssHistory->count(), 1);
}

TEST_F(SettingReactionsTest, ChangedKeysOnceAndRestartOnlyForAppearance)
{
    // Setting up the window may already have recorded keys or asked for a restart, so both are
    // reset first.
    window->clearChangedSettings();
    window->setRestartRequired(false);
    const QString key = QStringLiteral("Environment/Browser/Text Size");
    window->settingChanged(key);
    window->settingChanged(key);
    // Reporting the same key twice leaves one entry, and a browser text size needs no restart.
    EXPECT_EQ(window->changedSettings(), QStringList{key});
    EXPECT_FALSE(window->restartRequired());
    const QString before = qApp->styleSheet();
    window->settingChanged(QStringLiteral("Environment/Qt Style Sheet"));
    EXPECT_TRUE(window->restartRequired());
    // The new style sheet is not applied to the running program; the change only asks for a
    // restart.
    EXPECT_EQ(qApp->styleSheet(), before);
}

} // namespace
} // namespace doctest
