/*
 * Decodes integers, LEB128 values, strings and byte runs from the buffer a ByteReader views, at
 * the position a ByteCursor holds. Fixed-size reads, byte runs and skips go through prepare, which
 * checks the cursor and the range before any byte is touched; the LEB128 readers check the range
 * byte by byte. The offset moves only when an operation succeeds, so a failed cursor still stands
 * where that operation began. The reader itself is not changed by reading, so several cursors can
 * walk one buffer.
 */
#include "ByteReader.h"

#include <cstring>

namespace {

const char kPastEnd[] = "read past the end of the data";
// Nine groups of 7 bits cover 63 bits, so a 64-bit value can need a tenth.
const unsigned kMaxLebBytes = 10;

} // namespace

void ByteCursor::fail(size_t offset, const char* message)
{
    if (m_failed)
        return;
    m_failed = true;
    m_errorOffset = offset;
    m_errorMessage = message;
}

// A length of 0 still requires the offset to lie inside the buffer or at its end; readCString
// relies on that before it subtracts the offset from m_size.
bool ByteReader::prepare(ByteCursor& cursor, size_t length, const char* message) const
{
    if (!cursor.ok())
        return false;
    if (!isValidRange(cursor.m_offset, length)) {
        cursor.fail(message);
        return false;
    }
    return true;
}

uint64_t ByteReader::readUnsigned(ByteCursor& cursor, size_t size) const
{
    // More than 8 bytes would shift the first ones out of the value, and size 0 would pass the
    // range check, so both are refused before prepare.
    if (cursor.ok() && (size == 0 || size > 8)) {
        cursor.fail("unsupported value size");
        return 0;
    }
    if (!prepare(cursor, size, kPastEnd))
        return 0;
    const uint8_t* bytes = m_data + cursor.m_offset;
    uint64_t value = 0;
    for (size_t i = 0; i < size; ++i) {
        // Takes the most significant byte first in either order. For little-endian bytes 34 12, i
        // = 0 picks 0x12 and i = 1 picks 0x34, giving 0x1234.
        const uint64_t byte = bytes[m_bigEndian ? i : size - 1 - i];
        value = (value << 8) | byte;
    }
    cursor.m_offset += size;
    return value;
}

int64_t ByteReader::readSigned(ByteCursor& cursor, size_t size) const
{
    uint64_t value = readUnsigned(cursor, size);
    if (!cursor.ok())
        return 0;
    const unsigned unused = 64 - 8 * static_cast<unsigned>(size);
    // For size 2, unused is 48 and bit 15 is the sign: 0xFFFE gets ones from bit 16 up and becomes
    // -2. At size 8 there is nothing to fill, and a shift by 64 would be undefined.
    if (unused > 0 && (value >> (63 - unused)) & 1)
        value |= ~uint64_t(0) << (64 - unused);
    return static_cast<int64_t>(value);
}

uint64_t ByteReader::readULEB128(ByteCursor& cursor) const
{
    if (!cursor.ok())
        return 0;
    const size_t start = cursor.m_offset;
    uint64_t value = 0;
    for (unsigned i = 0; i < kMaxLebBytes; ++i) {
        if (!isValidRange(start, i + 1)) {
            cursor.fail(start, "truncated LEB128 value");
            return 0;
        }
        const uint8_t byte = m_data[start + i];
        const unsigned shift = 7 * i;
        // The tenth byte holds bit 63 only.
        if (shift == 63 && (byte & 0x7f) > 1) {
            cursor.fail(start, "LEB128 value does not fit in 64 bits");
            return 0;
        }
        // Low groups come first: AC 02 gives 0x2C | 2 << 7 = 300.
        value |= uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            cursor.m_offset = start + i + 1;
            return value;
        }
    }
    cursor.fail(start, "LEB128 value longer than 10 bytes");
    return 0;
}

int64_t ByteReader::readSLEB128(ByteCursor& cursor) const
{
    if (!cursor.ok())
        return 0;
    const size_t start = cursor.m_offset;
    uint64_t value = 0;
    for (unsigned i = 0; i < kMaxLebBytes; ++i) {
        if (!isValidRange(start, i + 1)) {
            cursor.fail(start, "truncated LEB128 value");
            return 0;
        }
        const uint8_t byte = m_data[start + i];
        const unsigned shift = 7 * i;
        // The tenth byte holds bit 63 and its sign extension: 0x00 or 0x7f.
        if (shift == 63 && (byte & 0x7f) != 0 && (byte & 0x7f) != 0x7f) {
            cursor.fail(start, "LEB128 value does not fit in 64 bits");
            return 0;
        }
        value |= uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80)) {
            // Bit 6 of the last byte is the sign: a lone 7E gets ones from bit 7 up and becomes
            // -2. After a tenth byte no bits are left to fill.
            if (shift + 7 < 64 && (byte & 0x40))
                value |= ~uint64_t(0) << (shift + 7);
            cursor.m_offset = start + i + 1;
            return static_cast<int64_t>(value);
        }
    }
    cursor.fail(start, "LEB128 value longer than 10 bytes");
    return 0;
}

std::string_view ByteReader::readCString(ByteCursor& cursor) const
{
    if (!prepare(cursor, 0, kPastEnd))
        return {};
    const size_t start = cursor.m_offset;
    // At the very end there is nothing to scan, and the test also keeps memchr away from the null
    // data of an empty reader.
    const void* nul = start < m_size ? std::memchr(m_data + start, 0, m_size - start) : nullptr;
    if (!nul) {
        cursor.fail("string without a terminating NUL");
        return {};
    }
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(nul) - (m_data + start));
    cursor.m_offset = start + length + 1;
    // The view points into the buffer, so it is valid only as long as the buffer is.
    return std::string_view(reinterpret_cast<const char*>(m_data + start), length);
}

ByteSpan ByteReader::readBytes(ByteCursor& cursor, size_t length) const
{
    if (!prepare(cursor, length, kPastEnd))
        return {};
    ByteSpan span{m_data + cursor.m_offset, length};
    cursor.m_offset += length;
    return span;
}

void ByteReader::skip(ByteCursor& cursor, size_t length) const
{
    if (prepare(cursor, length, "skip past the end of the data"))
        cursor.m_offset += length;
}

void ByteReader::seek(ByteCursor& cursor, size_t offset) const
{
    if (!cursor.ok())
        return;
    if (offset > m_size) {
        cursor.fail("seek past the end of the data");
        return;
    }
    cursor.m_offset = offset;
}
