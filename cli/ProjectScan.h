#pragma once
// The scan of a directory tree for Duvurov projects: ".project" files with a
// ".cproject" beside them.

#include <QString>
#include <QStringList>

// Absolute ".project" paths, each directory's own before its sub-directories',
// in file-system order; sub-directories named "TrueREZOVO" are not searched.
// A directory that does not exist or cannot be read yields nothing.
QStringList collectDuvurovProjects(const QString& directory);
