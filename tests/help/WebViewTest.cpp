#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"

#include "help/RezovoWebView.h"

#include <QDesktopServices>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QWebFrame>

using namespace helptest;

namespace {

// Pages that set their title from a script: the title tells whether scripts
// ran and whether the page saw the environment's object.
const QByteArray probePage = "<html><head><title>static</title><script>"
                             "document.title = 'script ' + (typeof rezovo == 'object' ? 'rezovo' : 'plain');"
                             "</script></head><body><a id=l href='next.htm'>next</a></body></html>";

} // namespace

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
    ASSERT_EQ(window.scriptObjects.size(), 1);
    EXPECT_EQ(evaluate(&view, QStringLiteral("rezovo.productName()")), QStringLiteral("probe"));

    // A reload makes a new object and deletes the previous one.
    QPointer<FakeScriptObject> first = window.scriptObjects.first();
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
    const QUrl base(QStringLiteral("dynamic://packages/docs/demo"));

    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.setGeneratedHtml(QString::fromUtf8(probePage), base);
    ASSERT_TRUE(finished.count() > 0 || finished.wait(10000));
    EXPECT_EQ(view.title(), QStringLiteral("script rezovo"));
    EXPECT_TRUE(view.isInternalPage());

    ASSERT_TRUE(setHtmlAndWait(&view, QString::fromUtf8(probePage), base));
    EXPECT_EQ(view.title(), QStringLiteral("static"));
    EXPECT_FALSE(view.isInternalPage());
}
