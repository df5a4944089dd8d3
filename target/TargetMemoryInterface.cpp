#include "TargetMemoryInterface.h"

#include "base/ByteOrder.h"
#include "base/HException.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr uint32_t kChunk = 256;
constexpr uint32_t kVerifyChunk = 1024;
constexpr uint32_t kStringChunk = 64;
constexpr uint64_t kAddressSpace = uint64_t(1) << 32;

// Writes byteLength bytes of a repeating pattern that fills the whole chunk buffer.
void writePattern(TargetMemoryInterface& memory, uint32_t address, uint64_t byteLength, const uint8_t* pattern)
{
    checkAddressRange(address, byteLength);
    while (byteLength > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(kChunk, byteLength));
        memory.writeBytes(address, n, pattern);
        address += n;
        byteLength -= n;
    }
}

template <typename T> void encode(T value, bool bigEndian, uint8_t* out)
{
    writeUnsigned(out, 0, value, sizeof(T), bigEndian);
}

template <typename T>
void writeValues(TargetMemoryInterface& memory, uint32_t address, uint32_t count, const T* values, bool bigEndian)
{
    uint64_t remaining = uint64_t(count) * sizeof(T);
    checkAddressRange(address, remaining);
    uint8_t buffer[kChunk];
    while (remaining > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(kChunk, remaining));
        for (uint32_t i = 0; i < n / sizeof(T); ++i)
            encode(*values++, bigEndian, buffer + i * sizeof(T));
        memory.writeBytes(address, n, buffer);
        address += n;
        remaining -= n;
    }
}

template <typename T>
bool readValues(TargetMemoryInterface& memory, uint32_t address, uint32_t count, T* values, bool bigEndian)
{
    uint64_t remaining = uint64_t(count) * sizeof(T);
    checkAddressRange(address, remaining);
    uint8_t buffer[kChunk];
    while (remaining > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>(kChunk, remaining));
        if (!memory.readBytes(address, n, buffer))
            return false;
        for (uint32_t i = 0; i < n / sizeof(T); ++i)
            *values++ = T(readUnsigned(buffer, int(i * sizeof(T)), sizeof(T), bigEndian));
        address += n;
        remaining -= n;
    }
    return true;
}

template <typename T>
void fillValues(TargetMemoryInterface& memory, uint32_t address, uint32_t count, T value, bool bigEndian)
{
    uint8_t pattern[kChunk];
    for (uint32_t i = 0; i < kChunk / sizeof(T); ++i)
        encode(value, bigEndian, pattern + i * sizeof(T));
    writePattern(memory, address, uint64_t(count) * sizeof(T), pattern);
}

} // namespace

uint32_t memoryBlockSize(uint32_t limit, uint64_t remaining, const char* kind)
{
    if (limit == 0)
        throw HException(std::string("The target memory's ") + kind + " block size is 0");
    return uint32_t(std::min<uint64_t>(limit, remaining));
}

void checkAddressRange(uint32_t address, uint64_t length)
{
    if (address + length > kAddressSpace) {
        char text[120];
        snprintf(text, sizeof text, "The range of %llu bytes at 0x%08X passes the end of the address space",
                 static_cast<unsigned long long>(length), address);
        throw HException(text);
    }
}

TargetMemoryInterface::TargetMemoryInterface(int bigEndian, int wordSize, bool erasable)
    : m_bigEndian(bigEndian), m_wordSize(wordSize), m_erasable(erasable)
{
}

TargetMemoryInterface::~TargetMemoryInterface() = default;

bool TargetMemoryInterface::canSkipUnchanged()
{
    return false;
}

bool TargetMemoryInterface::canErase()
{
    return true;
}

bool TargetMemoryInterface::needsEraseBeforeProgram()
{
    return true;
}

bool TargetMemoryInterface::canLock()
{
    return true;
}

bool TargetMemoryInterface::canUnlock()
{
    return true;
}

bool TargetMemoryInterface::canVerify()
{
    return true;
}

QString TargetMemoryInterface::readString(uint32_t address, uint32_t maxLength)
{
    QString text;
    // A string read stops at the top of the address space rather than wrap.
    uint64_t remaining = std::min<uint64_t>(maxLength, kAddressSpace - address);
    uint8_t buffer[kStringChunk];
    while (remaining > 0) {
        const uint32_t n = uint32_t(std::min<uint64_t>({kStringChunk, 1024 - address % 1024, remaining}));
        if (!readBlock(address, n, buffer))
            return text;
        for (uint32_t i = 0; i < n; ++i) {
            if (buffer[i] == 0)
                return text;
            text += QChar(buffer[i]);
        }
        address += n;
        remaining -= n;
    }
    return text;
}

void TargetMemoryInterface::writeBlock(uint32_t address, uint32_t length, const uint8_t* data)
{
    writeBytes(address, length, data);
}

void TargetMemoryInterface::writeBlockChecked(uint32_t address, uint32_t length, const uint8_t* data, bool)
{
    writeBlock(address, length, data);
}

bool TargetMemoryInterface::readBlock(uint32_t address, uint32_t length, uint8_t* buffer)
{
    return readBytes(address, length, buffer);
}

void TargetMemoryInterface::fillBytes(uint32_t address, uint32_t length, uint8_t value)
{
    uint8_t pattern[kChunk];
    memset(pattern, value, sizeof pattern);
    writePattern(*this, address, length, pattern);
}

bool TargetMemoryInterface::verifyBytes(uint32_t address, uint32_t length, const uint8_t* expected)
{
    checkAddressRange(address, length);
    uint8_t buffer[kVerifyChunk];
    while (length > 0) {
        const uint32_t n = std::min(kVerifyChunk, length);
        if (!readBlock(address, n, buffer) || memcmp(buffer, expected, n) != 0)
            return false;
        address += n;
        expected += n;
        length -= n;
    }
    return true;
}

void TargetMemoryInterface::beginErase() {}

void TargetMemoryInterface::endErase() {}

void TargetMemoryInterface::eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength)
{
    if (erasedStart)
        *erasedStart = address;
    if (erasedLength)
        *erasedLength = length;
}

void TargetMemoryInterface::eraseAll() {}

bool TargetMemoryInterface::isErasable()
{
    return m_erasable;
}

void TargetMemoryInterface::blankCheck()
{
    throw HException("Blank check not possible on this target interface");
}

void TargetMemoryInterface::lockRange(uint32_t, uint32_t) {}

void TargetMemoryInterface::lockAll() {}

void TargetMemoryInterface::unlockRange(uint32_t, uint32_t) {}

void TargetMemoryInterface::unlockAll() {}

void TargetMemoryInterface::writeUint16s(uint32_t address, uint32_t count, const uint16_t* values)
{
    writeValues(*this, address, count, values, m_bigEndian != 0);
}

bool TargetMemoryInterface::readUint16s(uint32_t address, uint32_t count, uint16_t* values)
{
    return readValues(*this, address, count, values, m_bigEndian != 0);
}

void TargetMemoryInterface::fillUint16(uint32_t address, uint32_t count, uint16_t value)
{
    fillValues(*this, address, count, value, m_bigEndian != 0);
}

void TargetMemoryInterface::writeUint32s(uint32_t address, uint32_t count, const uint32_t* values)
{
    writeValues(*this, address, count, values, m_bigEndian != 0);
}

bool TargetMemoryInterface::readUint32s(uint32_t address, uint32_t count, uint32_t* values)
{
    return readValues(*this, address, count, values, m_bigEndian != 0);
}

void TargetMemoryInterface::fillUint32(uint32_t address, uint32_t count, uint32_t value)
{
    fillValues(*this, address, count, value, m_bigEndian != 0);
}

void TargetMemoryInterface::writeByte(uint32_t address, uint8_t value)
{
    writeBytes(address, 1, &value);
}

uint8_t TargetMemoryInterface::readByte(uint32_t address)
{
    uint8_t value = 0;
    return readBytes(address, 1, &value) ? value : 0;
}

void TargetMemoryInterface::writeUint16(uint32_t address, uint16_t value)
{
    writeUint16s(address, 1, &value);
}

uint16_t TargetMemoryInterface::readUint16(uint32_t address)
{
    uint16_t value = 0;
    return readUint16s(address, 1, &value) ? value : 0;
}

void TargetMemoryInterface::writeUint32(uint32_t address, uint32_t value)
{
    writeUint32s(address, 1, &value);
}

uint32_t TargetMemoryInterface::readUint32(uint32_t address)
{
    uint32_t value = 0;
    return readUint32s(address, 1, &value) ? value : 0;
}

void TargetMemoryInterface::writeWord(uint32_t address, uint64_t value)
{
    writeValue(address, m_wordSize, value);
}

uint64_t TargetMemoryInterface::readWord(uint32_t address)
{
    return readValue(address, m_wordSize);
}

void TargetMemoryInterface::writeValue(uint32_t address, int size, uint64_t value)
{
    // Sizes outside 1 to 8 would not fit the buffer: nothing is written.
    if (size < 1 || size > 8)
        return;
    uint8_t buffer[8];
    writeUnsigned(buffer, 0, value, size, m_bigEndian != 0);
    writeBlock(address, uint32_t(size), buffer);
}

uint64_t TargetMemoryInterface::readValue(uint32_t address, int size)
{
    if (size < 1 || size > 8)
        return 0;
    uint8_t buffer[8] = {};
    if (!readBlock(address, uint32_t(size), buffer))
        return 0;
    return readUnsigned(buffer, 0, size, m_bigEndian != 0);
}

int TargetMemoryInterface::byteOrder()
{
    return m_bigEndian;
}

bool TargetMemoryInterface::isValidRange(uint32_t address, uint32_t length)
{
    const MemoryRange* range = m_memoryDescription.find(address);
    return range && range->containsSpan(address, address + length - 1);
}

MemoryRangeList& TargetMemoryInterface::memoryDescription()
{
    return m_memoryDescription;
}

uint32_t TargetMemoryInterface::writeBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::readBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::programBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::eraseBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::lockBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::unlockBlockSize()
{
    return NoLimit;
}

uint32_t TargetMemoryInterface::verifyBlockSize()
{
    return NoLimit;
}
