/*
 * Memory access of the debugger by the name of a memory space. Each operation asks memoryInterface
 * for the space and does nothing, or answers 0, when there is none. Reads that fail throw
 * MemoryAccessException with the address. Data moves either as a plain block of bytes or, with
 * byWidth, in accesses of the unit's own size.
 */
#include "QuandrelDebugger.h"

#include "target/TargetMemoryInterface.h"

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

[[noreturn]] void cannotAccess(const char* what, quint32 address)
{
    char text[64];
    std::snprintf(text, sizeof text, "cannot %s target memory at 0x%08x", what, address);
    throw MemoryAccessException(text);
}

} // namespace

QuandrelDebugger::QuandrelDebugger(TargetInterface* targetInterface, TargetIOServer* ioServer)
    : m_targetInterface(targetInterface), m_ioServer(ioServer)
{
}

// Counts from the address to the end of the one range that holds it, without joining a
// neighbouring range. In a range 0x20000000 to 0x2000FFFF, address 0x2000FFF0 gives 0x10.
quint32 QuandrelDebugger::accessibleLength(const QString& space, quint32 address)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory)
        return 0;
    const MemoryRange* range = memory->memoryDescription().find(address);
    if (!range)
        return 0;
    // A range that spans the whole address space holds 2^32 bytes, one more
    // than the answer can say.
    return quint32(std::min<quint64>(quint64(range->high()) - address + 1, 0xFFFFFFFFu));
}

void QuandrelDebugger::readMemoryBlock(const QString& space, quint32 start, quint32 size, int unitBytes, bool byWidth,
                                       MemoryDump* dump)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory || !dump || unitBytes < 1 || unitBytes > 4)
        return;
    // The count of units is rounded up from the smaller of size and accessible length: 10 bytes in
    // units of 4 give (4 + 10 - 1) / 4 = 3. With nothing accessible it is 0. Width accesses of 2
    // or 4 bytes start at an aligned address, so 0x1003 becomes 0x1000 for words.
    const quint32 unit = quint32(unitBytes);
    const quint32 accessible = accessibleLength(space, start);
    quint32 address = start;
    if (byWidth && (unit == 4 || unit == 2))
        address &= ~(unit - 1);
    // A partly accessible last unit still counts; nothing past the unit that
    // holds the range's last byte is asked for.
    quint32 count = quint32((quint64(unit) + std::min(accessible, size) - 1) / unit);
    dump->setRange(address, memory->wordSize() * 2, int(unit), count);
    // The dump may have raised the count: it stays below the top of the
    // address space and the block bound.
    count = quint32(std::min<quint64>(count, ((quint64(1) << 32) - address) / unit));
    // The product needs 64 bits, since 2^30 words are 2^32 bytes. The bound is checked before any
    // buffer is allocated.
    const quint64 bytes = quint64(count) * unit;
    if (bytes > maxBlockBytes)
        throw MemoryAccessException("memory block too large");
    // The dump has its range by now but gets no entries.
    if (count == 0)
        return;

    std::vector<quint32> values(count);
    if (!byWidth) {
        std::vector<uint8_t> buffer(bytes);
        if (!memory->readBlock(address, quint32(bytes), buffer.data()))
            cannotAccess("read", address);
        // Any byte order other than 0 is taken as big-endian. The bytes 12 34 as a unit of 2 give
        // 0x3412 little-endian and 0x1234 big-endian. This path also handles units of 3 bytes.
        const bool bigEndian = memory->byteOrder() != 0;
        for (quint32 i = 0; i < count; ++i) {
            quint32 value = 0;
            for (quint32 b = 0; b < unit; ++b)
                value |= quint32(buffer[i * unit + b]) << (8 * (bigEndian ? unit - 1 - b : b));
            values[i] = value;
        }
    } else if (unit == 4) {
        std::vector<uint32_t> words(count);
        if (!memory->readUint32s(address, count, words.data()))
            cannotAccess("read", address);
        std::copy(words.begin(), words.end(), values.begin());
    } else if (unit == 2) {
        std::vector<uint16_t> halves(count);
        if (!memory->readUint16s(address, count, halves.data()))
            cannotAccess("read", address);
        std::copy(halves.begin(), halves.end(), values.begin());
    } else if (unit == 1) {
        std::vector<uint8_t> bytesRead(count);
        if (!memory->readBytes(address, count, bytesRead.data()))
            cannotAccess("read", address);
        std::copy(bytesRead.begin(), bytesRead.end(), values.begin());
    } else {
        // A unit of 3 has no access of its own width, so the dump gets no entries.
        return;
    }
    // Entries are set only once the whole read has succeeded, so a failed one leaves none behind.
    // The count's bound keeps these addresses from wrapping.
    for (quint32 i = 0; i < count; ++i)
        dump->setEntry(address + i * unit, values[i]);
}

void QuandrelDebugger::writeValue(const QString& space, quint32 address, quint32 value, int bytes, bool byWidth)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory)
        return;
    if (!byWidth) {
        memory->writeValue(address, bytes, value);
        return;
    }
    // One access of exactly the given width, for memory where the size of an access matters, such
    // as device registers. Narrow writes keep the low bits: 0x12345678 in 2 bytes writes 0x5678.
    // Other widths write nothing.
    switch (bytes) {
    case 4:
        memory->writeUint32(address, value);
        break;
    case 2:
        memory->writeUint16(address, quint16(value));
        break;
    case 1:
        memory->writeByte(address, quint8(value));
        break;
    default:
        break;
    }
}

quint32 QuandrelDebugger::readMemory(const QString& space, quint32 address, quint32 size, uint8_t* buffer)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory)
        return 0;
    // A failed read answers with an exception, not with a length that
    // claims bytes the buffer never received.
    if (size && !memory->readBlock(address, size, buffer))
        cannotAccess("read", address);
    // The result is either the full size or, for an unknown space, 0; a partial length is never
    // returned.
    return size;
}

quint32 QuandrelDebugger::writeMemory(const QString& space, quint32 address, quint32 size, const uint8_t* data)
{
    TargetMemoryInterface* memory = memoryInterface(space);
    if (!memory)
        return 0;
    // A size of 0 does not reach the target. Otherwise the full size is returned once writeBlock
    // comes back, and an exception from it passes through to the caller.
    if (size)
        memory->writeBlock(address, size, data);
    return size;
}
