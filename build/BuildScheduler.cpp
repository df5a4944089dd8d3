#include "BuildScheduler.h"

#include "BuildThread.h"
#include "Builder.h"
#include "FileHelpers.h"
#include "Idler.h"
#include "OptionRegistry.h"
#include "ProjectSystem.h"
#include "SolutionFile.h"

namespace {

const QString kAlwaysRun = QStringLiteral("Always Run");

// The state of one runProjectBuilds call: the slots and what they have built.
class Scheduler {
public:
    Scheduler(ProjectSystem* system, int slotCount, Builder** builders, Idler* idler)
        : m_system(system)
        , m_slotCount(slotCount > 0 ? slotCount : 0)
        , m_builders(builders)
        , m_idler(idler)
        , m_slots(m_slotCount, nullptr)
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
    void runBeginItem(const BuildItem& item);
    void place(const BuildItem& item, bool last);
    void pass(const BuildItem* item, bool& placed);
    void waitForBusySlots();
    void complete(int slot);
    void freeFirstSlot();
    void drain();
    int busySlots() const;

    ProjectSystem* m_system;
    int m_slotCount;
    Builder** m_builders;
    Idler* m_idler;
    std::vector<BuildThread*> m_slots;
    std::vector<Builder*> m_scratch;
    bool m_built = false;
    // An item failed under keep going and its failure was cleared to go on.
    bool m_keptGoing = false;
};

bool Scheduler::run(const BuildItemList& items)
{
    if (!m_system->buildFailed) {
        for (size_t n = 0; n < items.size(); ++n) {
            if (m_system->buildCancelled)
                break;
            const BuildItem& item = items[n];
            if (item.flags & BuildBeginItem)
                runBeginItem(item);
            else
                place(item, n + 1 == items.size());
            if (m_system->buildFailed)
                break;
        }
    }
    drain();
    if (m_system->buildFailed)
        for (int slot = 0; slot < m_slotCount; ++slot)
            m_builders[slot]->terminateGroup();
    m_idler->dropOperations();
    // Keeping going must not turn a failed build into a successful one.
    if (m_keptGoing)
        m_system->buildFailed = true;
    return m_built;
}

void Scheduler::runBeginItem(const BuildItem& item)
{
    if (!(item.flags & BuildNoBuild) && m_slotCount > 0 &&
        !expandedPropertyValue(item.element, m_system->pre_build_command, item.configuration).isEmpty()) {
        // The user command runs through slot 0's builder, which must not be
        // running another item's command at the same time.
        freeFirstSlot();
        if (m_system->buildFailed)
            return;
        runPreBuildCommand(m_system, item.element, item.configuration, m_builders[0], m_idler,
                           (item.flags & BuildAlwaysRebuild) != 0);
    }
    m_idler->beginOperation(item.element, item.title, item.configuration,
                            int(unsigned(item.flags) >> BuildStepTotalShift));
}

void Scheduler::place(const BuildItem& item, bool last)
{
    if (m_slotCount == 0) {
        m_idler->waitForBuilders(0, m_scratch.data());
        return;
    }
    const bool placing = !item.isBarrier();
    const bool barrier = item.isBarrier() || last;
    bool placed = !placing;
    for (;;) {
        pass(placing ? &item : nullptr, placed);
        const int busy = busySlots();
        if (placed && (barrier ? busy == 0 : busy < m_slotCount))
            return;
    }
}

// Steps the busy slots in order; the first free slot takes the item when it is
// not yet placed, which ends the pass.
void Scheduler::pass(const BuildItem* item, bool& placed)
{
    // Nothing to wait for when a free slot takes the item at once.
    if (placed || !item || busySlots() == m_slotCount)
        waitForBusySlots();
    for (int slot = 0; slot < m_slotCount; ++slot) {
        BuildThread*& thread = m_slots[slot];
        if (!thread) {
            if (placed || !item)
                continue;
            Builder* builder = m_builders[slot];
            builder->resumeGroup(item->element, item->configuration);
            thread = new BuildThread(item->element, item->configuration, builder, m_idler, item->flags);
            thread->generate();
            placed = true;
            return;
        }
        if (stepBuildThread(thread))
            complete(slot);
    }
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
    if (flags & BuildEndItem) {
        m_idler->endOperation(thread->element(), thread->configuration());
        // The end item's own builder has just become idle: the post-build
        // command runs there rather than beside another item's command.
        if (!(flags & BuildNoBuild))
            runPostBuildCommand(m_system, thread->element(), thread->configuration(), m_builders[slot], m_idler,
                                m_built);
    }
    if ((flags & BuildKeepGoing) && m_system->buildFailed) {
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
        pass(nullptr, placed);
}

void Scheduler::drain()
{
    while (busySlots() > 0) {
        m_idler->idle();
        for (int slot = 0; slot < m_slotCount; ++slot)
            if (m_slots[slot] && stepBuildThread(m_slots[slot]))
                complete(slot);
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

}

bool runProjectBuilds(ProjectSystem* system, const BuildItemList& items, int slotCount, Builder** builders,
                      Idler* idler)
{
    return Scheduler(system, slotCount, builders, idler).run(items);
}

void runPreBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration,
                        Builder* builder, Idler* idler, bool forced)
{
    const QString command = expandedPropertyValue(element, system->pre_build_command, configuration);
    if (command.isEmpty())
        return;
    if (!forced && expandedPropertyValue(element, system->pre_build_command_control, configuration) != kAlwaysRun) {
        NullBuilder probe;
        Idler quiet;
        if (!system->generateBuildSteps(element, configuration, &probe, &quiet,
                                        BuildNoBuild | BuildQuiet | BuildCheck))
            return;
    }
    runUserCommand(element, configuration, builder, idler, command, system->pre_build_command_wd,
                   QStringLiteral("Pre-build command "));
}

void runPostBuildCommand(ProjectSystem* system, ProjectElement* element, const QString& configuration,
                         Builder* builder, Idler* idler, bool forced)
{
    const QString command = expandedPropertyValue(element, system->post_build_command, configuration);
    if (command.isEmpty())
        return;
    if (!forced && expandedPropertyValue(element, system->post_build_command_control, configuration) != kAlwaysRun)
        return;
    runUserCommand(element, configuration, builder, idler, command, system->post_build_command_wd,
                   QStringLiteral("Post-build command "));
}
