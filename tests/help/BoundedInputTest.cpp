/*
 * Feeds the help code inputs that are huge, endless or left unanswered, and checks that it
 * finishes or gives up in bounded time. One case compiles a generated page with the helpcompile
 * program and searches the loaded word index, one loads a pipe and a device in child processes,
 * and one leaves a web view waiting on a silent local server. The limits are processor time for
 * the search, an alarm for the loads and counted timer ticks for the view.
 */
#include "HelpTestSupport.h"
#include "tests/support/ZqPaths.h"

#include "help/ContentsListView.h"
#include "help/HelpIndex.h"
#include "help/RezovoWebView.h"

#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <ctime>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace helptest;

TEST(BoundedInput, ATwentyMegabyteHelpPageIsSearchedQuickly)
{
    QTemporaryDir dir;
    QByteArray page = "<html><head><title>Huge</title><style>p { color: red }</style></head><body>";
    page.reserve(21 << 20);
    // Grows the page to 20 MiB; the extra MiB reserved above leaves room for the last paragraph
    // and the closing tags. The number differs in each paragraph, while i % 997 holds the file_
    // words to 997 different ones.
    for (int i = 0; page.size() < (20 << 20); ++i)
        page += "<p>timer number " + QByteArray::number(i) + " starts &amp; stops, see file_" +
                QByteArray::number(i % 997) + ".c</p>\n";
    page += "</body></html>";
    {
        // Both files are closed when this block ends, so their bytes are written out before the
        // compiler process opens them.
        QFile file(dir.path() + QStringLiteral("/huge.htm"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(page);
        QFile contents(dir.path() + QStringLiteral("/contents.xml"));
        ASSERT_TRUE(contents.open(QIODevice::WriteOnly));
        contents.write("<contents><topic title='Huge' url='huge.htm'/></contents>");
    }
    QProcess compile;
    compile.start(QString::fromStdString(std::string(ZQ_BUILD_DIR) + "/rezovo/bin/helpcompile"),
                  {dir.path() + QStringLiteral("/contents.xml")});
    ASSERT_TRUE(compile.waitForFinished(120000));
    ASSERT_EQ(compile.exitCode(), 0) << compile.readAllStandardError().toStdString();

    ContentsListView tree;
    HelpIndexList index;
    ASSERT_TRUE(
        loadCompiledContentsFile(dir.path() + QStringLiteral("/contents.bin"), &tree, &index, nullptr, nullptr));
    // std::clock counts this process's processor time, so waiting on a busy machine does not use
    // up the 0.1 s.
    const std::clock_t start = std::clock();
    const QVector<HelpSearchResult> results =
        searchHelpIndex(index, &tree, {QStringLiteral("timer"), QStringLiteral("STOPS")});
    EXPECT_LT(double(std::clock() - start) / CLOCKS_PER_SEC, 0.1);
    ASSERT_EQ(results.size(), 1);
    // Each paragraph counts once for each word; the style sheet not at all.
    EXPECT_EQ(results[0].total, 2 * quint32(index.find(QStringLiteral("number"))->pages[0].count));
    EXPECT_EQ(index.find(QStringLiteral("color")), nullptr);
    EXPECT_NE(index.find(QStringLiteral("file_5")), nullptr);
}

// A compiled file that is a pipe would hold the load for ever, and one that
// leads to a device would be read without end; each runs in a child with an
// alarm, so a hang fails the case instead of the suite.
TEST(BoundedInput, CompiledContentsFromPipesAndDevicesAreSkipped)
{
    QTemporaryDir dir;
    const QString pipe = dir.path() + QStringLiteral("/pipe.bin");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QString device = dir.path() + QStringLiteral("/zero.bin");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
    ContentsListView tree;
    HelpIndexList index;
    for (const QString& path : {pipe, device}) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit so that its copy of the QTemporaryDir does not delete the
        // directory the parent still uses. Status 0 means the load was refused; a SIGALRM after
        // ten seconds makes WIFEXITED false.
        if (child == 0) {
            ::alarm(10);
            ::_exit(loadCompiledContentsFile(path, &tree, &index, nullptr, nullptr) ? 1 : 0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << path.toStdString() << " status " << status;
    }
}

TEST(BoundedInput, APageThatNeverFinishesLeavesTheWindowResponsive)
{
    // A server that accepts and never answers.
    QTcpServer silent;
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    QList<QTcpSocket*> held;
    QObject::connect(&silent, &QTcpServer::newConnection, [&] { held.append(silent.nextPendingConnection()); });
    RezovoWebView view;
    QSignalSpy finished(&view, &QWebView::loadFinished);
    view.load(QUrl(QStringLiteral("http://127.0.0.1:%1/never.htm").arg(silent.serverPort())));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    // 500 ms at 10 ms a tick gives about 50 ticks; asking for 20 leaves slack for a slow machine,
    // yet a blocked event loop still fails.
    QTest::qWait(500);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(held.isEmpty());
    // Stopping ends the pending load, which is reported once through loadFinished; the short wait
    // lets the event loop deliver it.
    view.stop();
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
}
