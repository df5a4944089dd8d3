#include "LoadFile.h"

#include "base/HException.h"
#include "base/MemoryRange.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

StandardLoadFileSection::StandardLoadFileSection(const char* name, uint32_t address, uint32_t size, const uint8_t* data)
    : m_name(name ? name : ""), m_address(address), m_size(size), m_data(data)
{
}

const uint8_t* StandardLoadFileSection::data(bool modified) const
{
    return modified && m_modifiedCopy ? m_modifiedCopy.get() : m_data;
}

uint8_t* StandardLoadFileSection::writableData()
{
    if (!m_modifiedCopy) {
        m_modifiedCopy = std::make_unique<uint8_t[]>(m_size);
        if (m_size)
            std::memcpy(m_modifiedCopy.get(), m_data, m_size);
    }
    return m_modifiedCopy.get();
}

ExpandingLoadFileSection::ExpandingLoadFileSection(const char* name, uint32_t address)
    : StandardLoadFileSection(name, address, 0, nullptr)
{
}

ExpandingLoadFileSection::~ExpandingLoadFileSection()
{
    std::free(m_block);
}

uint8_t* ExpandingLoadFileSection::grow(uint32_t count)
{
    const uint64_t size = uint64_t(m_size) + count;
    if (size > UINT32_MAX)
        throw HException("load file section larger than 4 GiB");
    // An empty section still has a block, so its bytes are never null.
    if (!m_block || size > m_capacity) {
        // The first block is exact (an image is made in one step); later ones double.
        const size_t capacity = m_capacity ? std::max<size_t>(size, m_capacity * 2) : size_t(size);
        void* block = std::realloc(m_block, capacity ? capacity : 1);
        if (!block)
            throw HException("out of memory for a load file section");
        m_block = static_cast<uint8_t*>(block);
        m_capacity = capacity;
        m_data = m_block;
    }
    uint8_t* first = m_block + m_size;
    m_size = uint32_t(size);
    return first;
}

UploadLoadFileSection::UploadLoadFileSection(const char* name, uint32_t address, uint32_t size,
                                             std::unique_ptr<uint8_t[]> bytes)
    : StandardLoadFileSection(name, address, size, bytes.get()), m_bytes(std::move(bytes))
{
}

namespace {

uint64_t sumOfSizes(const LoadFileSections::List& list)
{
    uint64_t total = 0;
    for (const auto& section : list)
        total += section->size();
    return total;
}

void sortByAddress(LoadFileSections::List& list)
{
    std::stable_sort(list.begin(), list.end(),
                     [](const auto& a, const auto& b) { return a->address() < b->address(); });
}

} // namespace

uint64_t LoadFileSections::totalSize() const
{
    return sumOfSizes(m_programList);
}

uint64_t LoadFileSections::dataTotalSize() const
{
    return sumOfSizes(m_dataList);
}

void LoadFileSections::sort()
{
    sortByAddress(m_programList);
    sortByAddress(m_dataList);
}

LoadFileSectionInterface* LoadFileSections::sectionContaining(uint32_t address, uint32_t length) const
{
    const uint64_t end = uint64_t(address) + length;
    if (length == 0 || end > uint64_t(UINT32_MAX) + 1)
        return nullptr;
    for (const auto& section : m_programList) {
        if (section->address() <= address && section->end() >= end)
            return section.get();
    }
    return nullptr;
}

void LoadFileSections::addRanges(MemoryRangeList& ranges) const
{
    for (const auto& section : m_programList) {
        if (section->size() == 0)
            continue;
        // A section that runs to the top of the address space ends there.
        const uint32_t last = uint32_t(std::min<uint64_t>(section->end() - 1, UINT32_MAX));
        ranges.add(section->address(), last, false);
    }
}

LoadFileSections& LoadFileInterface::sections()
{
    if (!m_loaded && m_enabled) {
        if (!load())
            throw HException("cannot read sections from load file");
        m_loaded = true;
    }
    return m_sections;
}

void LoadFileInterface::unloadSections()
{
    m_sections.clear();
    m_loaded = false;
}

void LoadFileInterface::discardLoadFileChanges()
{
    for (const auto& section : m_sections.programList())
        section->discardChanges();
    for (const auto& section : m_sections.dataList())
        section->discardChanges();
}

void LoadFileInterface::sortSections()
{
    sections().sort();
}

void LoadFileInterface::image(uint8_t fill)
{
    LoadFileSections& all = sections();
    if (all.programList().empty())
        return;
    uint32_t lowest = UINT32_MAX;
    uint64_t highestEnd = 0;
    for (const auto& section : all.programList()) {
        lowest = std::min(lowest, section->address());
        highestEnd = std::max(highestEnd, section->end());
    }
    if (highestEnd == 0 || lowest == UINT32_MAX)
        return;
    if (highestEnd - lowest > UINT32_MAX)
        throw HException("load file image larger than 4 GiB");

    auto contiguous = std::make_unique<ExpandingLoadFileSection>("Contiguous section", lowest);
    uint8_t* block = contiguous->grow(uint32_t(highestEnd - lowest));
    std::memset(block, fill, contiguous->size());
    for (const auto& section : all.programList()) {
        if (section->size())
            std::memcpy(block + (section->address() - lowest), section->data(false), section->size());
    }
    all.clear();
    all.add(std::move(contiguous));
}

void StandardLoadFile::setEntryPoint(uint32_t address)
{
    m_entryPoint = address;
    m_entryPointSet = true;
}

void appendLoadFile(LoadFileList& list, LoadFileInterface* file, const char* fileName, bool flag)
{
    list.push_back({file, fileName ? fileName : "", flag});
}

void sortLoadFileList(LoadFileList& list)
{
    for (LoadFileEntry& entry : list)
        entry.file->sortSections();
    std::stable_sort(list.begin(), list.end(), [](const LoadFileEntry& a, const LoadFileEntry& b) {
        return a.file->sections().firstAddress() < b.file->sections().firstAddress();
    });
}

bool loadFilesOverlap(LoadFileList& list)
{
    if (list.size() < 2)
        return false;
    MemoryRangeList collected;
    list.front().file->sections().addRanges(collected);
    for (size_t i = 1; i < list.size(); ++i) {
        MemoryRangeList ranges;
        list[i].file->sections().addRanges(ranges);
        if (collected.overlapsList(ranges))
            return true;
        for (int r = 0; r < ranges.count(); ++r)
            collected.add(ranges.at(r)->low(), ranges.at(r)->high(), false);
    }
    return false;
}
