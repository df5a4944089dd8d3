#pragma once
// The debugger of the edition's targets: the memory operations of the
// debugger interface, implemented once over the memory interface of a named
// address space of a target interface.
#include "dwarf/SymbolicDebuggerInterface.h"

class TargetInterface;
class TargetIOServer;
class TargetMemoryInterface;

class QuandrelDebugger : public SymbolicDebuggerInterface {
public:
    // The I/O server serves the target program's requests; it may be null.
    QuandrelDebugger(TargetInterface* targetInterface, TargetIOServer* ioServer);

    quint32 accessibleLength(const QString& space, quint32 address) override;
    void readMemoryBlock(const QString& space, quint32 start, quint32 size, int unitBytes, bool byWidth,
                         MemoryDump* dump) override;
    void writeValue(const QString& space, quint32 address, quint32 value, int bytes, bool byWidth) override;
    quint32 readMemory(const QString& space, quint32 address, quint32 size, uint8_t* buffer) override;
    quint32 writeMemory(const QString& space, quint32 address, quint32 size, const uint8_t* data) override;

    // The memory interface of an address space of memorySpaces; null for none.
    virtual TargetMemoryInterface* memoryInterface(const QString& space) = 0;

    TargetInterface* targetInterface() const { return m_targetInterface; }
    TargetIOServer* ioServer() const { return m_ioServer; }

    // Bytes one block read hands to a memory dump at most.
    static constexpr quint64 maxBlockBytes = 64u << 20;

private:
    TargetInterface* m_targetInterface;
    TargetIOServer* m_ioServer;
};
