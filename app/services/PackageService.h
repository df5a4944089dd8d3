#pragma once

// PackageService: the package system, the package manager and the
// downloads window as the main window reaches them. Until they register
// there is no package and nothing is installed or downloaded.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class PackageSystemPackageInfo;
class QObject;
class QWidget;

class PackageService {
public:
    // Modes of the package manager.
    enum ManagerMode { InstallPackages = 1, RemovePackages = 3, ReinstallPackages = 4, UpdatePackages = 5 };

    virtual ~PackageService();

    virtual PackageSystemPackageInfo* findPackage(const QString& name) const
    {
        (void)name;
        return nullptr;
    }
    // True when the package system has a record of the package that is not
    // installed; title gets the record's title.
    virtual bool needsInstalling(const QString& name, QString* title) const
    {
        (void)name;
        (void)title;
        return false;
    }
    // The missing dependencies of the installed packages, sorted, each once.
    virtual QStringList missingDependencies() const { return {}; }
    virtual bool installPackageFile(const QString& path, const QString& name, bool quiet)
    {
        (void)path;
        (void)name;
        (void)quiet;
        return false;
    }
    // Asks for package files and installs them.
    virtual void installPackageFiles(QWidget* parent) { (void)parent; }
    virtual void refreshPackageList() {}
    // While the package list is being read: queues then for when it has
    // been read (dropped if context goes first) and returns true.
    virtual bool whenPackageListRead(QObject* context, std::function<void()> then)
    {
        (void)context;
        (void)then;
        return false;
    }
    virtual void setDestinationDirectory(const QString& directory) { (void)directory; }
    // Fills the "dynamic://packages" page.
    virtual void generatePackagesPage(const QString& url, QString& body, QString& title)
    {
        (void)url;
        (void)body;
        (void)title;
    }

    // Runs the package manager in the mode with the packages preselected;
    // true when accepted.
    virtual bool runPackageManager(QWidget* parent, ManagerMode mode, const QStringList& packages)
    {
        (void)parent;
        (void)mode;
        (void)packages;
        return false;
    }

    // Starts a download in the downloads window (options: 1 hidden row, 4
    // replace, 8 named by the whole URL); the receiver's slot gets the
    // result. False when nothing was started.
    virtual bool download(const QString& url, const QString& folder, int options, QObject* receiver,
                          const char* finishedSlot, const QString& title)
    {
        (void)url;
        (void)folder;
        (void)options;
        (void)receiver;
        (void)finishedSlot;
        (void)title;
        return false;
    }

    // The package system's signals (documentedFileInstalled, packageRemoved,
    // solutionPackageDependencies) come from this object; null without one.
    virtual QObject* signalSource() const { return nullptr; }

    // A copy of one package record as the windows and web pages read it.
    struct PackageRecord {
        struct Version {
            int major = -1;
            int minor = -1;
            int revision = -1;
            int build = -1;
            bool isNull() const { return major == -1 && minor == -1 && revision == -1; }
        };
        QString name;
        QString title;
        QString description;
        // 0 CPU, 1 board, 2 library, 3 core, 4 staging, else other.
        int kind = 5;
        QString cpuManufacturer;
        QString cpuName;
        QString cpuFamily;
        QString boardManufacturer;
        QString boardName;
        Version installed;
        Version available;
        // Empty for the packages folder.
        QString installationDirectory;
        // Recorded path to the CRC-32 written at installation.
        QMap<QString, quint32> installedFiles;
        // Documentation category to its HTML table rows.
        QMap<QString, QString> documentation;

        bool isInstalled() const { return !installed.isNull(); }
        // A newer version than the installed one is offered.
        bool isUpdateAvailable() const;
    };
    // Every record of the package list in name order.
    virtual QList<PackageRecord> packageRecords() const { return {}; }
    virtual int installedPackageCount() const;
    // Whether the package manager in this mode lists at least one package.
    virtual bool hasListedPackages(ManagerMode mode) const
    {
        (void)mode;
        return false;
    }
    // The package's name and title; empty for null.
    virtual QStringList packageIdentity(const PackageSystemPackageInfo* package) const
    {
        (void)package;
        return {};
    }
    // As download, with the receiver's slot taking the downloaded file's path.
    virtual bool downloadFile(const QString& url, const QString& folder, int options, QObject* receiver,
                              const char* pathSlot, const QString& title)
    {
        (void)url;
        (void)folder;
        (void)options;
        (void)receiver;
        (void)pathSlot;
        (void)title;
        return false;
    }
};
