/*
 * Exercises the help browser's web view against a temporary installation and a fake main window
 * that records the script objects made for pages. Most checks read the page title, which the probe
 * page changes only if its script runs, so the title shows what a page was allowed to do. Whether
 * a page counts as internal depends on where it was loaded from and by which call, and that
 * decides about scripts and the environment object. Other tests follow link clicks, registered
 * static content, error pages and the body widget's styling. Static content and the shared style
 * are class-wide, so they outlast a single view.
 */
#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"

#include "help/RezovoWebView.h"

#include <QDesktopServices>

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTest>
#include <QWebElement>
#include <QWebFrame>
#include <memory>

using namespace helptest;

namespace {

// Pages that set their title from a script: the title tells whether scripts
// ran and whether the page saw the environment's object.
const QByteArray probePage = "<html><head><title>static</title><script>"
                             "document.title = 'script ' + (typeof rezovo == 'object' ? 'rezovo' : 'plain');"
                             "</script></head><body><a id=l href='next.htm'>next</a></body></html>";

} // namespace

// One view goes through internal, outside and internal pages again, because the script setting has
// to be decided anew at each load and must not stick from the page before.
TEST(WebView, InternalPagesAloneRunScriptsAndSeeTheEnvironmentObject)
{
    Installation installation;
    FakeHelpMainWindow window;
    const QString inside = installation.write(QStringLiteral("html/probe.htm"), probePage);
    const QString outside = installation.write(QStringLiteral("elsewhere/probe.htm"), probePage);
    installation.write(QStringLiteral("html/escape.htm"), probePage);
    RezovoWebView view;

    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(inside)));
    EXPECT_EQ(view.title(), QStringLiteral("script rezovo"));
    EXPECT_TRUE(view.isInternalPage());
    // One object per internal load: the list grows to 2 with the reload below and stays at 2 when
    // the outside page is loaded.
    ASSERT_EQ(window.scriptObjects.size(), 1);
    EXPECT_EQ(evaluate(&view, QStringLiteral("rezovo.productName()")), QStringLiteral("probe"));

    // A reload makes a new object and deletes the previous one.
    QPointer<FakeScriptObject> first = window.scriptObjects.first();
    // The QPointer turns null by itself once the object is deleted, so the old object can be
    // checked after the load without touching freed memory.
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(inside)));
    EXPECT_TRUE(first.isNull());
    ASSERT_EQ(window.scriptObjects.size(), 2);
    EXPECT_EQ(view.scriptObject(), window.scriptObjects.last().data());

    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(outside)));
    EXPECT_EQ(view.title(), QStringLiteral("static"));
    EXPECT_FALSE(view.isInternalPage());
    EXPECT_EQ(view.scriptObject(), nullptr);
    EXPECT_EQ(window.scriptObjects.size(), 2);

    // A path that leads out of the html folder is not inside it.
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(installation.html(QStringLiteral("../elsewhere/probe.htm")))));
    EXPECT_EQ(view.title(), QStringLiteral("static"));

    // Back on an internal page after an outside one, scripts run again.
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(inside)));
    EXPECT_EQ(view.title(), QStringLiteral("script rezovo"));
}

TEST(WebView, GeneratedDocumentsAreInternalOnlyThroughTheEnvironment)
{
    Installation installation;
    FakeHelpMainWindow window;
    RezovoWebView view;
    // Both calls below use this same base address and the same HTML, so only the call that was
    // used can explain the different outcome.
    const QUrl base(QStringLiteral("dynamic://packages/docs/demo"));

    // The spy has to exist before the call, as loading may finish inside it. That is also why the
    // count is looked at first: wait() only notices signals that arrive after it starts.
    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.setGeneratedHtml(QString::fromUtf8(probePage), base);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_EQ(view.title(), QStringLiteral("script rezovo"));
    EXPECT_TRUE(view.isInternalPage());

    // Plain HTML set on the view gets no scripts, although its base address is the one just
    // accepted as internal.
    ASSERT_TRUE(setHtmlAndWait(&view, QString::fromUtf8(probePage), base));
    EXPECT_EQ(view.title(), QStringLiteral("static"));
    EXPECT_FALSE(view.isInternalPage());

    // Generated text with the address of an internal file as its base is
    // not that file.
    installation.write(QStringLiteral("html/real.htm"), probePage);
    // The spy has counted the earlier loads too. Without clearing it the condition below would
    // hold at once and the title could be read before the new document is in place.
    finished.clear();
    view.setGeneratedHtml(QString::fromUtf8(probePage), QUrl::fromLocalFile(installation.html("real.htm")));
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_EQ(view.title(), QStringLiteral("static"));
    EXPECT_FALSE(view.isInternalPage());
    EXPECT_EQ(view.scriptObject(), nullptr);
}

// A link that asks for a new window opens none, and the internal page it was
// on keeps its scripts and the environment.
TEST(WebView, NewWindowLinksLeaveTheInternalPageAsItWas)
{
    Installation installation;
    FakeHelpMainWindow window;
    const QString page =
        installation.write(QStringLiteral("html/windows.htm"),
                           "<html><body style='margin:0'>"
                           "<a id='outside' target='_blank' href='http://127.0.0.1:9/x.htm' "
                           "style='display:block;height:40px'>outside</a>"
                           "<a id='inside' target='_blank' href='windows.htm' style='display:block;height:40px'>"
                           "inside</a></body></html>");
    RezovoWebView view;
    // The view needs a real size and must be shown so that the links are laid out and a mouse
    // click can hit them.
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(page)));
    for (const char* id : {"outside", "inside"}) {
        const QRect box =
            view.page()->mainFrame()->findFirstElement(QStringLiteral("#") + QLatin1String(id)).geometry();
        QTest::mouseClick(&view, Qt::LeftButton, {}, box.center());
        // Nothing is expected to happen, so there is no signal to wait for; the fixed pause gives
        // a wrong navigation time to show.
        QTest::qWait(200);
        EXPECT_EQ(view.url(), QUrl::fromLocalFile(page)) << id;
        EXPECT_TRUE(view.isInternalPage()) << id;
        EXPECT_EQ(evaluate(&view, QStringLiteral("typeof rezovo")), QStringLiteral("object")) << id;
    }
    // Still the object from the first load: neither click made the page load again as an internal
    // one.
    EXPECT_EQ(window.scriptObjects.size(), 1);
}

// A page from outside sends nothing to the system's browser by itself: not
// through a frame, not through a refresh; only a click does.
TEST(WebView, OutsidePagesOpenSecureAddressesOnlyWhenClicked)
{
    Installation installation;
    FakeHelpMainWindow window;
    UrlHandlerRecorder browser;
    // Handlers are registered for the whole process. From here on an https address that the view
    // hands to QDesktopServices goes to the recorder and not to a real browser.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    const QString page = installation.write(
        QStringLiteral("elsewhere/pushy.htm"),
        "<html><head><meta http-equiv='refresh' content='0;url=https://127.0.0.1:9/moved.htm'></head>"
        "<body style='margin:0'><a id='secure' href='https://127.0.0.1:9/clicked.htm' "
        "style='display:block;height:40px'>secure</a><iframe src='https://127.0.0.1:9/frame.htm'></iframe>"
        "</body></html>");
    RezovoWebView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(page)));
    // The refresh has a delay of 0 seconds and the frame loads with the page, so both have had
    // their chance by the time the list is checked.
    QTest::qWait(300);
    EXPECT_TRUE(browser.urls.isEmpty()) << browser.urls.join(QLatin1Char(' ')).toStdString();
    const QRect box = view.page()->mainFrame()->findFirstElement(QStringLiteral("#secure")).geometry();
    QTest::mouseClick(&view, Qt::LeftButton, {}, box.center());
    QTest::qWait(50);
    // Comparing the joined list checks the count as well: a second address would add a space and
    // more text.
    EXPECT_EQ(browser.urls.join(QLatin1Char(' ')), QStringLiteral("https://127.0.0.1:9/clicked.htm"));
    // Taken back before the recorder goes out of scope, so that later tests do not find it
    // registered.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(WebView, StaticContentAnswersWholeUrlMatchesInRegistrationOrder)
{
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("static://first/.*")),
                                                 QStringLiteral("<title>first</title>"));
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("static://first/page")),
                                                 QStringLiteral("<title>second</title>"));
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("static://empty")), QStringLiteral(""));
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("static://pre")), QStringLiteral("prefix"));
    EXPECT_EQ(RezovoNetworkAccessManager::staticContentFor(QUrl(QStringLiteral("static://first/page"))),
              QStringLiteral("<title>first</title>"));
    EXPECT_TRUE(RezovoNetworkAccessManager::staticContentFor(QUrl(QStringLiteral("static://prefix"))).isNull());

    RezovoNetworkAccessManager manager;
    // The caller owns a reply from get(), hence the unique_ptr.
    std::unique_ptr<QNetworkReply> reply(manager.get(QNetworkRequest(QUrl(QStringLiteral("static://empty")))));
    ASSERT_NE(qobject_cast<StaticContentNetworkReply*>(reply.get()), nullptr);
    EXPECT_EQ(reply->header(QNetworkRequest::ContentTypeHeader).toString(), QStringLiteral("text/html"));
    EXPECT_EQ(reply->header(QNetworkRequest::ContentLengthHeader).toInt(), 0);
    // Attaching the spies after get() works only because the reply sends its signals later, from
    // the event loop. If they were sent inside get(), the wait below would time out.
    QSignalSpy ready(reply.get(), &QNetworkReply::readyRead);
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(ready.count(), 1);
    EXPECT_EQ(reply->url(), QUrl(QStringLiteral("static://empty")));

    StaticContentNetworkReply content;
    content.setHtml(QStringLiteral("abcdef"));
    char buffer[64];
    // Reading moves through the six bytes: 4 are taken, then the 2 that are left, and at the end
    // read() answers -1, not 0.
    EXPECT_EQ(content.bytesAvailable(), 6);
    EXPECT_EQ(content.read(buffer, 4), 4);
    EXPECT_EQ(content.read(buffer, sizeof buffer), 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("ef"));
    EXPECT_EQ(content.read(buffer, sizeof buffer), -1);

    // A registered static page is internal: it runs scripts.
    RezovoNetworkAccessManager::addStaticContent(QRegExp(QStringLiteral("static://scripted")),
                                                 QString::fromUtf8(probePage));
    FakeHelpMainWindow window;
    RezovoWebView view;
    ASSERT_TRUE(loadAndWait(&view, QUrl(QStringLiteral("static://scripted"))));
    EXPECT_EQ(view.title(), QStringLiteral("script rezovo"));
}

TEST(WebView, ErrorPagesOnlyWhenSetAndReadable)
{
    Installation installation;
    RezovoWebView view;
    EXPECT_FALSE(view.page()->supportsExtension(QWebPage::ErrorPageExtension));
    view.setErrorPageUrl(QUrl::fromLocalFile(installation.html(QStringLiteral("missing-error.htm"))));
    // Setting an address is enough to offer the extension. Whether the file can be read shows only
    // when the page is asked for, and then the answer is false.
    EXPECT_TRUE(view.page()->supportsExtension(QWebPage::ErrorPageExtension));
    QWebPage::ErrorPageExtensionOption option;
    option.url = QUrl(QStringLiteral("nosuchscheme://x"));
    QWebPage::ErrorPageExtensionReturn page;
    EXPECT_FALSE(view.page()->extension(QWebPage::ErrorPageExtension, &option, &page));

    // The unreadable address is withdrawn first, so that the HTML text is the only source left for
    // the error page.
    view.setErrorPageUrl(QUrl());
    view.setErrorPageHtml(QStringLiteral("<title>Not found</title>"));
    EXPECT_TRUE(view.page()->extension(QWebPage::ErrorPageExtension, &option, &page));
    EXPECT_EQ(page.baseUrl, option.url);
    EXPECT_EQ(page.content, QByteArray("<title>Not found</title>"));
    // With an error page supplied the failed load counts as successful, which is why loadAndWait
    // answers true here. The page shown still does not become internal.
    ASSERT_TRUE(loadAndWait(&view, QUrl(QStringLiteral("nosuchscheme://page"))));
    EXPECT_EQ(view.title(), QStringLiteral("Not found"));
    EXPECT_FALSE(view.isInternalPage());
}

TEST(WebView, BodyWidgetStylesItsDocumentWithItsFont)
{
    RezovoWebWidget widget;
    QFont font(QStringLiteral("DejaVu Sans"));
    // A font sized in pixels has no point size and QFont reports -1 for it, which is where the
    // -1pt in the expected text comes from.
    font.setPixelSize(12);
    widget.setFont(font);
    RezovoWebWidget::setSharedStyle(QStringLiteral("p { margin: 0 }"));
    widget.setExtraStyle(QStringLiteral("b { color: red }"));
    const QString document = widget.styledDocument(QStringLiteral("<p>x</p>"));
    // The order matters in CSS, where the later of two equal rules wins: font rules first, then
    // the shared style, then the widget's own extra style.
    EXPECT_EQ(document, QStringLiteral("<html><head><style>body { font-family: DejaVu Sans; font-size: -1pt; }"
                                       "table { font-size: -1pt; }p { margin: 0 }b { color: red }</style></head>"
                                       "<body><p>x</p></body></html>"));
    // The shared style is static and would otherwise end up in the documents of widgets made
    // later.
    RezovoWebWidget::setSharedStyle(QString());
}
