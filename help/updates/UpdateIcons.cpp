/*
 * Decides when the two update icons are shown and what a click on them does. For releases,
 * refresh() either reads the stored copy of the list or starts a download that ends in
 * downloadFinished(); both paths meet in readReleaseList(), which reads, parses and chooses, and
 * stores an address and version only when all of that succeeds. activate() opens the stored
 * address, so it does nothing until a read has found an offer. For packages nothing is stored:
 * refresh() compares installed and available versions afresh.
 */
#include "UpdateIcons.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/mainwindow/WindowSettings.h"
#include "app/services/Services.h"
#include "base/BuildIdentity.h"
#include "images/Pixmaps.h"
#include "project/environment/RezovoConfiguration.h"
#include "project/environment/UserDirectory.h"
#include "qtx/FileHelpers.h"

#include <QDateTime>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

// 1,048,576 bytes; readReleaseEntries() still takes a list of exactly this size.
const qint64 kMaximumListSize = 1 << 20;

bool isWebAddress(const QString& url)
{
    // An address without a scheme gives an empty string here and is refused.
    const QString scheme = QUrl(url).scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

// Both icons are the download arrow, hidden until there is something to offer.
void setDownloadArrow(QLabel* icon)
{
    icon->setPixmap(*updateAvailableIcon());
    icon->hide();
}

} // namespace

bool readReleaseEntries(const QByteArray& bytes, QList<ReleaseEntry>* entries)
{
    entries->clear();
    if (bytes.size() > kMaximumListSize)
        return false;
    // Gathered aside, so that an error late in the document discards the entries before it and the
    // caller never gets half a list.
    QList<ReleaseEntry> found;
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd()) {
        // A parse error also makes atEnd() true and ends the loop; hasError() below tells it from
        // a normal end.
        if (reader.readNext() != QXmlStreamReader::StartElement || reader.name() != QLatin1String("download"))
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        // A missing attribute becomes an empty string and the entry is still kept.
        found.append(
            {attributes.value(QLatin1String("version")).toString(), attributes.value(QLatin1String("url")).toString()});
    }
    if (reader.hasError())
        return false;
    *entries = found;
    return true;
}

bool chooseRelease(const QList<ReleaseEntry>& entries, const VersionRecord& current, QString* url,
                   VersionRecord* version)
{
    QString sameUrl;
    VersionRecord same;
    QString higherUrl;
    VersionRecord higher;
    for (const ReleaseEntry& entry : entries) {
        const VersionRecord offered(entry.version);
        if (offered.isNull() || VersionRecord::compare(offered, current) <= 0)
            continue;
        // An entry with no address at all passes this test and can take its line's place below.
        if (!entry.url.isEmpty() && !isWebAddress(entry.url))
            continue;
        // In the current major a later entry replaces an earlier one; among other majors only a
        // strictly greater one does. With 5.2 current and a list of 5.4, 5.3, 6.1, 7.0, 7.2 the
        // candidates end as 5.3 and 7.0, and 5.3 is returned.
        if (offered.major == current.major) {
            sameUrl = entry.url;
            same = offered;
        } else if (higher.isNull() || offered.major > higher.major) {
            higherUrl = entry.url;
            higher = offered;
        }
    }
    if (!sameUrl.isEmpty()) {
        *url = sameUrl;
        *version = same;
    } else if (!higherUrl.isEmpty()) {
        *url = higherUrl;
        *version = higher;
    } else {
        // The caller's url and version are left untouched.
        return false;
    }
    return true;
}

QString releaseDownloadsDirectory()
{
    return defaultRootUserDir() + QStringLiteral("/downloads");
}

QString releaseServerBase()
{
    // refresh() adds the slash and the file name, so the setting is written without a trailing
    // slash.
    const QString configured = rezovoConfiguration()->setting(QStringLiteral("release-server"), QString());
    return configured.isEmpty() ? QStringLiteral("https://www.zarqin.com/releases") : configured;
}

ReleaseUpdateIcon::ReleaseUpdateIcon(QWidget* parent)
    : RezovoUpdateIcon(parent), m_listFileName(QStringLiteral("latest_linux_x64_downloads.xml"))
{
    setDownloadArrow(this);
}

void ReleaseUpdateIcon::refresh()
{
    // The old offer is dropped first, because readReleaseList() changes nothing when it fails.
    hide();
    setToolTip(QString());
    m_url.clear();
    m_version = VersionRecord();
    const QString copy = releaseDownloadsDirectory() + QLatin1Char('/') + m_listFileName;
    // With checks off a stored copy is still read, however old it is.
    if (!windowBoolSetting(QStringLiteral("Environment/Internet/Check Updates"), false)) {
        readReleaseList(copy);
        return;
    }
    const QFileInfo copyInfo(copy);
    // Calendar days: a copy from late yesterday is fetched again after
    // midnight. Nothing is fetched before the main window is on the screen.
    const bool windowHidden = g_rezovoWindow && !g_rezovoWindow->isVisible();
    // A modification time in the future gives a negative day count and also passes as today's
    // copy.
    if (windowHidden || (copyInfo.exists() && copyInfo.lastModified().daysTo(QDateTime::currentDateTime()) <= 0)) {
        readReleaseList(copy);
        return;
    }
    // Hidden from the downloads list and replacing the old copy.
    services().packages()->downloadFile(releaseServerBase() + QLatin1Char('/') + m_listFileName,
                                        releaseDownloadsDirectory(), 5, this, SLOT(downloadFinished(QString)),
                                        m_listFileName);
}

void ReleaseUpdateIcon::downloadFinished(const QString& path)
{
    readReleaseList(path);
}

void ReleaseUpdateIcon::readReleaseList(const QString& path)
{
    // Only a regular file: a pipe put in the copy's place would block.
    QByteArray bytes;
    if (!readRegularFile(path, kMaximumListSize, true, bytes))
        return;
    QList<ReleaseEntry> entries;
    if (!readReleaseEntries(bytes, &entries))
        return;
    QString url;
    VersionRecord version;
    if (!chooseRelease(entries, VersionRecord(QString::fromUtf8(releaseVersion())), &url, &version))
        return;
    // Reached only with a chosen entry, so address, version and tooltip change together.
    m_url = url;
    m_version = version;
    setToolTip(QStringLiteral("<p><b>") + QString::fromUtf8(ideProductGenericName()) + QStringLiteral(" Version ") +
               m_version.toString() +
               QStringLiteral(" Available</b></p><p>Click here to download the new update.</p>"));
    show();
}

void ReleaseUpdateIcon::activate()
{
    if (!m_url.isEmpty() && g_rezovoWindow)
        g_rezovoWindow->linkClicked(m_url);
}

PackageUpdateIcon::PackageUpdateIcon(QWidget* parent) : RezovoUpdateIcon(parent)
{
    setDownloadArrow(this);
    setToolTip(QStringLiteral("<p><b>Package Updates Available</b></p><p>Click here to see updates.</p>"));
}

void PackageUpdateIcon::refresh()
{
    bool update = false;
    for (const PackageService::PackageRecord& package : services().packages()->packageRecords()) {
        const VersionRecord installed(package.installed.major, package.installed.minor, package.installed.revision,
                                      package.installed.build);
        const VersionRecord available(package.available.major, package.available.minor, package.available.revision,
                                      package.available.build);
        // A null version on either side leaves nothing to compare.
        if (installed.isNull() || available.isNull())
            continue;
        if (VersionRecord::compare(installed, available) < 0) {
            update = true;
            break;
        }
    }
    setVisible(update);
}

void PackageUpdateIcon::activate()
{
    if (g_rezovoWindow)
        g_rezovoWindow->updatePackages();
    // Looks again because the installed versions may have changed.
    refresh();
}
