#pragma once

// The Downloads window: every HTTP fetch of the environment is one row of
// its list. A row owns its downloader, writes the body to "<target>.part",
// resumes a broken transfer from the partial file's size, renames the file
// when done and reports through its DownloadInfo. At most four transfers run
// at once; finished rows stay as a history kept across restarts.

#include "gui/docking/RezovoDockWindow.h"
#include "gui/lists/RezovoListView.h"
#include "gui/lists/RezovoListViewItem.h"
#include "qtx/Path.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

#include <memory>

class Downloader;
class DownloadsListView;
class PartFileWriter;

// The record of one download, handed to the listeners by reference.
struct DownloadInfo {
    enum Flag { Hidden = 1, Cancellable = 2, Overwrite = 4, NameFromUrl = 8 };

    QUrl url;
    Path file;
    void* userData = nullptr;
    int bytesReceived = -1;
    int bytesTotal = -1;
    bool finished = false;
    QString errorString;
    QString note;
    qint64 offset = 0;
    quint32 flags = 0;
    bool active = false;
    bool queued = false;
    bool dataReceived = false;
};

class DownloadsListViewItem : public QObject, public RezovoListViewItem {
    Q_OBJECT
public:
    DownloadsListViewItem(const QUrl& url, const Path& file, void* userData, quint32 flags, bool queued,
                          DownloadsListView* list);
    ~DownloadsListViewItem() override;

    DownloadInfo& info() { return m_info; }
    const QString& statusText() const { return m_statusText; }
    void setStatusText(const QString& text) { m_statusText = text; }
    Downloader* downloader() const { return m_downloader; }
    // Opens an empty ".part" file and starts the first attempt; throws
    // HException when the file cannot be opened.
    void startDownload();
    // The user's cancel: aborts the running transfer; no retry follows.
    void cancel();
    // Where the cancel icon is painted, in the row's own coordinates.
    QRect cancelIconRect() const;
    // The text of the finished row: size, dash, host.
    void setFinishedStatus();
    // "1 minute remaining" or "<n> minutes remaining".
    static QString remainingTimeText(qint64 remaining, qint64 elapsedMs, qint64 received);

    void setup() override;
    int width(const QFontMetrics& fm, const Q3ListView* lv, int column) const override;
    void paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment) override;

signals:
    void progress(const DownloadInfo& info);
    void finished(const DownloadInfo& info);
    void error(const DownloadInfo& info);

public slots:
    void dataReceived(const QByteArray& bytes);
    void readProgress(int done, int total);
    void downloadComplete(bool error);
    void retryDownload();
    void downloadComplete();

private slots:
    void restartFromZero();

private:
    int rowHeight() const { return m_info.bytesTotal == -1 ? 48 : 64; }
    QString partPath() const { return m_info.file.toString() + QStringLiteral(".part"); }
    void abortDownloader();
    void attemptWritten(bool failed, bool written, qint64 partSize);
    void finishDownload(bool failed);

    DownloadInfo m_info;
    std::unique_ptr<PartFileWriter> m_partFile;
    QString m_statusText;
    Downloader* m_downloader = nullptr;
    QElapsedTimer m_clock;
    // The largest ".part" size any attempt reached: a retry must beat it.
    qint64 m_bestPartSize = 0;
    bool m_abortedByItem = false;
    bool m_cancelled = false;
};

class DownloadsListView : public RezovoListView {
    Q_OBJECT
public:
    static const int maxRunning = 4;

    explicit DownloadsListView(QWidget* parent = nullptr);
    ~DownloadsListView() override;

    // Chooses the target name under directory and makes the row; it runs now
    // or waits for a free transfer.
    DownloadsListViewItem* download(const QUrl& url, const QString& directory, void* userData, quint32 flags);
    int runningCount() const { return m_runningCount; }
    const QPixmap& downloadIcon() const { return m_icon; }
    // The file name for a URL: its last path segment, or with NameFromUrl the
    // whole URL text with the characters no file name may hold encoded; never
    // empty, ".", ".." or a path.
    static QString targetName(const QUrl& url, quint32 flags);

public slots:
    void finished(const DownloadInfo& info);
    void contextMenuRequested(Q3ListViewItem* item, const QPoint& point, int column);
    void clearHistory();
    void viewContainingDirectory();

protected:
    void contentsMousePressEvent(QMouseEvent* event) override;
    void viewportResizeEvent(QResizeEvent* event) override;

private:
    void saveHistory();
    void loadHistory();

    QPixmap m_icon;
    int m_runningCount = 0;
};

class DownloadsWindow : public RezovoDockWindow {
    Q_OBJECT
public:
    explicit DownloadsWindow(QWidget* parent = nullptr);
    ~DownloadsWindow() override;

    QString defaultDockSite(const QString& perspective) override;
    DownloadsListView* listView() const { return m_list; }

    // Starts a download; each receiver given with its slot is connected to
    // the row's signal of that name. The record lives as long as the row.
    DownloadInfo* download(const QUrl& url, const QString& directory, void* userData, quint32 flags,
                           QObject* progressReceiver = nullptr, const char* progressSlot = nullptr,
                           QObject* finishedReceiver = nullptr, const char* finishedSlot = nullptr,
                           QObject* errorReceiver = nullptr, const char* errorSlot = nullptr);

signals:
    void progress(const DownloadInfo& info);
    void finished(const DownloadInfo& info);

private:
    DownloadsListView* m_list;
};

// The environment's one Downloads window; null until it is made.
DownloadsWindow* downloadsWindow();
void setDownloadsWindow(DownloadsWindow* window);
