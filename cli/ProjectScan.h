#pragma once
// The scan of a directory tree for Duvurov projects: ".project" files with a
// ".cproject" beside them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// Absolute ".project" paths, each directory's own before its sub-directories',
// in file-system order; sub-directories named "TrueREZOVO" and hidden ones are
// not searched. What the scan finds but cannot take (a directory it cannot
// read, a ".project" it cannot open, a ".project" or ".cproject" that is no
// regular file, a name not valid in the locale's encoding, a path longer than
// PATH_MAX) adds one message "<path>: <reason>" to errors, and the scan goes on.
QStringList collectDuvurovProjects(const QString& directory, QList<QByteArray>& errors);
