/*
 * Target memory and run control of a GDB server, both passed to a back end that holds the link. A
 * read goes straight to the server unless it lies wholly in the range set by cacheRange, when it
 * is served from 64-byte lines filled on demand. Connecting, disconnecting, resetting, running,
 * stopping and attaching drop those lines and raise a change count, by which a holder of older
 * register values can tell that they are stale. The memory description is rebuilt from the link's
 * regions on connecting and disconnecting.
 */
#include "GdbServerTargetInterface.h"

#include "base/HException.h"
#include "target/gdb/GdbServerClientLink.h"

#include <poll.h>

#include <algorithm>
#include <cstring>

GdbServerMemoryInterface::GdbServerMemoryInterface(GdbServerTargetInterfaceImpl& backEnd)
    : TargetMemoryInterface(0, 4, true), m_backEnd(backEnd)
{
    // Without a link this describes the whole address space as one range, so lookups find a range
    // before the first connect.
    describe(nullptr);
}

void GdbServerMemoryInterface::writeBytes(uint32_t address, uint32_t length, const uint8_t* data)
{
    if (!m_backEnd.isConnected())
        throw HException("the GDB server is not connected");
    if (length && !m_lines.empty()) {
        // The lines go before the write, so a write that fails part way leaves no old bytes
        // cached. The last address is 64-bit because address + length may pass 2^32. Four bytes
        // written at 0x103E end at 0x1041 and drop the lines at 0x1000 and 0x1040.
        const uint64_t last = uint64_t(address) + length - 1;
        auto line = m_lines.lower_bound(address - address % cacheLineBytes);
        while (line != m_lines.end() && line->first <= last)
            line = m_lines.erase(line);
    }
    if (!m_backEnd.writeMemory(address, length, data))
        throw HException("the GDB server could not write target memory");
}

bool GdbServerMemoryInterface::readBytes(uint32_t address, uint32_t length, uint8_t* buffer)
{
    // A read that is only partly inside the range, or empty, bypasses the lines.
    if (m_caching && length && address >= m_cacheLow && uint64_t(address) + length - 1 <= m_cacheHigh)
        return readCached(address, length, buffer);
    return m_backEnd.readMemory(address, length, buffer);
}

bool GdbServerMemoryInterface::readCached(uint32_t address, uint32_t length, uint8_t* buffer)
{
    // Each turn copies up to the end of one line. Eight bytes at 0x203C take 4 from offset 60 of
    // the line at 0x2000, then 4 from offset 0 of the line at 0x2040.
    while (length > 0) {
        const uint32_t base = address - address % cacheLineBytes;
        auto line = m_lines.find(base);
        if (line == m_lines.end()) {
            // A full cache is emptied whole instead of evicting single lines, which bounds it at
            // 4096 lines, 256 KiB of data. The iterator is set anew by the emplace below. The
            // direct read that may come first fetches just what is still missing, as address,
            // length and buffer have moved past the copied part.
            if (m_lines.size() >= maxCacheLines)
                m_lines.clear();
            std::array<uint8_t, cacheLineBytes> bytes;
            // A line that reaches past the top of the address space or into
            // memory that cannot be read is not kept.
            if (uint64_t(base) + cacheLineBytes > (uint64_t(1) << 32) ||
                !m_backEnd.readMemory(base, cacheLineBytes, bytes.data()))
                return m_backEnd.readMemory(address, length, buffer);
            line = m_lines.emplace(base, bytes).first;
        }
        const uint32_t offset = address - base;
        const uint32_t n = std::min(length, cacheLineBytes - offset);
        std::memcpy(buffer, line->second.data() + offset, n);
        buffer += n;
        address += n;
        length -= n;
    }
    return true;
}

void GdbServerMemoryInterface::cacheRange(uint32_t low, uint32_t high)
{
    // A low above high turns caching off. Lines already held stay until forgetCache or a write
    // drops them.
    m_caching = low <= high;
    m_cacheLow = low;
    m_cacheHigh = high;
}

void GdbServerMemoryInterface::forgetCache()
{
    m_caching = false;
    m_lines.clear();
}

bool GdbServerMemoryInterface::canErase()
{
    return isErasable();
}

bool GdbServerMemoryInterface::isErasable()
{
    // Erasable means that the memory map of the current link has at least one flash region, so the
    // answer can change with each connection.
    GdbServerClientLink* link = m_backEnd.link();
    if (!link)
        return false;
    for (const GdbServerMemoryRegion& region : link->memoryRegions()) {
        if (region.type() == GdbServerMemoryRegion::Flash)
            return true;
    }
    return false;
}

void GdbServerMemoryInterface::eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart,
                                          uint32_t* erasedLength)
{
    // The locals start as the requested range, which is reported as erased if the back end leaves
    // them alone. Either result pointer may be null.
    uint32_t start = address;
    uint32_t erased = length;
    m_backEnd.eraseRange(address, length, &start, &erased);
    if (erasedStart)
        *erasedStart = start;
    if (erasedLength)
        *erasedLength = erased;
}

void GdbServerMemoryInterface::eraseAll()
{
    m_backEnd.eraseAll();
}

void GdbServerMemoryInterface::describe(GdbServerClientLink* link)
{
    m_memoryDescription.clear();
    if (link) {
        for (const GdbServerMemoryRegion& region : link->memoryRegions()) {
            // An empty region has no last address: start + 0 - 1 would lie before its start.
            if (region.length() == 0)
                continue;
            // Computed in 64 bits and cut at the top of the address space: a region at 0xFFFF0000
            // of length 0x20000 would end at 0x10000FFFF and is entered as ending at 0xFFFFFFFF.
            const uint64_t last = uint64_t(region.start()) + region.length() - 1;
            m_memoryDescription.insert(region.start(), uint32_t(last > 0xFFFFFFFFu ? 0xFFFFFFFFu : last),
                                       region.type() == GdbServerMemoryRegion::Flash ? MemoryRange::ReadOnly
                                                                                     : MemoryRange::ReadWrite,
                                       true, nullptr);
        }
    }
    if (m_memoryDescription.count() == 0)
        m_memoryDescription.add(0, 0xFFFFFFFF, false);
}

// The memory interface keeps a reference to the back end, so m_backEnd has to stay declared before
// m_memory in the class.
GdbServerTargetInterface::GdbServerTargetInterface(TargetInterfaceHelperFunctions* helperFunctions)
    : TargetInterface(capabilityWord, "GDB Server", helperFunctions), m_backEnd(this, helperFunctions),
      m_memory(m_backEnd)
{
}

GdbServerTargetInterface::~GdbServerTargetInterface()
{
    m_backEnd.disconnect();
}

void GdbServerTargetInterface::connect(const QString&, bool)
{
    m_memory.forgetCache();
    m_backEnd.connect(0, 32);
    // The regions come from the link, so this has to follow the connect.
    m_memory.describe(link());
    ++m_stateChanges;
}

void GdbServerTargetInterface::connectLink(std::unique_ptr<GdbServerClientLink> link)
{
    m_memory.forgetCache();
    m_backEnd.adoptLink(std::move(link));
    m_memory.describe(this->link());
    ++m_stateChanges;
}

void GdbServerTargetInterface::disconnect()
{
    m_memory.forgetCache();
    m_backEnd.disconnect();
    m_memory.describe(nullptr);
    ++m_stateChanges;
}

bool GdbServerTargetInterface::isConnected()
{
    return m_backEnd.isConnected();
}

bool GdbServerTargetInterface::isStopped()
{
    GdbServerClientLink* link = this->link();
    // With no link there is nothing running to wait for, so the target counts as stopped.
    if (!link)
        return true;
    bool justStopped = false;
    return link->pollStop(&justStopped);
}

QString GdbServerTargetInterface::connectionString()
{
    return m_backEnd.connectionString();
}

bool GdbServerTargetInterface::canDetectDisconnection()
{
    return true;
}

bool GdbServerTargetInterface::connectionLost()
{
    GdbServerClientLink* link = this->link();
    if (!link)
        return false;
    // The zero timeout makes this a look at the socket that never blocks. Data waiting to be read
    // sets POLLIN, which the mask below leaves out, so unread packets do not count as a loss. A
    // failed poll call is no proof of one either and answers false.
    pollfd descriptor{link->socketDescriptor(), POLLIN | POLLRDHUP, 0};
    if (poll(&descriptor, 1, 0) < 0)
        return false;
    return (descriptor.revents & (POLLHUP | POLLRDHUP | POLLERR | POLLNVAL)) != 0;
}

TargetMemoryInterface* GdbServerTargetInterface::memoryInterface()
{
    return &m_memory;
}

TargetMemoryInterface* GdbServerTargetInterface::eraseMemoryInterface()
{
    return &m_memory;
}

TargetMemoryInterface* GdbServerTargetInterface::dataMemoryInterface()
{
    return &m_memory;
}

void GdbServerTargetInterface::reset(bool, bool)
{
    // Lines and count change before the command is sent, so they are already invalid if the back
    // end throws halfway.
    m_memory.forgetCache();
    ++m_stateChanges;
    m_backEnd.resetAndStop();
}

void GdbServerTargetInterface::go()
{
    // A running program may change any cached byte, so no line may outlive the start.
    m_memory.forgetCache();
    ++m_stateChanges;
    m_backEnd.go();
}

void GdbServerTargetInterface::stop()
{
    m_memory.forgetCache();
    ++m_stateChanges;
    m_backEnd.stop(true);
}

void GdbServerTargetInterface::attach()
{
    // The base class's attach runs first, then the target is halted through the back end as in
    // stop.
    TargetInterface::attach();
    m_memory.forgetCache();
    ++m_stateChanges;
    m_backEnd.stop(true);
}

void GdbServerTargetInterface::loadBegin()
{
    m_backEnd.beginFlash();
}

void GdbServerTargetInterface::loadEnd()
{
    m_backEnd.endFlash();
}

bool GdbServerTargetInterface::eraseAllBeforeDownload()
{
    return false;
}
