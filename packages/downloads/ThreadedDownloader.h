#pragma once

// The threaded downloaders: the transfer blocks on a worker thread, which
// queues each chunk for the downloader and posts a DownloadDataEvent when the
// queue was empty; the GUI thread takes the whole queue at once, and the
// worker waits while the queue is full. The signals are emitted on the GUI
// thread. CFNetworkDownloader's transfer is a plain
// HTTP/1.1 GET through libcurl that follows redirects and answers proxy
// authentication itself, within three attempts.

#include "Downloader.h"
#include "HttpResponseHeader.h"

#include <QEvent>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class ThreadedDownloader;

// Runs the owner's transfer, then its after-transfer hook.
class ThreadedDownloaderThread : public QThread {
    Q_OBJECT
public:
    explicit ThreadedDownloaderThread(ThreadedDownloader* owner);

protected:
    void run() override;

private:
    ThreadedDownloader* m_owner;
};

// One chunk of a response body, copied, on its way to the GUI thread.
class DownloadDataEvent : public QEvent {
public:
    static const QEvent::Type EventType = QEvent::Type(9000);
    DownloadDataEvent(const char* data, qint64 length);
    const QByteArray& data() const { return m_data; }

private:
    QByteArray m_data;
};

class ThreadedDownloader : public Downloader {
    Q_OBJECT
public:
    ThreadedDownloader(QObject* parent, bool cachingAllowed);
    // Waits for a running transfer, which the abort flag cuts short.
    ~ThreadedDownloader() override;

    void download(const QUrl& url, qint64 offset) override;
    // Sets the abort flag: nothing more is delivered, the completion comes.
    void abort() override;
    QString errorString() const override;

    virtual bool isFinished() const;
    // The blocking transfer on the worker thread; true on success.
    virtual bool performDownload() = 0;
    virtual void afterDownload() = 0;

    // Worker thread: the calling transfer's state.
    QUrl url() const { return m_url; }
    qint64 startOffset() const { return m_startOffset; }
    const QString& capturedUserAgent() const { return m_userAgent; }
    bool abortRequested() const { return m_abortRequested.load(); }

protected:
    void customEvent(QEvent* event) override;
    void resumed() override;
    // Stops and waits for the worker; a derived class calls it in its
    // destructor, since the worker calls its transfer.
    void stopThread();
    // Worker thread, before the first chunk of a response is posted.
    void setAnnouncedLength(qint64 length) { m_announcedLength = reportedLength(length); }
    // Worker thread: the body of the current response starts at byte 0 even
    // though a later offset was asked for.
    void setRestartedFromZero() { m_restartedFromZero = true; }
    void setErrorText(const QString& text) { m_error = text; }
    // Worker thread: queues a chunk of the body for the GUI thread; waits
    // while the queue holds more than maxQueuedBytes, so that a slow
    // receiver bounds the memory a fast server can take.
    void queueData(const char* data, qint64 length);

    static const int maxQueuedBytes = 4 << 20;

private slots:
    void threadFinished();

private:
    // Hands the queued chunks to the owner.
    void deliverQueued();
    void complete();

private:
    QUrl m_url;
    qint64 m_startOffset = 0;
    qint64 m_bytesReceived = 0;
    int m_announcedLength = 0;
    QString m_userAgent;
    QString m_error;
    bool m_succeeded = false;
    bool m_aborted = false;
    // The worker ended during a pause: the completion waits for the resume.
    bool m_completionWaiting = false;
    bool m_restartedFromZero = false;
    bool m_restartAnnounced = false;
    std::atomic<bool> m_abortRequested{false};
    QMutex m_queueMutex;
    QWaitCondition m_queueDrained;
    QByteArray m_queued;
    // GUI thread: the buffer that becomes the queue when the queue is taken.
    QByteArray m_spare;
    ThreadedDownloaderThread m_thread;

    friend class ThreadedDownloaderThread;
};

// The proxy of the environment ("http_proxy", "HTTP_PROXY", with
// "no_proxy"), read once per process, and the credentials it is answered
// with: the user and password of the proxy URL, else the ~/.netrc entry of
// the proxy host.
class ProxyCredentials {
public:
    static ProxyCredentials* instance();

    // The proxy URL without its user information; empty without a proxy.
    const QString& proxySettings() const { return m_proxy; }
    const QString& proxyUserName() const { return m_userName; }
    const QString& proxyPassword() const { return m_password; }
    // The "Proxy-Authorization" value prepared after a 407, empty before.
    const QByteArray& proxyAuthentication() const { return m_authentication; }
    void setProxyAuthentication(const QByteArray& value) { m_authentication = value; }
    bool proxyEnabled() const { return m_enabled; }
    // Whether a host is reached without the proxy ("no_proxy").
    bool bypasses(const QString& host) const;

    // Reads the given environment texts and .netrc path; instance() uses the
    // process's own.
    ProxyCredentials(const QString& httpProxy, const QString& noProxy, const QString& netrcPath);

private:
    QString m_proxy;
    QString m_userName;
    QString m_password;
    QByteArray m_authentication;
    QStringList m_noProxy;
    bool m_enabled = false;
};

// Serialises the transfers that go through a proxy, which share the
// credentials.
extern QMutex downloadMutex;

class CFNetworkDownloader : public ThreadedDownloader {
    Q_OBJECT
public:
    CFNetworkDownloader(QObject* parent, bool cachingAllowed);
    ~CFNetworkDownloader() override;

    bool performDownload() override;
    void afterDownload() override;

private:
    struct Attempt;
    // One attempt; the HTTP status, 0 without a complete response header.
    // A redirect replaces the URL by its target.
    int sendRequest(QUrl& url, bool viaProxy);
    static size_t headerCallback(char* data, size_t size, size_t count, void* user);
    static size_t writeCallback(char* data, size_t size, size_t count, void* user);
};
