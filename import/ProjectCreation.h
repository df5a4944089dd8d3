#pragma once
// Project creation for a target device: resolves the device through the probe
// library, instantiates a project template for it and writes its properties.

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

class ProjectElement;

// What the windowed environment asks of the user during an import; the
// command-line tool installs none and takes the device from commandLineDeviceName.
class ImportProjectChooser {
public:
    virtual ~ImportProjectChooser() = default;

    // The device selection for a device the library does not know; false when cancelled.
    virtual bool chooseDevice(ProjectElement* project, const QString& deviceName, QString& chosen) = 0;

    // The import properties for a toolchain kind; false when cancelled.
    enum Toolchains { External, Internal, Both };
    virtual bool chooseImportProperties(const QString& toolchainKind, Toolchains& toolchains,
                                        QString& installationDirectory) = 0;
};

// Null in the command-line tool.
extern ImportProjectChooser* importProjectChooser;

// The argument after "-device" as typed, or null when the option was absent.
extern const char* commandLineDeviceName;

// Remembered for the rest of one import command.
extern QString lastImportDevice;
extern QString lastImportCore;
extern QString lastImportTemplate;
extern bool importPropertiesPending;
// Files the import writes beside its solution (placement files), by path:
// saved with the solution when the import succeeds, dropped when it fails.
extern QMap<QString, QByteArray> pendingImportFiles;

// Starts an import command.
void resetImportState();

// Makes the project for a target device from a project template. deviceName
// returns the canonical device name. False when the user cancelled; throws
// HException when no device is supported.
bool importProject(QString& deviceName, ProjectElement* solution, ProjectElement* project,
                   const QStringList& configurationNames, const QString& toolchainKind);
