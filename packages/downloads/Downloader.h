#pragma once

// Downloader: one HTTP GET of a URL from a byte offset, delivered to its
// owner as signals on the GUI thread. QHttpDownloader uses the toolkit's
// network access on the GUI thread; the threaded downloaders run a blocking
// transfer on a worker thread. createDownloader picks one by the
// "Environment/Internet/HTTP Backend" setting.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// A transfer that moves no byte for this many milliseconds fails, with
// either backend (the threaded one counts whole seconds). 60 s unless a
// test sets another limit.
int downloadStallLimit();
void setDownloadStallLimit(int milliseconds);

class Downloader : public QObject {
    Q_OBJECT
public:
    Downloader(QObject* parent, bool cachingAllowed);
    ~Downloader() override;

    bool cachingAllowed() const { return m_cachingAllowed; }

    // Starts the transfer and returns at once; signals follow, the completion
    // last. May be called again after the completion.
    virtual void download(const QUrl& url, qint64 offset) = 0;
    // Stops delivering the transfer; the completion still comes.
    virtual void abort() = 0;
    // The error text of a failed completion.
    virtual QString errorString() const = 0;
    // While paused nothing is delivered, the completion neither, and the
    // transfer stops reading once its small buffer is full; the owner
    // pauses while its disk falls behind.
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }

signals:
    void dataReceived(const QByteArray& chunk);
    // Bytes of the current response so far and its announced length (0 when
    // unknown); the owner adds its resume offset.
    void downloadProgress(int done, int total);
    void downloadComplete(bool error);
    // A resumed request was answered with the whole file: what follows starts
    // at byte 0, so the owner must drop what it kept.
    void restartedFromZero();

protected:
    // Delivers what waited during the pause.
    virtual void resumed() = 0;

private:
    bool m_cachingAllowed;
    bool m_paused = false;
};

// Over QNetworkAccessManager: one manager per downloader, on the GUI thread,
// with the proxy server of the environment settings.
class QHttpDownloader : public Downloader {
    Q_OBJECT
public:
    QHttpDownloader(QObject* parent, bool cachingAllowed);
    ~QHttpDownloader() override;

    void download(const QUrl& url, qint64 offset) override;
    void abort() override;
    QString errorString() const override;

protected:
    void resumed() override;

private slots:
    void readData();
    void readFinished();
    void readProgress(qint64 done, qint64 total);

private:
    // Checks the status once a response has arrived; false when the
    // transfer was aborted.
    bool acceptResponse();

    void stalled();

    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    QTimer* m_stallTimer;
    qint64 m_offset = 0;
    qint64 m_received = 0;
    bool m_checked = false;
    bool m_failed = false;
    QString m_error;
};

// A new downloader by the settings, parented to the object.
Downloader* createDownloader(QObject* parent);

// "<ide>-<platform>/<version>.<build>.<revision> (<os>;<machine>;x64;)".
QString userAgent();
// The value a response's announced length or count is reported with: the
// value when it fits in an int, else 0 (unknown).
int reportedLength(qint64 length);
// Appends a line to the "&Network Log" pane while network debugging is on.
void networkLog(const QString& text);
