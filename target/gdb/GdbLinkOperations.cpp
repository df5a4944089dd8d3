// The requests of the link that act on the target: memory, flash, run
// control and monitor commands.
#include "GdbServerClientLink.h"

bool GdbServerClientLink::readMemory(uint32_t, uint32_t, uint8_t*)
{
    return false;
}
bool GdbServerClientLink::writeMemory(uint32_t, uint32_t, const uint8_t*)
{
    return false;
}
bool GdbServerClientLink::flashErase(uint32_t, uint32_t)
{
    return false;
}
bool GdbServerClientLink::flashWrite(uint32_t, uint32_t, const uint8_t*)
{
    return false;
}
bool GdbServerClientLink::flashDone()
{
    return false;
}
void GdbServerClientLink::interrupt(bool) {}
void GdbServerClientLink::resume() {}
void GdbServerClientLink::step(bool) {}
bool GdbServerClientLink::pollStop(bool* justStopped)
{
    if (justStopped)
        *justStopped = false;
    return true;
}
void GdbServerClientLink::monitorCommand(const char*) {}
