#pragma once
// The rows of the line-number programs: the source line at an address, and
// per source file the lines that have code.
#include "qtx/Path.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

struct SourceFileLines;

struct SourceLine {
    uint32_t address = 0; // load bias included
    int32_t line = 0;
    SourceFileLines* file = nullptr;
};

struct SourceFileLines {
    Path path;
    std::vector<SourceLine*> rows; // sorted by line, not owned
};

class SourceAddressMap {
public:
    SourceAddressMap();
    virtual ~SourceAddressMap();
    SourceAddressMap(const SourceAddressMap&) = delete;
    SourceAddressMap& operator=(const SourceAddressMap&) = delete;

    // Room for the rows that line programs of that many bytes can make (each
    // row takes an opcode byte at least), at most a million: a small program
    // does not hold megabytes it never fills.
    void reserve(size_t lineProgramBytes);
    // The row the map keeps at the address; null for an empty path.
    SourceLine* add(const Path& path, int32_t line, uint32_t address);
    // Where a sequence of rows ends: the last row before it reaches no further.
    void addSequenceEnd(uint32_t address);
    // True when a row starts exactly at the address; [first, last] is the
    // row's extent, up to the next row or the end of its sequence.
    bool lineAt(uint32_t address, Path& file, int32_t& line, uint32_t& first, uint32_t& last) const;
    // For an address inside a function spanning [low, high].
    bool lineInRange(uint32_t address, uint32_t low, uint32_t high, Path& file, int32_t& line, uint32_t& first,
                     uint32_t& last) const;
    // Appends the address of every row of that file and line; false when the
    // file or the line is not found.
    bool addressesOfLine(const Path& file, int32_t line, std::vector<uint32_t>& addresses) const;
    void dump(FILE* file) const;

    const std::vector<SourceFileLines*>& files() const { return m_files; }
    const std::vector<SourceLine*>& rows() const { return m_rows; }

private:
    // One past the last address of the row at the index: the next row's
    // address or the end of the row's sequence, whichever comes first; 2^32
    // when neither is known.
    uint64_t rowEnd(size_t index) const;

    std::vector<SourceFileLines*> m_files; // owned, sorted by path
    std::vector<SourceLine*> m_rows;       // owned, sorted by address
    std::vector<uint32_t> m_sequenceEnds;  // sorted, each once
    SourceFileLines* m_lastFile = nullptr; // rows come in runs of one file
};
