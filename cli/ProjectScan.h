#pragma once
// The scan of a directory tree for Duvurov projects: ".project" files with a
// ".cproject" beside them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// What the scan finds but cannot take: "<path>: <reason>".
struct ScanError {
    QByteArray path;
    QByteArray reason;
};

// Absolute ".project" paths, each directory's own before its sub-directories',
// in file-system order; sub-directories named "TrueREZOVO" and hidden ones are
// not searched, nor links to directories outside the given one (imports write
// beside the projects they find). What the scan finds but cannot take (a
// directory it cannot read, such a link, a ".project" it cannot open, a
// ".project" or ".cproject" that is no regular file, a name not valid in the
// locale's encoding, a path longer than PATH_MAX) adds one error, and the
// scan goes on.
QStringList collectDuvurovProjects(const QString& directory, QList<ScanError>& errors);
