#include "DwarfCallFrameInformation.h"

void DwarfRegisterRule::setOffset(int32_t) {}
void DwarfRegisterRule::setRegister(int32_t) {}
void DwarfRegisterRule::print(FILE*) const {}

DwarfCallFrameInformation::DwarfCallFrameInformation(uint32_t isBigEndian, DwarfFile* owner, const uint8_t*, int32_t,
                                                     int32_t key)
    : cfaKey(key), bigEndian(isBigEndian), m_file(owner)
{
}
DwarfCallFrameInformation::~DwarfCallFrameInformation() = default;
void DwarfCallFrameInformation::setFrameSection(bool, const uint8_t*, int32_t) {}
bool DwarfCallFrameInformation::computeRegisters(uint32_t, bool)
{
    return false;
}
int32_t DwarfCallFrameInformation::stackUsage(uint32_t)
{
    return -1;
}
void DwarfCallFrameInformation::dump(FILE*) {}
void DwarfCallFrameInformation::dumpRegisters(FILE*) const {}
void DwarfCallFrameInformation::dumpInitialRegisters(FILE*) const {}
bool DwarfCallFrameInformation::executeInstruction(const ByteReader&, ByteCursor&)
{
    return false;
}
bool DwarfCallFrameInformation::advanceTo(uint32_t)
{
    return false;
}
void DwarfCallFrameInformation::dumpInstruction(FILE*, const ByteReader&, ByteCursor&) {}
