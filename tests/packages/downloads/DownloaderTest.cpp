// The two downloaders against nginx on loopback; its access log is the
// oracle for what was sent.

#include "DownloadServer.h"

#include "gui/core/EnvironmentSettings.h"
#include "packages/downloads/Downloader.h"
#include "packages/downloads/HttpResponseHeader.h"
#include "packages/downloads/ThreadedDownloader.h"

#include <QDir>
#include <QHash>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

using namespace downloadtest;

namespace {

// Puts a settings store of its own behind the global environment settings for the lifetime of the
// object. The destructor body runs before `store` is destroyed, so the global pointer is cleared
// while the store still exists. Keep a Settings alive as long as downloaders are being created.
struct Settings {
    Settings()
    {
        setEnvironmentSettings(&store);
        store.initialize();
    }
    ~Settings() { setEnvironmentSettings(nullptr); }
    // Both values are written together, so a case never inherits the caching choice of the one
    // before it. Call it before createDownloader(), which picks the class from the backend text.
    void use(const QString& backend, bool caching)
    {
        store.environmentInternetHTTPBackend->setValue(backend);
        store.environmentInternetHTTPCaching->setBoolValue(caching);
    }
    EnvironmentSettings store{false};
};

// What one transfer delivered.
struct Transfer {
    QByteArray body;
    QList<QPair<int, int>> progress;
    // Never reset: a Transfer serves a single run, as a second run() on it would see the old
    // completion and return at once.
    int completions = 0;
    bool error = false;
    bool restarted = false;

    // The lambdas hold a bare `this` and have no context object, so they last as long as the
    // downloader's connections do. The Transfer must stay at its address while signals can still
    // arrive; a copy of it would receive nothing.
    void attach(Downloader* downloader)
    {
        QObject::connect(downloader, &Downloader::dataReceived, [this](const QByteArray& chunk) { body += chunk; });
        QObject::connect(downloader, &Downloader::downloadProgress,
                         [this](int done, int total) { progress << qMakePair(done, total); });
        // Completions are counted rather than flagged, so that a test can tell one completion from
        // two. The body is not cleared on failure, which lets the tests see whether bytes of a
        // failed transfer were passed on.
        QObject::connect(downloader, &Downloader::downloadComplete, [this](bool failed) {
            ++completions;
            error = failed;
        });
        QObject::connect(downloader, &Downloader::restartedFromZero, [this] { restarted = true; });
    }
    // Returns whether a completion came within the 20 seconds waitFor() allows, not whether the
    // transfer succeeded; callers look at `error` for that. A completion emitted inside download()
    // itself counts too, as the condition is tested before the event loop is first turned.
    bool run(Downloader* downloader, const QUrl& url, qint64 offset = 0)
    {
        downloader->download(url, offset);
        return waitFor([this] { return completions > 0; });
    }
};

class DownloaderTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite()
    {
        // The proxy cases run in a child process with a proxy of their own.
        if (qEnvironmentVariableIsEmpty("ZQ_PROXY_CHILD")) {
            // With a proxy in the environment the requests might not go straight to the loopback
            // server, and its log would no longer show what a direct transfer sends.
            for (const char* name : {"http_proxy", "HTTP_PROXY", "https_proxy", "no_proxy", "NO_PROXY"})
                qunsetenv(name);
        }
    }
    // The parameter is used as the backend setting. It is written before createDownloader() is
    // called, so the returned object is the backend under test; the caller owns it.
    std::unique_ptr<Downloader> make(bool caching = false)
    {
        settings.use(QString::fromLatin1(GetParam()), caching);
        return std::unique_ptr<Downloader>(createDownloader(nullptr));
    }

    Settings settings;
    // GoogleTest builds a new fixture for each test, so each has its own nginx, served folder and
    // access log. Files added by one test are not there for the next.
    DownloadServer server;
};

TEST_P(DownloaderTest, RequestFieldsFollowOffsetAndCaching)
{
    ASSERT_TRUE(server.isRunning());
    const QByteArray file = server.addFile(QStringLiteral("data.bin"), 300000);
    struct Case {
        qint64 offset;
        bool caching;
        const char* range;
        const char* cacheControl;
    };
    // Offset and caching change together: from 0 without caching there is no Range but a
    // Cache-Control, from 1000 with caching it is the other way round.
    const Case cases[] = {
        {0, false, "", "no-cache, no-store, must-revalidate"},
        {1000, true, "bytes=1000-", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        // The log must be emptied between the cases, or the second would find two requests where
        // it expects one.
        server.clearLog();
        auto downloader = make(c.caching);
        Transfer transfer;
        transfer.attach(downloader.get());
        ASSERT_TRUE(transfer.run(downloader.get(), server.url(QStringLiteral("data.bin")), c.offset));
        EXPECT_FALSE(transfer.error) << downloader->errorString().toStdString();
        EXPECT_EQ(transfer.body, file.mid(int(c.offset)));
        // The counts are those of this response only; the owner adds the offset.
        ASSERT_FALSE(transfer.progress.isEmpty());
        // For the second case that is 300000 - 1000, so the last report has to be (299000,
        // 299000).
        EXPECT_EQ(transfer.progress.last(), qMakePair(int(file.size() - c.offset), int(file.size() - c.offset)));
        const QList<LoggedRequest> requests = server.requests();
        ASSERT_EQ(requests.size(), 1);
        // nginx logs a field that was not sent as "-", which the server class turns into a null
        // string. That compares equal to the empty text in the table, so "" here means the header
        // was absent.
        EXPECT_EQ(requests[0].range, QLatin1String(c.range));
        EXPECT_EQ(requests[0].cacheControl, QLatin1String(c.cacheControl));
        EXPECT_EQ(requests[0].userAgent, userAgent());
    }
    // Anchored at both ends, so nothing may precede or follow the pattern. The first two version
    // numbers are fixed and the last two free; after "Linux" exactly three numbers are required,
    // such as 5.15.0, then one non-empty field and the fixed "x64".
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Zarqin Orvelle-ARM/4\\.40\\.[^ ]+\\.[^ ]+ \\(Linux "
                                                  "\\d+\\.\\d+\\.\\d+;[^;]+;x64;\\)$"))
                    .match(userAgent())
                    .hasMatch())
        << userAgent().toStdString();
}

// The server sends this 404 with a text body, so an empty `body` shows that the downloader held
// the error page back instead of passing it on as file content.
TEST_P(DownloaderTest, ErrorStatusDeliversNoByteAndSaysWhy)
{
    ASSERT_TRUE(server.isRunning());
    auto downloader = make();
    Transfer transfer;
    transfer.attach(downloader.get());
    ASSERT_TRUE(transfer.run(downloader.get(), server.url(QStringLiteral("missing"))));
    EXPECT_TRUE(transfer.error);
    EXPECT_TRUE(transfer.body.isEmpty());
    EXPECT_EQ(transfer.completions, 1);
    EXPECT_EQ(downloader->errorString(), QStringLiteral("HTTP status 404"));
}

TEST_P(DownloaderTest, AnotherDownloadOnTheSameDownloader)
{
    ASSERT_TRUE(server.isRunning());
    const QByteArray first = server.addFile(QStringLiteral("one.bin"), 5000);
    const QByteArray second = server.addFile(QStringLiteral("two.bin"), 7000);
    auto downloader = make();
    Transfer one;
    one.attach(downloader.get());
    ASSERT_TRUE(one.run(downloader.get(), server.url(QStringLiteral("one.bin"))));
    // Drops every connection made from this downloader's signals. Without it the first Transfer
    // would go on collecting, and `one.body` would hold bytes of both files when it is compared
    // below.
    downloader->disconnect();
    Transfer two;
    two.attach(downloader.get());
    // The offset of 10 also shows that the second request is built anew: 6990 of the 7000 bytes
    // must arrive, with nothing left over from the first download.
    ASSERT_TRUE(two.run(downloader.get(), server.url(QStringLiteral("two.bin")), 10));
    EXPECT_EQ(one.body, first);
    EXPECT_EQ(two.body, second.mid(10));
    EXPECT_FALSE(two.error);
}

TEST_P(DownloaderTest, ClosedPortFailsWithTheLibrarysText)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    // Listening on port 0 made the system choose a free port; once closed, nothing listens there
    // and the connection is refused. The number has to be read before close().
    probe.close();
    auto downloader = make();
    Transfer transfer;
    transfer.attach(downloader.get());
    ASSERT_TRUE(transfer.run(downloader.get(), QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port))));
    EXPECT_TRUE(transfer.error);
    // The wording differs between the backends, so the test asks for some text and not for a
    // particular one.
    EXPECT_FALSE(downloader->errorString().isEmpty());
}

// Runs each TEST_P of the fixture once per backend, including the one defined further down, since
// GoogleTest combines them at start-up. The strings serve both as the value of the setting and as
// the end of the test name, so they must stay valid in both uses.
INSTANTIATE_TEST_SUITE_P(Backends, DownloaderTest, ::testing::Values("Qt", "Curl"),
                         [](const ::testing::TestParamInfo<const char*>& param) { return std::string(param.param); });

// Paused, a downloader delivers at most its small buffer and no completion,
// even once the server has sent everything; resumed, the rest follows whole.
TEST_P(DownloaderTest, PausedDeliversNothingMoreUntilResumed)
{
    // 48 MiB, far above the 6 MiB allowed after the pause, so that a downloader which ignored the
    // pause would overshoot the limit clearly.
    const QByteArray file = server.addFile(QStringLiteral("paused.bin"), 48 << 20);
    auto downloader = make();
    Transfer transfer;
    transfer.attach(downloader.get());
    bool pausedOnce = false;
    // Connected after attach(), and Qt calls slots in the order they were connected, so
    // `transfer.body` already contains the chunk being reported. The flag keeps later chunks from
    // pausing the downloader again once it has been resumed.
    QObject::connect(downloader.get(), &Downloader::dataReceived, [&](const QByteArray&) {
        // At the first chunk, whatever its size.
        if (!pausedOnce && !transfer.body.isEmpty()) {
            pausedOnce = true;
            downloader->setPaused(true);
        }
    });
    downloader->download(server.url(QStringLiteral("paused.bin")), 0);
    ASSERT_TRUE(waitFor([&] { return downloader->isPaused(); }));
    // The base for the limit below. What was delivered before this point does not count against
    // the buffer.
    const int atPause = transfer.body.size();
    // The condition is never true, so this just turns the event loop for 1.5 seconds and the
    // result is ignored. Sleeping instead would prove nothing, as queued signals would not be
    // delivered.
    waitFor([] { return false; }, 1500);
    EXPECT_EQ(transfer.completions, 0);
    // The toolkit's read buffer or the worker's queue, and no more.
    EXPECT_LT(transfer.body.size() - atPause, 6 << 20);
    downloader->setPaused(false);
    ASSERT_TRUE(waitFor([&] { return transfer.completions > 0; }));
    EXPECT_FALSE(transfer.error);
    // Compared with == inside EXPECT_TRUE, so that a mismatch does not print two arrays of 48 MiB.
    EXPECT_TRUE(transfer.body == file);
}

// The comparison is case-sensitive and the threaded downloader is the fallback: "qt" and the empty
// text select it just as "Curl" does.
TEST(DownloaderChoice, OnlyExactQtPicksTheToolkitDownloader)
{
    Settings settings;
    const struct {
        const char* value;
        bool toolkit;
    } cases[] = {{"Qt", true}, {"qt", false}, {"Curl", false}, {"", false}};
    for (const auto& c : cases) {
        settings.use(QString::fromLatin1(c.value), false);
        std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
        // inherits() goes by the class name in the meta-object, so renaming either class means
        // changing these strings too.
        EXPECT_EQ(downloader->inherits("QHttpDownloader"), c.toolkit) << c.value;
        EXPECT_EQ(downloader->inherits("ThreadedDownloader"), !c.toolkit) << c.value;
    }
}

class ThreadedDownloaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // In the child the variables are left as they are, since the proxy cases set http_proxy
        // themselves there.
        if (qEnvironmentVariableIsEmpty("ZQ_PROXY_CHILD"))
            for (const char* name : {"http_proxy", "HTTP_PROXY", "no_proxy", "NO_PROXY"})
                qunsetenv(name);
        settings.use(QStringLiteral("Curl"), false);
    }
    // In the parent: runs the tests of the filter in a child, which reads the
    // proxy anew, and checks that one passed there; false in the child.
    static bool ranInChild(const char* filter)
    {
        // The marker variable is what stops the recursion: the child finds it set, gets false and
        // goes on with the body of the test, while the parent gets true and returns from it.
        if (!qEnvironmentVariableIsEmpty("ZQ_PROXY_CHILD"))
            return false;
        QProcess child;
        // The child gets the whole environment of the parent plus the marker, so paths and library
        // settings stay the same.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ZQ_PROXY_CHILD"), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        // Both output streams end up in one text, so the failure messages below show everything
        // the child wrote.
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
        EXPECT_TRUE(child.waitForFinished(60000));
        const QByteArray output = child.readAll();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        // An exit code of 0 is not enough, as a run in which the test was skipped also ends with 0
        // but reports "0 tests" passed. The filter must therefore match a single test; with two,
        // the line would read "2 tests".
        EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
        // True even when a check above failed: the failure is already recorded, and the parent
        // must not run the body itself.
        return true;
    }
    Settings settings;
};

TEST_F(ThreadedDownloaderTest, RedirectsShareTheThreeAttempts)
{
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    const QByteArray small = server.addFile(QStringLiteral("small.bin"), 4321);
    const struct {
        const char* path;
        bool error;
    } cases[] = {{"three/a", true}, {"two/a", false}};
    // "three/a" leads over b and c to d and would need a fourth request, so it fails after three.
    // "two/a" leads over "two/b" to "small.bin", whose request is the third and still succeeds.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        server.clearLog();
        std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
        Transfer transfer;
        transfer.attach(downloader.get());
        ASSERT_TRUE(transfer.run(downloader.get(), server.url(QString::fromLatin1(c.path))));
        EXPECT_EQ(transfer.error, c.error);
        EXPECT_EQ(server.requestsOnceLogged(3).size(), 3);
        // The text nginx sends along with a redirect must not reach the receiver either, so the
        // failed chain leaves the body empty.
        EXPECT_EQ(transfer.body, c.error ? QByteArray() : small);
    }
}

TEST_F(ThreadedDownloaderTest, ProxyAuthenticationWithoutProxyFailsAtOnce)
{
    // With the marker set, SetUp() keeps the proxy variables, and the condition "without proxy"
    // would not be certain.
    if (!qEnvironmentVariableIsEmpty("ZQ_PROXY_CHILD"))
        GTEST_SKIP() << "runs in the parent only";
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    server.addFile(QStringLiteral("proxied/file.bin"), 1000);
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    Transfer transfer;
    transfer.attach(downloader.get());
    ASSERT_TRUE(transfer.run(downloader.get(), server.url(QStringLiteral("proxied/file.bin"))));
    EXPECT_TRUE(transfer.error);
    // A single request: with no proxy there are no credentials to answer the 407 with, so it is
    // final and is not tried again.
    EXPECT_EQ(server.requestsOnceLogged(1).size(), 1);
    EXPECT_EQ(downloader->errorString(), QStringLiteral("HTTP status 407"));
}

// The proxy is the environment's, read once per process: the case runs this
// test program again with http_proxy naming nginx itself, which answers the
// absolute request and wants credentials first.
TEST_F(ThreadedDownloaderTest, ProxyAuthenticationAnswersWithTheProxyUrlsCredentials)
{
    // The filter has to leave out the neighbouring case whose name also begins with
    // "ProxyAuthentication", hence the longer prefix.
    if (ranInChild("ThreadedDownloaderTest.ProxyAuthenticationAnswers*"))
        return;
    DownloadServer server;
    ASSERT_TRUE(server.isRunning());
    const QByteArray file = server.addFile(QStringLiteral("proxied/file.bin"), 3000);
    // Set before the first downloader reads the environment.
    qputenv("http_proxy", QStringLiteral("http://u:p@127.0.0.1:%1").arg(server.port()).toUtf8());
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    Transfer transfer;
    transfer.attach(downloader.get());
    // The host is a name only the proxy resolves.
    ASSERT_TRUE(transfer.run(downloader.get(), QUrl(QStringLiteral("http://packages.invalid/proxied/file.bin"))));
    EXPECT_FALSE(transfer.error) << downloader->errorString().toStdString();
    EXPECT_EQ(transfer.body, file);
    const QList<LoggedRequest> requests = server.requests();
    // The first request goes out without credentials and gets 407, the second repeats it with
    // them. Credentials are thus sent when asked for and not in advance.
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].status, 407);
    EXPECT_TRUE(requests[0].proxyAuthorization.isEmpty());
    // Base64 of "u:p" is "dTpw", so the field must read "Basic dTpw".
    EXPECT_EQ(requests[1].proxyAuthorization,
              QStringLiteral("Basic ") + QString::fromLatin1(QByteArray("u:p").toBase64()));
    // A request to a proxy names the full address in its first line, where a direct one would have
    // just the path. That shows the request was really sent as one to a proxy.
    EXPECT_TRUE(requests[1].request.startsWith(QLatin1String("GET http://packages.invalid/proxied/file.bin")))
        << requests[1].request.toStdString();
}

// A proxy on loopback that answers CONNECT without credentials with a Basic
// challenge and with them opens the tunnel, only to record the first TLS
// record the client sends through it.
class TunnelProxy {
public:
    // Listens and reads through signals in the thread of the test, so it answers only while the
    // event loop turns, as it does inside Transfer::run(). If listening fails, port() is 0, which
    // the test checks.
    TunnelProxy()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            // One newConnection signal may stand for several waiting connections, so all of them
            // are taken. The sockets are children of m_server and are not deleted earlier, which
            // keeps their pointers usable as keys in the two containers below.
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { read(socket); });
        });
    }
    quint16 port() const { return m_server.serverPort(); }

    // The request heads, in the order they came.
    QList<QByteArray> heads;
    // What came through the opened tunnel.
    QByteArray tunnelled;

private:
    // Each socket is in one of two states. Until it is in m_tunnels, bytes gather in its buffer up
    // to the blank line that ends a request head; afterwards everything goes to `tunnelled`.
    void read(QTcpSocket* socket)
    {
        QByteArray& buffer = m_buffers[socket];
        buffer += socket->readAll();
        if (m_tunnels.contains(socket)) {
            // A TLS record starts with five bytes, the last two being the length, high byte first.
            // With 0x02 and 0x00 there the length is 512, so the socket is cut once 517 bytes are
            // in. The casts to uchar keep bytes from 0x80 up from turning negative.
            tunnelled += buffer;
            buffer.clear();
            // The header and the length of the first record.
            if (tunnelled.size() >= 5 && tunnelled.size() >= 5 + (uchar(tunnelled[3]) << 8 | uchar(tunnelled[4])))
                socket->abort();
            return;
        }
        // A head may arrive in pieces. Without its end the bytes stay in the buffer, and the next
        // readyRead continues from there.
        const int end = buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = buffer.left(end + 4);
        buffer.remove(0, end + 4);
        heads << head;
        // Header names are case-insensitive, so the search is done in lower case. The leading line
        // break makes it match at the start of a line, not within some other value.
        if (!head.toLower().contains("\r\nproxy-authorization:")) {
            socket->write("HTTP/1.1 407 Proxy Authentication Required\r\nProxy-Authenticate: Basic realm=\"loop\"\r\n"
                          "Content-Length: 0\r\nConnection: close\r\n\r\n");
            // Closes after the pending answer is written. The client has to open a new connection
            // for its second CONNECT, which then starts with an empty buffer of its own.
            socket->disconnectFromHost();
            return;
        }
        m_tunnels.insert(socket);
        socket->write("HTTP/1.1 200 Connection established\r\n\r\n");
        // Bytes that came together with the head have already been taken from the socket, so no
        // further signal would announce them. The second call finds the socket in m_tunnels and
        // takes the tunnel branch, so it goes no deeper.
        if (!buffer.isEmpty())
            read(socket);
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QSet<QTcpSocket*> m_tunnels;
};

// An "https" address through the proxy: the credentials answer the proxy's
// challenge to CONNECT, and nothing of them goes into the tunnel, where the
// server and whoever it redirects to would read them. Run in a child, as
// the proxy is read once per process.
TEST_F(ThreadedDownloaderTest, ProxyCredentialsGoToTheProxyOnlyNotThroughTheTunnel)
{
    if (ranInChild("ThreadedDownloaderTest.ProxyCredentialsGoToTheProxyOnly*"))
        return;
    TunnelProxy proxy;
    ASSERT_NE(proxy.port(), 0);
    // Must come before the first downloader of this process is created, and after the proxy
    // listens, since the port is not known earlier.
    qputenv("http_proxy", QStringLiteral("http://u:p@127.0.0.1:%1").arg(proxy.port()).toUtf8());
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    Transfer transfer;
    transfer.attach(downloader.get());
    ASSERT_TRUE(transfer.run(downloader.get(), QUrl(QStringLiteral("https://packages.invalid/file.bin"))));
    // The tunnel ends in the handshake.
    EXPECT_TRUE(transfer.error);
    // Two CONNECT requests: one without credentials, which is challenged, and one that answers the
    // challenge.
    ASSERT_EQ(proxy.heads.size(), 2) << QByteArray(proxy.heads.join("----\n")).toStdString();
    for (const QByteArray& head : proxy.heads)
        EXPECT_TRUE(head.startsWith("CONNECT packages.invalid:443 HTTP/1.1\r\n")) << head.toStdString();
    EXPECT_FALSE(proxy.heads[0].toLower().contains("proxy-authorization")) << proxy.heads[0].toStdString();
    EXPECT_TRUE(proxy.heads[1].contains("\r\nProxy-Authorization: Basic " + QByteArray("u:p").toBase64() + "\r\n"))
        << proxy.heads[1].toStdString();
    // A TLS handshake record, and no credentials in the clear before it.
    ASSERT_GE(proxy.tunnelled.size(), 5);
    EXPECT_EQ(proxy.tunnelled[0], '\x16');
    // Looks for the header name and for the encoded credentials separately, so that credentials
    // under another header name would be noticed as well.
    EXPECT_FALSE(proxy.tunnelled.toLower().contains("proxy-authorization"));
    EXPECT_FALSE(proxy.tunnelled.contains(QByteArray("u:p").toBase64()));
}

TEST_F(ThreadedDownloaderTest, NothingArrivesAfterAbortButTheCompletion)
{
    // At 256 KiB per second the 4 MiB take about 16 seconds, so the abort below falls well within
    // the transfer.
    DownloadServer server(256 * 1024);
    ASSERT_TRUE(server.isRunning());
    server.addFile(QStringLiteral("slow/big.bin"), 4 << 20);
    std::unique_ptr<Downloader> downloader(createDownloader(nullptr));
    Transfer transfer;
    transfer.attach(downloader.get());
    downloader->download(server.url(QStringLiteral("slow/big.bin")), 0);
    ASSERT_TRUE(waitFor([&] { return !transfer.body.isEmpty(); }));
    downloader->abort();
    // Taken right after abort() and before the event loop turns again. Chunks and progress reports
    // still queued at that moment would be delivered by the wait below and change these two
    // numbers.
    const int chunks = transfer.body.size();
    const int reports = transfer.progress.size();
    ASSERT_TRUE(waitFor([&] { return transfer.completions > 0; }, 10000));
    // An aborted transfer still reports its completion, and reports it as failed, so an owner can
    // wait for the same signal in either case.
    EXPECT_TRUE(transfer.error);
    EXPECT_EQ(transfer.body.size(), chunks);
    EXPECT_EQ(transfer.progress.size(), reports);
    EXPECT_TRUE(static_cast<ThreadedDownloader*>(downloader.get())->isFinished());
}

TEST(ProxyCredentials, EnvironmentProxyAndItsCredentials)
{
    QTemporaryDir home;
    const QString netrc = home.filePath(QStringLiteral(".netrc"));
    QFile file(netrc);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // One entry for a different machine, one for the proxy spread over several lines, and the
    // default for hosts not named. A reader that ignored the machine name would return "x" and
    // "y".
    file.write("machine other.example login x password y\n"
               "machine proxy.example\n  login alice\n  password secret\n"
               "default login anon password guest\n");
    // Writes the buffered text to disk before the records below read the file by its path.
    file.close();
    const struct {
        const char* proxy;
        bool enabled;
        const char* settings;
        const char* user;
        const char* password;
    } cases[] = {
        {"", false, "", "", ""},
        {"http://u:p@127.0.0.1:3128", true, "http://127.0.0.1:3128", "u", "p"},
        {"proxy.example:8080", true, "http://proxy.example:8080", "alice", "secret"},
        {"http://elsewhere.example:1", true, "http://elsewhere.example:1", "anon", "guest"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proxy);
        ProxyCredentials record(QString::fromLatin1(c.proxy), QStringLiteral("localhost, .internal.example"), netrc);
        EXPECT_EQ(record.proxyEnabled(), c.enabled);
        EXPECT_EQ(record.proxySettings(), QLatin1String(c.settings));
        EXPECT_EQ(record.proxyUserName(), QLatin1String(c.user));
        EXPECT_EQ(record.proxyPassword(), QLatin1String(c.password));
        // Empty on a new record even when user name and password are known.
        EXPECT_TRUE(record.proxyAuthentication().isEmpty());
    }
    // The list is separated by commas and the blanks around its entries do not count. The entry
    // ".internal.example" covers names ending in it, dot included, which is why
    // "notinternal.example" is not bypassed.
    ProxyCredentials record(QStringLiteral("http://proxy:1"), QStringLiteral("localhost, .internal.example"), netrc);
    EXPECT_TRUE(record.bypasses(QStringLiteral("localhost")));
    EXPECT_TRUE(record.bypasses(QStringLiteral("a.internal.example")));
    EXPECT_FALSE(record.bypasses(QStringLiteral("notinternal.example")));
}

TEST(HttpResponseHeader, FieldsTheDownloaderActsOn)
{
    const struct {
        const char* lines;
        int status;
        bool complete;
        qint64 length;
        qint64 rangeStart;
        const char* location;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 1234\r\n\r\n", 200, true, 1234, -1, ""},
        {"HTTP/1.1 206 Partial\r\ncontent-range: bytes 1000-1999/2000\r\n\r\n", 206, true, -1, 1000, ""},
        {"HTTP/1.1 206 Partial\r\nContent-Range: bytes */2000\r\n\r\n", 206, true, -1, -1, ""},
        {"HTTP/1.1 302 Found\r\nLocation:  /next?a=b \r\n\r\n", 302, true, -1, -1, "/next?a=b"},
        {"HTTP/1.1 200 OK\r\nContent-Length: 10000000000\r\n", 200, false, 10000000000LL, -1, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\n", 200, true, -1, -1, ""},
        {"HTTP/1.1 200 OK\r\nContent-Length: 12x\r\n\r\n", 200, true, -1, -1, ""},
        {"HTTP/1.1 407 Auth\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", 200, true, 5, -1, ""},
        {"garbage\r\n\r\n", 0, false, -1, -1, ""},
        {"HTTP/1.1 99999 Odd\r\n\r\n", 0, false, -1, -1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        HttpResponseHeader header;
        // Splitting at the line feed leaves the carriage return on each line, so the blank line
        // that ends a header arrives as "\r" and is not skipped. The empty piece after the last
        // line feed is.
        for (const QByteArray& line : QByteArray(c.lines).split('\n'))
            if (!line.isEmpty())
                header.addLine(line.constData(), size_t(line.size()));
        EXPECT_EQ(header.statusCode(), c.status);
        EXPECT_EQ(header.isComplete(), c.complete);
        EXPECT_EQ(header.contentLength(), c.length);
        EXPECT_EQ(header.contentRangeStart(), c.rangeStart);
        EXPECT_EQ(header.location(), QByteArray(c.location));
    }
    // Progress is reported as int, whose largest value is 2147483647. A length beyond that becomes
    // 0, the same as an unknown one, rather than a wrapped number.
    EXPECT_EQ(reportedLength(10000000000LL), 0);
    EXPECT_EQ(reportedLength(-1), 0);
    EXPECT_EQ(reportedLength(2000), 2000);
}

// nginx serving "secret.bin" over TLS on one loopback port, with a
// certificate openssl made for 127.0.0.1.
class TlsServer {
public:
    // Waits for the end of the process, so that nginx no longer writes into the temporary folder
    // when m_prefix removes it.
    ~TlsServer()
    {
        m_server.kill();
        m_server.waitForFinished();
    }
    // An empty text when it runs, else what went wrong.
    QString start(quint16 port)
    {
        const QString nginx = QStandardPaths::findExecutable(QStringLiteral("nginx"),
                                                             {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin")});
        // The callers compare this exact text to skip the test instead of failing it, so it must
        // change in both places.
        if (nginx.isEmpty())
            return QStringLiteral("no nginx");
        const QString key = m_prefix.filePath(QStringLiteral("key.pem"));
        certificate = m_prefix.filePath(QStringLiteral("cert.pem"));
        // The address has to be in subjectAltName, as an address in a URL is checked against an IP
        // entry there. "-nodes" leaves the key without a passphrase, which nginx could not ask for
        // here. execute() also returns a value other than 0 when openssl cannot be started.
        if (QProcess::execute(QStringLiteral("openssl"),
                              {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                               QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                               QStringLiteral("-out"), certificate, QStringLiteral("-days"), QStringLiteral("2"),
                               QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"),
                               QStringLiteral("subjectAltName=IP:127.0.0.1"), QStringLiteral("-batch")}) != 0)
            return QStringLiteral("openssl failed");
        QDir().mkpath(m_prefix.filePath(QStringLiteral("www")));
        QFile served(m_prefix.filePath(QStringLiteral("www/secret.bin")));
        if (!served.open(QIODevice::WriteOnly))
            return served.errorString();
        body = QByteArray(300000, '\0');
        // The product alone would repeat after 256 bytes, as 131 is odd; the shifted term changes
        // the pattern every 512 bytes. Byte 0 is 0x00 and byte 512 is 0x01, so blocks delivered in
        // the wrong place show up in the comparison.
        for (int i = 0; i < body.size(); ++i)
            body[i] = char((i * 131) ^ (i >> 9));
        served.write(body);
        served.close();
        QFile configuration(m_prefix.filePath(QStringLiteral("nginx.conf")));
        if (!configuration.open(QIODevice::WriteOnly))
            return configuration.errorString();
        // Failed handshakes are logged at "info".
        configuration.write(QStringLiteral("daemon off;\nmaster_process off;\nworker_processes 1;\npid %1/nginx.pid;\n"
                                           "error_log %1/error.log info;\nevents { worker_connections 64; }\nhttp {\n"
                                           "  log_format tls '$request|$status|$ssl_protocol|$server_port';\n"
                                           "  access_log %1/access.log tls;\n  client_body_temp_path %1/body;\n"
                                           "  proxy_temp_path %1/proxy;\n  fastcgi_temp_path %1/fastcgi;\n"
                                           "  uwsgi_temp_path %1/uwsgi;\n  scgi_temp_path %1/scgi;\n"
                                           "  server {\n    listen 127.0.0.1:%2 ssl;\n    ssl_certificate %3;\n"
                                           "    ssl_certificate_key %4;\n    root %1/www;\n  }\n}\n")
                                .arg(m_prefix.path())
                                .arg(port)
                                .arg(certificate, key)
                                .toUtf8());
        // nginx opens the file by its name right after this, so the text must have left the
        // buffer.
        configuration.close();
        m_server.start(nginx, {QStringLiteral("-p"), m_prefix.path(), QStringLiteral("-c"), configuration.fileName()});
        if (!m_server.waitForStarted(10000))
            return QStringLiteral("nginx did not start");
        QTcpSocket ready;
        // abort() returns the socket to its unconnected state before each new try. An nginx that
        // has exited also ends the wait, so a bad configuration is reported at once and not after
        // 20 seconds.
        const bool listening = waitFor([&] {
            ready.abort();
            ready.connectToHost(QHostAddress::LocalHost, port);
            return ready.waitForConnected(100) || m_server.state() == QProcess::NotRunning;
        });
        ready.abort();
        // The state is asked again because the connection may have been accepted by another
        // process holding the port, while this nginx could not bind it and ended.
        if (!listening || m_server.state() == QProcess::NotRunning)
            return QStringLiteral("nginx does not listen: ") + log("error.log");
        return QString();
    }
    QString log(const char* name) const
    {
        QFile file(m_prefix.filePath(QString::fromLatin1(name)));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // nginx logs a request once it is done with it, which may be just after
    // the client has its answer: the access log once a line matches, or
    // after two seconds.
    QString accessLogOnceMatching(const QRegularExpression& line) const
    {
        QString access;
        // Each round reads the log again into `access`, so after a timeout the caller gets the
        // latest text and can show it. The result of the wait is dropped; callers match the line
        // themselves.
        waitFor([&] { return line.match(access = log("access.log")).hasMatch(); }, 2000);
        return access;
    }
    // Trusted by the toolkit's default configuration from now on.
    void trustInToolkit() const
    {
        // The default configuration belongs to the whole process and is not set back afterwards.
        // Checks that need the certificate to be untrusted must come before this call.
        QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
        trusted.addCaCertificates(QSslCertificate::fromPath(certificate));
        QSslConfiguration::setDefaultConfiguration(trusted);
    }

    QString certificate;
    QByteArray body;

private:
    // Declared before m_server and so destroyed after it: the folder outlasts the process that
    // uses it.
    QTemporaryDir m_prefix;
    QProcess m_server;
};

// An "https" address is fetched over TLS on its port once the certificate is
// trusted, never while it is not, and "http" to that port fails.
TEST(HttpsDownloads, TlsOnTheAddressesPortAndOnlyWithATrustedCertificate)
{
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    TlsServer server;
    const QString problem = server.start(port);
    if (problem == QLatin1String("no nginx"))
        GTEST_SKIP() << "no nginx";
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();

    Settings settings;
    const QUrl secure(QStringLiteral("https://127.0.0.1:%1/secret.bin").arg(port));
    // Both backends are tried against the untrusted certificate before trustInToolkit() is called
    // further down. Moving that call up would make the first transfer of the toolkit backend
    // succeed.
    for (const char* backend : {"Qt", "Curl"}) {
        SCOPED_TRACE(backend);
        settings.use(QString::fromLatin1(backend), false);
        // Untrusted: nothing is delivered.
        Transfer untrusted;
        std::unique_ptr<Downloader> first(createDownloader(nullptr));
        untrusted.attach(first.get());
        ASSERT_TRUE(untrusted.run(first.get(), secure));
        EXPECT_TRUE(untrusted.error);
        EXPECT_TRUE(untrusted.body.isEmpty());
        // Plain HTTP to the TLS port is refused by the server.
        Transfer plain;
        std::unique_ptr<Downloader> second(createDownloader(nullptr));
        plain.attach(second.get());
        ASSERT_TRUE(plain.run(second.get(), QUrl(QStringLiteral("http://127.0.0.1:%1/secret.bin").arg(port))));
        EXPECT_TRUE(plain.error);
        // nginx answers plain HTTP on a TLS port with an error page, so the check is that the file
        // did not arrive, whatever else did.
        EXPECT_NE(plain.body, server.body);
    }
    const QString access = server.log("access.log");
    // The log format puts the status right after the request line, so this text would appear if
    // either backend had been given the file.
    EXPECT_FALSE(access.contains(QLatin1String("GET /secret.bin HTTP/1.1|200"))) << access.toStdString();

    // Trusted by the toolkit's configuration, the toolkit backend fetches it over TLS.
    server.trustInToolkit();
    settings.use(QStringLiteral("Qt"), false);
    Transfer fetched;
    std::unique_ptr<Downloader> third(createDownloader(nullptr));
    fetched.attach(third.get());
    ASSERT_TRUE(fetched.run(third.get(), secure));
    EXPECT_FALSE(fetched.error);
    EXPECT_EQ(fetched.body, server.body);
    // Matches a line such as "GET /secret.bin HTTP/1.1|200|TLSv1.3|" followed by the port, which
    // proves the protocol and the port from the side of the server.
    const QRegularExpression fetchedLine(
        QStringLiteral("GET /secret.bin HTTP/1.1\\|200\\|TLSv1\\.[23]\\|%1").arg(port));
    const QString logged = server.accessLogOnceMatching(fetchedLine);
    EXPECT_TRUE(fetchedLine.match(logged).hasMatch()) << logged.toStdString();
}

// An "https" address without a port goes to 443, over TLS, with both
// backends: the toolkit's fetches the file, curl's (which trusts only its
// own bundle) reaches the handshake there. Needs the port free (and the
// right to bind it).
TEST(HttpsDownloads, AnAddressWithoutAPortGoesTo443)
{
    // The case runs alone and inside the whole suite at the same time: one
    // process at a time has the port.
    QLockFile port(QDir::temp().filePath(QStringLiteral("zq-loopback-443.lock")));
    // Held until the end of the test. The lock is declared before the server and so released after
    // it, when nginx has already given up the port.
    ASSERT_TRUE(port.tryLock(60000)) << "another run kept port 443";
    {
        // The inner block closes the probe again before nginx starts; still listening, it would
        // keep nginx from binding the port.
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 443))
            GTEST_SKIP() << "port 443 on 127.0.0.1 is taken or may not be bound: " << probe.errorString().toStdString();
    }
    TlsServer server;
    const QString problem = server.start(443);
    if (problem == QLatin1String("no nginx"))
        GTEST_SKIP() << "no nginx";
    ASSERT_TRUE(problem.isEmpty()) << problem.toStdString();
    server.trustInToolkit();

    Settings settings;
    const QUrl secure(QStringLiteral("https://127.0.0.1/secret.bin"));
    settings.use(QStringLiteral("Qt"), false);
    Transfer fetched;
    std::unique_ptr<Downloader> toolkit(createDownloader(nullptr));
    fetched.attach(toolkit.get());
    ASSERT_TRUE(fetched.run(toolkit.get(), secure));
    EXPECT_FALSE(fetched.error);
    EXPECT_EQ(fetched.body, server.body);
    const QRegularExpression fetchedLine(QStringLiteral("GET /secret.bin HTTP/1.1\\|200\\|TLSv1\\.[23]\\|443"));
    const QString logged = server.accessLogOnceMatching(fetchedLine);
    EXPECT_TRUE(fetchedLine.match(logged).hasMatch()) << logged.toStdString();

    settings.use(QStringLiteral("Curl"), false);
    Transfer refused;
    std::unique_ptr<Downloader> curl(createDownloader(nullptr));
    refused.attach(curl.get());
    // trustInToolkit() above does not reach this backend, so the transfer must fail on the
    // certificate even though the toolkit accepted it a moment ago.
    ASSERT_TRUE(refused.run(curl.get(), secure));
    EXPECT_TRUE(refused.error);
    EXPECT_TRUE(refused.body.isEmpty());
    // The handshake nginx saw fail, on 443 (plain HTTP there would be a 400).
    EXPECT_TRUE(waitFor([&] {
        // Polled, since nginx may write the line shortly after the client has reported its
        // failure. The line names the server address with its port, which shows that the attempt
        // went to 443.
        return QRegularExpression(QStringLiteral("SSL_do_handshake\\(\\) failed.*server: 127\\.0\\.0\\.1:443"))
            .match(server.log("error.log"))
            .hasMatch();
    })) << server.log("error.log").toStdString();
    EXPECT_FALSE(server.log("access.log").contains(QLatin1String("|400|"))) << server.log("access.log").toStdString();
}

} // namespace
