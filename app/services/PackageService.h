#pragma once

// PackageService: the package system, the package manager and the
// downloads window as the main window reaches them. Until they register
// there is no package and nothing is installed or downloaded.

#include <QString>
#include <QStringList>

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
};
