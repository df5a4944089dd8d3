#include "MemoryBlock.h"

#include "DebugExpressionParser.h"
#include "base/ByteOrder.h"

#include <climits>
#include <cstring>

namespace {

// True when a field of width bits at bitOffset (from the most significant
// end) lies inside its container, with the byte after it for a negative
// offset; the field's bits then never shift out of a 64-bit value.
bool fieldFits(qint32 containerSize, qint32 bitOffset, qint32 width)
{
    if (containerSize < 1 || containerSize > 8 || width < 1)
        return false;
    const qint32 bits = 8 * containerSize;
    const bool extraByte = bitOffset < 0;
    if (extraByte && containerSize == 8)
        return false;
    const qint32 unitBits = extraByte ? bits + 8 : bits;
    // Past the container, or below its extra byte, the offset would wrap.
    if (bitOffset >= bits || bitOffset < -8)
        return false;
    // C's remainder keeps the sign of bitOffset: a negative offset moves the
    // field up into the extra byte.
    const qint64 shift = qint64(bits) - width - bitOffset % bits;
    return width <= unitBits && shift >= 0 && shift <= unitBits - width;
}

qint32 containerBytes(qint32 containerSize, qint32 bitOffset)
{
    return bitOffset < 0 ? containerSize + 1 : containerSize;
}

} // namespace

MemoryBlock::MemoryBlock(quint32 givenSize, qint32 givenBigEndian)
    : size(givenSize), data(new unsigned char[givenSize]()), bigEndian(givenBigEndian)
{
}

quint32 MemoryBlock::position() const
{
    return cursor;
}

void MemoryBlock::seek(quint32 offset)
{
    cursor = offset;
}

void MemoryBlock::rewind()
{
    cursor = 0;
}

void MemoryBlock::skip(quint32 count)
{
    cursor += count;
}

bool MemoryBlock::fits(quint64 start, quint64 count) const
{
    return start <= size && count <= size - start;
}

quint64 MemoryBlock::readUnsigned(qint32 count)
{
    if (count < 1 || count > 8 || !fits(cursor, quint64(count)))
        return 0;
    const quint64 value = ::readUnsigned(data.get() + cursor, 0, count, bigEndian != 0);
    cursor += quint32(count);
    return value;
}

void MemoryBlock::writeUnsigned(quint64 value, qint32 count)
{
    if (count < 1 || count > 8 || !fits(cursor, quint64(count)))
        return;
    ::writeUnsigned(data.get() + cursor, 0, value, count, bigEndian != 0);
    cursor += quint32(count);
}

void MemoryBlock::readBytes(quint32 count, unsigned char* buffer)
{
    if (!fits(cursor, count))
        return;
    if (count)
        std::memcpy(buffer, data.get() + cursor, count);
    cursor += count;
}

void MemoryBlock::writeBytes(quint32 count, const unsigned char* buffer)
{
    if (!fits(cursor, count))
        return;
    if (count)
        std::memcpy(data.get() + cursor, buffer, count);
    cursor += count;
}

void MemoryBlock::readString(quint32 maximum, char* buffer)
{
    if (maximum == 0)
        return;
    std::memset(buffer, 0, maximum);
    if (!fits(cursor, maximum))
        return;
    std::memcpy(buffer, data.get() + cursor, maximum);
    if (!std::memchr(buffer, 0, maximum))
        buffer[maximum - 1] = 0;
}

quint64 MemoryBlock::readBitField(quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width)
{
    const quint64 start = quint64(cursor) + offset;
    if (!fieldFits(containerSize, bitOffset, width) || !fits(start, containerBytes(containerSize, bitOffset)))
        return 0;
    return ::readBitField(data.get() + start, 0, containerSize, bitOffset, width, bigEndian != 0, false);
}

void MemoryBlock::writeBitField(quint64 value, quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width)
{
    const quint64 start = quint64(cursor) + offset;
    if (!fieldFits(containerSize, bitOffset, width) || !fits(start, containerBytes(containerSize, bitOffset)))
        return;
    ::writeBitField(data.get() + start, 0, value, containerSize, bitOffset, width, bigEndian != 0, false);
}

LazyMemoryBlock::LazyMemoryBlock(DebugExpressionParser* givenOwner, qint32 givenBigEndian, qint32 givenLocationKind,
                                 quint32 givenAddress)
    : owner(givenOwner), bigEndian(givenBigEndian), locationKind(givenLocationKind), address(givenAddress)
{
}

quint32 LazyMemoryBlock::position() const
{
    return cursor;
}

void LazyMemoryBlock::seek(quint32 offset)
{
    cursor = offset;
}

void LazyMemoryBlock::rewind()
{
    cursor = 0;
}

void LazyMemoryBlock::skip(quint32 count)
{
    cursor += count;
}

void LazyMemoryBlock::transfer(quint32 start, quint32 count, unsigned char* in, const unsigned char* out)
{
    if (locationKind < 0 || locationKind > 3)
        return;
    quint32 done = 0;
    while (done < count) {
        const quint32 piece = qMin<quint32>(count - done, quint32(INT_MAX));
        const quint32 at = address + start + done;
        if (in) {
            unsigned char* buffer = in + done;
            switch (locationKind) {
            case 0:
                owner->readMemory0(at, int(piece), buffer);
                break;
            case 1:
                owner->readMemory1(at, int(piece), buffer);
                break;
            case 2:
                owner->readMemory2(at, int(piece), buffer);
                break;
            default:
                owner->readMemory3(at, int(piece), buffer);
                break;
            }
        } else {
            const unsigned char* buffer = out + done;
            switch (locationKind) {
            case 0:
                owner->writeMemory0(at, int(piece), buffer);
                break;
            case 1:
                owner->writeMemory1(at, int(piece), buffer);
                break;
            case 2:
                owner->writeMemory2(at, int(piece), buffer);
                break;
            default:
                owner->writeMemory3(at, int(piece), buffer);
                break;
            }
        }
        done += piece;
    }
}

quint64 LazyMemoryBlock::readUnsigned(qint32 count)
{
    if (count < 1 || count > 8)
        return 0;
    unsigned char buffer[8] = {};
    readBytes(quint32(count), buffer);
    return ::readUnsigned(buffer, 0, count, bigEndian != 0);
}

void LazyMemoryBlock::writeUnsigned(quint64 value, qint32 count)
{
    if (count < 1 || count > 8)
        return;
    unsigned char buffer[8];
    ::writeUnsigned(buffer, 0, value, count, bigEndian != 0);
    writeBytes(quint32(count), buffer);
}

void LazyMemoryBlock::readBytes(quint32 count, unsigned char* buffer)
{
    transfer(cursor, count, buffer, nullptr);
    cursor += count;
}

void LazyMemoryBlock::writeBytes(quint32 count, const unsigned char* buffer)
{
    transfer(cursor, count, nullptr, buffer);
    cursor += count;
}

void LazyMemoryBlock::readString(quint32 maximum, char* buffer)
{
    if (maximum == 0)
        return;
    std::memset(buffer, 0, maximum);
    transfer(cursor, maximum, reinterpret_cast<unsigned char*>(buffer), nullptr);
    if (!std::memchr(buffer, 0, maximum))
        buffer[maximum - 1] = 0;
}

quint64 LazyMemoryBlock::readBitField(quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width)
{
    if (!fieldFits(containerSize, bitOffset, width))
        return 0;
    unsigned char container[9] = {};
    transfer(cursor + offset, quint32(containerBytes(containerSize, bitOffset)), container, nullptr);
    return ::readBitField(container, 0, containerSize, bitOffset, width, bigEndian != 0, false);
}

void LazyMemoryBlock::writeBitField(quint64 value, quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width)
{
    if (!fieldFits(containerSize, bitOffset, width))
        return;
    unsigned char container[9] = {};
    const quint32 bytes = quint32(containerBytes(containerSize, bitOffset));
    transfer(cursor + offset, bytes, container, nullptr);
    ::writeBitField(container, 0, value, containerSize, bitOffset, width, bigEndian != 0, false);
    transfer(cursor + offset, bytes, nullptr, container);
}
