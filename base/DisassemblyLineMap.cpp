#include "DisassemblyLineMap.h"

#include <algorithm>

void DisassemblyLineMap::add(uint32_t line, uint32_t address, uint32_t length)
{
    m_byAddress.push_back({address, length, line});
    m_byLine.push_back({line, address, length});
}

void DisassemblyLineMap::sort()
{
    // A listing adds its entries in order: most sorts find nothing to do.
    const auto byAddress = [](const ByAddress& a, const ByAddress& b) { return a.address < b.address; };
    const auto byLine = [](const ByLine& a, const ByLine& b) { return a.line < b.line; };
    if (!std::is_sorted(m_byAddress.begin(), m_byAddress.end(), byAddress))
        std::sort(m_byAddress.begin(), m_byAddress.end(), byAddress);
    if (!std::is_sorted(m_byLine.begin(), m_byLine.end(), byLine))
        std::sort(m_byLine.begin(), m_byLine.end(), byLine);
}

void DisassemblyLineMap::addFrom(const DisassemblyLineMap& other, uint32_t afterLine, int64_t shift)
{
    for (const ByLine& entry : other.m_byLine) {
        if (entry.line > afterLine)
            add(uint32_t(int64_t(entry.line) + shift), entry.address, entry.length);
    }
}

bool DisassemblyLineMap::lineForAddress(uint32_t address, uint32_t& line) const
{
    const auto it = std::lower_bound(m_byAddress.begin(), m_byAddress.end(), address,
                                     [](const ByAddress& entry, uint32_t key) { return entry.address < key; });
    if (it == m_byAddress.end() || it->address != address || it->length == 0)
        return false;
    line = it->line;
    return true;
}

bool DisassemblyLineMap::lineCovering(uint32_t address, uint32_t& line) const
{
    auto it = std::upper_bound(m_byAddress.begin(), m_byAddress.end(), address,
                               [](uint32_t key, const ByAddress& entry) { return key < entry.address; });
    if (it == m_byAddress.begin())
        return false;
    --it;
    if (uint64_t(address) - it->address >= it->length)
        return false;
    line = it->line;
    return true;
}

bool DisassemblyLineMap::addressForLine(uint32_t line, uint32_t& address, uint32_t& length) const
{
    const auto it = std::lower_bound(m_byLine.begin(), m_byLine.end(), line,
                                     [](const ByLine& entry, uint32_t key) { return entry.line < key; });
    if (it == m_byLine.end() || it->line != line)
        return false;
    address = it->address;
    length = it->length;
    return true;
}
