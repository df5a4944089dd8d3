#pragma once

// The support report's checks of the installation: the system files
// against the CRC-32 values of "bin/manifest.xml", the files of installed
// packages against their records, and the overview's command line.

#include "app/services/PackageService.h"

#include <QList>
#include <QString>
#include <QStringList>

// One "file" element of the manifest.
struct ManifestEntry {
    QString name;
    QString crc;
};

// Reads the "file" elements of the manifest in document order. The result
// is the status text when the manifest is missing ("NO MANIFEST FILE"),
// unreadable ("CANNOT READ MANIFEST") or not XML ("ERROR IN MANIFEST"),
// else empty.
QString readManifest(const QString& path, QList<ManifestEntry>* entries);
// The same over the manifest's bytes (never "NO MANIFEST FILE").
QString parseManifest(const QByteArray& bytes, QList<ManifestEntry>* entries);

// The report line of one entry under the installation directory; empty for
// a file that matches or an entry without a name.
QString checkSystemFile(const QString& root, const ManifestEntry& entry);

// ": MODIFIED (read 0x... expected 0x...)", both in eight upper-case digits.
QString modifiedText(quint32 read, quint32 expected);

// The package's report line and its sub-lines; empty for a package that is
// not installed.
QStringList checkPackageFiles(const PackageService::PackageRecord& package);

// " arg1 arg2" with an argument that holds a space written in double quotes.
QString commandLineText(const QStringList& arguments);
