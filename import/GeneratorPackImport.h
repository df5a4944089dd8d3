#pragma once

// Import of a CMSIS generator pack description (".gpdsc") into a solution
// with one executable project for the device the generator selects.

#include <QDomNode>
#include <QString>
#include <QStringList>

class ProjectElement;

// Returns the saved solution file's path; throws HException when the import
// fails, and then leaves no solution file behind.
QString importGpdscProject(const QString& path);

// Adds the "file" entries among first and its following siblings that suit a
// GCC toolchain to the folder; directories of headers and "include" entries
// go to includeDirectories.
void addGeneratorPackFiles(ProjectElement* folder, const QDomNode& first, QStringList& includeDirectories,
                           const QStringList& gccConditions);
