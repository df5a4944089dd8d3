// pkginstall PACKAGESDIR ARCHIVE, pkginstall --remove PACKAGESDIR NAME: sets
// the packages directory, then installs or removes one package with every
// question answered by its default button, on the offscreen platform.
// Prints the path of the saved (or removed) description; exits 0 on success.

#include "gui/core/EnvironmentSettings.h"
#include "gui/widgets/RezovoMessageBox.h"
#include "packages/core/PackageArchive.h"
#include "packages/system/PackageSystem.h"
#include "project/macros/MacroTable.h"

#include "base/HException.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Must come before QApplication, which picks its platform plugin while it is constructed. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    const bool remove = !arguments.isEmpty() && arguments[0] == QLatin1String("--remove");
    if (remove)
        arguments.removeFirst();
    if (arguments.size() != 2) {
        std::fprintf(stderr, "usage: pkginstall [--remove] PACKAGESDIR ARCHIVE|NAME\n");
        return 2;
    }
    EnvironmentSettings settings(false);
    settings.setSavingEnabled(false);
    setEnvironmentSettings(&settings);
    settings.initialize();
    settings.environmentInternetCheckPackages->setBoolValue(false);
    // Created only when none exists yet, and left allocated until the process ends.
    if (!systemMacroTable)
        systemMacroTable = new MacroTable;

    // The default buttons: Cancel where a box offers it, else OK; "&Yes" in
    // the overwrite question; the folder chooser takes its starting folder.
    setMessageBoxTestHook([](const QString&, const QString&) { return 2; });
    // A modal dialog blocks the code that opened it but runs its own event loop, where this timer
    // still fires. It repeats, so a run of dialogs is answered one by one; with no modal widget
    // both casts give null and the tick does nothing.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [] {
        QWidget* modal = QApplication::activeModalWidget();
        // Tested first because a QFileDialog is a QDialog too and would otherwise match the branch
        // below. Its accept() is protected, hence the call by name.
        if (auto* chooser = qobject_cast<QFileDialog*>(modal))
            QMetaObject::invokeMethod(chooser, "accept");
        else if (auto* box = qobject_cast<QDialog*>(modal))
            box->done(1);
    });
    answer.start(20);

    // Stays 1 unless a branch below gets to its end, so an unknown or uninstalled package also
    // exits with 1.
    int status = 1;
    {
        // The inner block destroys the system while the settings, the timer and the message box
        // hook are still in place.
        PackageSystem system;
        system.setPackagesDirectory(arguments[0]);
        system.waitForList();
        if (remove) {
            PackageSystemPackageInfo* package = system.findPackage(arguments[1]);
            QString description;
            if (package && package->isInstalled()) {
                // The path is worked out before removePackage(), while the package's file list can
                // still be read. Keys are relative to the packages directory: with /p, the key
                // packages/foo_package.xml gives /p/packages/foo_package.xml.
                for (auto it = package->installedFiles.cbegin(); it != package->installedFiles.cend(); ++it)
                    if (it.key().endsWith(QLatin1String("_package.xml")))
                        description = system.packagesDirectory() + QLatin1Char('/') + it.key();
                system.removePackage(arguments[1]);
                std::printf("%s\n", description.toLocal8Bit().constData());
                status = 0;
            }
        } else {
            // baseName() stops at the first dot, so dir/foo.x.y gives foo.
            QString name = QFileInfo(arguments[1]).baseName();
            if (system.installPackage(arguments[1], name, false)) {
                try {
                    // installPackage() is only tested for success here, so the archive is opened
                    // again to find the manifest's name. Just the file name is kept:
                    // sub/foo_package.xml is printed as packages/foo_package.xml under the
                    // packages directory.
                    PackageArchive archive(arguments[1]);
                    if (const PackageArchiveFile* manifest = archive.findPackageManifest())
                        std::printf("%s/packages/%s\n", system.packagesDirectory().toLocal8Bit().constData(),
                                    QFileInfo(manifest->name()).fileName().toLocal8Bit().constData());
                    status = 0;
                } catch (const HException& error) {
                    std::printf("%s\n", error.message.c_str());
                }
            }
        }
    }
    setMessageBoxTestHook({});
    // The settings object is local to main, so the global pointer is cleared before it goes out of
    // scope.
    setEnvironmentSettings(nullptr);
    return status;
}
