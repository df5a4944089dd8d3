/*
 * Checks reads from a byte buffer that go through two objects: the reader knows the bytes, their
 * size and byte order, while a separate cursor carries the offset and the first error. A table of
 * single reads, widened to 64 bits by small adapter functions, runs through one loop. The other
 * tests cover strings and spans, offsets near the top of size_t, and calls made after a failure. A
 * failed read is expected to give zero or an empty result and to record where it began.
 */
#include "base/ByteReader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// One read from the start of the bytes: the value as unsigned 64 bits, the
// offset after it, or the error offset when the read must fail.
struct ReadCase {
    const char* name;
    Bytes bytes;
    bool bigEndian;
    std::function<uint64_t(const ByteReader&, ByteCursor&)> read;
    bool ok;
    uint64_t value;
    size_t offsetAfter; // the cursor's offset, or the error offset
};

uint64_t u16(const ByteReader& r, ByteCursor& c)
{
    return r.readU16(c);
}
uint64_t u32(const ByteReader& r, ByteCursor& c)
{
    return r.readU32(c);
}
uint64_t u64(const ByteReader& r, ByteCursor& c)
{
    return r.readU64(c);
}
// The cast to uint64_t sign-extends, so byte 0x80 reads as -128 and is compared as
// 0xffffffffffffff80.
uint64_t s8(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readS8(c));
}
uint64_t s16(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readS16(c));
}
uint64_t s32(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readS32(c));
}
uint64_t s64(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readS64(c));
}
// A width with no integer type of its own: 12 34 56 gives 0x123456 big-endian and 0x563412
// little-endian.
uint64_t three(const ByteReader& r, ByteCursor& c)
{
    return r.readUnsigned(c, 3);
}
// The sign sits in bit 23 here: fe ff ff little-endian is 0xfffffe, which must come back as -2.
uint64_t signedThree(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readSigned(c, 3));
}
// Nine bytes are more than a 64-bit result can hold, and one more than the eight-byte input has,
// so this read must fail.
uint64_t nine(const ByteReader& r, ByteCursor& c)
{
    return r.readUnsigned(c, 9);
}
uint64_t uleb(const ByteReader& r, ByteCursor& c)
{
    return r.readULEB128(c);
}
uint64_t sleb(const ByteReader& r, ByteCursor& c)
{
    return static_cast<uint64_t>(r.readSLEB128(c));
}

// Also the bit pattern of -1, which is how the signed rows use it.
const uint64_t kMax = std::numeric_limits<uint64_t>::max();

// Offsets count from a row's own first byte; the test adds one for its padding. Failing rows
// expect value 0 and error offset 0, the start of the read.
std::vector<ReadCase> readCases()
{
    const Bytes b1234 = {0x12, 0x34, 0x56, 0x78, 0x9a, 0xbc, 0xde, 0xf0};
    // LEB128 stores seven bits a byte, lowest first: e5 8e 26 is 101 + (14 << 7) + (38 << 14) =
    // 624485. The tenth byte has room for bit 63 alone, so an unsigned 01 there still fits and 02
    // would be 2^64. Signed, it may only repeat the sign: 7f or 00 pass, 01 overflows.
    return {
        {"u16 little", b1234, false, u16, true, 0x3412, 2},
        {"u16 big", b1234, true, u16, true, 0x1234, 2},
        {"u32 little", b1234, false, u32, true, 0x78563412, 4},
        {"u32 big", b1234, true, u32, true, 0x12345678, 4},
        {"u64 little", b1234, false, u64, true, 0xf0debc9a78563412, 8},
        {"u64 big", b1234, true, u64, true, 0x123456789abcdef0, 8},
        {"3 bytes big", b1234, true, three, true, 0x123456, 3},
        {"3 bytes little", b1234, false, three, true, 0x563412, 3},
        {"signed 3 bytes", {0xfe, 0xff, 0xff}, false, signedThree, true, static_cast<uint64_t>(-2), 3},
        {"s8", {0x80}, false, s8, true, static_cast<uint64_t>(-128), 1},
        {"s16", {0xff, 0x7f}, true, s16, true, 0xff7f | ~uint64_t(0xffff), 2},
        {"s32", {0xff, 0xff, 0xff, 0xff}, false, s32, true, kMax, 4},
        {"s64", Bytes(8, 0xff), false, s64, true, kMax, 8},
        {"u16 one byte short", {0x12}, false, u16, false, 0, 0},
        {"u64 seven bytes", Bytes(7, 1), true, u64, false, 0, 0},
        {"u32 empty", {}, false, u32, false, 0, 0},
        {"size 9", b1234, false, nine, false, 0, 0},
        {"uleb 0", {0x00}, false, uleb, true, 0, 1},
        {"uleb 624485", {0xe5, 0x8e, 0x26}, false, uleb, true, 624485, 3},
        {"uleb padded", {0x80, 0x80, 0x00}, false, uleb, true, 0, 3},
        {"uleb max", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x01}, false, uleb, true, kMax, 10},
        {"uleb 2^64", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x02}, false, uleb, false, 0, 0},
        {"uleb 11 bytes", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00}, false, uleb, false, 0, 0},
        {"uleb truncated", {0x80, 0x80}, false, uleb, false, 0, 0},
        {"uleb empty", {}, false, uleb, false, 0, 0},
        {"sleb -1", {0x7f}, false, sleb, true, kMax, 1},
        {"sleb -123456", {0xc0, 0xbb, 0x78}, false, sleb, true, static_cast<uint64_t>(-123456), 3},
        {"sleb 63", {0x3f}, false, sleb, true, 63, 1},
        {"sleb -64", {0x40}, false, sleb, true, static_cast<uint64_t>(-64), 1},
        {"sleb min",
         {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x7f},
         false,
         sleb,
         true,
         uint64_t(1) << 63,
         10},
        {"sleb max", {0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00}, false, sleb, true, kMax >> 1, 10},
        {"sleb overflow", {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x01}, false, sleb, false, 0, 0},
        {"sleb truncated", {0xff}, false, sleb, false, 0, 0},
    };
}

TEST(ByteReaderTest, ReadsValuesOrFailsAtTheirStart)
{
    for (const ReadCase& c : readCases()) {
        SCOPED_TRACE(c.name);
        // The value is read from offset 1, after a byte of padding, so a read
        // that ignored the cursor's offset shows.
        Bytes bytes = c.bytes;
        bytes.insert(bytes.begin(), 0xaa);
        ByteReader reader(bytes.data(), bytes.size(), c.bigEndian);
        ByteCursor cursor(1);
        const uint64_t value = c.read(reader, cursor);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(cursor.ok(), c.ok);
        if (c.ok) {
            EXPECT_EQ(cursor.offset(), c.offsetAfter + 1);
        } else {
            EXPECT_EQ(cursor.errorOffset(), c.offsetAfter + 1);
            // The cursor stays at the start even for the truncated LEB128 rows, whose fault shows
            // only after their last byte.
            EXPECT_EQ(cursor.offset(), 1u);
            EXPECT_FALSE(cursor.errorMessage().empty());
        }
    }
}

TEST(ByteReaderTest, StringsAndSpansStopAtTheEnd)
{
    const char text[] = "ab\0\0cd"; // ends with "cd" and no NUL of its own
    // sizeof counts the literal's implicit NUL; without it six bytes remain and "cd" has no
    // terminator in range.
    ByteReader reader(text, sizeof text - 1, false);
    ByteCursor cursor;
    EXPECT_EQ(reader.readCString(cursor), "ab");
    // The NUL at offset 3 ends an empty string and is consumed, which puts the cursor at 4.
    EXPECT_EQ(reader.readCString(cursor), "");
    EXPECT_EQ(cursor.offset(), 4u);
    // Reading through a copy leaves the original at 4 for the unterminated read below.
    ByteCursor copy = cursor;
    ByteSpan span = reader.readBytes(copy, 2);
    ASSERT_EQ(span.size, 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(span.data), 2), "cd");
    EXPECT_TRUE(reader.atEnd(copy));

    // A valid empty string and a failed read both return "", so only ok() tells them apart.
    EXPECT_EQ(reader.readCString(cursor), "");
    EXPECT_FALSE(cursor.ok());
    EXPECT_EQ(cursor.errorOffset(), 4u);

    ByteCursor atEnd(6);
    EXPECT_EQ(reader.readCString(atEnd), "");
    EXPECT_FALSE(atEnd.ok());

    // Two bytes are left and three are asked for: the request is refused whole, not shortened.
    ByteCursor tooLong(4);
    EXPECT_EQ(reader.readBytes(tooLong, 3).data, nullptr);
    EXPECT_EQ(tooLong.errorOffset(), 4u);
}

TEST(ByteReaderTest, OffsetArithmeticDoesNotWrap)
{
    const Bytes bytes(16, 0);
    ByteReader reader(bytes.data(), bytes.size(), false);
    const size_t huge = std::numeric_limits<size_t>::max();
    // An empty range may start at the end, offset 16, but not past it.
    EXPECT_TRUE(reader.isValidRange(16, 0));
    EXPECT_FALSE(reader.isValidRange(17, 0));
    // A plain sum would wrap into the buffer: 8 + huge is 7, and huge + 2 is 1.
    EXPECT_FALSE(reader.isValidRange(8, huge));
    EXPECT_FALSE(reader.isValidRange(huge, 2));

    // Here 8 + (huge - 4) would wrap to 3 and move the cursor backwards.
    ByteCursor skip(8);
    reader.skip(skip, huge - 4);
    EXPECT_FALSE(skip.ok());
    EXPECT_EQ(skip.offset(), 8u);

    ByteCursor far(huge);
    EXPECT_EQ(reader.readU8(far), 0u);
    EXPECT_FALSE(far.ok());

    ByteCursor seek;
    // The size itself is a valid place to seek to; one past it is an error.
    reader.seek(seek, 16);
    EXPECT_TRUE(seek.ok());
    EXPECT_TRUE(reader.atEnd(seek));
    reader.seek(seek, 17);
    EXPECT_FALSE(seek.ok());

    // Null data makes the stated size 5 count as 0, so reads fail instead of following the
    // pointer.
    ByteReader empty(nullptr, 5, true);
    ByteCursor none;
    EXPECT_EQ(empty.size(), 0u);
    EXPECT_EQ(empty.readULEB128(none), 0u);
    EXPECT_FALSE(none.ok());
}

TEST(ByteReaderTest, FirstErrorSticksAndLaterReadsDoNothing)
{
    const Bytes bytes = {1, 2, 3, 4, 5, 0};
    ByteReader reader(bytes.data(), bytes.size(), true);
    ByteCursor cursor;
    EXPECT_EQ(reader.readU16(cursor), 0x0102u);
    EXPECT_EQ(reader.readU64(cursor), 0u); // 4 bytes left
    ASSERT_FALSE(cursor.ok());
    const std::string first = cursor.errorMessage();

    // Reads that would succeed on their own return nothing and move nothing.
    EXPECT_EQ(reader.readU8(cursor), 0u);
    EXPECT_EQ(reader.readULEB128(cursor), 0u);
    EXPECT_EQ(reader.readCString(cursor), "");
    EXPECT_EQ(reader.readBytes(cursor, 1).data, nullptr);
    reader.skip(cursor, 1);
    // Seeking back to a valid offset does not clear the error.
    reader.seek(cursor, 0);
    reader.readUnsigned(cursor, 0);
    // A second failure replaces neither the message nor the offset of the first.
    cursor.fail(5, "another");
    EXPECT_EQ(cursor.offset(), 2u);
    EXPECT_EQ(cursor.errorOffset(), 2u);
    EXPECT_EQ(cursor.errorMessage(), first);

    // A caller's own check is kept like a read's.
    ByteCursor checked;
    reader.readU8(checked);
    // Without an offset argument, fail records the cursor's own, 1 after the single byte read.
    checked.fail("bad tag");
    EXPECT_EQ(checked.errorOffset(), 1u);
    EXPECT_EQ(checked.errorMessage(), "bad tag");
}

} // namespace
