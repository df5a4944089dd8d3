#pragma once

// PackageSystem: the one object that owns the user's packages directory and
// the list of known packages (installed ones and those the package server
// offers). It reads and refreshes the list, installs package archives with
// a CRC-32 record of every file they leave, removes those files again, and
// answers the "dynamic://packages" pages and the quick search.

#include "packages/core/PackageInfo.h"

#include "gui/core/ToolkitInterfaces.h"
#include "qtx/Path.h"

#include <QHash>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class QEventLoop;
class QThread;
class QUrl;
class QWidget;
struct DownloadInfo;
struct PackageVersionRange;

class PackageSystem : public QObject, public SpotlightInterface {
    Q_OBJECT
public:
    explicit PackageSystem(QObject* parent = nullptr);
    ~PackageSystem() override;

    QString packagesDirectory() const { return m_packagesDirectory; }
    PackageList& packageList() { return m_list; }
    const PackageList& packageList() const { return m_list; }
    // Exact, letter case significant; null for an unknown package.
    PackageSystemPackageInfo* findPackage(const QString& name) const { return m_list.find(name); }
    int installedPackageCount() const;

    // Expands the text, defines $(PackagesDir), makes its "targets" folder
    // and reads the list again.
    void setPackagesDirectory(const QString& text);
    // Reads the installed descriptions and the available list; with
    // forceDownload, or with checking for packages on, fetches the list from
    // the server first (only once the network is allowed).
    void refresh(bool forceDownload, QObject* errorReceiver, const char* errorSlot);
    bool readPackageFile(const Path& file, bool installed);
    QString availableListPath() const;
    // Until this is called nothing is fetched: the environment allows it
    // once its main window is shown. A list download a refresh put off
    // starts now.
    void allowNetwork();
    bool networkAllowed() const { return m_networkAllowed; }
    // While held, refreshes and list reads wait for the last release: the
    // package manager keeps record pointers in its rows meanwhile.
    void holdRefresh();
    void releaseRefresh();
    bool refreshHeld() const { return m_holds > 0; }
    // True while a list read on its thread has not joined the list yet.
    bool listPending() const { return m_listPending; }
    // While a read is pending: queues then, run once the list has changed
    // (unless context is gone), and returns true. Otherwise returns false.
    bool whenListRead(QObject* context, std::function<void()> then);
    // Runs the event loop until no read is pending (or, while refreshes
    // are held, until the read has ended).
    void waitForList();

    // Unpacks the archive into its installation directory; name is the
    // fallback display name in, the description's name out.
    bool installPackage(const QString& archiveFile, QString& name, bool showNote);
    void removePackage(const QString& name);
    // Asks for package files and installs each; the number chosen.
    int installPackageFiles();
    // Fills the "dynamic://packages" page of the URL.
    void packagePage(const QUrl& url, QString& body, QString& title);

    void spotlight(const QString& text, HistoryManager* history) override;

public slots:
    void refreshPackageList();

signals:
    void packageListChanged();
    void packageInstalled(PackageSystemPackageInfo* package);
    void packageRemoved(PackageSystemPackageInfo* package);
    void documentedFileInstalled(PackageSystemPackageInfo* package, const QString& url, const QString& title,
                                 const QString& section);
    void progress(int total, int position);

protected slots:
    void downloadFinished(const DownloadInfo& info);

private:
    // The available list is read and its records made on a thread of its
    // own; they join the list here in one step, unless a newer refresh or
    // read began meanwhile, and wait while refreshes are held.
    // With replace the list read replaces the whole list when it joins,
    // installed descriptions read again then.
    void readListInBackground(bool replace);
    void listRead(quint64 generation, std::shared_ptr<PreparedPackages> prepared, bool replace);
    void applyList(std::shared_ptr<PreparedPackages> prepared, bool replace);
    bool readInstalledDescriptions();
    void runListWaiters();
    void quitListWaitLoops();
    void dispose(std::shared_ptr<PreparedPackages> prepared);
    // Runs work on a thread of its own, kept in m_listReaders until it ends;
    // then done, if any, on this object's thread.
    void startListThread(const QString& name, std::function<void()> work, std::function<void()> done);

    bool unpack(class PackageArchive& archive, const QHash<const class PackageArchiveFile*, QByteArray>& prefetched,
                const QString& directory, QMap<QString, quint32>& installed, bool& cancelled);

    QString m_packagesDirectory;
    PackageList m_list;
    bool m_networkAllowed = false;
    bool m_downloadPending = false;
    int m_holds = 0;
    bool m_refreshWaiting = false;
    bool m_forcedRefreshWaiting = false;
    bool m_listReadWaiting = false;
    quint64 m_listGeneration = 0;
    // Readers and the threads that free what they left.
    QList<QThread*> m_listReaders;
    std::shared_ptr<PreparedPackages> m_heldList;
    bool m_heldListReplaces = false;
    bool m_listPending = false;
    QList<QPair<QPointer<QObject>, std::function<void()>>> m_listWaiters;
    QList<QEventLoop*> m_listWaitLoops;
};

// The process's package system; null until the environment makes it.
PackageSystem* packageSystem();
void setPackageSystem(PackageSystem* system);

// Defines $(PackagesDir) and makes "<directory>/targets"; throws HException.
void definePackagesDirectory(const QString& text);
// "Environment/Package/Source URL" expanded, or the built-in server.
QString packageServerUrl();
// "4.30 or earlier", "4.40 only", "4.10 to 4.20", "4.20 or later", or empty.
QString versionRangeText(const PackageVersionRange& range);
// A check message box with the warning icon; the pressed button's code.
int runCheckMessageBox(QWidget* parent, const QString& title, const QString& text, int buttons, int defaultButton);
