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

// Follows the items of runProjectBuildsInOrder from placement to their end.
class BuildItemObserver {
public:
    virtual ~BuildItemObserver() = default;
    // The slot takes the item at index in the list; its steps are generated
    // next. A begin item whose pre-build command runs counts, on slot 0.
    virtual void itemStarted(int index, int slot) = 0;
    // The item has run its last step.
    virtual void itemFinished(int index) = 0;
    // The item is the earliest that failed so far: the items after it are
    // dropped at their next finished command.
    virtual void itemFailed(int index) = 0;
};

// Runs the items over slotCount slots, builders[i] being slot i's builder;
// true when anything was built. A failure leaves the build-failed flag set,
// also when the items asked to keep going.
bool runProjectBuilds(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                      Idler* idler);

// As runProjectBuilds, with the outcome of running the items one at a time: a
// failed item stops the items after it, while those before it still run all
// their steps. An exception from an item also lets the items before it finish
// first; it is dropped when one of them fails, as it would never have come.
bool runProjectBuildsInOrder(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                             Idler* idler, BuildItemObserver* observer);

// The project's user commands, run synchronously through the builder; forced
// runs them without asking whether a build is needed or has occurred.
void runPreBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                        Idler* idler, bool forced);
void runPostBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                         Idler* idler, bool forced);
