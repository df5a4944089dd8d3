#pragma once
// A byte channel with read and write time-outs: the base of the serial and
// TCP links.
#include "HIOInterface.h"

class HDataLink : public HIOInterface {
public:
    HDataLink() = default;
    HDataLink(const HDataLink&) = delete;
    HDataLink& operator=(const HDataLink&) = delete;

    // Discards what is queued; nothing in the base.
    virtual void flush();
    virtual void setTimeouts(unsigned readMs, unsigned writeMs);
    // Both time-outs to the same value, through setTimeouts.
    virtual void setTimeout(unsigned ms);

    // Reserved for extensions; every link answers 0.
    virtual int reserved1();
    virtual int reserved2();
    virtual int reserved3();
    virtual int reserved4();

protected:
    unsigned m_readTimeout = 1000;  // milliseconds
    unsigned m_writeTimeout = 1000; // milliseconds
};
