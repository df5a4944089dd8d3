#include "HDataLink.h"

void HDataLink::flush() {}

void HDataLink::setTimeouts(unsigned readMs, unsigned writeMs)
{
    m_readTimeout = readMs;
    m_writeTimeout = writeMs;
}

void HDataLink::setTimeout(unsigned ms)
{
    setTimeouts(ms, ms);
}

int HDataLink::reserved1()
{
    return 0;
}
int HDataLink::reserved2()
{
    return 0;
}
int HDataLink::reserved3()
{
    return 0;
}
int HDataLink::reserved4()
{
    return 0;
}
