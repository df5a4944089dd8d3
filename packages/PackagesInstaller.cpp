#include "PackagesInstaller.h"

#include "packages/downloads/DownloadPathRelay.h"
#include "packages/downloads/DownloadsWindow.h"
#include "packages/manager/PackageManagerDialog.h"
#include "packages/system/PackageSystem.h"

#include "packages/core/PackageArchive.h"

#include "app/mainwindow/RezovoWindow.h"
#include "app/services/Services.h"
#include "app/services/ToolWindowRoles.h"
#include "base/HException.h"
#include "gui/core/EnvironmentSettings.h"

#include <QEvent>
#include <QUrl>

#include <algorithm>

namespace {

const char defaultPackagesDirectory[] = "$(RezovoUserDir)/packages";

// The main window's package service over the package system and the
// Downloads window; a child of the main window, registered while it lives.
// It also lets the package system use the network once the window shows.
class PackageSystemService : public QObject, public PackageService {
public:
    PackageSystemService(RezovoWindow* window, PackageSystem* system) : QObject(window), m_system(system)
    {
        services().setPackages(this);
        if (window->isVisible())
            m_system->allowNetwork();
        else
            window->installEventFilter(this);
    }
    ~PackageSystemService() override
    {
        if (services().packages() == this)
            services().setPackages(nullptr);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched == parent()) {
            watched->removeEventFilter(this);
            m_system->allowNetwork();
        }
        return false;
    }

    PackageSystemPackageInfo* findPackage(const QString& name) const override { return m_system->findPackage(name); }

    bool needsInstalling(const QString& name, QString* title) const override
    {
        m_system->waitForList();
        const PackageSystemPackageInfo* package = m_system->findPackage(name);
        if (!package || package->isInstalled())
            return false;
        if (title)
            *title = package->title;
        return true;
    }

    bool runPackageManager(QWidget* parent, ManagerMode mode, const QStringList& packages) override
    {
        // Preselection needs the whole list.
        m_system->waitForList();
        PackageManagerDialog dialog(parent);
        switch (mode) {
        case InstallPackages:
            dialog.setDefaultAction(Install);
            dialog.setStatusFilter(PackageSystemPackageInfo::NotInstalled);
            break;
        case UpdatePackages:
            dialog.setDefaultAction(Update);
            dialog.setStatusFilter(PackageSystemPackageInfo::UpdateAvailable);
            if (packages.isEmpty())
                dialog.selectAllForUpdate();
            for (const QString& name : packages)
                dialog.selectForUpdate(name);
            break;
        case RemovePackages:
            dialog.setDefaultAction(Remove);
            dialog.setStatusFilter(PackageSystemPackageInfo::Installed);
            break;
        case ReinstallPackages:
            dialog.setDefaultAction(Reinstall);
            dialog.setStatusFilter(PackageSystemPackageInfo::Installed);
            break;
        }
        if (mode != UpdatePackages && !packages.isEmpty())
            dialog.selectForInstall(packages);
        return dialog.exec() == QDialog::Accepted;
    }

    QStringList missingDependencies() const override
    {
        m_system->waitForList();
        QStringList names;
        for (const PackageSystemPackageInfo* package : m_system->packageList().missingDependencies())
            names << package->name;
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return names;
    }

    bool installPackageFile(const QString& path, const QString& name, bool quiet) override
    {
        QString shown = name;
        return m_system->installPackage(path, shown, !quiet);
    }

    void installPackageFiles(QWidget*) override { m_system->installPackageFiles(); }
    void refreshPackageList() override { m_system->refreshPackageList(); }
    bool whenPackageListRead(QObject* context, std::function<void()> then) override
    {
        return m_system->whenListRead(context, std::move(then));
    }
    void setDestinationDirectory(const QString& directory) override { m_system->setPackagesDirectory(directory); }

    void generatePackagesPage(const QString& url, QString& body, QString& title) override
    {
        m_system->packagePage(QUrl(url), body, title);
    }

    bool download(const QString& url, const QString& folder, int options, QObject* receiver, const char* finishedSlot,
                  const QString&) override
    {
        DownloadsWindow* window = downloadsWindow();
        if (!window || !m_system->networkAllowed())
            return false;
        try {
            window->download(QUrl(url), folder, nullptr, quint32(options), nullptr, nullptr, receiver,
                             receiver ? finishedSlot : nullptr);
        } catch (const HException&) {
            return false;
        }
        return true;
    }

    QObject* signalSource() const override { return m_system; }

    QList<PackageRecord> packageRecords() const override
    {
        QList<PackageRecord> records;
        for (const PackageSystemPackageInfo* package : m_system->packageList().byName())
            records << recordOf(*package);
        return records;
    }

    int installedPackageCount() const override { return m_system->installedPackageCount(); }

    bool hasListedPackages(ManagerMode mode) const override
    {
        m_system->waitForList();
        for (const PackageSystemPackageInfo* package : m_system->packageList().byName()) {
            const bool installed = package->isInstalled();
            if ((mode == InstallPackages && !installed) ||
                ((mode == RemovePackages || mode == ReinstallPackages) && installed) ||
                (mode == UpdatePackages && package->isUpdateAvailable()))
                return true;
        }
        return false;
    }

    QStringList packageIdentity(const PackageSystemPackageInfo* package) const override
    {
        return package ? QStringList{package->name, package->title} : QStringList();
    }

    bool downloadFile(const QString& url, const QString& folder, int options, QObject* receiver, const char* pathSlot,
                      const QString& title) override
    {
        auto* relay = new DownloadPathRelay(receiver, pathSlot);
        if (!download(url, folder, options, relay, SLOT(finished(DownloadInfo)), title)) {
            delete relay;
            return false;
        }
        return true;
    }

private:
    static PackageRecord::Version versionOf(const PackageVersion& version)
    {
        PackageRecord::Version result;
        result.major = version.major;
        result.minor = version.minor;
        result.revision = version.revision;
        result.build = version.build;
        return result;
    }

    static PackageRecord recordOf(const PackageSystemPackageInfo& package)
    {
        PackageRecord record;
        record.name = package.name;
        record.title = package.title;
        record.description = package.description;
        record.kind = int(package.kind);
        record.cpuManufacturer = package.cpuManufacturer;
        record.cpuName = package.cpuName;
        record.cpuFamily = package.cpuFamily;
        record.boardManufacturer = package.boardManufacturer;
        record.boardName = package.boardName;
        record.installed = versionOf(package.installedVersion);
        record.available = versionOf(package.latestVersion);
        record.installationDirectory = package.installationDirectory;
        record.installedFiles = package.installedFiles;
        record.documentation = package.documentationSections;
        return record;
    }

public:
private:
    PackageSystem* m_system;
};

} // namespace

void installPackages(RezovoWindow* window)
{
    auto* downloads = new DownloadsWindow(window);
    setDownloadsWindow(downloads);
    window->registerToolWindow(QString::fromLatin1(ToolWindowRoles::Downloads), downloads);

    auto* system = new PackageSystem(window);
    setPackageSystem(system);
    registerPackageArchiveFactory();
    new PackageSystemService(window, system);

    EnvironmentSettings* settings = environmentSettings();
    QString directory = settings ? settings->environmentPackageDestinationDirectory->value() : QString();
    if (directory.isEmpty())
        directory = QString::fromLatin1(defaultPackagesDirectory);
    // Reads the local files only: the network waits for the shown window.
    system->setPackagesDirectory(directory);
}
