#include "ThreadedDownloader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMutexLocker>
#include <QProcessEnvironment>

#include <curl/curl.h>

#include <mutex>

QMutex downloadMutex;

namespace {

const long readSize = 65536;
const qint64 maxNetrcSize = 1 << 20;

const char noCacheField[] = "no-cache, no-store, must-revalidate";

void initializeCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// The login and password of a machine in a .netrc file ("default" when no
// machine entry matches).
bool netrcCredentials(const QString& path, const QString& host, QString& login, QString& password)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > maxNetrcSize)
        return false;
    const QStringList tokens =
        QString::fromUtf8(file.readAll()).split(QRegExp(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QString machine;
    bool inEntry = false;
    bool isDefault = false;
    QString entryLogin, entryPassword, defaultLogin, defaultPassword;
    bool found = false, haveDefault = false;
    auto finish = [&] {
        if (!inEntry)
            return;
        if (isDefault) {
            haveDefault = true;
            defaultLogin = entryLogin;
            defaultPassword = entryPassword;
        } else if (!found && machine.compare(host, Qt::CaseInsensitive) == 0) {
            found = true;
            login = entryLogin;
            password = entryPassword;
        }
    };
    for (int i = 0; i < tokens.size(); ++i) {
        const QString& token = tokens[i];
        if (token == QLatin1String("machine") || token == QLatin1String("default")) {
            finish();
            inEntry = true;
            isDefault = token == QLatin1String("default");
            machine = !isDefault && i + 1 < tokens.size() ? tokens[++i] : QString();
            entryLogin.clear();
            entryPassword.clear();
        } else if (inEntry && token == QLatin1String("login") && i + 1 < tokens.size()) {
            entryLogin = tokens[++i];
        } else if (inEntry && token == QLatin1String("password") && i + 1 < tokens.size()) {
            entryPassword = tokens[++i];
        } else if (token == QLatin1String("macdef")) {
            finish();
            inEntry = false;
        }
    }
    finish();
    if (!found && haveDefault) {
        login = defaultLogin;
        password = defaultPassword;
        found = true;
    }
    return found;
}

} // namespace

ThreadedDownloaderThread::ThreadedDownloaderThread(ThreadedDownloader* owner) : QThread(owner), m_owner(owner) {}

void ThreadedDownloaderThread::run()
{
    m_owner->m_succeeded = m_owner->performDownload();
    m_owner->afterDownload();
}

DownloadDataEvent::DownloadDataEvent(const char* data, qint64 length) : QEvent(EventType)
{
    if (data && length > 0)
        m_data = QByteArray(data, int(length));
}

ThreadedDownloader::ThreadedDownloader(QObject* parent, bool cachingAllowed)
    : Downloader(parent, cachingAllowed), m_thread(this)
{
    connect(&m_thread, &QThread::finished, this, &ThreadedDownloader::threadFinished);
}

ThreadedDownloader::~ThreadedDownloader()
{
    stopThread();
}

void ThreadedDownloader::stopThread()
{
    m_abortRequested = true;
    m_thread.wait();
}

void ThreadedDownloader::download(const QUrl& url, qint64 offset)
{
    m_thread.wait();
    {
        // What an aborted transfer left queued is not this one's.
        QMutexLocker locker(&m_queueMutex);
        m_queued.resize(0);
        m_queued.reserve(maxQueuedBytes + readSize);
    }
    m_spare.reserve(maxQueuedBytes + readSize);
    m_url = url;
    m_startOffset = offset;
    m_bytesReceived = 0;
    m_announcedLength = 0;
    m_aborted = false;
    m_completionWaiting = false;
    m_abortRequested = false;
    m_restartedFromZero = false;
    m_restartAnnounced = false;
    m_userAgent = userAgent();
    m_error.clear();
    m_succeeded = false;
    m_thread.start(QThread::InheritPriority);
}

void ThreadedDownloader::abort()
{
    m_aborted = true;
    // The transfer stops at its next chunk instead of running to its end.
    m_abortRequested = true;
}

QString ThreadedDownloader::errorString() const
{
    return m_error;
}

bool ThreadedDownloader::isFinished() const
{
    return m_thread.isFinished();
}

void ThreadedDownloader::customEvent(QEvent* event)
{
    if (event->type() != DownloadDataEvent::EventType)
        return;
    const QByteArray& carried = static_cast<DownloadDataEvent*>(event)->data();
    if (!carried.isEmpty()) {
        QMutexLocker locker(&m_queueMutex);
        m_queued.prepend(carried);
    }
    // Paused, the queue stays full and the worker waits: the server's
    // bytes stay in the socket.
    if (!isPaused())
        deliverQueued();
}

void ThreadedDownloader::resumed()
{
    deliverQueued();
    if (m_completionWaiting && !isPaused()) {
        m_completionWaiting = false;
        complete();
    }
}

void ThreadedDownloader::deliverQueued()
{
    // The queue and the spare buffer trade places, so that both keep their
    // memory from chunk to chunk.
    QByteArray bytes;
    bytes.swap(m_spare);
    {
        QMutexLocker locker(&m_queueMutex);
        bytes.swap(m_queued);
        m_queueDrained.wakeAll();
    }
    if (!m_aborted && !bytes.isEmpty()) {
        if (m_restartedFromZero && !m_restartAnnounced) {
            m_restartAnnounced = true;
            emit restartedFromZero();
        }
        emit dataReceived(bytes);
        m_bytesReceived += bytes.size();
        emit downloadProgress(reportedLength(m_bytesReceived), m_announcedLength);
    }
    bytes.resize(0);
    m_spare.swap(bytes);
}

void ThreadedDownloader::queueData(const char* data, qint64 length)
{
    QMutexLocker locker(&m_queueMutex);
    while (m_queued.size() >= maxQueuedBytes && !abortRequested())
        m_queueDrained.wait(&m_queueMutex, 100);
    const bool post = m_queued.isEmpty();
    m_queued.append(data, int(length));
    locker.unlock();
    if (post)
        QCoreApplication::postEvent(this, new DownloadDataEvent(nullptr, 0));
}

void ThreadedDownloader::threadFinished()
{
    if (isPaused()) {
        m_completionWaiting = true;
        return;
    }
    // What the last event left queued comes first.
    deliverQueued();
    complete();
}

void ThreadedDownloader::complete()
{
    // Every chunk was delivered before this: the buffers go.
    m_spare = QByteArray();
    {
        QMutexLocker locker(&m_queueMutex);
        m_queued = QByteArray();
    }
    if (m_aborted && m_error.isEmpty())
        m_error = QStringLiteral("Operation canceled");
    emit downloadComplete(!m_succeeded || !m_error.isEmpty());
}

ProxyCredentials::ProxyCredentials(const QString& httpProxy, const QString& noProxy, const QString& netrcPath)
{
    if (httpProxy.trimmed().isEmpty())
        return;
    QString text = httpProxy.trimmed();
    if (!text.contains(QLatin1String("://")))
        text.prepend(QLatin1String("http://"));
    QUrl proxy(text);
    if (!proxy.isValid() || proxy.host().isEmpty())
        return;
    m_enabled = true;
    m_userName = proxy.userName();
    m_password = proxy.password();
    if (m_userName.isEmpty() && m_password.isEmpty())
        netrcCredentials(netrcPath, proxy.host(), m_userName, m_password);
    proxy.setUserInfo(QString());
    m_proxy = proxy.toString();
    for (const QString& entry : noProxy.split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (!entry.trimmed().isEmpty())
            m_noProxy << entry.trimmed().toLower();
}

ProxyCredentials* ProxyCredentials::instance()
{
    static ProxyCredentials* record = [] {
        const QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        QString proxy = environment.value(QStringLiteral("http_proxy"));
        if (proxy.isEmpty())
            proxy = environment.value(QStringLiteral("HTTP_PROXY"));
        QString noProxy = environment.value(QStringLiteral("no_proxy"));
        if (noProxy.isEmpty())
            noProxy = environment.value(QStringLiteral("NO_PROXY"));
        return new ProxyCredentials(proxy, noProxy, QDir::homePath() + QStringLiteral("/.netrc"));
    }();
    return record;
}

bool ProxyCredentials::bypasses(const QString& host) const
{
    const QString name = host.toLower();
    for (QString entry : m_noProxy) {
        if (entry == QLatin1String("*"))
            return true;
        if (entry.startsWith(QLatin1Char('.')))
            entry.remove(0, 1);
        if (name == entry || name.endsWith(QLatin1Char('.') + entry))
            return true;
    }
    return false;
}

CFNetworkDownloader::CFNetworkDownloader(QObject* parent, bool cachingAllowed)
    : ThreadedDownloader(parent, cachingAllowed)
{
    initializeCurl();
    ProxyCredentials::instance();
}

CFNetworkDownloader::~CFNetworkDownloader()
{
    // The worker calls this object's transfer: it must end first.
    stopThread();
}

bool CFNetworkDownloader::performDownload()
{
    ProxyCredentials* credentials = ProxyCredentials::instance();
    QUrl url = this->url();
    const bool viaProxy = credentials->proxyEnabled() && !credentials->bypasses(url.host());
    if (viaProxy)
        downloadMutex.lock();
    int status = 0;
    for (int attempts = 1;; ++attempts) {
        status = sendRequest(url, viaProxy);
        if (attempts >= 3 || abortRequested())
            break;
        if (status == 302)
            continue;
        if (status == 407 && viaProxy)
            continue;
        break;
    }
    if (viaProxy)
        downloadMutex.unlock();
    return status == 200 || status == 206;
}

void CFNetworkDownloader::afterDownload() {}

// What one attempt's callbacks share.
struct CFNetworkDownloader::Attempt {
    CFNetworkDownloader* downloader = nullptr;
    HttpResponseHeader header;
    bool bodyStarted = false;
    bool stoppedByUs = false;
};

size_t CFNetworkDownloader::headerCallback(char* data, size_t size, size_t count, void* user)
{
    auto* attempt = static_cast<Attempt*>(user);
    attempt->header.addLine(data, size * count);
    return size * count;
}

size_t CFNetworkDownloader::writeCallback(char* data, size_t size, size_t count, void* user)
{
    auto* attempt = static_cast<Attempt*>(user);
    CFNetworkDownloader* self = attempt->downloader;
    const size_t length = size * count;
    const int status = attempt->header.statusCode();
    // The body of a redirect, an error or an authentication request is not
    // the file; an abort stops at the next chunk.
    if ((status != 200 && status != 206) || self->abortRequested()) {
        attempt->stoppedByUs = true;
        return 0;
    }
    if (!attempt->bodyStarted) {
        attempt->bodyStarted = true;
        const qint64 offset = self->startOffset();
        if (offset > 0 && status == 206 && attempt->header.contentRangeStart() != offset) {
            self->setErrorText(QStringLiteral("the server resumed at another byte than %1").arg(offset));
            attempt->stoppedByUs = true;
            return 0;
        }
        if (offset > 0 && status == 200)
            self->setRestartedFromZero();
        self->setAnnouncedLength(attempt->header.contentLength());
    }
    self->queueData(data, qint64(length));
    return length;
}

namespace {

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<ThreadedDownloader*>(user)->abortRequested() ? 1 : 0;
}

} // namespace

int CFNetworkDownloader::sendRequest(QUrl& url, bool viaProxy)
{
    setErrorText(QString());
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    ProxyCredentials* credentials = ProxyCredentials::instance();
    Attempt attempt;
    attempt.downloader = this;

    struct curl_slist* fields = nullptr;
    fields = curl_slist_append(fields, ("User-Agent: " + capturedUserAgent().toUtf8()).constData());
    if (!cachingAllowed())
        fields = curl_slist_append(fields, (QByteArrayLiteral("Cache-Control: ") + noCacheField).constData());
    if (startOffset() > 0)
        fields = curl_slist_append(fields, ("Range: bytes=" + QByteArray::number(startOffset()) + '-').constData());
    // The proxy's answer goes to the proxy alone: in its request for a plain
    // address, in CONNECT for a tunnelled one, never to the server.
    struct curl_slist* proxyFields = nullptr;
    if (viaProxy && !credentials->proxyAuthentication().isEmpty())
        proxyFields =
            curl_slist_append(proxyFields, ("Proxy-Authorization: " + credentials->proxyAuthentication()).constData());

    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray urlText = url.toEncoded();
    const QByteArray proxyText = viaProxy ? credentials->proxySettings().toUtf8() : QByteArray();
    curl_easy_setopt(curl, CURLOPT_URL, urlText.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    // An empty text keeps libcurl from reading the proxy environment itself.
    curl_easy_setopt(curl, CURLOPT_PROXY, proxyText.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, fields);
    curl_easy_setopt(curl, CURLOPT_PROXYHEADER, proxyFields);
    curl_easy_setopt(curl, CURLOPT_HEADEROPT, long(CURLHEADER_SEPARATE));
    curl_easy_setopt(curl, CURLOPT_BUFFERSIZE, readSize);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(qMax(1, (downloadStallLimit() + 999) / 1000)));
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &CFNetworkDownloader::headerCallback);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &attempt);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &CFNetworkDownloader::writeCallback);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &attempt);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progressCallback);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, static_cast<ThreadedDownloader*>(this));

    const CURLcode result = curl_easy_perform(curl);
    curl_slist_free_all(fields);
    curl_slist_free_all(proxyFields);
    curl_easy_cleanup(curl);

    const HttpResponseHeader& header = attempt.header;
    int status = header.isComplete() ? header.statusCode() : 0;
    if (status == 407 && viaProxy) {
        QByteArray answer;
        if (header.proxyAuthenticate().toLower().startsWith("basic"))
            answer =
                "Basic " +
                (credentials->proxyUserName() + QLatin1Char(':') + credentials->proxyPassword()).toUtf8().toBase64();
        credentials->setProxyAuthentication(answer);
    }
    if (status == 302 && !header.location().isEmpty()) {
        const QUrl target = url.resolved(QUrl::fromEncoded(header.location()));
        if (target.isValid())
            url = target;
    }
    if (status == 200 || status == 206) {
        if (result != CURLE_OK) {
            // A broken transfer is a failure, whatever the status said.
            if (errorString().isEmpty() && !abortRequested())
                setErrorText(QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(result)));
            return 0;
        }
    } else if (status == 0) {
        setErrorText(QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(result)));
    } else {
        setErrorText(QStringLiteral("HTTP status %1").arg(status));
    }
    return status;
}
