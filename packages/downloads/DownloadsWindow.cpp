/*
 * Turns each requested URL into a list row that fetches into a partial file, and keeps at most
 * four rows running. Chunks go from the downloader through the row to its file writer, and the end
 * of an attempt is judged after the writer reports back: retry, rename or discard. finishDownload
 * then emits the signals, and the list's finished slot saves the history and hands the freed place
 * to a waiting row. DownloadInfo is the state they share: its active, queued and finished flags
 * decide what may be cancelled, started or cleared, and bytesTotal of -1 means no progress is
 * known yet.
 */
#include "DownloadsWindow.h"

#include "Downloader.h"
#include "PartFileWriter.h"

#include "base/HException.h"
#include "gui/commands/RezovoPopupMenu.h"
#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoProgressBar.h"
#include "images/Pixmaps.h"
#include "project/environment/PunctuationProvider.h"
#include "qtx/FileHelpers.h"
#include "qtx/HostDesktop.h"
#include "qtx/NumberText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>
#include <cstring>

namespace {

// Not an owning pointer: setDownloadsWindow stores it, and the window's destructor resets it.
DownloadsWindow* g_downloadsWindow = nullptr;

// The characters a file name made from a whole URL may not keep.
const char encodedCharacters[] = "\"\\*+,/:;<=>?[]";

EnvironmentSettings* historySettings()
{
    return environmentSettings();
}

// Without a settings store the history is empty, so the list can be built before or without the
// environment.
QStringList historySetting()
{
    EnvironmentSettings* store = historySettings();
    return store ? store->environmentInternetDownloadHistory->valueOrDefault(false) : QStringList();
}

// The limit lies between 1 and 100. A missing store, zero or a negative setting gives 20, and 250
// gives 100.
int historyLimit()
{
    EnvironmentSettings* store = historySettings();
    const int limit = store ? store->environmentInternetMaxDownloadHistoryItems->intValue() : 0;
    return qBound(1, limit > 0 ? limit : 20, 100);
}

void storeHistory(const QStringList& entries)
{
    if (EnvironmentSettings* store = historySettings())
        store->environmentInternetDownloadHistory->setValueFromList(entries);
}

} // namespace

DownloadsWindow* downloadsWindow()
{
    return g_downloadsWindow;
}

void setDownloadsWindow(DownloadsWindow* window)
{
    g_downloadsWindow = window;
}

// The row goes after the last top-level row, so rows stand in the order they were requested. A
// queued row stays invisible until the list starts it, and a hidden one stays so throughout.
DownloadsListViewItem::DownloadsListViewItem(const QUrl& url, const Path& file, void* userData, quint32 flags,
                                             bool queued, DownloadsListView* list)
    : RezovoListViewItem(list, lastTopLevelItem(list))
{
    m_info.url = url;
    m_info.file = file;
    m_info.userData = userData;
    m_info.flags = flags;
    m_info.queued = queued;
    setText(0, url.toString());
    setHeight(rowHeight());
    setVisible(!(flags & DownloadInfo::Hidden) && !queued);
}

DownloadsListViewItem::~DownloadsListViewItem()
{
    // The downloader is also a child object of this row, but the QObject base would delete it
    // after m_partFile and the other members are gone. Deleting it here ends the transfer while
    // they still exist.
    delete m_downloader;
}

void DownloadsListViewItem::startDownload()
{
    QFile part(partPath());
    // Opening with Truncate tests that the file can be written and empties a leftover from an
    // earlier run, since the first attempt asks for byte 0. The handle is closed at once because
    // the writer works from the path.
    if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw HException(("cannot open " + m_info.file.toString() + ".part for writing").toStdString());
    part.close();
    m_partFile = std::make_unique<PartFileWriter>(partPath());

    m_downloader = createDownloader(this);
    // The connections are made before download is called, so no signal of the transfer is missed.
    // They stay in place for retries, which use the same downloader.
    connect(m_downloader, &Downloader::dataReceived, this, &DownloadsListViewItem::dataReceived);
    connect(m_downloader, &Downloader::downloadProgress, this, &DownloadsListViewItem::readProgress);
    connect(m_downloader, &Downloader::downloadComplete, this,
            static_cast<void (DownloadsListViewItem::*)(bool)>(&DownloadsListViewItem::downloadComplete));
    connect(m_downloader, &Downloader::restartedFromZero, this, &DownloadsListViewItem::restartFromZero);

    // Started once per download and not again by a retry, so the remaining time rests on the
    // average speed over all attempts, pauses between them included.
    m_clock.start();
    m_info.dataReceived = false;
    m_info.offset = 0;
    m_bestPartSize = 0;
    m_downloader->download(m_info.url, 0);
    networkLog(QStringLiteral("download: %1").arg(m_info.url.toString()));
    m_info.active = true;
}

// Ends the current attempt from the row's side, for a cancel or a failed write. The flag is set
// before the abort call, so a completion arriving during that call already counts as failed, and
// later chunks are dropped.
void DownloadsListViewItem::abortDownloader()
{
    m_abortedByItem = true;
    if (m_downloader)
        m_downloader->abort();
}

void DownloadsListViewItem::cancel()
{
    // A queued or finished row has no transfer to stop, so cancelling it does nothing.
    if (!m_info.active)
        return;
    m_cancelled = true;
    abortDownloader();
    m_statusText = QStringLiteral("Cancelled - ") + m_info.url.host();
    repaint();
}

// Hands a chunk to the writer. When the writer has failed, the transfer is aborted, as further
// bytes would have nowhere to go. The isPaused test below keeps a second resume callback from
// being registered while one is pending.
void DownloadsListViewItem::dataReceived(const QByteArray& bytes)
{
    networkLog(QStringLiteral("dataReceived: bytes=%1").arg(bytes.size()));
    if (m_abortedByItem || !m_partFile)
        return;
    if (m_partFile->failed()) {
        abortDownloader();
        return;
    }
    m_partFile->append(bytes);
    m_info.dataReceived = true;
    if (m_downloader && !m_downloader->isPaused() && m_partFile->queuedBytes() > PartFileWriter::maxQueuedBytes) {
        // The disk is behind: the transfer waits for it instead of the
        // window or the memory.
        m_downloader->setPaused(true);
        // The downloader may be deleted before the writer calls back; the guarded pointer is null
        // then and the callback does nothing.
        QPointer<Downloader> downloader(m_downloader);
        m_partFile->whenWritten(this, [downloader](bool, qint64, const QString&) {
            if (downloader)
                downloader->setPaused(false);
        });
    }
}

void DownloadsListViewItem::restartFromZero()
{
    // The server ignored the range: what it sends is the file from its start.
    if (m_partFile)
        m_partFile->truncate();
    // Progress adds this offset to the response's own counts, so it must drop to 0 along with the
    // file. m_bestPartSize keeps its value: if the best was 5000 bytes and the restarted attempt
    // breaks at 3000, no further retry follows.
    m_info.offset = 0;
}

// Scales the time spent so far by the bytes left and rounds up to whole minutes. With 3,000,000
// bytes left after 1,000,000 in 30,000 ms, the estimate is 90,000 ms, or 1.5 minutes, shown as 2.
// The caller must pass a received count above zero, as it is the divisor.
QString DownloadsListViewItem::remainingTimeText(qint64 remaining, qint64 elapsedMs, qint64 received)
{
    const double minutes = std::ceil(double(remaining) * (double(elapsedMs) / double(received)) / 60000.0);
    if (minutes < 2)
        return QStringLiteral("1 minute remaining");
    return QString::number(qint64(minutes)) + QStringLiteral(" minutes remaining");
}

void DownloadsListViewItem::readProgress(int done, int total)
{
    networkLog(QStringLiteral("readProgress: done = %1, total=%2 offset=%3").arg(done).arg(total).arg(m_info.offset));
    // finishDownload sets bytesTotal back to -1, so a late progress report handled after it would
    // give an ended row its progress bar and larger height again.
    if (m_info.finished || qint64(total) + m_info.offset == -1) {
        repaint();
        return;
    }
    // The total is fixed by the first report and kept through retries. A response resumed at 1000
    // that announces 4000 more bytes stands for the same 5000-byte file. Once the total is set the
    // row grows from 48 to 64 pixels to hold the bar.
    if (m_info.bytesTotal == -1) {
        m_info.bytesTotal = reportedLength(qint64(total) + m_info.offset);
        setHeight(rowHeight());
    }
    m_info.bytesReceived = reportedLength(qint64(done) + m_info.offset);
    // Besides having nothing to show, a count of 0 would divide by zero in the estimate.
    if (m_info.bytesReceived > 0)
        m_statusText = remainingTimeText(qint64(total) - done, m_clock.elapsed(), m_info.bytesReceived);
    emit progress(m_info);
    repaint();
}

// End of one attempt, not necessarily of the download. An attempt the row aborted counts as failed
// whatever the downloader reports.
void DownloadsListViewItem::downloadComplete(bool failed)
{
    networkLog(QStringLiteral("readFinished: (error = %2)").arg(failed));
    if (m_abortedByItem)
        failed = true;
    // The attempt ends once its bytes are on the file.
    if (!m_partFile) {
        attemptWritten(failed, false, 0);
        return;
    }
    // The size passed on becomes the resume offset of a retry, so it has to be taken after the
    // queued bytes are written; an earlier size would be too small and the resumed data would not
    // fit onto the end of the file.
    m_partFile->whenWritten(
        this, [this, failed](bool written, qint64 size, const QString&) { attemptWritten(failed, written, size); });
}

// Decides what follows an attempt: another try from the partial file's size, the rename to the
// target, or the removal of the partial file. A transfer that succeeded but could not be written
// is turned into a failure first.
void DownloadsListViewItem::attemptWritten(bool failed, bool written, qint64 size)
{
    if (!written && !failed) {
        failed = true;
        m_info.errorString = QStringLiteral("cannot write %1").arg(partPath());
    }
    if (failed && written && m_info.dataReceived && !m_cancelled) {
        // Retry only while attempts make the partial file longer, so a server
        // that always breaks at the same byte cannot keep us busy for ever.
        if (size > m_bestPartSize) {
            // If the first attempt breaks at 1000 bytes, the next starts there. Should it reach
            // 1500, a third starts at 1500; should it break without a new byte, dataReceived is
            // still false and the download ends.
            m_bestPartSize = size;
            // Deferred to the event loop so that the downloader is not started again from within
            // its own completion signal.
            QTimer::singleShot(0, this, &DownloadsListViewItem::retryDownload);
            return;
        }
    }

    const QString part = partPath();
    const QString target = m_info.file.toString();
    // The rename can still fail, so success is settled here and not when the transfer ends. The
    // writer's error text, if it gives one, replaces what the record held.
    auto done = [this](bool ok, qint64, const QString& error) {
        if (!ok && !error.isEmpty())
            m_info.errorString = error;
        finishDownload(!ok);
    };
    if (!failed) {
        networkLog(QStringLiteral("readFinished: success, renaming %1 to %2").arg(part, target));
        if (m_partFile)
            m_partFile->finish(target, m_info.flags & DownloadInfo::Overwrite, this, done);
        else
            finishDownload(true);
        return;
    }
    // The first text found wins: one already recorded, such as a write failure, then the
    // downloader's, then a general one. Listeners of the error signal therefore get a text that is
    // not empty.
    if (m_info.errorString.isEmpty()) {
        m_info.errorString = m_downloader ? m_downloader->errorString() : QString();
        if (m_info.errorString.isEmpty())
            m_info.errorString = m_cancelled ? QStringLiteral("Operation canceled") : QStringLiteral("download failed");
    }
    networkLog(QStringLiteral("readFinished: error, removing file %1 (error = %2)\n").arg(part, m_info.errorString));
    if (m_partFile)
        m_partFile->discard(this, [this](bool, qint64, const QString&) { finishDownload(true); });
    else
        finishDownload(true);
}

// The single end of a started download, good or bad. The record is complete before the signals go
// out: progress, then finished, then error if it failed. Listeners must go by the finished flag,
// since bytesTotal is already -1 in that last progress signal, which also takes away the bar and
// the cancel icon.
void DownloadsListViewItem::finishDownload(bool failed)
{
    m_info.finished = true;
    m_info.active = false;
    m_info.bytesTotal = -1;
    emit progress(m_info);
    emit finished(m_info);
    if (failed)
        emit error(m_info);

    setHeight(rowHeight());
    setFinishedStatus();
    repaint();

    // Keeps running and waiting rows above the ended ones by moving this row below the last of
    // them. With A ending, B active, C queued and D ended, the order becomes B, C, A, D. The
    // finished signal has been handled by now, so a row it started counts as active.
    Q3ListViewItem* below = nullptr;
    for (Q3ListViewItem* item = nextSibling(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<DownloadsListViewItem*>(item);
        if (row && (row->info().active || row->info().queued))
            below = item;
    }
    if (below)
        moveItem(below);
    // The downloader may still be in the call chain that led here, so its deletion waits for the
    // event loop.
    QTimer::singleShot(0, this,
                       static_cast<void (DownloadsListViewItem::*)()>(&DownloadsListViewItem::downloadComplete));
}

// Frees the downloader after the download has ended. A row that is active again keeps it.
void DownloadsListViewItem::downloadComplete()
{
    networkLog(QStringLiteral("downloadComplete"));
    if (m_info.active)
        return;
    delete m_downloader;
    m_downloader = nullptr;
}

// Starts the next attempt where the partial file ends. The per-attempt flags are cleared first,
// because a leftover abort flag would drop every chunk of the new attempt and a leftover
// dataReceived would hide that it brought nothing.
void DownloadsListViewItem::retryDownload()
{
    if (!m_downloader)
        return;
    m_info.offset = m_bestPartSize;
    m_info.dataReceived = false;
    m_abortedByItem = false;
    m_downloader->download(m_info.url, m_info.offset);
    networkLog(QStringLiteral("retrying download: %1 (from %2)").arg(m_info.url.toString()).arg(m_info.offset));
}

void DownloadsListViewItem::setFinishedStatus()
{
    // The size is read from the target on disk because rows loaded from the history carry no byte
    // counts. For a finished download this must therefore run after the rename.
    const qint64 size = QFileInfo(m_info.file.toString()).size();
    m_statusText = formatByteSize(uint64_t(size), 1, QStringLiteral("bytes"), QStringLiteral("B"), true, true) +
                   QLatin1Char(' ') + PunctuationProvider(1).dash() + QLatin1Char(' ') + m_info.url.host();
    if (m_cancelled)
        m_statusText = QStringLiteral("Cancelled - ") + m_info.url.host();
}

void DownloadsListViewItem::setup()
{
    RezovoListViewItem::setup();
    // The base item's setup works out a height from the font, so the row's own height has to be
    // set after it.
    setHeight(rowHeight());
}

int DownloadsListViewItem::width(const QFontMetrics&, const Q3ListView* lv, int) const
{
    return lv->viewport()->width() + 1;
}

// Painting and the mouse test share this rectangle, so the click area matches the picture. In a
// 400-pixel viewport a 16 by 16 icon on a 64-pixel row lies at x 376, y 24.
QRect DownloadsListViewItem::cancelIconRect() const
{
    const QPixmap* icon = cancelIcon();
    const int cellWidth = listView() ? listView()->viewport()->width() : 0;
    const int height = rowHeight();
    return QRect(cellWidth - 8 - icon->width(), (height - icon->height()) / 2, icon->width(), icon->height());
}

void DownloadsListViewItem::paintCell(QPainter* p, const QPalette& cg, int column, int width, int alignment)
{
    if (column != 0) {
        RezovoListViewItem::paintCell(p, cg, column, width, alignment);
        return;
    }
    const int height = rowHeight();
    if (width <= 0 || height <= 0)
        return;
    // The row is drawn into an image and copied in one step, which avoids flicker while progress
    // repaints it often. A new QImage holds undefined pixels, so the background must cover the
    // whole cell first.
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const QRect cell(0, 0, width, height);
    if (isSelected())
        paintSelectionBackground(this, &painter, cg, cell);
    else
        painter.fillRect(cell, cg.color(QPalette::Base));
    painter.setPen(QColor(204, 204, 204));
    painter.drawLine(0, 0, width - 1, 0);

    auto* list = static_cast<DownloadsListView*>(listView());
    const QPixmap& icon = list->downloadIcon();
    painter.drawPixmap(8, (height - icon.height() - 16) / 2 + 8, icon);
    const int textLeft = 8 + icon.width() + 16;
    painter.setPen(cg.color(QPalette::Text));
    painter.drawText(QRect(textLeft, 8, width - textLeft, height - 16), Qt::AlignLeft | Qt::AlignTop,
                     m_info.url.toString());
    if (m_info.bytesTotal != -1) {
        const QPixmap* cancel = cancelIcon();
        // The bar ends where the cancel icon begins. With a width of 400, a 32-pixel file icon and
        // a 16-pixel cancel icon, it starts at 56 and is 320 long, ending at 376.
        paintProgressBar(&painter, textLeft, height / 2 - 8, width - icon.width() - cancel->width() - 32, 16,
                         m_info.bytesTotal, m_info.bytesReceived);
        if (m_info.flags & DownloadInfo::Cancellable)
            painter.drawPixmap(cancelIconRect().topLeft(), *cancel);
    }
    painter.setPen(cg.color(QPalette::Dark));
    const int lineHeight = painter.fontMetrics().height();
    painter.drawText(QRect(textLeft, height - 8 - lineHeight, width - textLeft, lineHeight),
                     Qt::AlignLeft | Qt::AlignTop, m_statusText);
    painter.end();
    p->drawImage(0, 0, image);
}

DownloadsListView::DownloadsListView(QWidget* parent) : RezovoListView(parent, "downloads-list-view")
{
    header()->hide();
    addColumn(QStringLiteral("File"));
    setAllColumnsShowFocus(true);
    setResizeMode(LastColumn);
    setTreeStepSize(0);
    setRootIsDecorated(false);
    // Sorting is switched off because the order is kept by hand: new rows go to the end and ended
    // rows are moved below the running ones.
    setSorting(-1);
    m_icon = *downloadFileIcon();
    connect(this, &Q3ListView::contextMenuRequested, this, &DownloadsListView::contextMenuRequested);
    loadHistory();
}

DownloadsListView::~DownloadsListView() = default;

// An entry needs a URL and a file path; the note after them is not read back. Entries whose file
// is gone get no row and so drop out of the setting at the next save.
void DownloadsListView::loadHistory()
{
    for (const QString& entry : historySetting()) {
        const QStringList parts = entry.split(QLatin1Char(','), Qt::SkipEmptyParts);
        if (parts.size() < 2 || !QFileInfo(parts[1]).isFile())
            continue;
        auto* item = new DownloadsListViewItem(QUrl(parts[0]), Path(parts[1]), nullptr, 0, false, this);
        item->setFinishedStatus();
    }
}

QString DownloadsListView::targetName(const QUrl& url, quint32 flags)
{
    QString name;
    if (flags & DownloadInfo::NameFromUrl) {
        const QString text = url.toString();
        name.reserve(text.size());
        for (const QChar c : text) {
            if (c.unicode() < 128 && std::strchr(encodedCharacters, char(c.unicode())) && c.unicode())
                name += QString::asprintf("%02x", c.unicode());
            else
                name += c;
        }
    } else {
        // Encoded slashes stay encoded: the name is one path component.
        name = url.fileName(QUrl::PrettyDecoded);
    }
    name.remove(QChar(0));
    // A URL ending in a slash has no last segment, and the dot names would point at a directory,
    // so these get a fixed name.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/')))
        name = QStringLiteral("download");
    return name;
}

DownloadsListViewItem* DownloadsListView::download(const QUrl& url, const QString& directory, void* userData,
                                                   quint32 flags)
{
    const QString name = targetName(url, flags);
    QString path = directory + QLatin1Char('/') + name;
    makeDirectory(directory);
    if (!(flags & DownloadInfo::Overwrite)) {
        // The name is split at its first dot, so a number leaves a compound suffix whole:
        // "a.tar.gz" becomes "a(1).tar.gz", then "a(2).tar.gz". The link test is needed because
        // exists() follows links and reports a dangling one as missing.
        const int dot = name.indexOf(QLatin1Char('.'));
        const QString base = dot < 0 ? name : name.left(dot);
        const QString suffix = dot < 0 ? QString() : name.mid(dot + 1);
        for (int number = 1; QFileInfo::exists(path) || QFileInfo(path).isSymLink(); ++number)
            path = directory + QLatin1Char('/') + base + QLatin1Char('(') + QString::number(number) + QLatin1Char(')') +
                   (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    }
    auto* item = new DownloadsListViewItem(url, Path(path), userData, flags, m_runningCount == maxRunning, this);
    // Connected before the window adds its own listeners, so the list has saved the history and
    // started the next row by the time they are told.
    connect(item, &DownloadsListViewItem::finished, this, &DownloadsListView::finished);
    if (!item->info().queued) {
        item->startDownload();
        // Counted after startDownload returns, so a row whose partial file cannot be opened takes
        // no place; the exception goes on to the caller.
        ++m_runningCount;
    }
    return item;
}

// Hidden rows are left out and do not use up the limit. Rows still running or waiting are written
// too; loadHistory skips an entry whose target is not a file.
void DownloadsListView::saveHistory()
{
    QStringList entries;
    const int limit = historyLimit();
    for (Q3ListViewItem* item = firstChild(); item && entries.size() < limit; item = item->nextSibling()) {
        auto* row = dynamic_cast<DownloadsListViewItem*>(item);
        if (!row || (row->info().flags & DownloadInfo::Hidden))
            continue;
        const DownloadInfo& info = row->info();
        entries.prepend(info.url.toString() + QLatin1Char(',') + info.file.toString() + QLatin1Char(',') + info.note);
    }
    storeHistory(entries);
}

void DownloadsListView::finished(const DownloadInfo&)
{
    saveHistory();
    // Rows wait only while all four places are taken, so a lower count needs no search. A waiting
    // row that starts inherits the place and the count stays at 4; it drops when no row takes
    // over.
    if (m_runningCount == maxRunning) {
        for (Q3ListViewItem* item = firstChild(); item; item = item->nextSibling()) {
            auto* row = dynamic_cast<DownloadsListViewItem*>(item);
            if (!row || !row->info().queued)
                continue;
            row->info().queued = false;
            row->setVisible(!(row->info().flags & DownloadInfo::Hidden));
            try {
                row->startDownload();
            } catch (const HException&) {
                // Its partial file cannot be made: it ends at once, failed.
                DownloadInfo& info = row->info();
                info.finished = true;
                info.errorString = QStringLiteral("cannot open %1.part for writing").arg(info.file.toString());
                // Only error is emitted here. The finished signal would run this slot again and
                // give up a place the row did not take. The search then goes on to the next
                // waiting row.
                emit row->error(info);
                continue;
            }
            return;
        }
    }
    if (m_runningCount > 0)
        --m_runningCount;
}

// The clicked row is ignored; the directory command works on the selected one.
void DownloadsListView::contextMenuRequested(Q3ListViewItem*, const QPoint& point, int)
{
    RezovoPopupMenu menu(this);
    menu.insertItem(QStringLiteral("&View Containing Directory"), this, SLOT(viewContainingDirectory()));
    menu.insertItem(QStringLiteral("&Clear History"), this, SLOT(clearHistory()));
    execPopupMenu(&menu, point, -1);
}

void DownloadsListView::clearHistory()
{
    // The rows are collected first, because deleting one during the walk would destroy the item
    // whose next sibling is needed.
    QList<DownloadsListViewItem*> ended;
    for (Q3ListViewItem* item = firstChild(); item; item = item->nextSibling()) {
        auto* row = dynamic_cast<DownloadsListViewItem*>(item);
        if (row && !row->info().active && !row->info().queued)
            ended << row;
    }
    qDeleteAll(ended);
    storeHistory({});
}

void DownloadsListView::viewContainingDirectory()
{
    auto* row = dynamic_cast<DownloadsListViewItem*>(selectedItem());
    if (!row)
        return;
    openUrl(QUrl::fromLocalFile(QFileInfo(row->info().file.toString()).absolutePath()).toString());
}

// The icon reacts under the same conditions as it is painted: the total is known and the row is
// cancellable. The position is turned from contents to viewport to row coordinates, and the base
// class still gets the click for selection.
void DownloadsListView::contentsMousePressEvent(QMouseEvent* event)
{
    const QPoint point = contentsToViewport(event->pos());
    auto* row = dynamic_cast<DownloadsListViewItem*>(itemAt(point));
    if (row && row->info().active && (row->info().flags & DownloadInfo::Cancellable) && row->info().bytesTotal != -1) {
        const QRect rect = itemRect(row);
        if (row->cancelIconRect().contains(point - rect.topLeft()))
            row->cancel();
    }
    RezovoListView::contentsMousePressEvent(event);
}

void DownloadsListView::viewportResizeEvent(QResizeEvent* event)
{
    RezovoListView::viewportResizeEvent(event);
    // Bar length and icon position depend on the viewport width, so all rows need repainting, not
    // just the newly exposed strip.
    triggerUpdate();
}

DownloadsWindow::DownloadsWindow(QWidget* parent)
    : RezovoDockWindow(QStringLiteral("Downloads"), QIcon(*downloadFileIcon()), QStringLiteral("Downloads"), parent,
                       "downloads-window"),
      m_list(new DownloadsListView(this))
{
    boxLayout()->addWidget(m_list);
}

DownloadsWindow::~DownloadsWindow()
{
    // The test keeps a window that has been replaced from clearing the pointer to its successor.
    if (g_downloadsWindow == this)
        g_downloadsWindow = nullptr;
}

QString DownloadsWindow::defaultDockSite(const QString&)
{
    return QStringLiteral("DockRightBottom");
}

// Receivers are connected after the row may have started, which relies on the downloader returning
// before it signals. The returned record lies inside the row, and Clear History deletes ended
// rows, so callers must not use the pointer after that.
DownloadInfo* DownloadsWindow::download(const QUrl& url, const QString& directory, void* userData, quint32 flags,
                                        QObject* progressReceiver, const char* progressSlot, QObject* finishedReceiver,
                                        const char* finishedSlot, QObject* errorReceiver, const char* errorSlot)
{
    DownloadsListViewItem* item = m_list->download(url, directory, userData, flags);
    connect(item, &DownloadsListViewItem::progress, this, &DownloadsWindow::progress);
    connect(item, &DownloadsListViewItem::finished, this, &DownloadsWindow::finished);
    // Slots arrive as text, so the string form of connect is needed. Its normalized signature
    // drops the const reference, which is why the signal is written with plain DownloadInfo.
    if (progressReceiver && progressSlot)
        connect(item, SIGNAL(progress(DownloadInfo)), progressReceiver, progressSlot);
    if (finishedReceiver && finishedSlot)
        connect(item, SIGNAL(finished(DownloadInfo)), finishedReceiver, finishedSlot);
    if (errorReceiver && errorSlot)
        connect(item, SIGNAL(error(DownloadInfo)), errorReceiver, errorSlot);
    return &item->info();
}
