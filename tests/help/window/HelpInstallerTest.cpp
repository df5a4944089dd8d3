// The help system in the real main window: its windows under their roles, the
// help service, the browser's signals reaching the window's own slots, and
// the contents window over the window's history stores.

#include "HelpWindowDoubles.h"
#include "MainWindowTestSupport.h"

#include "app/services/HistoryManager.h"
#include "app/services/ToolWindowRoles.h"
#include "gui/widgets/RezovoStatusBar.h"
#include "help/ContentsListView.h"
#include "help/HelpContentsWindow.h"
#include "help/HelpInstaller.h"
#include "help/HelpSystem.h"
#include "help/HelpView.h"
#include "help/RezovoWebView.h"
#include "qtx/Directories.h"

#include <QTest>
#include <QWebFrame>
#include <QWebSettings>

using namespace helpwindowtest;

namespace {

// The tests install the help in a recording window and work through the help service, the
// browser's signals and the contents window, then compare what the window, the view and the tree
// hold. The window must exist before the help is installed, and the wiring follows the
// installation. Pages and package branches appear later through the event loop, so tests wait for
// them. This helper gives the titles of an item's direct children in their order.
QStringList childTitles(Q3ListViewItem* item)
{
    QStringList titles;
    // A null item gives an empty list, so a missing branch fails a comparison and does not crash.
    for (Q3ListViewItem* child = item ? item->firstChild() : nullptr; child; child = child->nextSibling())
        titles.append(child->text(0));
    return titles;
}

class HelpInstaller : public windowtest::MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // The factory decides which class makeWindow creates, which is what makes the cast below
        // valid. It is cleared afterwards so that later windows are not affected.
        StartUp::setWindowFactory([] { return new RecordingWindow; });
        main = static_cast<RecordingWindow*>(makeWindow());
        StartUp::setWindowFactory(nullptr);
        installHelp(main);
    }

    HelpView* view() const { return g_helpBrowser->helpView(); }

    // Waits for the browser's page to finish loading.
    bool loaded()
    {
        return QTest::qWaitFor([this] { return !view()->htmlView()->page()->mainFrame()->url().isEmpty(); }, 10000);
    }

    QString scriptType(QWebPage* page)
    {
        // Asking for the type of an unknown name gives "undefined" without a script error, so the
        // same question works with and without the object.
        return page->mainFrame()->evaluateJavaScript(QStringLiteral("typeof rezovo")).toString();
    }

    RecordingWindow* main = nullptr;
};

TEST_F(HelpInstaller, PublishesItsWindowsServiceAndTheInstallationsHelpSet)
{
    ASSERT_TRUE(g_helpSystem && g_helpContentsWindow && g_helpBrowser);
    EXPECT_EQ(main->toolWindow(QString::fromLatin1(ToolWindowRoles::HelpContents)), g_helpContentsWindow);
    EXPECT_EQ(main->toolWindow(QString::fromLatin1(ToolWindowRoles::HelpBrowser)), g_helpBrowser);
    // Exactly one file is expected: the installation's own contents, with no set added by the
    // test.
    EXPECT_EQ(g_helpSystem->contentsFiles(), QStringList{rezovoDir() + QStringLiteral("/html/contents.xml")});
    EXPECT_EQ(g_helpContentsWindow->contentsTree()->firstChild()->text(0), QStringLiteral("Zarqin Orvelle Help"));

    HelpService* help = services().help();
    QString url;
    QString title;
    ASSERT_TRUE(help->findContentsItem(rezovoDir() + QStringLiteral("/html/guide/help.htm"), &url, &title));
    EXPECT_EQ(title, QStringLiteral("Using the Help"));
    // A page outside the contents is reported as not found through the return value.
    EXPECT_FALSE(help->findContentsItem(QStringLiteral("/nowhere/page.htm"), &url, &title));

    // Everything goes with the window; the service falls back to the default.
    window.reset();
    EXPECT_EQ(g_helpSystem, nullptr);
    EXPECT_EQ(g_helpContentsWindow, nullptr);
    EXPECT_EQ(g_helpBrowser, nullptr);
    // The old pointer is used for its address only, since the service behind it went with the
    // window.
    EXPECT_NE(services().help(), help);
    // The default service can still be called and says that it showed nothing.
    EXPECT_FALSE(services().help()->showUrl(QStringLiteral("/tmp/page.htm"), QString()));
}

TEST_F(HelpInstaller, BrowserSignalsReachTheWindowClassesOwnSlots)
{
    // The executable's order: the installers run before the wiring.
    main->createBuildSlots();
    StartUp::connectWindow(main);
    // The signal is emitted by hand, so the test covers the connection and loads no page.
    emit view()->linkClicked(QStringLiteral("guide/start.htm"));
    EXPECT_EQ(main->links, QStringList{QStringLiteral("guide/start.htm")});
    emit view()->message(QStringLiteral("Loading"));
    EXPECT_EQ(main->rezovoStatusBar()->currentMessage(), QStringLiteral("Loading"));

    // Context help opens the best page through the same dispatch.
    main->links.clear();
    services().help()->showHelpOnKeyword(QStringLiteral("  Importing "));
    // The keyword was passed with blanks around it and still found its page, and just one link was
    // opened.
    ASSERT_EQ(main->links.size(), 1);
    EXPECT_TRUE(main->links.first().endsWith(QLatin1String("/html/guide/start.htm")))
        << main->links.first().toStdString();
}

TEST_F(HelpInstaller, ServiceShowsLocalPagesAndGeneratedTextOnly)
{
    HelpService* help = services().help();
    const QString home = HelpContentsWindow::homePage();
    // The last field is the address the view reports afterwards. A file address comes back as a
    // plain path with its fragment kept, so "#top" survives. For a refused address the field is
    // empty.
    struct Case {
        QString url;
        bool shown;
        QString urlText;
    } cases[] = {
        {home, true, home},
        {QUrl::fromLocalFile(home).toString() + QStringLiteral("#top"), true, home + QStringLiteral("#top")},
        {QStringLiteral("https://example.com/page.htm"), false, QString()},
        {QStringLiteral("http://example.com/page.htm"), false, QString()},
        {QStringLiteral("javascript:alert(1)"), false, QString()},
        {QStringLiteral("dynamic://packages"), false, QString()},
    };
    for (const Case& c : cases) {
        // Clears the view before each row. Without it a refused address would leave the page of
        // the row before, and the empty text expected there would not be seen.
        view()->setHtml(QString(), QString(), QStringLiteral("dynamic://blank"));
        EXPECT_EQ(help->showUrl(c.url, QString()), c.shown) << c.url.toStdString();
        EXPECT_EQ(view()->urlText(), c.urlText) << c.url.toStdString();
    }

    // Without a title a known page is headed by its contents title, never
    // by the title of the page shown before it.
    help->showUrl(home, QString());
    // The first page must have its title before the next one is asked for; otherwise there would
    // be no old title that could be taken by mistake.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !view()->htmlView()->title().isEmpty(); }, 10000));
    help->showUrl(rezovoDir() + QStringLiteral("/html/guide/help.htm"), QString());
    // Checked without waiting for the load, so the title must come from the contents.
    EXPECT_EQ(view()->title(), QStringLiteral("Using the Help"));

    EXPECT_TRUE(help->showHtml(QStringLiteral("<html><head><title>Packages</title></head><body>x</body></html>"),
                               QStringLiteral("Installed Packages"), QStringLiteral("dynamic://packages")));
    // The title passed in wins over the one in the document's own head, which is "Packages".
    EXPECT_EQ(view()->title(), QStringLiteral("Installed Packages"));
}

TEST_F(HelpInstaller, ScriptObjectOnlyOnTheBrowsersOwnInternalPage)
{
    ProbeObject probe;
    HelpService* help = services().help();
    QWebPage* page = view()->htmlView()->page();

    // The text is handed over locally, but the web address given with it makes the page count as
    // an outside one.
    help->showHtml(QStringLiteral("<html><body>remote</body></html>"), QString(),
                   QStringLiteral("http://example.com/"));
    ASSERT_TRUE(loaded());
    // The steps below prove something only if the page really is not internal.
    ASSERT_FALSE(view()->isInternalPage());
    // Scripts are off on such a page; even with them on it gets nothing.
    page->settings()->setAttribute(QWebSettings::JavascriptEnabled, true);
    // With scripts on, "undefined" means that the object was withheld and not merely that no
    // script ran.
    help->addScriptObject(page, &probe);
    EXPECT_EQ(scriptType(page), QStringLiteral("undefined"));

    // A page of another kind never gets it, even with scripts on.
    QWebPage plain;
    plain.mainFrame()->setHtml(QStringLiteral("<html><body>plain</body></html>"));
    help->addScriptObject(&plain, &probe);
    EXPECT_EQ(scriptType(&plain), QStringLiteral("undefined"));

    help->showHtml(QStringLiteral("<html><body>ours</body></html>"), QString(), QStringLiteral("dynamic://packages"));
    // The view still held the outside page, so the test waits until the new one counts as internal
    // before it offers the object again.
    ASSERT_TRUE(QTest::qWaitFor([this] { return view()->isInternalPage(); }, 10000));
    help->addScriptObject(page, &probe);
    // Calling a method of the object shows that it can be used, which is more than its name being
    // defined.
    EXPECT_EQ(page->mainFrame()->evaluateJavaScript(QStringLiteral("rezovo.name()")).toString(),
              QStringLiteral("probe"));
}

TEST_F(HelpInstaller, DocumentedFilesOfTheWindowsStoreBecomePackageBranches)
{
    ASSERT_NE(g_packageFiles, nullptr);
    // The last argument joins a package's key and its title with a semicolon; the part after it
    // becomes the branch title. Three files share the cmsis key and so end up under one branch.
    g_packageFiles->addDocumentedFile(QStringLiteral("Errata"), QStringLiteral("/p/cmsis/errata.htm"),
                                      QStringLiteral("ZZ"), 0, true, QStringLiteral("cmsis;CMSIS Core Support"));
    g_packageFiles->addDocumentedFile(QStringLiteral("Manual"), QStringLiteral("/p/cmsis/manual.htm"), QString(), 0,
                                      true, QStringLiteral("cmsis;CMSIS Core Support"));
    g_packageFiles->addDocumentedFile(QStringLiteral("Reference"), QStringLiteral("/p/cmsis/ref.htm"),
                                      QStringLiteral("Package Documentation"), 0, true,
                                      QStringLiteral("cmsis;CMSIS Core Support"));
    g_packageFiles->addDocumentedFile(QStringLiteral("Guide"), QStringLiteral("/p/fat/guide.htm"), QString(), 0, true,
                                      QStringLiteral("fat;FAT Library"));
    HelpContentsWindow* contents = g_helpContentsWindow;
    // Adding files does not build the branches at once but leaves a timer running, so that several
    // additions can be handled together.
    EXPECT_TRUE(contents->packageTimerActive());
    // The heading does not exist until the branches have been built, so its pointer tells when
    // they are ready.
    ASSERT_TRUE(QTest::qWaitFor([contents] { return contents->packageHeading(1); }, 3000));

    EXPECT_EQ(contents->packageHeading(1)->text(0), QStringLiteral("CPU Support"));
    Q3ListViewItem* cmsis = contents->packageHeading(1)->firstChild();
    ASSERT_NE(cmsis, nullptr);
    EXPECT_EQ(cmsis->text(0), QStringLiteral("CMSIS Core Support"));
    // The categories do not follow the order of adding: the file for "Package Documentation" was
    // added last of the three and its category comes first.
    EXPECT_EQ(childTitles(cmsis), (QStringList{QStringLiteral("Package Documentation"), QStringLiteral("Uncategorized"),
                                               QStringLiteral("Other Files")}));
    EXPECT_EQ(childTitles(contents->packageHeading(0)), QStringList{QStringLiteral("FAT Library")});
    // A heading without packages exists but stays hidden.
    EXPECT_FALSE(contents->packageHeading(2)->isVisible());
}

TEST_F(HelpInstaller, SpotlightRecordsVisitsInTheGivenStore)
{
    HistoryManager store(QString(), HistoryManager::SamePathAndTitle);
    // The search text is in lower case and still finds "Using the Help". It is run twice on
    // purpose: the second visit has the same path and title.
    g_helpContentsWindow->spotlight(QStringLiteral("using the"), &store);
    g_helpContentsWindow->spotlight(QStringLiteral("using the"), &store);
    const QList<Bookmark> found = store.items();
    // The repeated visit raises the count of the entry already there to 2 and does not add a
    // second one.
    ASSERT_EQ(found.size(), 1);
    EXPECT_EQ(found.first().title, QStringLiteral("Using the Help"));
    EXPECT_EQ(found.first().path, rezovoDir() + QStringLiteral("/html/guide/help.htm"));
    EXPECT_EQ(found.first().hits, 2);
}

} // namespace
