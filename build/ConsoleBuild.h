#pragma once

// The command-line tool's build of one project configuration: the source files
// compile side by side on parallel slots, while the console shows, byte for
// byte, what building them one at a time shows.

#include "BuildScheduler.h"
#include "KelmarqBuilder.h"

#include <QByteArray>
#include <QString>

#include <climits>
#include <deque>
#include <memory>
#include <vector>

class ProjectElement;
class StandardProjectSystem;

// The processors this process may run on, at least 1.
int usableProcessorCount();

// Console output of items that run side by side, printed in item order: an
// item's output is held until every item before it has finished, while the
// earliest unfinished item writes straight through. The output of items after
// a failed one is dropped.
class OrderedOutput : public BuildItemObserver {
public:
    explicit OrderedOutput(int slotCount);
    // Prints what is still held.
    ~OrderedOutput() override;

    // Where the builder of the slot writes.
    BuildOutput* slotOutput(int slot);
    // Prints everything held, in item order, finished or not.
    void flush();

    void itemStarted(int index, int slot) override;
    void itemFinished(int index) override;
    void itemFailed(int index) override;

private:
    class Port;
    struct Chunk {
        FILE* stream;
        QByteArray text;
    };
    struct Entry {
        int index;
        bool finished = false;
        std::vector<Chunk> chunks;
    };

    void write(int slot, FILE* stream, const QByteArray& text);
    Entry* entry(int index);
    // Prints the finished items at the head, then what the new head holds.
    void release();

    std::vector<std::unique_ptr<Port>> m_ports;
    std::vector<int> m_slotItems;
    // Started items whose output is not yet printed in full, in item order.
    std::deque<Entry> m_entries;
    int m_failedItem = INT_MAX;
};

// Builds the project in the configuration as generateBuildSteps with the
// tool's KelmarqBuilder does, but with its files compiled on slotCount slots:
// the same commands, the same output in the same order, the same stop after a
// failure, and the project's own step (its link) after every file. With one
// slot, or a project that does not build file by file, this is that very call.
void buildConfigurationInSlots(StandardProjectSystem* system, ProjectElement* project, const QString& configuration,
                               int flags, int slotCount);
