#pragma once

// Import of a Duvurov CDT managed-build project (".project" with ".cproject")
// into a new solution "project" beside it.

#include <QString>

// Returns the saved solution file's path; throws HException with a
// ready-to-show message when the project cannot be imported.
QString importDuvurovProject(const QString& projectFile);
