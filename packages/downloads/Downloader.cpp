#include "Downloader.h"

#include "HttpResponseHeader.h"
#include "ThreadedDownloader.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/ToolWindowRoles.h"
#include "base/BuildIdentity.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/core/MainWindowInterface.h"
#include "gui/output/BuildLog.h"
#include "qtx/HostDesktop.h"

#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <atomic>
#include <limits>

namespace {

std::atomic<int> stallLimit{60000};

const QByteArray noCacheValue = "no-cache, no-store, must-revalidate";
// Unread response bytes the network access may hold; it stops reading the
// socket beyond this, so a fast server cannot fill memory.
const qint64 replyBufferSize = 1 << 20;

EnvironmentSettings* internetSettings()
{
    return environmentSettings();
}

QPointer<BuildLog>& networkLogPane()
{
    static QPointer<BuildLog> pane;
    return pane;
}

} // namespace

int downloadStallLimit()
{
    return stallLimit.load();
}

void setDownloadStallLimit(int milliseconds)
{
    stallLimit.store(qMax(1, milliseconds));
}

Downloader::Downloader(QObject* parent, bool cachingAllowed) : QObject(parent), m_cachingAllowed(cachingAllowed) {}

Downloader::~Downloader() = default;

void Downloader::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    if (!paused)
        resumed();
}

QHttpDownloader::QHttpDownloader(QObject* parent, bool cachingAllowed)
    : Downloader(parent, cachingAllowed), m_manager(new QNetworkAccessManager(this)), m_stallTimer(new QTimer(this))
{
    m_stallTimer->setSingleShot(true);
    connect(m_stallTimer, &QTimer::timeout, this, &QHttpDownloader::stalled);
}

void QHttpDownloader::stalled()
{
    if (!m_reply || m_failed)
        return;
    // Our own pause is no stall of the server's.
    if (isPaused()) {
        m_stallTimer->start(downloadStallLimit());
        return;
    }
    m_failed = true;
    m_checked = true;
    m_error = QStringLiteral("no data received for %1 seconds").arg(downloadStallLimit() / 1000.0);
    networkLog(QStringLiteral("readData: abort (%1)").arg(m_error));
    m_reply->abort();
}

QHttpDownloader::~QHttpDownloader()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void QHttpDownloader::download(const QUrl& url, qint64 offset)
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    m_offset = offset;
    m_received = 0;
    m_checked = false;
    m_failed = false;
    m_error.clear();

    const QString proxyServer = environmentSettingText(&EnvironmentSettings::environmentInternetHTTPProxyServer);
    if (!proxyServer.isEmpty()) {
        EnvironmentSettings* store = internetSettings();
        const quint16 port = quint16(store->environmentInternetHTTPProxyPort->intValue());
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::HttpProxy, proxyServer, port));
    } else {
        m_manager->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));
    }

    // The URL's own scheme and port: the request goes where the URL says.
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    request.setRawHeader("User-Agent", userAgent().toUtf8());
    request.setRawHeader("Keep-Alive", "300");
    request.setRawHeader("Connection", "Keep-Alive");
    if (!cachingAllowed())
        request.setRawHeader("Cache-Control", noCacheValue);
    if (offset > 0)
        request.setRawHeader("Range", QByteArrayLiteral("bytes=") + QByteArray::number(offset) + '-');
    // What arrives is written to the file as it is.
    request.setRawHeader("Accept-Encoding", "identity");

    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(replyBufferSize);
    connect(m_reply, &QNetworkReply::readyRead, this, &QHttpDownloader::readData);
    connect(m_reply, &QNetworkReply::finished, this, &QHttpDownloader::readFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &QHttpDownloader::readProgress);
    m_stallTimer->start(downloadStallLimit());
}

bool QHttpDownloader::acceptResponse()
{
    if (m_checked)
        return !m_failed;
    m_checked = true;
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    networkLog(QStringLiteral("readData: (statusCode = %1)").arg(status));
    if (status == 200 || status == 206) {
        if (status == 206 && m_offset > 0) {
            const QByteArray range = m_reply->rawHeader("Content-Range");
            HttpResponseHeader header;
            header.addLine("HTTP/1.1 206 x", 14);
            const QByteArray line = "Content-Range: " + range;
            header.addLine(line.constData(), size_t(line.size()));
            if (header.contentRangeStart() != m_offset) {
                m_error = QStringLiteral("unexpected Content-Range \"%1\"").arg(QString::fromLatin1(range));
                m_failed = true;
            }
        } else if (status == 200 && m_offset > 0) {
            emit restartedFromZero();
        }
    } else {
        m_error = status ? QStringLiteral("HTTP status %1").arg(status) : m_reply->errorString();
        m_failed = true;
    }
    if (m_failed) {
        networkLog(QStringLiteral("readData: abort (status = %1)").arg(status));
        m_reply->abort();
    }
    return !m_failed;
}

void QHttpDownloader::resumed()
{
    if (!m_reply)
        return;
    m_stallTimer->start(downloadStallLimit());
    if (m_reply->isFinished()) {
        QMetaObject::invokeMethod(this, "readFinished", Qt::QueuedConnection);
        return;
    }
    QMetaObject::invokeMethod(this, "readData", Qt::QueuedConnection);
}

void QHttpDownloader::readData()
{
    // Paused, the bytes stay in the reply, which stops reading the socket
    // at its buffer size.
    if (!m_reply || (sender() && sender() != m_reply) || isPaused() || !acceptResponse())
        return;
    const QByteArray bytes = m_reply->readAll();
    if (!bytes.isEmpty())
        m_stallTimer->start(downloadStallLimit());
    networkLog(QStringLiteral("readData: read (size = %1)").arg(bytes.size()));
    m_received += bytes.size();
    if (!bytes.isEmpty())
        emit dataReceived(bytes);
}

void QHttpDownloader::readProgress(qint64 done, qint64 total)
{
    if (!m_reply || sender() != m_reply || m_failed)
        return;
    emit downloadProgress(reportedLength(done), total < 0 ? 0 : reportedLength(total));
}

void QHttpDownloader::readFinished()
{
    QNetworkReply* reply = m_reply;
    if (!reply || (sender() && sender() != reply) || !reply->isFinished() || isPaused())
        return;
    if (reply->error() == QNetworkReply::NoError || !m_failed)
        readData();
    bool error = m_failed;
    if (!error && reply->error() != QNetworkReply::NoError) {
        error = true;
        m_error = reply->errorString();
    }
    if (!error) {
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        if (status != 200 && status != 206) {
            error = true;
            m_error = QStringLiteral("HTTP status %1").arg(status);
        } else if (announced.isValid() && m_received < announced.toLongLong()) {
            // A connection closed early can end without an error of its own.
            error = true;
            m_error = QStringLiteral("the connection closed after %1 of %2 bytes")
                          .arg(m_received)
                          .arg(announced.toLongLong());
        }
    }
    m_reply = nullptr;
    m_stallTimer->stop();
    reply->deleteLater();
    emit downloadComplete(error);
}

void QHttpDownloader::abort()
{
    if (!m_reply)
        return;
    if (!m_failed) {
        m_failed = true;
        m_checked = true;
        m_error = QStringLiteral("Operation canceled");
    }
    m_reply->abort();
}

QString QHttpDownloader::errorString() const
{
    return m_error;
}

Downloader* createDownloader(QObject* parent)
{
    const bool caching = environmentSettingOn(&EnvironmentSettings::environmentInternetHTTPCaching);
    if (environmentSettingText(&EnvironmentSettings::environmentInternetHTTPBackend) == QLatin1String("Qt"))
        return new QHttpDownloader(parent, caching);
    return new CFNetworkDownloader(parent, caching);
}

namespace {

// "<ide>-<platform>/<release>.<build>.<revision>", blanks of the release as
// "_"; made once.
const QString& userAgentProduct()
{
    static const QString product =
        QString::fromUtf8(ideName()) + QLatin1Char('-') + QString::fromUtf8(platformName()) + QLatin1Char('/') +
        QString::fromUtf8(releaseVersion()).replace(QLatin1Char(' '), QLatin1Char('_')) + QLatin1Char('.') +
        QString::fromUtf8(buildNumber()) + QLatin1Char('.') + QString::fromUtf8(buildRevision());
    return product;
}

const QString& userAgentPlatform()
{
    static const QString platform = osVersionText() + QLatin1Char(';') + machineName() + QStringLiteral(";x64");
    return platform;
}

} // namespace

QString userAgent()
{
    return userAgentProduct() + QStringLiteral(" (") + userAgentPlatform() + QLatin1Char(';') +
           RezovoWindow::clientIdentificationSuffix() + QLatin1Char(')');
}

int reportedLength(qint64 length)
{
    return length >= 0 && length <= std::numeric_limits<int>::max() ? int(length) : 0;
}

void networkLog(const QString& text)
{
    if (!environmentSettingOn(&EnvironmentSettings::environmentInternetEnableDebugging))
        return;
    QPointer<BuildLog>& pane = networkLogPane();
    if (!pane) {
        auto* window = dynamic_cast<RezovoWindow*>(mainWindowInterface());
        if (!window || !window->toolWindow(QString::fromLatin1(ToolWindowRoles::Output)))
            return;
        pane = new BuildLog(window, "network-log");
        window->connectMessageSource(pane, QStringLiteral("&Network Log"), nullptr);
    }
    pane->addMessage(text);
}
