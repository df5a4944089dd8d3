#pragma once

// Build requests of the windowed environment turned into the scheduler's item
// list: dependencies first, fenced where they may not build in parallel, large
// projects split into one item per source file, each project titled.

#include "BuildScheduler.h"

#include <QString>

class Builder;
class Idler;
class ProjectElement;
class ProjectSystem;

// Builds a solution, project, folder or file: 0 nothing was built, 1 something
// was built, 2 the build failed, 3 the build was stopped.
int buildSolutionItem(ProjectSystem* system, ProjectElement* element, const QString& configuration, int slotCount,
                      Builder** builders, Idler* idler, int flags, bool withDependencies, bool batch);

// Builds a project or folder after the projects it depends on; true when
// anything was built.
bool buildProjectOrFolder(ProjectSystem* system, ProjectElement* element, const QString& configuration, int slotCount,
                          Builder** builders, Idler* idler, int flags, bool batch, const QString& batchSpecification,
                          bool withDependencies);

// Appends the items of every project below the solution element, in order.
void collectSolutionItems(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                          bool batch, Builder* builder, Idler* idler, bool whole, BuildItemList& items);

// Appends the items of the projects the element depends on, then the
// element's own: its begin item, its file items and a barrier unless whole,
// and its end item. Dependency problems go to the builder as warnings.
void resolveProjectDependencies(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                                bool batch, const QString& batchSpecification, Builder* builder, Idler* idler,
                                bool whole, bool withDependencies, BuildItemList& items);

// Appends one item per file below the element, one per unity-build folder.
void collectFileItems(ProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                      BuildItemList& items);

// The progress-group title of a build, such as Building 'f.c' from project 'P'
// from solution 'S' in configuration 'Debug', the names in the punctuation
// provider's single quotes; empty with BuildFlag::NoBanner.
QString composeBuildTitle(ProjectElement* element, const QString& configuration, int flags);
