#pragma once

// Import of a Duvurov CDT managed-build project (".project" with ".cproject")
// into a new solution "project" beside it.

#include "ProjectFolderScan.h"

#include <QList>
#include <QString>

// Returns the saved solution file's path; throws HException with a
// ready-to-show message when the project cannot be imported. What the scan
// of the project folder cannot take (the folder is a source folder when a
// source entry names it) goes to scanErrors, and the import goes on.
QString importDuvurovProject(const QString& projectFile, QList<ProjectScanError>* scanErrors = nullptr);
