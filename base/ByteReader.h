#pragma once
// Bounded reading of untrusted bytes: a ByteReader views a buffer it does not
// own in one byte order; a ByteCursor walks it and keeps the first error.
// A read that would pass the end, or a malformed value, sets the cursor's
// error and returns 0 or an empty result; every read on a cursor in error
// does nothing, so a reader can read a whole record and check once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Bytes of the buffer; empty (null data) after a failed read.
struct ByteSpan {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

class ByteCursor {
public:
    explicit ByteCursor(size_t offset = 0) : m_offset(offset) {}

    size_t offset() const { return m_offset; }
    bool ok() const { return !m_failed; }
    explicit operator bool() const { return !m_failed; }

    // Where the failed read started, and what was wrong.
    size_t errorOffset() const { return m_errorOffset; }
    const std::string& errorMessage() const { return m_errorMessage; }

    // Records an error at the current offset unless one is already kept; for
    // the checks of the reader above (a bad tag, a size out of range).
    void fail(const char* message) { fail(m_offset, message); }
    void fail(size_t offset, const char* message);

private:
    friend class ByteReader;

    size_t m_offset;
    bool m_failed = false;
    size_t m_errorOffset = 0;
    std::string m_errorMessage;
};

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const void* data, size_t size, bool bigEndian)
        : m_data(static_cast<const uint8_t*>(data)), m_size(data ? size : 0), m_bigEndian(bigEndian)
    {
    }

    const uint8_t* data() const { return m_data; }
    size_t size() const { return m_size; }
    bool isBigEndian() const { return m_bigEndian; }

    // True when length bytes from offset lie inside the buffer.
    bool isValidRange(size_t offset, size_t length) const { return offset <= m_size && length <= m_size - offset; }
    // True when the cursor is at the end (or past it, or in error).
    bool atEnd(const ByteCursor& cursor) const { return !cursor.ok() || cursor.offset() >= m_size; }

    uint8_t readU8(ByteCursor& cursor) const { return static_cast<uint8_t>(readUnsigned(cursor, 1)); }
    uint16_t readU16(ByteCursor& cursor) const { return static_cast<uint16_t>(readUnsigned(cursor, 2)); }
    uint32_t readU32(ByteCursor& cursor) const { return static_cast<uint32_t>(readUnsigned(cursor, 4)); }
    uint64_t readU64(ByteCursor& cursor) const { return readUnsigned(cursor, 8); }
    int8_t readS8(ByteCursor& cursor) const { return static_cast<int8_t>(readSigned(cursor, 1)); }
    int16_t readS16(ByteCursor& cursor) const { return static_cast<int16_t>(readSigned(cursor, 2)); }
    int32_t readS32(ByteCursor& cursor) const { return static_cast<int32_t>(readSigned(cursor, 4)); }
    int64_t readS64(ByteCursor& cursor) const { return readSigned(cursor, 8); }

    // A value of size bytes (1 to 8; any other size is an error), for fields
    // whose width the file gives (addresses, DWARF offsets).
    uint64_t readUnsigned(ByteCursor& cursor, size_t size) const;
    int64_t readSigned(ByteCursor& cursor, size_t size) const;

    // LEB128 of at most 10 bytes; a value beyond 64 bits is an error.
    uint64_t readULEB128(ByteCursor& cursor) const;
    int64_t readSLEB128(ByteCursor& cursor) const;

    // The text up to the next NUL, which the cursor passes; a missing NUL is
    // an error.
    std::string_view readCString(ByteCursor& cursor) const;
    // length bytes as they are.
    ByteSpan readBytes(ByteCursor& cursor, size_t length) const;
    void skip(ByteCursor& cursor, size_t length) const;
    // Moves to offset; the end of the buffer is a valid place.
    void seek(ByteCursor& cursor, size_t offset) const;

private:
    // True when length bytes can be read at the cursor; otherwise sets the error.
    bool prepare(ByteCursor& cursor, size_t length, const char* message) const;

    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
    bool m_bigEndian = false;
};
