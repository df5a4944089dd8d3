#include "ByteOrder.h"

namespace {

uint64_t lowBits(int count)
{
    if (count <= 0)
        return 0;
    return count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
}

// Where the field's low bit lies in the unit, and how wide the unit is: size
// bytes, or with a negative bitOffset counted from the most significant end,
// size bytes and the byte after them above. False when the field does not fit.
bool fieldShift(int size, int bitOffset, int bitSize, bool fromLeastSignificant, bool& extraByte, int& shift)
{
    if (size <= 0 || size > 8 || bitSize <= 0)
        return false;
    const int width = 8 * size;
    extraByte = false;
    if (fromLeastSignificant) {
        shift = bitOffset;
    } else {
        if (bitOffset < 0) {
            if (width >= 64)
                return false;
            extraByte = true;
        }
        // C's remainder keeps the sign of bitOffset, so a negative offset
        // moves the field above the unit.
        shift = width - bitSize - bitOffset % width;
    }
    const int unitWidth = extraByte ? width + 8 : width;
    return shift >= 0 && bitSize <= unitWidth && shift <= unitWidth - bitSize;
}

} // namespace

uint64_t readUnsigned(const unsigned char* data, int offset, int size, bool bigEndian)
{
    if (size <= 0)
        return 0;
    const int count = size > 8 ? 8 : size;
    const unsigned char* p = data + offset;
    uint64_t value = 0;
    if (bigEndian) {
        for (int i = 0; i < count; ++i)
            value = (value << 8) | p[i];
    } else {
        for (int i = count - 1; i >= 0; --i)
            value = (value << 8) | p[i];
    }
    return value;
}

void writeUnsigned(unsigned char* data, int offset, uint64_t value, int size, bool bigEndian)
{
    unsigned char* p = data + offset;
    for (int i = 0; i < size; ++i) {
        // Byte i counted from the least significant end.
        const unsigned char byte = i < 8 ? static_cast<unsigned char>(value >> (8 * i)) : 0;
        p[bigEndian ? size - 1 - i : i] = byte;
    }
}

uint64_t readBitField(const unsigned char* data, int offset, int size, int bitOffset, int bitSize, bool bigEndian,
                      bool fromLeastSignificant)
{
    bool extraByte;
    int shift;
    if (!fieldShift(size, bitOffset, bitSize, fromLeastSignificant, extraByte, shift))
        return 0;
    uint64_t unit = readUnsigned(data, offset, size, bigEndian);
    if (extraByte)
        unit |= uint64_t(data[offset + size]) << (8 * size);
    return (unit >> shift) & lowBits(bitSize);
}

void writeBitField(unsigned char* data, int offset, uint64_t value, int size, int bitOffset, int bitSize,
                   bool bigEndian, bool fromLeastSignificant)
{
    bool extraByte;
    int shift;
    if (!fieldShift(size, bitOffset, bitSize, fromLeastSignificant, extraByte, shift))
        return;
    const int width = 8 * size;
    uint64_t unit = readUnsigned(data, offset, size, bigEndian);
    if (extraByte)
        unit |= uint64_t(data[offset + size]) << width;
    const uint64_t mask = lowBits(bitSize);
    unit = (unit & ~(mask << shift)) | ((value & mask) << shift);
    writeUnsigned(data, offset, unit, size, bigEndian);
    // The byte after the unit is written back where it was read from, so a
    // big-endian unit keeps its order too.
    if (extraByte)
        data[offset + size] = static_cast<unsigned char>(unit >> width);
}

uint16_t readUInt16(const unsigned char* data, int position, int bigEndian)
{
    return static_cast<uint16_t>(readUnsigned(data, position, 2, bigEndian != 0));
}

int32_t readInt16(const unsigned char* data, int position, int bigEndian)
{
    return static_cast<int16_t>(readUInt16(data, position, bigEndian));
}

void writeUInt16(unsigned char* data, int position, uint32_t value, int bigEndian)
{
    writeUnsigned(data, position, value & 0xFFFF, 2, bigEndian != 0);
}

uint32_t readUInt32(const unsigned char* data, int position, int bigEndian)
{
    return static_cast<uint32_t>(readUnsigned(data, position, 4, bigEndian != 0));
}

void writeUInt32(unsigned char* data, int position, uint32_t value, int bigEndian)
{
    writeUnsigned(data, position, value, 4, bigEndian != 0);
}

uint64_t readUInt64(const unsigned char* data, int position, int bigEndian)
{
    return readUnsigned(data, position, 8, bigEndian != 0);
}

void writeUInt64(unsigned char* data, int position, uint64_t value, int bigEndian)
{
    writeUnsigned(data, position, value, 8, bigEndian != 0);
}
