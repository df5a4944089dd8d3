#include "BuildScheduler.h"

#include "BuildThread.h"
#include "project/builder/Builder.h"
#include "project/builder/Idler.h"
#include "project/model/ProjectSystem.h"
#include "project/model/SolutionFile.h"
#include "project/options/OptionRegistry.h"
#include "qtx/FileHelpers.h"

#include <limits>

namespace {

const QString kAlwaysRun = QStringLiteral("Always Run");
constexpr int kNoItem = std::numeric_limits<int>::max();

// The state of one runProjectBuilds call: the slots and what they have built.
// With an observer the run keeps the outcome of a one-at-a-time run: each
// thread sees the build-failed flag only for a failure of its own item or of
// an earlier one.
class Scheduler {
public:
    Scheduler(ProjectSystem* system, int slotCount, Builder** builders, Idler* idler, BuildItemObserver* observer)
        : m_system(system), m_slotCount(slotCount > 0 ? slotCount : 0), m_builders(builders), m_idler(idler),
          m_observer(observer), m_slots(m_slotCount, nullptr), m_slotItems(m_slotCount, -1)
    {
        m_scratch.reserve(m_slotCount);
    }

    ~Scheduler()
    {
        for (BuildThread* thread : m_slots)
            delete thread;
    }

    bool run(const BuildItemList& items);

private:
    void runItems(const BuildItemList& items);
    bool abandon();
    void runBeginItem(const BuildItem& item, int index);
    void place(const BuildItem& item, int index, bool last);
    void pass(const BuildItem* item, int index, bool& placed);
    void advance(int slot);
    void settleFailure(int index);
    void waitForBusySlots();
    void complete(int slot);
    void freeFirstSlot();
    void drain();
    int busySlots() const;
    bool stopsPlacing() const { return m_system->buildFailed || m_failurePending; }

    ProjectSystem* m_system;
    int m_slotCount;
    Builder** m_builders;
    Idler* m_idler;
    BuildItemObserver* m_observer;
    std::vector<BuildThread*> m_slots;
    // The list index of each busy slot's item.
    std::vector<int> m_slotItems;
    std::vector<Builder*> m_scratch;
    bool m_built = false;
    // An item failed under keep going and its failure was cleared to go on.
    bool m_keptGoing = false;
    // The earliest failed item of an ordered run.
    int m_failedItem = kNoItem;
    // An ordered item's steps will fail on replay: nothing after it is placed.
    bool m_failurePending = false;
    // The item whose steps are being generated or replayed.
    int m_activeItem = -1;
};

bool Scheduler::run(const BuildItemList& items)
{
    try {
        runItems(items);
    } catch (...) {
        if (!abandon()) {
            m_idler->dropOperations();
            throw;
        }
    }
    if (m_system->buildFailed)
        for (int slot = 0; slot < m_slotCount; ++slot)
            m_builders[slot]->terminateGroup();
    m_idler->dropOperations();
    // Keeping going must not turn a failed build into a successful one.
    if (m_keptGoing)
        m_system->buildFailed = true;
    return m_built;
}

void Scheduler::runItems(const BuildItemList& items)
{
    if (!m_system->buildFailed) {
        for (size_t n = 0; n < items.size(); ++n) {
            if (m_system->buildCancelled)
                break;
            const BuildItem& item = items[n];
            m_activeItem = int(n);
            if (item.flags & BuildFlag::BeginItem)
                runBeginItem(item, int(n));
            else
                place(item, int(n), n + 1 == items.size());
            if (stopsPlacing())
                break;
        }
    }
    m_activeItem = -1;
    drain();
}

// An exception left the item list: the commands already running end first,
// in an ordered run those of earlier items with all their steps. True when an
// earlier item failed, so that the exception would never have come.
bool Scheduler::abandon()
{
    const int thrower = m_activeItem;
    const bool failed = m_system->buildFailed;
    if (m_observer && thrower >= 0 && thrower < m_failedItem) {
        m_failedItem = thrower;
        m_observer->itemFailed(thrower);
    }
    m_system->buildFailed = true;
    m_activeItem = -1;
    drain();
    if (m_observer && m_failedItem < thrower)
        return true;
    m_system->buildFailed = m_observer ? false : failed;
    return false;
}

void Scheduler::runBeginItem(const BuildItem& item, int index)
{
    if (!(item.flags & BuildFlag::NoCommands) && m_slotCount > 0 &&
        !expandedPropertyValue(item.element, m_system->builtin.pre_build_command, item.configuration).isEmpty()) {
        // The user command runs through slot 0's builder, which must not be
        // running another item's command at the same time.
        freeFirstSlot();
        if (stopsPlacing())
            return;
        if (m_observer) {
            m_slotItems[0] = index;
            m_observer->itemStarted(index, 0);
        }
        runPreBuildCommand(m_system, item.element, item.configuration, m_builders[0], m_idler,
                           (item.flags & BuildFlag::AlwaysRebuild) != 0);
        if (m_observer) {
            settleFailure(index);
            m_observer->itemFinished(index);
        }
    }
    m_idler->beginOperation(item.element, item.title, item.configuration,
                            int(unsigned(item.flags) >> BuildStepTotalShift));
}

void Scheduler::place(const BuildItem& item, int index, bool last)
{
    if (m_slotCount == 0) {
        m_idler->waitForBuilders(0, m_scratch.data());
        return;
    }
    const bool placing = !item.isBarrier();
    const bool barrier = item.isBarrier() || last;
    bool placed = !placing;
    for (;;) {
        pass(placing ? &item : nullptr, index, placed);
        const int busy = busySlots();
        if (placed && (barrier ? busy == 0 : busy < m_slotCount))
            return;
    }
}

// Steps the busy slots in order; the first free slot takes the item when it is
// not yet placed, which ends the pass.
void Scheduler::pass(const BuildItem* item, int index, bool& placed)
{
    // Nothing to wait for when a free slot takes the item at once.
    if (placed || !item || busySlots() == m_slotCount)
        waitForBusySlots();
    for (int slot = 0; slot < m_slotCount; ++slot) {
        BuildThread*& thread = m_slots[slot];
        if (!thread) {
            if (placed || !item)
                continue;
            placed = true;
            // In an ordered run nothing starts after a failure.
            if (m_observer && stopsPlacing())
                return;
            Builder* builder = m_builders[slot];
            m_slotItems[slot] = index;
            if (m_observer)
                m_observer->itemStarted(index, slot);
            builder->resumeGroup(item->element, item->configuration);
            thread = new BuildThread(item->element, item->configuration, builder, m_idler, item->flags);
            if (m_observer)
                thread->keepOrder();
            thread->generate();
            m_failurePending = m_failurePending || thread->failsOnReplay();
            return;
        }
        advance(slot);
    }
}

// Steps a busy slot's thread once and completes it when it has finished.
void Scheduler::advance(int slot)
{
    const int index = m_slotItems[slot];
    const int outer = m_activeItem;
    m_activeItem = index;
    if (m_observer)
        m_system->buildFailed = m_failedItem <= index;
    const bool finished = stepBuildThread(m_slots[slot]);
    if (finished)
        complete(slot);
    if (m_observer) {
        settleFailure(index);
        if (finished)
            m_observer->itemFinished(index);
    }
    m_activeItem = outer;
}

// After an ordered item's step: a failure it raised is recorded when no
// earlier item has failed, and the flag shows whether anything failed.
void Scheduler::settleFailure(int index)
{
    if (m_system->buildFailed && index < m_failedItem) {
        m_failedItem = index;
        m_observer->itemFailed(index);
    }
    m_system->buildFailed = m_failedItem != kNoItem;
}

void Scheduler::waitForBusySlots()
{
    m_scratch.clear();
    for (int slot = 0; slot < m_slotCount; ++slot)
        if (m_slots[slot])
            m_scratch.push_back(m_builders[slot]);
    m_idler->waitForBuilders(int(m_scratch.size()), m_scratch.data());
}

void Scheduler::complete(int slot)
{
    BuildThread* thread = m_slots[slot];
    m_slots[slot] = nullptr;
    if (thread->hasSteps())
        m_built = true;
    const int flags = thread->flags();
    if (flags & BuildFlag::EndItem) {
        m_idler->endOperation(thread->element(), thread->configuration());
        // The end item's own builder has just become idle: the post-build
        // command runs there rather than beside another item's command.
        if (!(flags & BuildFlag::NoCommands))
            runPostBuildCommand(m_system, thread->element(), thread->configuration(), m_builders[slot], m_idler,
                                m_built);
    }
    if ((flags & BuildFlag::KeepGoing) && m_system->buildFailed) {
        m_builders[slot]->note(
            QStringLiteral("Build failed - continuing because 'keep going on error' has been enabled"));
        m_builders[slot]->endGroup(nullptr, QString());
        m_system->buildFailed = false;
        m_keptGoing = true;
    }
    delete thread;
}

void Scheduler::freeFirstSlot()
{
    bool placed = true;
    while (m_slots[0])
        pass(nullptr, -1, placed);
}

void Scheduler::drain()
{
    while (busySlots() > 0) {
        m_idler->idle();
        for (int slot = 0; slot < m_slotCount; ++slot)
            if (m_slots[slot])
                advance(slot);
    }
}

int Scheduler::busySlots() const
{
    int busy = 0;
    for (BuildThread* thread : m_slots)
        if (thread)
            ++busy;
    return busy;
}

// Runs each part of the command between " && " in turn; a failing part does
// not stop the later ones.
void runUserCommand(ProjectElement* element, const QString& configuration, Builder* builder, Idler* idler,
                    const QString& command, const PropertyClass* directoryOption, const QString& title)
{
    const QString directory = expandedPropertyValue(element, directoryOption, configuration);
    makeDirectory(directory);
    builder->dropGroups();
    builder->beginGroup(element, title, configuration, 0);
    for (const QString& part : command.split(QStringLiteral(" && "), Qt::SkipEmptyParts))
        builder->runCommand(directory, splitCommandLine(part), QString());
    builder->endGroup(element, configuration);
    idler->dropOperations();
}

} // namespace

bool runProjectBuilds(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                      Idler* idler)
{
    return Scheduler(system, slotCount, builders, idler, nullptr).run(items);
}

bool runProjectBuildsInOrder(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                             Idler* idler, BuildItemObserver* observer)
{
    return Scheduler(system, slotCount, builders, idler, observer).run(items);
}

void runPreBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                        Idler* idler, bool forced)
{
    const QString command = expandedPropertyValue(element, system->builtin.pre_build_command, configuration);
    if (command.isEmpty())
        return;
    if (!forced &&
        expandedPropertyValue(element, system->builtin.pre_build_command_control, configuration) != kAlwaysRun) {
        NullBuilder probe;
        Idler quiet;
        if (!system->generateBuildSteps(element, configuration, &probe, &quiet,
                                        BuildFlag::NoCommands | BuildFlag::Quiet | BuildFlag::Check))
            return;
    }
    runUserCommand(element, configuration, builder, idler, command, system->builtin.pre_build_command_wd,
                   QStringLiteral("Pre-build command "));
}

void runPostBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration, Builder* builder,
                         Idler* idler, bool forced)
{
    const QString command = expandedPropertyValue(element, system->builtin.post_build_command, configuration);
    if (command.isEmpty())
        return;
    if (!forced &&
        expandedPropertyValue(element, system->builtin.post_build_command_control, configuration) != kAlwaysRun)
        return;
    runUserCommand(element, configuration, builder, idler, command, system->builtin.post_build_command_wd,
                   QStringLiteral("Post-build command "));
}
