/*
 * Builds one project configuration, compiling its files on several slots when the flags force a
 * rebuild and the project ends in a link or archive step, and otherwise making one plain
 * generateBuildSteps call. In a split build each slot has its own builder, whose text goes through
 * a port into one shared OrderedOutput. That object queues the started items: the head prints at
 * once, the others wait for those ahead. The project's own step runs last, and only if no file
 * failed.
 */
#include "ConsoleBuild.h"

#include "project/builder/Idler.h"
#include "project/model/ProjectElement.h"
#include "project/standard/StandardProjectSystem.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>

namespace {

// The tool's builder: unnumbered, indented, everything on standard output.
std::unique_ptr<KelmarqBuilder> consoleBuilder()
{
    return std::make_unique<KelmarqBuilder>(KelmarqBuilderOptions());
}

void print(FILE* stream, const QByteArray& text)
{
    std::fwrite(text.constData(), 1, size_t(text.size()), stream);
    std::fflush(stream);
}

bool stepsOf(BuildKind kind)
{
    return kind != BuildKind::None && kind != BuildKind::Excluded;
}

// The items of the files below element in the generator's order, one per
// file with steps or unity-build folder; false when a folder has steps of its
// own, which the generator runs between its files.
bool collectFiles(StandardProjectSystem* system, ProjectElement* element, const QString& configuration, int flags,
                  BuildItemList& items)
{
    for (ProjectElement* child : element->childElements()) {
        if (child->isFolder() && !system->isUnityBuildFolder(child, configuration, flags)) {
            // The folder's own kind is tested before its files are collected. On false, items may
            // hold a partial list that the caller must not use.
            if (stepsOf(system->buildKind(child, configuration)) ||
                !collectFiles(system, child, configuration, flags, items))
                return false;
        } else if (child->isFolder() || (child->isFile() && stepsOf(system->buildKind(child, configuration)))) {
            // A folder gets here only as a unity-build folder and becomes one item; its children
            // are not visited.
            items.push_back(BuildItem{child, configuration, flags, QString()});
        }
    }
    return true;
}

} // namespace

int usableProcessorCount()
{
    // Sizes double from CPU_SETSIZE, 1024 with glibc, up to 1048576, which makes at most 11 tries;
    // running out of them gives 1, as the other failures do.
    for (int processors = CPU_SETSIZE; processors <= (1 << 20); processors *= 2) {
        cpu_set_t* set = CPU_ALLOC(processors);
        if (!set)
            return 1;
        const size_t size = CPU_ALLOC_SIZE(processors);
        CPU_ZERO_S(size, set);
        const bool known = sched_getaffinity(0, size, set) == 0;
        const int count = known ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (known)
            return std::max(count, 1);
        // A set too small for the kernel's mask: try a larger one.
        if (errno != EINVAL)
            return 1;
    }
    return 1;
}

// Adds the slot number to each write, since a builder knows only its BuildOutput. It refers back
// to the OrderedOutput and must not outlive it.
class OrderedOutput::Port : public BuildOutput {
public:
    Port(OrderedOutput& output, int slot) : m_output(output), m_slot(slot) {}
    void write(FILE* stream, const QByteArray& text) override { m_output.write(m_slot, stream, text); }

private:
    OrderedOutput& m_output;
    int m_slot;
};

// -1 marks a slot that runs no item. The clamp keeps a negative count from turning into a huge
// vector size.
OrderedOutput::OrderedOutput(int slotCount) : m_slotItems(std::max(slotCount, 0), -1)
{
    for (int slot = 0; slot < slotCount; ++slot)
        m_ports.push_back(std::make_unique<Port>(*this, slot));
}

OrderedOutput::~OrderedOutput()
{
    flush();
}

BuildOutput* OrderedOutput::slotOutput(int slot)
{
    return m_ports.at(size_t(slot)).get();
}

void OrderedOutput::flush()
{
    for (const Entry& held : m_entries)
        for (const Chunk& chunk : held.chunks)
            print(chunk.stream, chunk.text);
    m_entries.clear();
}

OrderedOutput::Entry* OrderedOutput::entry(int index)
{
    for (Entry& held : m_entries)
        if (held.index == index)
            return &held;
    return nullptr;
}

void OrderedOutput::write(int slot, FILE* stream, const QByteArray& text)
{
    const int index = m_slotItems[size_t(slot)];
    Entry* held = index >= 0 ? entry(index) : nullptr;
    // Text of a running item that has no entry, as after an earlier item's failure, matches
    // neither branch below and is dropped.
    if (!held) {
        // Output outside every item follows everything started so far.
        if (index < 0 && !m_entries.empty())
            m_entries.push_back(Entry{-1, true, {Chunk{stream, text}}});
        else if (index < 0)
            print(stream, text);
        return;
    }
    // Writing straight through keeps the order because the head holds no chunks: release() prints
    // and clears them when an item moves up.
    if (held == &m_entries.front()) {
        print(stream, text);
    } else if (!held->chunks.empty() && held->chunks.back().stream == stream) {
        held->chunks.back().text += text;
    } else {
        held->chunks.push_back(Chunk{stream, text});
    }
}

// With items 0, 1 and 2 started and 1 already finished, the end of 0 pops 0, prints and pops 1,
// then prints what 2 has gathered and clears it, so that 2 writes directly from then on.
void OrderedOutput::release()
{
    while (!m_entries.empty() && m_entries.front().finished) {
        for (const Chunk& chunk : m_entries.front().chunks)
            print(chunk.stream, chunk.text);
        m_entries.pop_front();
    }
    if (m_entries.empty())
        return;
    for (const Chunk& chunk : m_entries.front().chunks)
        print(chunk.stream, chunk.text);
    m_entries.front().chunks.clear();
}

// Items must start in ascending index order, because entries are appended and never sorted. Once
// item 3 has failed, item 5 gets no entry and its output is lost.
void OrderedOutput::itemStarted(int index, int slot)
{
    m_slotItems[size_t(slot)] = index;
    if (index <= m_failedItem)
        m_entries.push_back(Entry{index, false, {}});
}

void OrderedOutput::itemFinished(int index)
{
    std::replace(m_slotItems.begin(), m_slotItems.end(), index, -1);
    if (Entry* held = entry(index)) {
        held->finished = true;
        release();
    }
}

void OrderedOutput::itemFailed(int index)
{
    m_failedItem = index;
    m_entries.erase(
        std::remove_if(m_entries.begin(), m_entries.end(), [index](const Entry& held) { return held.index > index; }),
        m_entries.end());
}

void buildConfigurationInSlots(StandardProjectSystem* system, ProjectElement* project, const QString& configuration,
                               int flags, int slotCount)
{
    // Files build apart only when each is rebuilt whatever the others did and
    // the project's own step collects them afterwards.
    BuildItemList items;
    const BuildKind kind = system->buildKind(project, configuration);
    // The tests run left to right, so files are collected only when the flags and the kind allow a
    // split.
    const bool split = slotCount > 1 && (flags & BuildFlag::AlwaysRebuild) && !(flags & BuildFlag::ElementOnly) &&
                       (kind == BuildKind::Link || kind == BuildKind::Archive) &&
                       collectFiles(system, project, configuration, flags, items) && items.size() > 1;
    if (!split) {
        std::unique_ptr<KelmarqBuilder> builder = consoleBuilder();
        Idler idler;
        system->generateBuildSteps(project, configuration, builder.get(), &idler, flags);
        return;
    }

    const int used = std::min(slotCount, int(items.size()));
    {
        // The block ends before the link step: the builders are destroyed before the output whose
        // ports they write to, and the output's destructor prints what is still held ahead of the
        // link's text.
        OrderedOutput output(used);
        std::vector<std::unique_ptr<KelmarqBuilder>> builders;
        std::vector<Builder*> pointers;
        for (int slot = 0; slot < used; ++slot) {
            builders.push_back(consoleBuilder());
            builders.back()->setOutput(output.slotOutput(slot));
            pointers.push_back(builders.back().get());
        }
        // Waits on the slots' children without ever printing a time-out.
        std::unique_ptr<KelmarqBuilder> waiter = consoleBuilder();
        waiter->setWaitTimeout(-1);
        runProjectBuildsInOrder(system, items, used, pointers.data(), waiter.get(), &output);
    }
    // The flag stays set here; the caller reads it to tell failure from success.
    if (system->buildFailed)
        return;
    std::unique_ptr<KelmarqBuilder> builder = consoleBuilder();
    Idler idler;
    system->generateBuildSteps(project, configuration, builder.get(), &idler, flags | BuildFlag::ElementOnly);
}
