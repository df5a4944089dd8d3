#pragma once
// 32-bit address ranges with an access kind, and a list of them kept sorted by
// start address that can merge overlapping and touching ranges of one kind.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class MemoryRange {
public:
    enum Access { ReadWrite = 0, ReadOnly = 1, WriteOnly = 2 };

    // The bounds may come in either order; the name is copied.
    MemoryRange(uint32_t a, uint32_t b, int access = ReadWrite, const char* name = nullptr);

    uint32_t low() const { return m_low; }
    uint32_t high() const { return m_high; }
    // high - low + 1; 2^32 for the whole address space.
    uint64_t size() const { return uint64_t(m_high) - m_low + 1; }
    int access() const { return m_access; }
    // The range's own copy of its name, or null.
    const char* name() const { return m_hasName ? m_name.c_str() : nullptr; }

    bool contains(uint32_t address) const { return m_low <= address && address <= m_high; }
    bool containsSpan(uint32_t a, uint32_t b) const;
    bool overlaps(const MemoryRange& other) const;
    bool startsBefore(uint32_t address) const { return m_low < address; }
    bool operator<(const MemoryRange& other) const { return m_low < other.m_low; }

    // "0x%08X - 0x%08X : " and the access kind on standard output.
    void print() const;

private:
    friend class MemoryRangeList;

    uint32_t m_low;
    uint32_t m_high;
    int m_access;
    bool m_hasName;
    std::string m_name;
};

class MemoryRangeList {
public:
    MemoryRangeList() = default;
    MemoryRangeList(const MemoryRangeList&) = delete;
    MemoryRangeList& operator=(const MemoryRangeList&) = delete;

    // With merge, the new range swallows ranges of the same access kind that
    // overlap or touch it.
    void insert(uint32_t low, uint32_t high, int access, bool merge, const char* name);
    void add(uint32_t low, uint32_t high, bool merge);

    const MemoryRange* find(uint32_t address) const;
    const MemoryRange* findContaining(uint32_t a, uint32_t b) const;
    bool overlaps(uint32_t a, uint32_t b) const;
    bool overlapsList(const MemoryRangeList& other) const;
    bool isCoveredBy(const MemoryRangeList& other) const;
    bool coversSpan(uint32_t a, uint32_t b) const;

    int count() const { return static_cast<int>(m_ranges.size()); }
    // The range at a position in address order; null outside the list.
    const MemoryRange* at(int position) const;
    // Sum of the range sizes, or with span the distance from the first low to the last high.
    uint64_t totalSize(bool span) const;

    void erase(int position);
    void clear() { m_ranges.clear(); }
    void print() const;

private:
    std::vector<std::unique_ptr<MemoryRange>> m_ranges;
};
