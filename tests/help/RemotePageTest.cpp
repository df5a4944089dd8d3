/*
 * Checks the border between internal pages, which lie in the installation, and remote pages, which
 * a local web server delivers. One probe page is used on both sides with the same bytes, so a
 * difference in the result comes from its origin alone. The pages report through their titles:
 * what a script could see or read ends up there, and a title that stays as written means that the
 * script did not run. The first test also looks at the page from a separate process and follows a
 * link out of the remote page.
 */
#include "HelpTestDoubles.h"
#include "HelpTestSupport.h"
#include "NginxServer.h"
#include "tests/support/ZqPaths.h"

#include "help/HelpView.h"
#include "help/RezovoWebView.h"

#include <QProcess>
#include <QTcpServer>
#include <QTest>
#include <QWebElement>

using namespace helptest;

namespace {

// The title starts as static and is replaced as soon as the script runs, with "script rezovo" if
// the environment's object is visible and "script plain" if it is not.
const QByteArray remoteProbePage =
    "<html><head><title>static</title><script>"
    "document.title = 'script ' + (typeof rezovo == 'object' ? 'rezovo' : 'plain');"
    "</script></head><body style='margin:0'>"
    "<a id='action' href='sw://install-package/demo' style='display:block;height:40px'>act</a>"
    "</body></html>";

// The files are local to the constructor, so they are closed and fully written by the time a test
// asks the server for them.
struct RemoteSite {
    RemoteSite()
    {
        QFile page(site.path() + QStringLiteral("/probe.htm"));
        page.open(QIODevice::WriteOnly);
        page.write(remoteProbePage);
        QFile data(site.path() + QStringLiteral("/data.txt"));
        data.open(QIODevice::WriteOnly);
        data.write("remote data");
        QFile script(site.path() + QStringLiteral("/remote.js"));
        script.open(QIODevice::WriteOnly);
        script.write("var remoteSaw = typeof rezovo;");
    }
    QTemporaryDir site;
    // Has to stay below site: members are initialised in order, and the server needs the
    // directory's path. Destruction runs the other way, so the server ends before its directory is
    // removed.
    NginxServer server{site.path()};
};

// Loads the URL in the webprobe program and returns the lines it prints. A run longer than a
// minute is killed and gives an empty list, which matches none of the expected results.
QStringList probe(const QString& rezovoDirectory, const QString& url)
{
    QProcess process;
    process.setProgram(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/tests/webprobe"));
    process.setArguments({QStringLiteral("--rezovo-dir"), rezovoDirectory, url});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The offscreen platform lets the program create its windows without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start();
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits until the killed process has really ended, since a QProcess must not be destroyed
        // while its program is running.
        process.waitForFinished();
        return {};
    }
    // The output's last newline would otherwise add an empty entry and break the exact comparison
    // of the lists.
    return QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

TEST(RemotePages, RunNoScriptsAndNeverSeeTheEnvironment)
{
    RemoteSite remote;
    ASSERT_TRUE(remote.server.isRunning());
    Installation installation;
    const QString internal = installation.write(QStringLiteral("html/probe.htm"), remoteProbePage);

    // The remote page keeps its static title, and asking it for document.title by script gives
    // nothing, because no script runs there at all.
    EXPECT_EQ(probe(installation.root, remote.server.url(QStringLiteral("probe.htm")).toString()),
              (QStringList{QStringLiteral("title=static"), QStringLiteral("document.title="),
                           QStringLiteral("rezovo=no"), QStringLiteral("internal=no")}));
    EXPECT_EQ(probe(installation.root, internal),
              (QStringList{QStringLiteral("title=script rezovo"), QStringLiteral("document.title=script rezovo"),
                           QStringLiteral("rezovo=yes"), QStringLiteral("internal=yes")}));

    // The delegating view reports that the link came from a page that is not
    // internal, so the dispatcher can refuse its internal schemes.
    FakeHelpMainWindow window;
    HelpView view;
    view.resize(600, 400);
    view.show();
    ASSERT_TRUE(loadAndWait(view.htmlView(), remote.server.url(QStringLiteral("probe.htm"))));
    EXPECT_EQ(view.htmlView()->title(), QStringLiteral("static"));
    // Starts as true, so the check below fails both when the page counts as internal and when the
    // slot is not reached.
    bool linkFromInternalPage = true;
    // The property is read while the signal is being delivered, which is the moment at which a
    // receiver has to decide about the link.
    QObject::connect(&view, &HelpView::linkClicked,
                     [&] { linkFromInternalPage = view.property("internalPage").toBool(); });
    QSignalSpy links(&view, &HelpView::linkClicked);
    const QRect box = view.htmlView()->page()->mainFrame()->findFirstElement(QStringLiteral("#action")).geometry();
    QTest::mouseClick(view.htmlView(), Qt::LeftButton, {}, box.center());
    ASSERT_TRUE(links.count() > 0 || links.wait(2000));
    EXPECT_EQ(links[0][0].toString(), QStringLiteral("sw://install-package/demo"));
    EXPECT_FALSE(linkFromInternalPage);
    EXPECT_TRUE(window.scriptObjects.isEmpty());
}

TEST(RemotePages, InternalPagesCannotReadRemoteAddresses)
{
    RemoteSite remote;
    ASSERT_TRUE(remote.server.isRunning());
    Installation installation;
    FakeHelpMainWindow window;
    // The request is synchronous, so a refusal is thrown and caught in the script. The title then
    // tells three outcomes apart: "refused", "read remote data" if the file was delivered, and
    // "none" if the script did not run.
    const QString page = installation.write(QStringLiteral("html/reader.htm"),
                                            "<html><head><title>none</title><script>"
                                            "try { var r = new XMLHttpRequest(); r.open('GET', '" +
                                                remote.server.url(QStringLiteral("data.txt")).toString().toUtf8() +
                                                "', false); r.send(); document.title = 'read ' + r.responseText; }"
                                                " catch (e) { document.title = 'refused'; }"
                                                "</script></head><body></body></html>");
    RezovoWebView view;
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(page)));
    EXPECT_EQ(view.title(), QStringLiteral("refused"));

    // A remote frame inside an internal page is not loaded.
    const QString framed = installation.write(QStringLiteral("html/framed.htm"),
                                              "<html><body><iframe id='f' src='" +
                                                  remote.server.url(QStringLiteral("probe.htm")).toString().toUtf8() +
                                                  "'></iframe></body></html>");
    ASSERT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(framed)));
    // Gives the frame time to load its page after all, so the check does not pass merely because
    // it came too early.
    QTest::qWait(200);
    // The frame element itself still creates a child frame. Only its content is missing, so its
    // title is not the probe page's static.
    ASSERT_EQ(view.page()->mainFrame()->childFrames().size(), 1);
    EXPECT_NE(view.page()->mainFrame()->childFrames().first()->title(), QStringLiteral("static"));
}

// Nothing from the network runs in an internal page or is fetched for it:
// not a script, a plugin's data, a style sheet or an image. The page's own
// scripts run; a remote page shown next in the same view loads as before.
TEST(RemotePages, InternalPagesLoadNothingFromTheNetwork)
{
    RemoteSite remote;
    ASSERT_TRUE(remote.server.isRunning());
    // Accepts and never answers: a request to it holds the load.
    QTcpServer listener;
    ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
    // Address of the listener, used for the image, the plugin data, the style sheet and the second
    // script.
    const QByteArray other = "http://127.0.0.1:" + QByteArray::number(listener.serverPort());
    Installation installation;
    FakeHelpMainWindow window;
    // The first word of the title tells whether remote.js ran, the second what the page's own
    // script sees. The expected "local object" means no remote script but a visible rezovo. Had
    // remote.js run and seen it too, the title would be "remote object object".
    const QString page = installation.write(
        QStringLiteral("html/includes.htm"),
        "<html><head><title>none</title><script src='" +
            remote.server.url(QStringLiteral("remote.js")).toString().toUtf8() +
            "'></script><script>document.title = (typeof remoteSaw == 'undefined' ? 'local' : 'remote ' + "
            "remoteSaw) + ' ' + typeof rezovo;</script></head><body><img src='" +
            other + "/i.png'><object data='" + other +
            "/o.swf' type='application/x-shockwave-flash'></object>"
            "<link rel='stylesheet' href='" +
            other + "/s.css'><script src='" + other + "/x.js'></script></body></html>");
    RezovoWebView view;
    // The load has to end although the listener gives no answers, which works only if nothing in
    // the page waits for it.
    EXPECT_TRUE(loadAndWait(&view, QUrl::fromLocalFile(page), 5000));
    QTest::qWait(300);
    EXPECT_EQ(view.title(), QStringLiteral("local object"));
    // The test takes no connection from the listener, so even a single attempt would still be
    // pending here.
    EXPECT_FALSE(listener.hasPendingConnections());

    ASSERT_TRUE(loadAndWait(&view, remote.server.url(QStringLiteral("probe.htm"))));
    EXPECT_EQ(view.title(), QStringLiteral("static"));
    EXPECT_FALSE(view.isInternalPage());
}
