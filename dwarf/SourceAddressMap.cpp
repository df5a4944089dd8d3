#include "SourceAddressMap.h"

SourceAddressMap::SourceAddressMap() = default;
SourceAddressMap::~SourceAddressMap() = default;
SourceLine* SourceAddressMap::add(const Path&, int32_t, uint32_t)
{
    return nullptr;
}
bool SourceAddressMap::lineAt(uint32_t, Path&, int32_t&, uint32_t&, uint32_t&) const
{
    return false;
}
bool SourceAddressMap::lineInRange(uint32_t, uint32_t, uint32_t, Path&, int32_t&, uint32_t&, uint32_t&) const
{
    return false;
}
bool SourceAddressMap::addressesOfLine(const Path&, int32_t, std::vector<uint32_t>&) const
{
    return false;
}
void SourceAddressMap::dump(FILE*) const {}
