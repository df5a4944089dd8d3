#include "DwarfTables.h"

void DwarfNameTableEntry::dump(FILE*) const {}
void DwarfNameTable::load(const uint8_t*, uint32_t) {}
void DwarfNameTable::add(const QString&, uint32_t, uint32_t, uint32_t) {}
void DwarfNameTable::sort() {}
const DwarfNameTableEntry* DwarfNameTable::find(const QString&) const
{
    return nullptr;
}
size_t DwarfNameTable::lowerBound(const QString&) const
{
    return m_entries.size();
}
void DwarfNameTable::dump(FILE*) const {}

void DwarfAddressRange::dump(FILE*) const {}
void DwarfAddressRangeTable::load(const uint8_t*, uint32_t) {}
void DwarfAddressRangeTable::add(uint32_t, uint32_t, uint32_t) {}
void DwarfAddressRangeTable::sort() {}
const DwarfAddressRange* DwarfAddressRangeTable::find(uint32_t) const
{
    return nullptr;
}
void DwarfAddressRangeTable::dump(FILE*) const {}

const uint8_t* DwarfLocationLists::find(uint32_t, uint32_t, uint32_t&, uint32_t) const
{
    return nullptr;
}
void DwarfLocationLists::dump(FILE*) const {}
