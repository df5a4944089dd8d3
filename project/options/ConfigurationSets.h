#pragma once

// Operations on the set of build configurations of a solution: listing,
// batch-build expansion, creation, deletion and inheritance, and small tests
// on configuration elements.

#include "OptionLookup.h"

#include <QString>
#include <QStringList>

class ProjectElement;
class ProjectSystem;

// The sorted configuration names of the element's solution (the loaded
// solution for a null element): "Common" first with ListCommon, hidden ones
// with ListHidden, visible ones of the platform with ListPlatformVisible;
// [Common] when empty.
QStringList configurationNames(ProjectSystem* system, ProjectElement* element, int flags);
// The same with the process's project system.
QStringList configurationNames(ProjectElement* element, int flags);

// The configurations a batch build of the element runs in the configuration.
QStringList expandBatchBuildConfigurations(ProjectSystem* system, ProjectElement* element,
                                           const QString& configuration);

// A new "configuration" child named name, appended to the element; null for a
// null element. Does not test whether the name is taken.
ProjectElement* addConfigurationElement(ProjectElement* element, const QString& name);

// Removes and destroys every configuration element of that name below the
// element, at any depth.
void deleteConfigurationElements(ProjectSystem* system, ProjectElement* element, const QString& name);
// Removes the configuration's name from the inherited lists of the solution's
// configurations and drops plain batch-build entries that no longer name a
// configuration anywhere below the solution.
void removeConfigurationReferences(ProjectSystem* system, ProjectElement* solution, const QString& name);

// Plain batch-build entries below the solution that named the old name and
// now name no configuration name the new one instead.
void renameBatchBuildEntries(ProjectElement* solution, const QString& oldName, const QString& newName);

bool isSolutionElement(const ProjectElement* element);
bool isConfigurationElement(const ProjectElement* element);
// A configuration element without (public) or with (private) a "hidden"
// property; the solution counts as both, anything else as neither.
bool isPublicConfiguration(const ProjectElement* element);
bool isPrivateConfiguration(const ProjectElement* element);
// The inherited configurations that the solution above the element records.
QStringList solutionInheritedConfigurations(const ProjectElement* element, const QString& configuration);
// The element's name, or an empty text for null.
QString elementNameOrEmpty(ProjectElement* element);
