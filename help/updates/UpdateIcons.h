#pragma once

// The status bar's update indicators: ReleaseUpdateIcon shows when the
// maker's release list names a newer release, PackageUpdateIcon when an
// installed package has a newer version. Both stay hidden otherwise.

#include "Installations.h"

#include "gui/widgets/RezovoStatusBar.h"

#include <QByteArray>
#include <QList>

// One "download" element of a release list.
struct ReleaseEntry {
    QString version;
    QString url;
};

// The "download" elements at any depth, in document order; false, with
// nothing read, for a list above a megabyte or not well-formed.
bool readReleaseEntries(const QByteArray& bytes, QList<ReleaseEntry>* entries);

// The release a list offers against the current version: the last newer
// one of the current major line, else the first of the highest newer major.
// Entries whose address is neither http nor https are never offered, so a
// list cannot make the icon follow an internal link.
bool chooseRelease(const QList<ReleaseEntry>& entries, const VersionRecord& current, QString* url,
                   VersionRecord* version);

// The user's downloads folder, which keeps the release list's copy.
QString releaseDownloadsDirectory();
// Where the release list is fetched from: the installation's "release-server"
// setting, else the maker's server.
QString releaseServerBase();

class ReleaseUpdateIcon : public RezovoUpdateIcon {
    Q_OBJECT
public:
    explicit ReleaseUpdateIcon(QWidget* parent = nullptr);

    QString listFileName() const { return m_listFileName; }
    // The offered release's page; empty when none is offered.
    QString url() const { return m_url; }
    const VersionRecord& version() const { return m_version; }
    // Offers the release the list names, if any; an unreadable list changes nothing.
    void readReleaseList(const QString& path);

public slots:
    // Reads today's copy of the list, else downloads it (only with update
    // checks on).
    void refresh() override;

    // Opens the offered release's page.
    void activate() override;

protected slots:
    void downloadFinished(const QString& path);

private:
    QString m_listFileName;
    QString m_url;
    VersionRecord m_version;
};

class PackageUpdateIcon : public RezovoUpdateIcon {
    Q_OBJECT
public:
    explicit PackageUpdateIcon(QWidget* parent = nullptr);

    // Runs the package manager on the updates, then looks again.
    void activate() override;

public slots:
    void refresh() override;
};
