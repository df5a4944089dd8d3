// The Downloads window over real transfers: the queue of four, target names,
// the history across restarts, resuming a broken transfer against nginx and
// against servers that get resuming wrong.

#include "DownloadServer.h"
#include "LoopProbe.h"
#include "ZqPaths.h"

#include "gui/core/EnvironmentSettings.h"
#include "packages/downloads/Downloader.h"
#include "packages/downloads/DownloadsWindow.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace downloadtest;

namespace {

// Runs the window's tests once for each HTTP backend, "Qt" and "Curl", taken from the test
// parameter and written to the settings in SetUp. A test starts transfers with window->download(),
// keeps the returned DownloadInfo pointer, and lets waitFor() turn the event loop until a flag in
// that record changes. It then compares the record, the list's rows, the target folder and
// sometimes the server's request log. The settings have to be registered before the window is
// built and outlive it. The tests at the end need no backend and use the list and item classes
// directly.
class DownloadsWindowTest : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        // Proxy variables inherited from the shell could send the loopback requests elsewhere, so
        // they are removed from the whole process before a transfer starts.
        for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
            qunsetenv(name);
        setEnvironmentSettings(&settings);
        settings.initialize();
        // Backend and history limit are set before the window exists, so its constructor finds
        // them. Twenty entries are more than the tests here create; the history test lowers the
        // limit to 2 itself.
        settings.environmentInternetHTTPBackend->setValue(QString::fromLatin1(GetParam()));
        settings.environmentInternetMaxDownloadHistoryItems->setValue(20);
        window = std::make_unique<DownloadsWindow>();
    }
    void TearDown() override
    {
        // The window goes first, while the global settings pointer is still valid for whatever its
        // destruction needs.
        window.reset();
        setEnvironmentSettings(nullptr);
    }
    QStringList history() const { return settings.environmentInternetDownloadHistory->valueOrDefault(false); }
    // Copies the rows into a list of their own, in display order, so a caller can cancel rows
    // without walking sibling links that may change meanwhile. The cast gives null for a row of
    // another class, and callers use the pointers unchecked, so the view must hold
    // DownloadsListViewItem rows.
    static QList<DownloadsListViewItem*> rows(DownloadsListView* list)
    {
        QList<DownloadsListViewItem*> result;
        for (Q3ListViewItem* item = list->firstChild(); item; item = item->nextSibling())
            result << dynamic_cast<DownloadsListViewItem*>(item);
        return result;
    }

    EnvironmentSettings settings{false};
    std::unique_ptr<DownloadsWindow> window;
    QTemporaryDir target;
};

TEST_P(DownloadsWindowTest, FifthDownloadWaitsHiddenForAFreeTransfer)
{
    // At 64 KiB a second the 40 KiB file is through in under a second, while a 4 MiB file would
    // need 64 seconds. The long ones are therefore still running at the checks that follow.
    DownloadServer server(64 * 1024);
    ASSERT_TRUE(server.isRunning());
    server.addFile(QStringLiteral("slow/first.bin"), 40 * 1024);
    for (int i = 2; i <= 5; ++i)
        server.addFile(QStringLiteral("slow/file%1.bin").arg(i), 4 << 20);
    QList<DownloadInfo*> infos;
    infos << window->download(server.url(QStringLiteral("slow/first.bin")), target.path(), nullptr, 0);
    for (int i = 2; i <= 5; ++i)
        infos << window->download(server.url(QStringLiteral("slow/file%1.bin").arg(i)), target.path(), nullptr,
                                  DownloadInfo::Cancellable);
    DownloadsListView* list = window->listView();
    EXPECT_EQ(list->runningCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(infos[i]->active && !infos[i]->queued) << i;
    // Four transfers run at once. The fifth is marked queued, not active, and its row stands
    // hidden at the end of the list.
    EXPECT_TRUE(infos[4]->queued);
    EXPECT_FALSE(infos[4]->active);
    EXPECT_FALSE(rows(list).last()->isVisible());

    ASSERT_TRUE(waitFor([&] { return infos[0]->finished; }));
    // No second wait comes before these checks: the queued transfer must already be started by the
    // time the first one's finished flag is seen. The count is back at four, one out and one in.
    EXPECT_TRUE(infos[4]->active);
    EXPECT_FALSE(infos[4]->queued);
    EXPECT_EQ(list->runningCount(), 4);
    for (DownloadsListViewItem* row : rows(list)) {
        // Reads as "active implies visible": the row that waited must have been shown when it
        // started. The finished row passes either way.
        EXPECT_TRUE(!row->info().active || row->isVisible());
    }

    // "&Clear History" keeps what still runs.
    list->clearHistory();
    // Five rows less the finished one. The stored history is empty too, since the running four
    // have not been recorded.
    EXPECT_EQ(rows(list).size(), 4);
    EXPECT_TRUE(history().isEmpty());

    for (DownloadsListViewItem* row : rows(list))
        row->cancel();
    // A cancelled transfer may need the event loop to wind down, so its flags and files are looked
    // at once none counts as running.
    ASSERT_TRUE(waitFor([&] { return list->runningCount() == 0; }));
    // Starts at 1, because clearHistory() removed the first download's row and its record is not
    // to be read after that.
    for (int i = 1; i < 5; ++i) {
        EXPECT_TRUE(infos[i]->finished);
        EXPECT_FALSE(QFile::exists(infos[i]->file.toString() + QStringLiteral(".part")));
        EXPECT_FALSE(QFile::exists(infos[i]->file.toString()));
    }
    // The 12 characters are exactly "Cancelled - "; what follows is left open.
    EXPECT_EQ(rows(list).first()->statusText().left(12), QStringLiteral("Cancelled - "));
}

TEST_P(DownloadsWindowTest, BrokenTransferResumesFromThePartialFile)
{
    // At 24 MiB a second the 64 MiB file takes over two seconds. The 20 MiB mark is passed after
    // less than one, which leaves ample time to break the transfer in the middle.
    DownloadServer server(24 << 20);
    ASSERT_TRUE(server.isRunning());
    const QByteArray file = server.addFile(QStringLiteral("slow/big.bin"), 64 << 20);
    DownloadInfo* info = window->download(server.url(QStringLiteral("slow/big.bin")), target.path(), nullptr, 0);
    const QString part = info->file.toString() + QStringLiteral(".part");
    ASSERT_TRUE(waitFor([&] { return QFileInfo(part).size() > (20 << 20); }));
    // No event is handled between the kill and the restart, so the retry
    // finds the server back.
    server.kill();
    ASSERT_TRUE(server.start());
    // Keeps the first report of the resumed transfer. An offset above 0 tells it from reports of
    // the first attempt, and -1 means none has come yet.
    int progressAfterRetry = -1;
    QObject::connect(window.get(), &DownloadsWindow::progress, [&](const DownloadInfo& record) {
        if (record.offset > 0 && progressAfterRetry < 0)
            progressAfterRetry = record.bytesReceived;
    });
    ASSERT_TRUE(waitFor([&] { return info->finished; }, 60000));
    EXPECT_TRUE(info->errorString.isEmpty()) << info->errorString.toStdString();
    const QList<LoggedRequest> requests = server.requests();
    // The interrupted request may or may not have reached the log, so the count is bounded from
    // below and the last entry is taken as the retry.
    ASSERT_GE(requests.size(), 1);
    const LoggedRequest& retry = requests.last();
    ASSERT_TRUE(retry.range.startsWith(QLatin1String("bytes=")));
    // For "bytes=20971521-", mid(6) drops "bytes=" and chopped(1) the dash, leaving 20971521.
    // Other forms give a wrong number or 0, which the next check catches by rebuilding the header:
    // "bytes=5-9" would come out as "bytes=0-".
    const qint64 resumedAt = retry.range.mid(6).chopped(1).toLongLong();
    EXPECT_EQ(retry.range, QStringLiteral("bytes=%1-").arg(resumedAt));
    EXPECT_GT(resumedAt, 20 << 20);
    EXPECT_LT(resumedAt, file.size());
    // After a resume bytesReceived counts from the start of the file, the part already on disk
    // included, so the first report already lies beyond the resume point.
    EXPECT_GT(progressAfterRetry, resumedAt);
    EXPECT_FALSE(QFile::exists(part));
    QFile result(info->file.toString());
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    // Comparing digests keeps a failure message to 32 bytes a side instead of 64 MiB.
    EXPECT_EQ(QCryptographicHash::hash(result.readAll(), QCryptographicHash::Sha256),
              QCryptographicHash::hash(file, QCryptographicHash::Sha256));
}

TEST_P(DownloadsWindowTest, NothingReceivedEndsWithErrorAndNoFile)
{
    // Binding to port 0 makes the system pick a free port. Once the socket is closed nothing
    // listens there, and the connection is refused.
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const QUrl url(QStringLiteral("http://127.0.0.1:%1/file.bin").arg(probe.serverPort()));
    probe.close();
    int errors = 0;
    QObject receiver;
    DownloadInfo* info = window->download(url, target.path(), nullptr, 0);
    // Connected after download() has returned, so the test relies on the failure being reported
    // later, from the event loop. An error emitted inside download() would go uncounted.
    QObject::connect(static_cast<DownloadsListViewItem*>(window->listView()->firstChild()),
                     &DownloadsListViewItem::error, &receiver, [&] { ++errors; });
    ASSERT_TRUE(waitFor([&] { return info->finished; }));
    EXPECT_EQ(errors, 1);
    EXPECT_FALSE(info->errorString.isEmpty());
    // -1 stands for a size that was never announced.
    EXPECT_EQ(info->bytesTotal, -1);
    // The listing covers the target and its .part file alike; even an empty one left behind would
    // fail here.
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::Files).isEmpty());
}

// misbehaving_server.py on a free port; body() is the pattern it serves.
class MisbehavingServer {
public:
    // Starts the script and waits until it has written its port to a file. If python3 does not
    // start, no port appears within 10 seconds or the file cannot be read, m_port stays 0, which
    // the tests assert against before using url().
    explicit MisbehavingServer(int size) : m_size(size)
    {
        const QString portFile = m_scratch.filePath(QStringLiteral("port"));
        m_python.start(QStringLiteral("python3"),
                       {QString::fromStdString(std::string(ZQ_MISBEHAVING_SERVER)), portFile, QString::number(size)});
        if (!m_python.waitForStarted() || !waitFor([&] { return QFileInfo(portFile).size() > 0; }, 10000))
            return;
        QFile portText(portFile);
        if (portText.open(QIODevice::ReadOnly))
            m_port = portText.readAll().toInt();
    }
    ~MisbehavingServer()
    {
        // Waiting after the kill reaps the child, so QProcess is not destroyed with a process
        // still running.
        m_python.kill();
        m_python.waitForFinished();
    }
    int port() const { return m_port; }
    QUrl url(const char* path) const { return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_port).arg(path)); }
    QByteArray body() const
    {
        QByteArray bytes(m_size, 0);
        // Must match the script's formula byte for byte. The term i * 7 alone repeats every 256
        // bytes; i / 251 shifts it by one more every 251 bytes, so a piece written at a wrong
        // offset shows. Byte 1 is 7; byte 251 is 1757 + 1 = 1758, whose low eight bits are 222.
        for (int i = 0; i < m_size; ++i)
            bytes[i] = char((i * 7 + i / 251) & 0xFF);
        return bytes;
    }

private:
    int m_size;
    QTemporaryDir m_scratch;
    QProcess m_python;
    int m_port = 0;
};

// Python's own server, answering resumed requests wrongly in three ways.
TEST_P(DownloadsWindowTest, ServersThatResumeWrongNeverCorruptTheFile)
{
    const int size = 300000;
    MisbehavingServer server(size);
    ASSERT_NE(server.port(), 0);
    const QByteArray body = server.body();
    // The flag states the one outcome allowed: true means no error text and a file equal to
    // body(), false an error text and no target file. The .part file has to be gone in both.
    const struct {
        const char* path;
        bool succeeds;
    } cases[] = {{"ignore-range", true}, {"always-break", false}, {"wrong-range", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        DownloadInfo* info = window->download(server.url(c.path), target.path(), nullptr, 0);
        ASSERT_TRUE(waitFor([&] { return info->finished; }));
        EXPECT_EQ(info->errorString.isEmpty(), c.succeeds) << info->errorString.toStdString();
        QFile result(info->file.toString());
        EXPECT_EQ(result.exists(), c.succeeds);
        if (c.succeeds && result.open(QIODevice::ReadOnly)) {
            // Compared inside EXPECT_TRUE, so a mismatch does not print 300000 bytes.
            EXPECT_TRUE(result.readAll() == body);
        }
        EXPECT_FALSE(QFile::exists(info->file.toString() + QStringLiteral(".part")));
    }
}

// Hostile bodies: a server that stops sending (waited out, or cancelled), a
// body longer than announced, 10 GB announced and 64 MiB sent. Memory
// stays bounded and the event loop keeps running meanwhile.
TEST_P(DownloadsWindowTest, StalledLongAndHugeBodiesEndCleanly)
{
    const int size = 300000;
    MisbehavingServer server(size);
    ASSERT_NE(server.port(), 0);
    // This limit belongs to the process, not to the window, so it is put back at the end of the
    // test for those that follow.
    setDownloadStallLimit(1500);
    // The cancel at 300 ms comes well before the stall limit of 1500, so in the second case it is
    // the cancel that ends the transfer. A body longer than announced counts as a success, but the
    // file must hold just the announced bytes.
    const struct {
        const char* label;
        const char* path;
        int cancelAfter; // ms, or -1
        bool succeeds;
        qint64 longestMs;
    } cases[] = {
        {"stall waited out", "stall", -1, false, 12000},
        {"stall cancelled", "stall", 300, false, 3000},
        {"longer than announced", "longer", -1, true, 10000},
        {"10 GB announced", "huge", -1, false, 60000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // A new probe for each case, made before the download, so that memory growth and pauses
        // are measured from that case's own start.
        LoopProbe probe;
        QElapsedTimer clock;
        clock.start();
        DownloadInfo* info = window->download(server.url(c.path), target.path(), nullptr, DownloadInfo::Cancellable);
        // The earlier cases have finished by now, and the transfer just started is the first row.
        auto* row = static_cast<DownloadsListViewItem*>(window->listView()->firstChild());
        if (c.cancelAfter >= 0)
            QTimer::singleShot(c.cancelAfter, window.get(), [row]() { row->cancel(); });
        ASSERT_TRUE(waitFor([&] { return info->finished; }, 90000));
        EXPECT_LT(clock.elapsed(), c.longestMs);
        EXPECT_EQ(info->errorString.isEmpty(), c.succeeds) << info->errorString.toStdString();
        QFile result(info->file.toString());
        EXPECT_EQ(result.exists(), c.succeeds);
        if (c.succeeds && result.open(QIODevice::ReadOnly)) {
            EXPECT_TRUE(result.readAll() == server.body());
        }
        EXPECT_FALSE(QFile::exists(info->file.toString() + QStringLiteral(".part")));
        // 48 MiB is less than the 64 MiB the largest case sends, so a body gathered in memory
        // would go over it.
        EXPECT_LT(probe.growth(), 48 << 20);
        EXPECT_LT(probe.longestGap(), 100);
    }
    setDownloadStallLimit(60000);
}

// A 256 MiB file at full loopback speed: the event loop never pauses for
// 100 ms and the file is not held in memory.
TEST_P(DownloadsWindowTest, FullSpeedTransferKeepsTheLoopResponsive)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    {
        // Resizing extends the file with zeros without writing 256 MiB. The block closes the file
        // before the server has to send it.
        QFile file(server.root() + QStringLiteral("/big.bin"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(qint64(256) << 20));
    }
    LoopProbe probe;
    DownloadInfo* info = window->download(server.url(QStringLiteral("big.bin")), target.path(), nullptr, 0);
    ASSERT_TRUE(waitFor([&] { return info->finished; }, 60000));
    EXPECT_TRUE(info->errorString.isEmpty()) << info->errorString.toStdString();
    EXPECT_EQ(QFileInfo(info->file.toString()).size(), qint64(256) << 20);
    EXPECT_LT(probe.longestGap(), 100);
    EXPECT_LT(probe.growth(), 48 << 20);
}

TEST_P(DownloadsWindowTest, HistoryKeepsTheFirstVisibleRowsAcrossRestarts)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    settings.environmentInternetMaxDownloadHistoryItems->setValue(2);
    QList<DownloadInfo*> infos;
    for (const char* name : {"A.bin", "B.bin", "hidden.bin", "C.bin", "D.bin"}) {
        server.addFile(QString::fromLatin1(name), 100);
        const bool hidden = QByteArray(name) == "hidden.bin";
        // Each download ends before the next begins, which fixes the order of the rows. The hidden
        // one finishes like the others but must not appear in the history.
        infos << window->download(server.url(QString::fromLatin1(name)), target.path(), nullptr,
                                  hidden ? DownloadInfo::Hidden : 0);
        ASSERT_TRUE(waitFor([&] { return infos.last()->finished; }));
    }
    infos[1]->note = QStringLiteral("n");
    // Calling finished() again stores the history anew from the current rows, and so picks up the
    // note set a line above.
    window->listView()->finished(*infos[1]);
    const QString path = target.path();
    // With a limit of 2 the entries kept are A and B, the later of them first; C and D find no
    // room. An entry is "url,path,note", and an empty note still leaves its comma.
    EXPECT_EQ(history(), QStringList({server.url(QStringLiteral("B.bin")).toString() + ',' + path + "/B.bin,n",
                                      server.url(QStringLiteral("A.bin")).toString() + ',' + path + "/A.bin,"}));

    // A file gone and an entry without a path do not come back.
    settings.environmentInternetMaxDownloadHistoryItems->setValue(20);
    // Stores once more under the higher limit, so C and D are in the list before the file of C is
    // removed.
    window->listView()->finished(*infos[0]);
    ASSERT_TRUE(QFile::remove(path + QStringLiteral("/C.bin")));
    QStringList stored = history();
    stored << QStringLiteral("http://x/only-a-url");
    settings.environmentInternetDownloadHistory->setValueFromList(stored);
    // The new window reads the stored list in its constructor, and the assignment then destroys
    // the old one. The pointers in infos are not used after this.
    window = std::make_unique<DownloadsWindow>();
    QStringList shown;
    for (DownloadsListViewItem* row : rows(window->listView())) {
        shown << QFileInfo(row->info().file.toString()).fileName();
        EXPECT_TRUE(row->statusText().endsWith(QStringLiteral("127.0.0.1")));
        // A restored row is in none of the three states: finished marks a transfer that ended in
        // this window, not one read from the history.
        EXPECT_FALSE(row->info().active || row->info().queued || row->info().finished);
    }
    EXPECT_EQ(shown, QStringList({"D.bin", "B.bin", "A.bin"}));
}

// Names the instances after the backend, as in ".../Curl", instead of by index. GoogleTest accepts
// letters, digits and underscores there.
INSTANTIATE_TEST_SUITE_P(Backends, DownloadsWindowTest, ::testing::Values("Qt", "Curl"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

TEST(DownloadsListView, TargetNames)
{
    // Without a flag the name is the last path segment, the query dropped. With NameFromUrl the
    // whole URL is used and the punctuation in it becomes hex codes: ":" gives 3a, "/" 2f, "?" 3f.
    // An empty segment or "..", which would mean the parent folder, falls back to "download", and
    // an escaped slash stays escaped, so it cannot add a directory.
    const struct {
        const char* url;
        quint32 flags;
        const char* name;
    } cases[] = {
        {"http://h/dir/file.tar.gz?x=1", 0, "file.tar.gz"},
        {"http://h/a?b=c", DownloadInfo::NameFromUrl, "http3a2f2fh2fa3fb3dc"},
        {"http://h/x*y[1];z", DownloadInfo::NameFromUrl, "http3a2f2fh2fx2ay5b15d3bz"},
        {"http://h/", 0, "download"},
        {"http://h", 0, "download"},
        {"http://h/%2e%2e", 0, "download"},
        {"http://h/a%2Fb", 0, "a%2Fb"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DownloadsListView::targetName(QUrl(QString::fromLatin1(c.url)), c.flags), QLatin1String(c.name))
            << c.url;
}

TEST(DownloadsListView, NumberedNameBesideExistingFiles)
{
    EnvironmentSettings settings(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    QTemporaryDir target;
    // With both names taken the next free number is 2. It goes before the first dot, so
    // "file.tar.gz" becomes "file(2).tar.gz" and keeps its double suffix.
    for (const char* name : {"file.tar.gz", "file(1).tar.gz"}) {
        QFile file(target.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        // The inner block destroys the list before the settings pointer is cleared.
        DownloadsListView list;
        // Nothing listens on port 9 of loopback: the transfer fails, the name stays.
        DownloadsListViewItem* item =
            list.download(QUrl(QStringLiteral("http://127.0.0.1:9/pub/file.tar.gz")), target.path(), nullptr, 0);
        // The name is settled inside download(), before the transfer has had a chance to fail.
        EXPECT_EQ(item->info().file.toString(), target.filePath(QStringLiteral("file(2).tar.gz")));
        DownloadsListViewItem* replacing = list.download(QUrl(QStringLiteral("http://127.0.0.1:9/pub/file.tar.gz")),
                                                         target.path(), nullptr, DownloadInfo::Overwrite);
        EXPECT_EQ(replacing->info().file.toString(), target.filePath(QStringLiteral("file.tar.gz")));
        ASSERT_TRUE(waitFor([&] { return list.runningCount() == 0; }));
    }
    setEnvironmentSettings(nullptr);
}

// The texts fit first × second / third, taken as milliseconds: 600000 × 10000 / 100000 = 60000,
// one minute, and twice that for 1200000. The last call gives 0.1 ms and still reads "1 minute",
// so a tiny remainder is not shown as zero.
TEST(DownloadsListViewItem, RemainingTimeTexts)
{
    EXPECT_EQ(DownloadsListViewItem::remainingTimeText(600000, 10000, 100000), QStringLiteral("1 minute remaining"));
    EXPECT_EQ(DownloadsListViewItem::remainingTimeText(1200000, 10000, 100000), QStringLiteral("2 minutes remaining"));
    EXPECT_EQ(DownloadsListViewItem::remainingTimeText(1, 10000, 100000), QStringLiteral("1 minute remaining"));
}

} // namespace
