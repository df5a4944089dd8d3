#include "MemoryRange.h"

#include <algorithm>
#include <cstdio>

MemoryRange::MemoryRange(uint32_t a, uint32_t b, int access, const char* name)
    : m_low(std::min(a, b)), m_high(std::max(a, b)), m_access(access), m_hasName(name != nullptr),
      m_name(name ? name : "")
{
}

bool MemoryRange::containsSpan(uint32_t a, uint32_t b) const
{
    return a >= m_low && b >= m_low && a <= m_high && b <= m_high;
}

bool MemoryRange::overlaps(const MemoryRange& other) const
{
    return contains(other.m_low) || contains(other.m_high) || other.containsSpan(m_low, m_high);
}

void MemoryRange::print() const
{
    static const char* const accessNames[] = {"readwrite", "readonly", "writeonly"};
    std::printf("0x%08X - 0x%08X : ", m_low, m_high);
    if (m_access >= 0 && m_access < 3)
        std::printf("%s\n", accessNames[m_access]);
    else
        std::printf("access %d\n", m_access);
}

void MemoryRangeList::insert(uint32_t low, uint32_t high, int access, bool merge, const char* name)
{
    auto range = std::make_unique<MemoryRange>(low, high, access, name);
    if (merge) {
        // Swallowing a range can bring another into reach, so both passes repeat
        // until neither takes anything.
        const auto overlapping = [&](const MemoryRange& r) { return range->overlaps(r); };
        const auto touching = [&](const MemoryRange& r) {
            return (range->m_high != 0xFFFFFFFFu && r.m_low == range->m_high + 1) ||
                   (range->m_low != 0 && r.m_high + 1 == range->m_low);
        };
        const auto absorb = [&](auto test) {
            bool took = false;
            for (auto it = m_ranges.begin(); it != m_ranges.end();) {
                const MemoryRange& r = **it;
                if (r.m_access == range->m_access && test(r)) {
                    range->m_low = std::min(range->m_low, r.m_low);
                    range->m_high = std::max(range->m_high, r.m_high);
                    it = m_ranges.erase(it);
                    took = true;
                } else {
                    ++it;
                }
            }
            return took;
        };
        bool took = true;
        while (took) {
            took = absorb(overlapping);
            took = absorb(touching) || took;
        }
    }
    const auto position = std::find_if(m_ranges.begin(), m_ranges.end(),
                                       [&](const std::unique_ptr<MemoryRange>& r) { return !(*r < *range); });
    m_ranges.insert(position, std::move(range));
}

void MemoryRangeList::add(uint32_t low, uint32_t high, bool merge)
{
    insert(low, high, MemoryRange::ReadWrite, merge, nullptr);
}

const MemoryRange* MemoryRangeList::find(uint32_t address) const
{
    for (const auto& r : m_ranges) {
        if (r->contains(address))
            return r.get();
    }
    return nullptr;
}

const MemoryRange* MemoryRangeList::findContaining(uint32_t a, uint32_t b) const
{
    for (const auto& r : m_ranges) {
        if (r->containsSpan(a, b))
            return r.get();
    }
    return nullptr;
}

bool MemoryRangeList::overlaps(uint32_t a, uint32_t b) const
{
    const MemoryRange span(a, b);
    return std::any_of(m_ranges.begin(), m_ranges.end(),
                       [&](const std::unique_ptr<MemoryRange>& r) { return r->overlaps(span); });
}

bool MemoryRangeList::overlapsList(const MemoryRangeList& other) const
{
    for (const auto& mine : m_ranges) {
        for (const auto& theirs : other.m_ranges) {
            if (mine->overlaps(*theirs))
                return true;
        }
    }
    return false;
}

bool MemoryRangeList::isCoveredBy(const MemoryRangeList& other) const
{
    return std::all_of(m_ranges.begin(), m_ranges.end(), [&](const std::unique_ptr<MemoryRange>& r) {
        return other.findContaining(r->m_low, r->m_high) != nullptr;
    });
}

bool MemoryRangeList::coversSpan(uint32_t a, uint32_t b) const
{
    const uint32_t low = std::min(a, b);
    const uint32_t high = std::max(a, b);
    auto it = std::find_if(m_ranges.begin(), m_ranges.end(),
                           [&](const std::unique_ptr<MemoryRange>& r) { return r->contains(low); });
    if (it == m_ranges.end())
        return false;
    const int access = (*it)->m_access;
    uint32_t end = (*it)->m_high;
    for (++it; end < high && it != m_ranges.end(); ++it) {
        const MemoryRange& next = **it;
        if (next.m_low > end + 1 || next.m_high < end || next.m_access != access)
            break;
        end = next.m_high;
    }
    return end >= high;
}

const MemoryRange* MemoryRangeList::at(int position) const
{
    if (position < 0 || position >= count())
        return nullptr;
    return m_ranges[static_cast<size_t>(position)].get();
}

uint64_t MemoryRangeList::totalSize(bool span) const
{
    if (m_ranges.empty())
        return 0;
    if (span)
        return uint64_t(m_ranges.back()->m_high) - m_ranges.front()->m_low + 1;
    uint64_t total = 0;
    for (const auto& r : m_ranges)
        total += r->size();
    return total;
}

void MemoryRangeList::erase(int position)
{
    if (position >= 0 && position < count())
        m_ranges.erase(m_ranges.begin() + position);
}

void MemoryRangeList::print() const
{
    for (const auto& r : m_ranges)
        r->print();
}
