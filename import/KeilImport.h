#pragma once

// Import of Keil µVision projects (".uvproj", ".uvprojx") and multi-project
// workspaces (".uvmpw") into a solution beside the imported file.

#include <QDomDocument>
#include <QString>

class Path;
class ProjectElement;

// Both return the saved solution file's path; they throw HException when the
// import fails, and then leave no solution file behind. kind is "Keil ARMCC"
// or "Keil ARMCLANG".
QString importKeilWorkspace(const QString& workspacePath, const QString& kind);
QString importKeilProject(const QString& projectPath, const QString& kind);

// Reads one parsed µVision project into the solution: one project for the
// file, one set of configurations per target. projectPath names the project
// and gives its directory.
void readKeilProject(const Path& projectPath, const QDomDocument& document, ProjectElement* solution,
                     const QString& kind);
