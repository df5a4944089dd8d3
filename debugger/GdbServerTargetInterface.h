#pragma once
// The "GDB Server" target interface: any GDB server (qemu's stub, OpenOCD,
// gdbserver, ...) through the GDB-server back end, which owns the options,
// the server process, the protocol link, flash ranges, breakpoints and run
// control. The target's memory is one space read and written over the link.
#include "target/TargetInterface.h"
#include "target/TargetMemoryInterface.h"
#include "target/gdb/GdbServerTargetInterfaceImpl.h"

#include <array>
#include <map>
#include <memory>

// Target memory over the link; its description is the server's memory map,
// or the whole address space when the server sends none. Reads of the
// stack of a stopped program can be kept in lines until the program runs.
class GdbServerMemoryInterface : public TargetMemoryInterface {
public:
    explicit GdbServerMemoryInterface(GdbServerTargetInterfaceImpl& backEnd);

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override;
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override;
    bool canErase() override;
    bool isErasable() override;
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override;
    void eraseAll() override;

    // Takes the regions of the link's memory map.
    void describe(GdbServerClientLink* link);

    // Reads inside [low, high] are kept in lines until forgetCache; writes
    // go through and drop the lines they touch.
    void cacheRange(uint32_t low, uint32_t high);
    void forgetCache();

    static constexpr uint32_t cacheLineBytes = 64;
    static constexpr size_t maxCacheLines = 4096;

private:
    bool readCached(uint32_t address, uint32_t length, uint8_t* buffer);

    GdbServerTargetInterfaceImpl& m_backEnd;
    bool m_caching = false;
    uint32_t m_cacheLow = 0;
    uint32_t m_cacheHigh = 0;
    std::map<uint32_t, std::array<uint8_t, cacheLineBytes>> m_lines;
};

class GdbServerTargetInterface : public TargetInterface {
public:
    // Memory read and write, download, verify, reset, debug, execute, attach.
    static constexpr unsigned capabilityWord = 0x47F;

    explicit GdbServerTargetInterface(TargetInterfaceHelperFunctions* helperFunctions);
    ~GdbServerTargetInterface() override;

    using TargetInterface::connect;
    void connect(const QString& connection, bool flag) override;
    void disconnect() override;
    bool isConnected() override;
    bool isStopped() override;
    QString connectionString() override;
    bool canDetectDisconnection() override;
    // True once the server's end of the link has closed or the link broke.
    bool connectionLost() override;

    TargetMemoryInterface* memoryInterface() override;
    TargetMemoryInterface* eraseMemoryInterface() override;
    TargetMemoryInterface* dataMemoryInterface() override;

    // The server's reset command; the target stays stopped.
    void reset(bool flagA, bool flagB) override;
    void go() override;
    void stop() override;
    void attach() override;
    void loadBegin() override;
    void loadEnd() override;
    bool eraseAllBeforeDownload() override;

    // Connects over a link that is already connected, as connect() would.
    void connectLink(std::unique_ptr<GdbServerClientLink> link);

    GdbServerTargetInterfaceImpl& backEnd() { return m_backEnd; }
    GdbServerMemoryInterface& serverMemory() { return m_memory; }
    // The link; null when not connected.
    GdbServerClientLink* link() { return m_backEnd.link(); }
    // Counts the changes of the target's state that the debugger did not
    // make (resets, runs and stops from outside): a register cache of an
    // older count is stale.
    unsigned stateChanges() const { return m_stateChanges; }

private:
    GdbServerTargetInterfaceImpl m_backEnd;
    GdbServerMemoryInterface m_memory;
    unsigned m_stateChanges = 0;
};
