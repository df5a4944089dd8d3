#include "GdbServerRegisters.h"

#include "GdbServerClientLink.h"

bool GdbServerMemoryRegion::contains(uint32_t) const
{
    return false;
}
GdbServerMemoryRegionList::const_iterator GdbServerMemoryRegionList::findRegion(uint32_t) const
{
    return end();
}
int GdbServerMemoryRegionList::regionType(uint32_t) const
{
    return 0;
}

bool GdbServerRegister::readRegister(GdbServerClientLink&, uint64_t*)
{
    return false;
}
bool GdbServerRegister::writeRegister(GdbServerClientLink&, uint64_t, bool)
{
    return false;
}

GdbServerRegisters::GdbServerRegisters(int registerAccess) : m_registerAccess(registerAccess) {}
GdbServerRegisters::~GdbServerRegisters() = default;
void GdbServerRegisters::parseRegisters(const QDomDocument&, int) {}
void GdbServerRegisters::readGeneralRegisters(GdbServerClientLink&) {}
void GdbServerRegisters::refreshGeneralRegisters(GdbServerClientLink&) {}
void GdbServerRegisters::writeGeneralRegisters(GdbServerClientLink&, bool) {}
GdbServerRegisters::iterator GdbServerRegisters::findRegister(const QString&)
{
    return end();
}

int decodeRunLengthHex(const char*, uint8_t*, int)
{
    return 0;
}

void GdbServerClientLink::readMemoryMap() {}
bool GdbServerClientLink::readTargetDescription(int)
{
    return false;
}
int GdbServerClientLink::readGeneralPacket(uint8_t*, int)
{
    return 0;
}
int GdbServerClientLink::writeGeneralPacket(const uint8_t*, int)
{
    return 0;
}
bool GdbServerClientLink::readRegisterPacket(int, uint8_t*, int)
{
    return false;
}
bool GdbServerClientLink::writeRegisterPacket(int, const uint8_t*, int)
{
    return false;
}
