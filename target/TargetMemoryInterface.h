#pragma once
// TargetMemoryInterface: access to one memory space of a debug target. An
// implementation supplies writeBytes and readBytes; every other operation has
// a default built on those two (or on readBlock and writeBlock).
#include "base/MemoryRange.h"

#include <QString>

#include <cstdint>

class TargetMemoryInterface {
public:
    // A block-size answer meaning no limit.
    static constexpr uint32_t NoLimit = 0xFFFFFFFF;

    TargetMemoryInterface(int bigEndian, int wordSize, bool erasable);
    TargetMemoryInterface(const TargetMemoryInterface&) = delete;
    TargetMemoryInterface& operator=(const TargetMemoryInterface&) = delete;
    virtual ~TargetMemoryInterface();

    // Capabilities.
    virtual bool canSkipUnchanged();
    virtual bool canErase();
    virtual bool needsEraseBeforeProgram();
    virtual bool canLock();
    virtual bool canUnlock();
    virtual bool canVerify();

    // Primitives and blocks.
    virtual void writeBytes(uint32_t address, uint32_t length, const uint8_t* data) = 0;
    virtual bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) = 0;
    virtual QString readString(uint32_t address, uint32_t maxLength);
    virtual void writeBlock(uint32_t address, uint32_t length, const uint8_t* data);
    virtual void writeBlockChecked(uint32_t address, uint32_t length, const uint8_t* data, bool last);
    virtual bool readBlock(uint32_t address, uint32_t length, uint8_t* buffer);
    virtual void fillBytes(uint32_t address, uint32_t length, uint8_t value);
    virtual bool verifyBytes(uint32_t address, uint32_t length, const uint8_t* expected);

    // Erasing and locking.
    virtual void beginErase();
    virtual void endErase();
    // Reports through the out-pointers (when not null) the range really erased.
    virtual void eraseRange(uint32_t address, uint32_t length, uint32_t* erasedStart, uint32_t* erasedLength);
    virtual void eraseAll();
    virtual bool isErasable();
    virtual void blankCheck();
    virtual void lockRange(uint32_t address, uint32_t length);
    virtual void lockAll();
    virtual void unlockRange(uint32_t address, uint32_t length);
    virtual void unlockAll();

    // Typed access in the target byte order.
    virtual void writeUint16s(uint32_t address, uint32_t count, const uint16_t* values);
    virtual bool readUint16s(uint32_t address, uint32_t count, uint16_t* values);
    virtual void fillUint16(uint32_t address, uint32_t count, uint16_t value);
    virtual void writeUint32s(uint32_t address, uint32_t count, const uint32_t* values);
    virtual bool readUint32s(uint32_t address, uint32_t count, uint32_t* values);
    virtual void fillUint32(uint32_t address, uint32_t count, uint32_t value);
    virtual void writeByte(uint32_t address, uint8_t value);
    virtual uint8_t readByte(uint32_t address);
    virtual void writeUint16(uint32_t address, uint16_t value);
    virtual uint16_t readUint16(uint32_t address);
    virtual void writeUint32(uint32_t address, uint32_t value);
    virtual uint32_t readUint32(uint32_t address);
    virtual void writeWord(uint32_t address, uint64_t value);
    virtual uint64_t readWord(uint32_t address);
    virtual void writeValue(uint32_t address, int size, uint64_t value);
    virtual uint64_t readValue(uint32_t address, int size);

    // Description and limits.
    virtual int byteOrder();
    virtual bool isValidRange(uint32_t address, uint32_t length);
    virtual MemoryRangeList& memoryDescription();
    virtual uint32_t writeBlockSize();
    virtual uint32_t readBlockSize();
    virtual uint32_t programBlockSize();
    virtual uint32_t eraseBlockSize();
    virtual uint32_t lockBlockSize();
    virtual uint32_t unlockBlockSize();
    virtual uint32_t verifyBlockSize();

    int wordSize() const { return m_wordSize; }

protected:
    int m_bigEndian;
    int m_wordSize;
    MemoryRangeList m_memoryDescription;
    bool m_erasable;
};

// The next block of work: the smaller of the remaining length and the
// memory's limit. A limit of 0 would never finish, so it throws HException
// naming the kind of block ("erase", "lock", ...).
uint32_t memoryBlockSize(uint32_t limit, uint64_t remaining, const char* kind);

// Throws HException when a range of length bytes at address passes the top
// of the 32-bit address space, where the address would wrap to 0.
void checkAddressRange(uint32_t address, uint64_t length);
