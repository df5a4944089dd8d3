#include "SourceAddressMap.h"

#include <algorithm>

namespace {

// The most room reserve() makes (8 MiB of pointers per vector), and the step
// by which a full vector of the map grows.
constexpr size_t kMaxReservation = 1048576;
constexpr size_t kGrowthStep = 1024;

template <typename T> void insertAt(std::vector<T>& vector, typename std::vector<T>::iterator at, T value)
{
    vector.insert(at, value);
    if (vector.size() == vector.capacity())
        vector.reserve(vector.capacity() + kGrowthStep);
}

bool pathBelow(const SourceFileLines* record, const Path& path)
{
    return record->path < path;
}

bool addressBelow(const SourceLine* row, uint32_t address)
{
    return row->address < address;
}

bool lineBelow(const SourceLine* row, int32_t line)
{
    return row->line < line;
}

// A file's rows are in line order, rows of one line in address order: rows
// that come in address order are appended, and a row is found again by
// binary search.
bool byLineAndAddress(const SourceLine* a, const SourceLine* b)
{
    return a->line != b->line ? a->line < b->line : a->address < b->address;
}

// The components of a path, "/" and "\" both separating them.
QStringList pathComponents(const Path& path)
{
    QString text = path.toString();
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

// How many trailing components two paths share.
int commonTrailingComponents(const QStringList& a, const QStringList& b)
{
    int count = 0;
    while (count < a.size() && count < b.size() && a.at(a.size() - 1 - count) == b.at(b.size() - 1 - count))
        ++count;
    return count;
}

} // namespace

SourceAddressMap::SourceAddressMap() = default;

void SourceAddressMap::reserve(size_t lineProgramBytes)
{
    const size_t rows = std::min(lineProgramBytes, kMaxReservation);
    m_files.reserve(rows);
    m_rows.reserve(rows);
}

SourceAddressMap::~SourceAddressMap()
{
    for (SourceFileLines* record : m_files)
        delete record;
    for (SourceLine* row : m_rows)
        delete row;
}

SourceLine* SourceAddressMap::add(const Path& path, int32_t line, uint32_t address)
{
    // Emptiness is judged on the normalised text: "/" has none.
    if (path.toString().isEmpty())
        return nullptr;

    if (!m_lastFile || !(m_lastFile->path == path)) {
        auto file = std::lower_bound(m_files.begin(), m_files.end(), path, pathBelow);
        if (file == m_files.end() || !((*file)->path == path)) {
            SourceFileLines* created = new SourceFileLines;
            created->path = path;
            const ptrdiff_t index = file - m_files.begin();
            insertAt(m_files, file, created);
            file = m_files.begin() + index;
        }
        m_lastFile = *file;
    }
    SourceFileLines* record = m_lastFile;

    std::vector<SourceLine*>& fileRows = record->rows;
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), address, addressBelow);
    SourceLine* existing = at != m_rows.end() && (*at)->address == address ? *at : nullptr;
    if (existing) {
        if (existing->file != record || existing->line >= line)
            return existing;
        fileRows.erase(std::lower_bound(fileRows.begin(), fileRows.end(), existing, byLineAndAddress));
    }
    SourceLine* row = new SourceLine;
    row->address = address;
    row->line = line;
    row->file = record;
    if (existing) {
        *at = row;
        delete existing;
    } else {
        insertAt(m_rows, at, row);
    }
    fileRows.insert(std::lower_bound(fileRows.begin(), fileRows.end(), row, byLineAndAddress), row);
    return row;
}

void SourceAddressMap::addSequenceEnd(uint32_t address)
{
    auto at = std::lower_bound(m_sequenceEnds.begin(), m_sequenceEnds.end(), address);
    if (at == m_sequenceEnds.end() || *at != address)
        m_sequenceEnds.insert(at, address);
}

uint64_t SourceAddressMap::rowEnd(size_t index) const
{
    const uint32_t address = m_rows[index]->address;
    uint64_t end = index + 1 < m_rows.size() ? m_rows[index + 1]->address : uint64_t(1) << 32;
    const auto sequenceEnd = std::upper_bound(m_sequenceEnds.begin(), m_sequenceEnds.end(), address);
    if (sequenceEnd != m_sequenceEnds.end())
        end = std::min<uint64_t>(end, *sequenceEnd);
    return end;
}

bool SourceAddressMap::lineAt(uint32_t address, Path& file, int32_t& line, uint32_t& first, uint32_t& last) const
{
    auto at = std::lower_bound(m_rows.begin(), m_rows.end(), address, addressBelow);
    if (at == m_rows.end() || (*at)->address != address)
        return false;
    first = address;
    file = (*at)->file->path;
    line = (*at)->line;
    auto next = at + 1;
    if (next != m_rows.end() && line == 0)
        line = (*next)->line;
    const uint64_t end = rowEnd(size_t(at - m_rows.begin()));
    last = end == uint64_t(1) << 32 ? first : uint32_t(end - 1);
    return true;
}

bool SourceAddressMap::lineInRange(uint32_t address, uint32_t low, uint32_t high, Path& file, int32_t& line,
                                   uint32_t& first, uint32_t& last) const
{
    // The row that starts at the address, else the last one before it.
    auto at = std::upper_bound(m_rows.begin(), m_rows.end(), address,
                               [](uint32_t key, const SourceLine* row) { return key < row->address; });
    if (at == m_rows.begin())
        return false;
    const SourceLine* row = *(at - 1);
    const SourceLine* next = at != m_rows.end() ? *at : nullptr;
    if (low <= row->address && row->address <= high) {
        const uint64_t end = rowEnd(size_t(at - 1 - m_rows.begin()));
        first = row->address;
        last = end < high ? uint32_t(end - 1) : high;
        file = row->file->path;
        line = row->line;
        return true;
    }
    if (!next || next->address < low || next->address > high)
        return false;
    first = low;
    last = next->address - 1;
    file = next->file->path;
    line = next->line;
    return true;
}

// A path that no record equals matches the record with the same file name
// that shares the most trailing components with it, so "src/main.c" and a
// copy of the tree elsewhere both find "/build/src/main.c"; among equally
// good records the first in path order wins.
bool SourceAddressMap::addressesOfLine(const Path& file, int32_t line, std::vector<uint32_t>& addresses) const
{
    auto found = std::lower_bound(m_files.begin(), m_files.end(), file, pathBelow);
    const SourceFileLines* record = found != m_files.end() && (*found)->path == file ? *found : nullptr;
    if (!record) {
        const QStringList wanted = pathComponents(file);
        int best = 0;
        for (const SourceFileLines* candidate : m_files) {
            const int shared = commonTrailingComponents(wanted, pathComponents(candidate->path));
            if (shared > best) {
                best = shared;
                record = candidate;
            }
        }
    }
    if (!record)
        return false;
    auto from = std::lower_bound(record->rows.begin(), record->rows.end(), line, lineBelow);
    if (from == record->rows.end() || (*from)->line != line)
        return false;
    for (auto row = from; row != record->rows.end() && (*row)->line == line; ++row)
        addresses.push_back((*row)->address);
    return true;
}

void SourceAddressMap::dump(FILE* file) const
{
    fprintf(file, "Addresses:\n");
    for (const SourceLine* row : m_rows)
        fprintf(file, "0x%x %d %s\n", row->address, row->line, row->file->path.toString().toLatin1().constData());
    fprintf(file, "Sources:\n");
    for (const SourceFileLines* record : m_files) {
        fprintf(file, "File: %s\n", record->path.toString().toLatin1().constData());
        for (const SourceLine* row : record->rows)
            fprintf(file, "Line: %d 0x%x\n", row->line, row->address);
    }
}
