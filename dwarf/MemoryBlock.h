#pragma once
// Cursor access to the bytes of one debugged object: numbers in the target's
// byte order, byte copies, texts and bit fields. A MemoryBlock holds a copy of
// the bytes; a LazyMemoryBlock reads and writes the target on every access.
#include <QtGlobal>

#include <memory>

class DebugExpressionParser;

class MemoryBlockInterface {
public:
    virtual ~MemoryBlockInterface() = default;

    virtual quint32 position() const = 0;
    virtual void seek(quint32 offset) = 0;
    virtual void rewind() = 0;
    virtual void skip(quint32 count) = 0;
    // Numbers of 1 to 8 bytes; other sizes read 0 and write nothing.
    virtual quint64 readUnsigned(qint32 size) = 0;
    virtual void writeUnsigned(quint64 value, qint32 size) = 0;
    virtual void readBytes(quint32 count, unsigned char* buffer) = 0;
    virtual void writeBytes(quint32 count, const unsigned char* buffer) = 0;
    // The maximum bytes at the cursor, zero-terminated within the maximum.
    virtual void readString(quint32 maximum, char* buffer) = 0;
    // A field of width bits in the container of containerSize bytes at offset
    // bytes after the cursor; bitOffset counts from the container's most
    // significant end, and a negative one reaches into the byte after it.
    virtual quint64 readBitField(quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) = 0;
    virtual void writeBitField(quint64 value, quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) = 0;
};

// A private copy of an object's bytes; accesses outside it read 0 and write
// nothing.
class MemoryBlock : public MemoryBlockInterface {
public:
    MemoryBlock(quint32 givenSize, qint32 givenBigEndian);
    MemoryBlock(const MemoryBlock&) = delete;
    MemoryBlock& operator=(const MemoryBlock&) = delete;

    quint32 position() const override;
    void seek(quint32 offset) override;
    void rewind() override;
    void skip(quint32 count) override;
    quint64 readUnsigned(qint32 size) override;
    void writeUnsigned(quint64 value, qint32 size) override;
    void readBytes(quint32 count, unsigned char* buffer) override;
    void writeBytes(quint32 count, const unsigned char* buffer) override;
    void readString(quint32 maximum, char* buffer) override;
    quint64 readBitField(quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) override;
    void writeBitField(quint64 value, quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) override;

    quint32 size;
    std::unique_ptr<unsigned char[]> data;
    quint32 cursor = 0;
    qint32 bigEndian;

private:
    // True when count bytes from start lie inside the block.
    bool fits(quint64 start, quint64 count) const;
};

// Reads and writes the owner's target memory of one kind at every access;
// nothing is cached and no bounds apply.
class LazyMemoryBlock : public MemoryBlockInterface {
public:
    LazyMemoryBlock(DebugExpressionParser* givenOwner, qint32 givenBigEndian, qint32 givenLocationKind,
                    quint32 givenAddress);

    quint32 position() const override;
    void seek(quint32 offset) override;
    void rewind() override;
    void skip(quint32 count) override;
    quint64 readUnsigned(qint32 size) override;
    void writeUnsigned(quint64 value, qint32 size) override;
    void readBytes(quint32 count, unsigned char* buffer) override;
    void writeBytes(quint32 count, const unsigned char* buffer) override;
    void readString(quint32 maximum, char* buffer) override;
    quint64 readBitField(quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) override;
    void writeBitField(quint64 value, quint32 offset, qint32 containerSize, qint32 bitOffset, qint32 width) override;

    DebugExpressionParser* owner;
    qint32 bigEndian;
    qint32 locationKind;
    quint32 address;
    quint32 cursor = 0;

private:
    // One owner transfer of count bytes at address + start, in pieces the
    // owner's int counts can carry; other kinds transfer nothing.
    void transfer(quint32 start, quint32 count, unsigned char* in, const unsigned char* out);
};
