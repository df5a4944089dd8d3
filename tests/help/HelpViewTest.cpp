/*
 * Drives the help header and the help view with synthetic mouse and key events and checks the
 * signals, selections, zoom factors and network requests that follow. Tests that need files write
 * them into a temporary installation, and page content is looked at only once the load has ended.
 * Some tests point process-wide variables or handlers at their own local objects, so these are put
 * back before the objects go out of scope.
 */
#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"
#include "tests/support/ZqPaths.h"

#include "gui/commands/Actions.h"
#include "gui/commands/RezovoAction.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/GUIBuilder.h"
#include "gui/widgets/RezovoLineEdit.h"
#include "gui/widgets/SearchBox.h"
#include "help/ContentsListView.h"
#include "help/HelpContentsWindow.h"
#include "help/HelpHeader.h"
#include "help/HelpSystem.h"
#include "help/HelpView.h"
#include "project/environment/EnvironmentPropertyValue.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QTest>
#include <QToolButton>
#include <QWebElement>

using namespace helptest;

namespace {

// Records every request of its page, then answers as the environment does.
class RecordingManager : public RezovoNetworkAccessManager {
public:
    // Addresses in the order in which the page asked for them.
    QStringList requested;

protected:
    // The address is noted before the base class answers, so a request appears in the list
    // whatever the answer turns out to be.
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* outgoingData) override
    {
        requested.append(request.url().toString());
        return RezovoNetworkAccessManager::createRequest(operation, request, outgoingData);
    }
};

// The index must be below the number of links, since at() does not accept others. The tests
// therefore assert the size of linkRects() first.
QPoint linkCentre(HelpHeader& header, int index)
{
    return header.linkRects().at(index).center();
}

} // namespace

TEST(HelpHeader, ShowsAncestorsAsLinksAndReportsHoverOnce)
{
    HelpHeader header;
    header.resize(600, header.height());
    header.show();
    header.setTitle(QStringLiteral("Page"));
    // The path is a flat list of title and URL pairs. This single pair gives one link, because Top
    // is not the title the header already shows.
    header.setPath({QStringLiteral("Top"), QStringLiteral("/h/top.htm")});
    ASSERT_EQ(header.linkRects().size(), 1);
    // Three pairs give two links: Chapter and Section are ancestors, while the last pair is the
    // page itself, whose title is already shown.
    header.setPath({QStringLiteral("Chapter"), QStringLiteral("/h/c.htm"), QStringLiteral("Section"),
                    QStringLiteral("/h/s.htm"), QStringLiteral("Page"), QStringLiteral("/h/p.htm")});
    ASSERT_EQ(header.linkRects().size(), 2);
    EXPECT_LT(header.linkRects()[0].right(), header.linkRects()[1].left());

    QSignalSpy highlighted(&header, &HelpHeader::linkHighlighted);
    QSignalSpy clicked(&header, &HelpHeader::linkClicked);
    QTest::mouseMove(&header, linkCentre(header, 0));
    // The middle of the gap between both links, at their height. The check above, that the first
    // link ends before the second begins, is what makes this point lie outside both.
    const QPoint between((header.linkRects()[0].right() + header.linkRects()[1].left()) / 2,
                         header.linkRects()[0].center().y());
    QTest::mouseMove(&header, between);
    QTest::mouseMove(&header, between + QPoint(1, 0));
    // Three moves give two signals. Entering the first link reports its URL, leaving it reports an
    // empty string, and the further move within the gap changes nothing and stays silent.
    ASSERT_EQ(highlighted.count(), 2);
    EXPECT_EQ(highlighted[0][0].toString(), QStringLiteral("/h/c.htm"));
    EXPECT_EQ(highlighted[1][0].toString(), QString());

    // The right button is tried first, while the count is still zero, so a signal from it cannot
    // be mistaken for the one from the left button.
    QTest::mouseClick(&header, Qt::RightButton, {}, linkCentre(header, 1));
    EXPECT_EQ(clicked.count(), 0);
    QTest::mouseClick(&header, Qt::LeftButton, {}, linkCentre(header, 1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked[0][0].toString(), QStringLiteral("/h/s.htm"));

    // A link without URL never highlights.
    header.setPath({QStringLiteral("Chapter"), QString(), QStringLiteral("Page"), QStringLiteral("/h/p.htm")});
    // The spy is not cleared, so the expected count is still the 1 from the click on Section.
    QTest::mouseClick(&header, Qt::LeftButton, {}, linkCentre(header, 0));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(HelpView, GeneratedPagesKeepTheirBaseAndReachStaticContent)
{
    Installation installation;
    FakeHelpMainWindow window;
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("dynamic://packages/docs/.*\\.png")),
                                                 QStringLiteral("<b>image</b>"));
    HelpView view;
    auto* manager = new RecordingManager;
    // The page becomes the parent and deletes the manager with itself. The manager has to be
    // installed before the page makes its first request, or that request would go elsewhere and
    // miss the record.
    manager->setParent(view.htmlView()->page());
    view.htmlView()->page()->setNetworkAccessManager(manager);
    // The spy exists before setHtml, so a load that ends inside that call is counted too. That is
    // why the count is looked at before waiting.
    QSignalSpy finished(view.htmlView(), &QWebView::loadFinished);
    view.setHtml(QStringLiteral("<html><head><title>Generated</title></head><body><div id='pxt-content'>"
                                "<a id='rel' href='other'>rel</a><img src='pic.png'></div></body></html>"),
                 QStringLiteral("Packages"), QStringLiteral("dynamic://packages/docs/demo"));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    // A generated page has no address to offer, so urlText is null, while the header is still
    // shown with the title passed in. The path has no entry that could act as a link.
    EXPECT_TRUE(view.urlText().isNull());
    EXPECT_FALSE(view.header()->isHidden());
    EXPECT_EQ(view.title(), QStringLiteral("Packages"));
    for (const QString& entry : view.header()->path())
        EXPECT_TRUE(entry.isEmpty());
    EXPECT_TRUE(view.isInternalPage());
    EXPECT_EQ(evaluate(view.htmlView(), QStringLiteral("document.getElementById('rel').href")),
              QStringLiteral("dynamic://packages/docs/other"));
    EXPECT_TRUE(manager->requested.contains(QStringLiteral("dynamic://packages/docs/pic.png")));

    // A documentation file that no contents item has shows no header.
    view.setUrl(installation.write(QStringLiteral("html/plain.htm"), "<html><title>Plain</title></html>"),
                QStringLiteral("Plain"));
    EXPECT_TRUE(view.header()->isHidden());
}

TEST(HelpView, LinksGoToTheMainWindowExceptSecureOnesWhichGoToTheSystemBrowser)
{
    Installation installation;
    FakeHelpMainWindow window;
    UrlHandlerRecorder browser;
    // Secure links opened through QDesktopServices now end in the recorder's open slot, and no
    // browser is started. The handler holds for the whole process and refers to a local object, so
    // it is removed at the end of the test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    HelpView view;
    view.resize(600, 400);
    view.show();
    // Without a body margin and with blocks 40 pixels high, the links lie one below the other, and
    // the centre of each box hits exactly one of them.
    const QString page = installation.write(
        QStringLiteral("html/links.htm"),
        "<html><body style='margin:0'><a id='web' href='http://127.0.0.1:9/x.htm' style='display:block;height:40px'>"
        "web</a><a id='secure' href='https://127.0.0.1:9/y.htm' style='display:block;height:40px'>secure</a>"
        "<a id='local' href='other.htm#part' style='display:block;height:40px'>local</a></body></html>");
    ASSERT_TRUE(loadAndWait(view.htmlView(), QUrl::fromLocalFile(page)));
    QSignalSpy links(&view, &HelpView::linkClicked);
    auto click = [&](const char* id) {
        // The element's geometry is relative to its frame. The main frame is not scrolled, so the
        // same point can be used in the view's coordinates.
        const QRect box =
            view.htmlView()->page()->mainFrame()->findFirstElement(QStringLiteral("#") + QLatin1String(id)).geometry();
        QTest::mouseClick(view.htmlView(), Qt::LeftButton, {}, box.center());
        // Lets the event loop handle what the click set off before the next link is clicked, which
        // keeps the signals in click order.
        QTest::qWait(50);
    };
    click("web");
    click("secure");
    click("local");
    // Three clicks give two signals, since the secure link went to the recorder. The local link
    // arrives as an absolute file path, and its first argument does not contain #part.
    ASSERT_EQ(links.count(), 2);
    EXPECT_EQ(links[0][0].toString(), QStringLiteral("http://127.0.0.1:9/x.htm"));
    EXPECT_EQ(links[1][0].toString(), installation.html(QStringLiteral("other.htm")));
    EXPECT_TRUE(view.isInternalPage());
    // The view only reports the links. It stays on the page it had until someone tells it to load
    // another.
    EXPECT_EQ(view.htmlView()->url(), QUrl::fromLocalFile(page));
    EXPECT_EQ(browser.urls, QStringList{QStringLiteral("https://127.0.0.1:9/y.htm")});
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(HelpView, FindBarSearchesAsTheUserTypes)
{
    Installation installation;
    HelpView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(loadAndWait(view.htmlView(), QUrl::fromLocalFile(installation.write(
                                                 QStringLiteral("html/find.htm"),
                                                 "<html><body><p>alpha Beta beta BETA</p></body></html>"))));
    view.find();
    HelpFindWidget* bar = view.findWidget();
    ASSERT_FALSE(bar->isHidden());
    RezovoLineEdit* edit = bar->searchBox()->lineEdit();
    // Case does not matter at first, so "be" selects the start of Beta, the first match after
    // alpha.
    QTest::keyClicks(edit, QStringLiteral("be"));
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("Be"));
    // A further letter extends the current match from Be to Bet. Searching on from the end of the
    // selection would have jumped to the second word instead.
    QTest::keyClick(edit, Qt::Key_T);
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("Bet"));
    // Return and F3 go forwards and Shift+Return goes back, so the selection runs through bet,
    // Bet, bet and BET.
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("bet"));
    QTest::keyClick(edit, Qt::Key_Return, Qt::ShiftModifier);
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("Bet"));
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("bet"));
    QTest::keyClick(edit, Qt::Key_F3);
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("BET"));
    // Match case repeats the search at once.
    bar->matchCaseButton()->click();
    // The search text is still "bet". With case respected only the second word fits, and it lies
    // before the selected BET, so the search has to come round to it.
    EXPECT_EQ(view.htmlView()->selectedText(), QStringLiteral("bet"));
    // Escape does more than hide the bar: the search text becomes null and the selection in the
    // page is removed.
    QTest::keyClick(bar, Qt::Key_Escape);
    EXPECT_TRUE(bar->isHidden());
    EXPECT_TRUE(bar->findText().isNull());
    EXPECT_EQ(view.htmlView()->selectedText(), QString());
}

TEST(HelpView, TextSizeFollowsTheSettingAndItsAction)
{
    // The setting's choices come from the GUI definition.
    GUIBuilder builder;
    ASSERT_TRUE(
        builder.loadMessageScheme(QString::fromStdString(std::string(ZQ_TEST_DATA_DIR) + "/../../data/bin/gui.xml")));
    currentGUIBuilder = &builder;
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    QObject registryParent;
    Actions actions(&registryParent);
    Q3Action* medium = actions.browserMediumTextSize;
    Q3Action* largest = actions.browserLargestTextSize;
    {
        // The block ends the view's life while the settings, the actions and the GUI definition it
        // was made with are still in place.
        HelpView view;
        // The text size multiplies this base. Size 2 is neutral and gives 1.25, size 4 doubles it
        // to 2.5, and size 0 halves it to 0.625.
        view.htmlView()->setBaseZoomFactor(1.25);
        settings.environmentBrowserTextSize->setValue(4);
        EXPECT_DOUBLE_EQ(view.htmlView()->zoomFactor(), 2.5);
        EXPECT_TRUE(largest->isOn());
        settings.environmentBrowserTextSize->setValue(2);
        EXPECT_DOUBLE_EQ(view.htmlView()->zoomFactor(), 1.25);
        EXPECT_TRUE(medium->isOn());
        EXPECT_FALSE(largest->isOn());
        // 7 is no valid size. It is ignored and the zoom stays at the 1.25 of size 2.
        view.setHelpTextSize(7);
        EXPECT_DOUBLE_EQ(view.htmlView()->zoomFactor(), 1.25);
        view.setHelpTextSize(0);
        EXPECT_DOUBLE_EQ(view.htmlView()->zoomFactor(), 0.625);
        // Changing an unrelated browser setting must not reset the zoom. Going back to size 2, the
        // last value written to the setting here, would show as 1.25.
        settings.environmentBrowserUnderlineWebLinks->setValue(1);
        EXPECT_DOUBLE_EQ(view.htmlView()->zoomFactor(), 0.625);
    }
    // Both process-wide pointers refer to local objects of this test and are cleared before those
    // are destroyed.
    setEnvironmentSettings(nullptr);
    currentGUIBuilder = nullptr;
}

TEST(HelpView, DocumentationFilesTakeTheirBreadcrumbFromTheContents)
{
    Installation installation;
    FakeHelpMainWindow window;
    QObject owner;
    HelpSystem system(&owner);
    // The view has no reference to this help system, so the global has to be set before setUrl
    // looks for the page in the contents tree.
    g_helpSystem = &system;
    ContentsListView* tree = system.contentsWindow()->contentsTree();
    const QString chapterPath = installation.write(QStringLiteral("html/chapter.htm"), "<title>C</title>");
    const QString pagePath = installation.write(QStringLiteral("html/page.htm"), "<title>P</title>");
    // The nesting of the items is what makes the breadcrumb: Page below Chapter gives the path
    // Chapter, its file, Page, its file.
    auto* chapter = new ContentsListViewItem(tree, QStringLiteral("Chapter"), chapterPath);
    new ContentsListViewItem(chapter, QStringLiteral("Page"), pagePath);
    HelpView view;
    // The contents item has the plain file path, so the page is found without regard to #part,
    // while urlText keeps the fragment.
    view.setUrl(pagePath + QStringLiteral("#part"), QStringLiteral("Page"));
    EXPECT_FALSE(view.header()->isHidden());
    EXPECT_EQ(view.header()->path(),
              (QStringList{QStringLiteral("Chapter"), chapterPath, QStringLiteral("Page"), pagePath}));
    EXPECT_EQ(view.urlText(), pagePath + QStringLiteral("#part"));
    QSignalSpy loaded(view.htmlView(), &QWebView::loadFinished);
    ASSERT_TRUE(loaded.count() > 0 || loaded.wait(10000));
    EXPECT_EQ(view.htmlView()->url().fragment(), QStringLiteral("part"));
    g_helpSystem = nullptr;
}
