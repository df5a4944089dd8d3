// A scripted debugger for the target-state windows: trace entries, per-address
// execution counts, symbols by address range and source lines as the test
// gives them, a register file that counts its reads and writes, and the
// register blocks the debugger is asked to locate from.
#pragma once

#include "app/mainwindow/PlainRezovoWindow.h"
#include "dwarf/SymbolicDebuggerInterface.h"

#include <QMap>
#include <QStringList>

#include <vector>

// An entry's kind is tested as bits against the caller's mask, so an entry of kind 0 matches no
// mask.
struct FakeTraceEntry {
    quint32 kind = 1;
    quint32 address = 0xFFFFFFFF;
    quint64 timestamp = 0;
    QString description;
};

// Covers size addresses from start; a size of 0 still covers start itself.
struct FakeSymbol {
    QString name;
    quint32 start = 0;
    quint32 size = 0;
};

// The range is half open: end is the first address that no longer belongs to the line.
struct FakeLine {
    quint32 start = 0;
    quint32 end = 0;
    int line = 0;
};

// Two cursors carry state between calls. seekTrace places the one that nextTraceEntry advances,
// and prepareExecutionCounts places the one that nextExecutionCount advances, so each walk begins
// with its placing call. The data fields are public, for the test to fill beforehand and check
// afterwards.
class FakeTraceSource : public SymbolicDebuggerInterface {
public:
    class Frame : public DebuggerCallFrame {};

    int frameCount() override { return 1; }
    quint32 frameAddress(int) override { return 0; }
    void functionNameAt(quint32, QString&, quint32&) override {}
    void locateAddress(quint32, QString&, Path&, QString&, int&, int&, int&) override {}
    bool evaluateExpression(const EvaluationContext&, const QString&, const QString&, VariableListBuilder*) override
    {
        return false;
    }
    // Index 0 is the one valid frame, in step with frameCount. The pointer is to a member, so the
    // caller must not delete it.
    DebuggerCallFrame* callFrame(int index) override { return index == 0 ? &frame0 : nullptr; }
    void listLocals(DebuggerCallFrame*, VariableListBuilder*) override {}

    // Trace.
    QStringList traceSources() override { return sources; }
    void setTraceSource(const QString& name) override { source = name; }
    QString traceSource() override { return source; }
    void setTraceEnabled(bool on) override { enabled = on; }
    bool traceEnabled() override { return enabled; }
    void resetTrace() override
    {
        // The cursor stays where it was; with no entries left, nextTraceEntry finds it at or past
        // the end and returns false.
        entries.clear();
        ++resets;
    }
    void setTraceFilter(bool include, const QStringList& filter) override
    {
        // The filter is only recorded. Counting and walking the entries ignore it and go by the
        // kind mask.
        filterInclude = include;
        filterSymbols = filter;
    }
    quint32 traceEntryCount(quint32 kindMask) override
    {
        lastMask = kindMask;
        quint32 n = 0;
        // One shared bit is enough: kinds 1, 2 and 4 under mask 5 count as 2.
        for (const FakeTraceEntry& e : entries)
            n += (e.kind & kindMask) ? 1 : 0;
        return n;
    }
    void seekTrace(quint32 kindMask, quint32 start) override
    {
        lastMask = kindMask;
        seekStart = start;
        cursor = 0;
        // start counts matching entries, not positions. With kinds 1, 2, 1, mask 1 and start 1,
        // the loop stops at index 1, just past the first match; nextTraceEntry then skips the kind
        // 2 entry and returns index 2. A start beyond the matches leaves the cursor at the end.
        for (quint32 seen = 0; cursor < entries.size() && seen < start; ++cursor)
            seen += (entries[cursor].kind & kindMask) ? 1 : 0;
    }
    bool nextTraceEntry(quint32 kindMask, quint32& address, quint64& timestamp, QString& description, quint32& kind,
                        quint32& entryNumber) override
    {
        while (cursor < entries.size() && !(entries[cursor].kind & kindMask))
            ++cursor;
        if (cursor >= entries.size())
            return false;
        const FakeTraceEntry& e = entries[cursor];
        address = e.address;
        timestamp = e.timestamp;
        description = e.description;
        kind = e.kind;
        // The number is the index among all entries, including those the mask skipped, so it can
        // jump between calls.
        entryNumber = quint32(cursor);
        ++cursor;
        return true;
    }

    // Execution counts.
    int prepareExecutionCounts() override
    {
        ++prepares;
        // Rewinds the walk. It has to run again after clearExecutionCounts, because the old
        // iterator does not survive the clearing.
        countCursor = counts.begin();
        return counts.size();
    }
    // Set by the test on its own; it is not the sum of counts, and clearing the counts does not
    // change it.
    quint64 executionCountTotal() override { return total; }
    bool nextExecutionCount(quint32& address, quint64& count, int& further, QString& details) override
    {
        if (countCursor == counts.end())
            return false;
        // QMap keeps its keys sorted, so the counts come out in ascending address order.
        address = countCursor.key();
        count = countCursor.value();
        further = 0;
        details = QStringLiteral("at 0x%1").arg(address, 0, 16);
        ++countCursor;
        return true;
    }
    void clearExecutionCounts() override
    {
        counts.clear();
        ++countClears;
    }

    // Symbols and lines.
    void symbolAtAddress(quint32 address, QString& name, quint32& value) override
    {
        ++symbolLookups;
        for (const FakeSymbol& s : symbols)
            if (address >= s.start && address - s.start < qMax(1u, s.size)) {
                // The first symbol in list order wins where ranges overlap. Start 0x100 with size
                // 0x10 answers for 0x100 to 0x10F. Subtracting after the >= test avoids the wrap
                // that start + size could have near the top of the 32-bit range. Without a match,
                // name and value keep what the caller put there.
                name = s.name;
                value = s.start;
                return;
            }
    }
    void dataSymbolAtAddress(quint32 address, QString& name, quint32& value) override
    {
        ++symbolLookups;
        for (const FakeSymbol& s : symbols)
            if (address == s.start) {
                // Only an exact start address matches here, and the loop runs on, so the last of
                // several symbols with one start wins.
                name = s.name;
                value = s.start;
            }
    }
    QString callAddressText(quint32 address) override
    {
        // Padded to eight digits: 0x100 gives "0x00000100".
        return QStringLiteral("0x%1").arg(address, 8, 16, QLatin1Char('0'));
    }
    bool sourceLineOfAddress(quint32 address, QString& fileName, Path& file, int& line, quint32& start,
                             quint32& end) override
    {
        for (const FakeLine& l : lines)
            if (address >= l.start && address < l.end) {
                // Every range belongs to the same file name; on a miss the outputs are left
                // untouched.
                fileName = QStringLiteral("main.c");
                file = Path(fileName);
                line = l.line;
                start = l.start;
                end = l.end;
                return true;
            }
        return false;
    }

    // Registers.
    int defaultRegisterSize() override { return 4; }
    QStringList registerNames() override { return names; }
    bool readRegister(DebuggerCallFrame*, quint32 identifier, int size, bool, quint64& value) override
    {
        // Counted before the lookup, so reads of registers the test did not define, which return
        // false, show up as well.
        ++reads[identifier];
        lastReadSize = size;
        if (!registers.contains(identifier))
            return false;
        value = registers.value(identifier);
        return true;
    }
    void writeRegister(DebuggerCallFrame*, quint32 identifier, int, quint64 value, bool) override
    {
        // Every write is logged, including those to read-only registers, whose stored value stays
        // as it was. Writing an undefined register that is not read-only defines it, and later
        // reads succeed.
        writes.push_back({identifier, value});
        if (!readOnlyRegisters.contains(identifier))
            registers[identifier] = value;
    }
    void locateWithRegisters(const quint32* values, int count) override
    {
        // Copies the values, since the caller's array need not outlive the call; each call adds
        // one block.
        located.emplace_back(values, values + count);
    }
    void locateWithTargetRegisters() override { ++targetLocates; }

    Frame frame0;
    bool enabled = true;
    QStringList sources;
    QString source;
    bool filterInclude = false;
    QStringList filterSymbols;
    quint32 lastMask = 0;
    quint32 seekStart = 0;
    int resets = 0;
    std::vector<FakeTraceEntry> entries;
    size_t cursor = 0;
    QMap<quint32, quint64> counts;
    QMap<quint32, quint64>::const_iterator countCursor;
    quint64 total = 0;
    int countClears = 0;
    int prepares = 0;
    std::vector<FakeSymbol> symbols;
    std::vector<FakeLine> lines;
    int symbolLookups = 0;
    QStringList names;
    QMap<quint32, quint64> registers;
    QList<quint32> readOnlyRegisters;
    QMap<quint32, int> reads;
    int lastReadSize = 0;
    std::vector<std::pair<quint32, quint64>> writes;
    std::vector<std::vector<quint32>> located;
    int targetLocates = 0;
};

// The target counts as connected even when withDebugger is false, which lets a test cover a
// connected window that has no debugger.
class FakeTraceWindow : public PlainRezovoWindow {
public:
    bool targetConnected() override { return true; }
    SymbolicDebuggerInterface* debugger() override { return withDebugger ? &source : nullptr; }
    FakeTraceSource source;
    bool withDebugger = true;
};
