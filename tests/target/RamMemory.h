// A target memory for tests: bytes in RAM at a base address, erased in
// sectors to 0xFF, with settable block sizes, a transcript of the calls that
// reach it and an optional failure on one kind of call.
#pragma once

#include "target/TargetMemoryInterface.h"

#include "base/HException.h"

#include <QString>
#include <QStringList>

#include <cstring>
#include <string>
#include <vector>

class RamMemory : public TargetMemoryInterface {
public:
    RamMemory(uint32_t start, uint32_t size, bool bigEndian = false, int wordSize = 4, bool erasable = true)
        : TargetMemoryInterface(bigEndian ? 1 : 0, wordSize, erasable), base(start), bytes(size, 0)
    {
    }

    uint32_t base;
    std::vector<uint8_t> bytes;
    // 0 leaves a range erased as asked.
    uint32_t sectorSize = 0;
    uint32_t writeSize = NoLimit;
    uint32_t readSize = NoLimit;
    uint32_t programSize = NoLimit;
    uint32_t eraseSize = NoLimit;
    uint32_t lockSize = NoLimit;
    uint32_t unlockSize = NoLimit;
    uint32_t verifySize = NoLimit;
    // The kind of call ("write", "read", "erase", "lock", ...) that throws HException "RAM failure".
    QString failOn;
    // One line per call: "<kind> <hex address> <length>".
    QStringList calls;
    int beginErases = 0;
    int endErases = 0;

    QStringList callsOf(const QString& kind) const
    {
        QStringList found;
        for (const QString& call : calls) {
            if (call.startsWith(kind + QLatin1Char(' ')))
                found << call;
        }
        return found;
    }

    void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) override
    {
        record("write", address, length);
        if (!inside(address, length))
            throw HException("RAM write outside the memory");
        memcpy(bytes.data() + (address - base), data, length);
    }
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        record("read", address, length);
        if (!inside(address, length))
            return false;
        memcpy(buffer, bytes.data() + (address - base), length);
        return true;
    }
    void beginErase() override { ++beginErases; }
    void endErase() override { ++endErases; }
    void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength) override
    {
        record("erase", address, length);
        uint64_t start = address;
        uint64_t end = uint64_t(address) + length;
        if (sectorSize) {
            start -= (start - base) % sectorSize;
            end += (sectorSize - (end - base) % sectorSize) % sectorSize;
        }
        for (uint64_t a = start; a < end; ++a) {
            if (a >= base && a - base < bytes.size())
                bytes[a - base] = 0xFF;
        }
        if (erasedStart)
            *erasedStart = uint32_t(start);
        if (erasedLength)
            *erasedLength = uint32_t(end - start);
    }
    void eraseAll() override
    {
        record("eraseAll", base, uint32_t(bytes.size()));
        std::fill(bytes.begin(), bytes.end(), 0xFF);
    }
    void lockRange(uint32_t address, uint32_t length) override { record("lock", address, length); }
    void lockAll() override { record("lockAll", base, uint32_t(bytes.size())); }
    void unlockRange(uint32_t address, uint32_t length) override { record("unlock", address, length); }
    void unlockAll() override { record("unlockAll", base, uint32_t(bytes.size())); }
    uint32_t writeBlockSize() override { return writeSize; }
    uint32_t readBlockSize() override { return readSize; }
    uint32_t programBlockSize() override { return programSize; }
    uint32_t eraseBlockSize() override { return eraseSize; }
    uint32_t lockBlockSize() override { return lockSize; }
    uint32_t unlockBlockSize() override { return unlockSize; }
    uint32_t verifyBlockSize() override { return verifySize; }

private:
    bool inside(uint32_t address, uint32_t length) const
    {
        return address >= base && uint64_t(address - base) + length <= bytes.size();
    }
    void record(const char* kind, uint32_t address, uint32_t length)
    {
        calls << QStringLiteral("%1 %2 %3").arg(QLatin1String(kind)).arg(address, 8, 16, QLatin1Char('0')).arg(length);
        if (failOn == QLatin1String(kind))
            throw HException("RAM failure");
    }
};
