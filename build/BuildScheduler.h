#pragma once

// The build scheduler: runs an ordered list of build items over parallel
// slots, each slot replaying one item's recorded steps into its own builder,
// with each project's pre- and post-build commands around its items.

#include <QString>

#include <vector>

class Builder;
class Idler;
class ProjectElement;
class ProjectSystem;

// One entry of the scheduler's list. No element makes it a barrier: nothing
// after it starts before everything before it has finished.
struct BuildItem {
    ProjectElement* element = nullptr;
    QString configuration;
    int flags = 0;
    QString title;

    bool isBarrier() const { return element == nullptr; }
};

using BuildItemList = std::vector<BuildItem>;

// Runs the items over slotCount slots, builders[i] being slot i's builder;
// true when anything was built. A failure leaves the build-failed flag set,
// also when the items asked to keep going.
bool runProjectBuilds(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                      Idler* idler);

// The project's user commands, run synchronously through the builder; forced
// runs them without asking whether a build is needed or has occurred.
void runPreBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration,
                        Builder* builder, Idler* idler, bool forced);
void runPostBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration,
                         Builder* builder, Idler* idler, bool forced);
