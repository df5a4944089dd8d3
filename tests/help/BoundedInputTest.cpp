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

using namespace helptest;

TEST(BoundedInput, ATwentyMegabyteHelpPageIsSearchedQuickly)
{
    QTemporaryDir dir;
    QByteArray page = "<html><head><title>Huge</title><style>p { color: red }</style></head><body>";
    page.reserve(21 << 20);
    for (int i = 0; page.size() < (20 << 20); ++i)
        page += "<p>timer number " + QByteArray::number(i) + " starts &amp; stops, see file_" +
                QByteArray::number(i % 997) + ".c</p>\n";
    page += "</body></html>";
    {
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
    QTest::qWait(500);
    EXPECT_GE(ticks, 20);
    EXPECT_EQ(finished.count(), 0);
    EXPECT_FALSE(held.isEmpty());
    view.stop();
    QTest::qWait(50);
    EXPECT_EQ(finished.count(), 1);
}
