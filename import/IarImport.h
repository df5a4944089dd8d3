#pragma once

// Import of IAR Embedded Workbench projects (".ewp") and workspaces (".eww")
// into a new solution beside the chosen file.

#include <QDomDocument>
#include <QDomElement>
#include <QString>

class Path;
class ProjectElement;

// Return the saved solution file's path, or an empty text when the user
// abandoned the import; throw HException when a file cannot be imported.
QString importIarProject(const QString& projectFile);
QString importIarWorkspace(const QString& workspaceFile);

// Reads one project file into the solution; false when project creation was cancelled.
bool readIarProject(const Path& projectFile, const QDomDocument& document, ProjectElement* solution);

void addIarFile(const QDomElement& file, ProjectElement* solution, ProjectElement* folder);
void addIarGroup(const QDomElement& group, ProjectElement* solution, ProjectElement* parent);

// Excludes the file or folder from the build of every configuration listed.
void applyIarExclusions(const QDomElement& excluded, ProjectElement* element);
