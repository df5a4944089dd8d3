/*
 * Checks reading and writing integers of a chosen width in either byte order, and bit fields
 * packed inside such units. Most writes are read back or compared byte by byte, often next to a
 * neighbouring byte that must survive. The bit field calls count offsets from either the least or
 * the most significant end, chosen by their last argument, and fields that cannot fit read as zero
 * and write nothing.
 */
#include "base/ByteOrder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

TEST(ByteOrder, ReadsEitherOrder)
{
    const unsigned char bytes[] = {0x12, 0x34, 0x56};
    EXPECT_EQ(readUnsigned(bytes, 0, 3, true), 0x123456u);
    EXPECT_EQ(readUnsigned(bytes, 0, 3, false), 0x563412u);
    EXPECT_EQ(readUnsigned(bytes, 0, 2, true), 0x1234u);
    EXPECT_EQ(readUnsigned(bytes, 0, 2, false), 0x3412u);
    EXPECT_EQ(readUnsigned(bytes, 1, 1, true), 0x34u);
    // A size of zero or less reads no bytes and yields 0.
    EXPECT_EQ(readUnsigned(bytes, 0, 0, true), 0u);
    EXPECT_EQ(readUnsigned(bytes, 0, -1, false), 0u);
}

TEST(ByteOrder, WritesAndReadsBack)
{
    const uint64_t value = 0x0102030405060708ull;
    for (const bool big : {true, false}) {
        unsigned char bytes[8] = {};
        writeUnsigned(bytes, 0, value, 8, big);
        EXPECT_EQ(readUnsigned(bytes, 0, 8, big), value);
        EXPECT_EQ(bytes[0], big ? 0x01 : 0x08);
    }
    unsigned char three[4] = {0, 0, 0, 0xEE};
    // A narrow write keeps the low-order bytes of the value, 66 77 88, and the fourth byte shows
    // that nothing is written past the size.
    writeUnsigned(three, 0, 0x1122334455667788ull, 3, true);
    EXPECT_EQ(std::vector<unsigned char>(three, three + 4), (std::vector<unsigned char>{0x66, 0x77, 0x88, 0xEE}));

    // Beyond eight bytes come zeros; size 0 writes nothing.
    std::vector<unsigned char> wide(11, 0xEE);
    writeUnsigned(wide.data(), 0, value, 10, false);
    EXPECT_EQ(wide, (std::vector<unsigned char>{8, 7, 6, 5, 4, 3, 2, 1, 0, 0, 0xEE}));
    // In big-endian order the padding zeros go in front, so the value starts at index 2. The size
    // 0 write below must leave that 1 in place.
    writeUnsigned(wide.data(), 0, value, 10, true);
    EXPECT_EQ(wide, (std::vector<unsigned char>{0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 0xEE}));
    writeUnsigned(wide.data(), 0, 0, 0, true);
    EXPECT_EQ(wide[2], 1);
}

TEST(ByteOrder, FixedSizes)
{
    const unsigned char word[] = {0x12, 0x34, 0x56, 0x78};
    EXPECT_EQ(readUInt32(word, 0, 1), 0x12345678u);
    EXPECT_EQ(readUInt32(word, 0, 0), 0x78563412u);
    const unsigned char minusTwo[] = {0xFF, 0xFE};
    EXPECT_EQ(readInt16(minusTwo, 0, 1), -2);
    EXPECT_EQ(readUInt16(minusTwo, 0, 1), 65534);
    // The same two bytes read in little-endian order are 0xFEFF, which is 65279 unsigned and -257
    // as a signed 16-bit value.
    EXPECT_EQ(readInt16(minusTwo, 0, 0), -257);

    unsigned char eight[8];
    writeUInt64(eight, 0, 0x0102030405060708ull, 0);
    EXPECT_EQ(std::vector<unsigned char>(eight, eight + 8), (std::vector<unsigned char>{8, 7, 6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(readUInt64(eight, 0, 0), 0x0102030405060708ull);

    unsigned char buffer[6] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    // Only the low 16 bits are stored, as 12 34 at indexes 1 and 2. The 32-bit write then starts
    // at index 2 and replaces the 34 with BE.
    writeUInt16(buffer, 1, 0xABCD1234, 1);
    writeUInt32(buffer, 2, 0xCAFEBABE, 0);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 6),
              (std::vector<unsigned char>{0xEE, 0x12, 0xBE, 0xBA, 0xFE, 0xCA}));
}

TEST(BitField, FromLeastSignificantEnd)
{
    unsigned char byte = 0xB4; // 1011 0100
    // Shifting 1011 0100 right by two and keeping three bits gives 101, which is 5.
    EXPECT_EQ(readBitField(&byte, 0, 1, 2, 3, false, true), 5u);
    // Bits 2 to 4 are cleared and then set to 010, turning 1011 0100 into 1010 1000.
    writeBitField(&byte, 0, 2, 1, 2, 3, false, true);
    EXPECT_EQ(byte, 0xA8); // 1010 1000
    // Only the field's bits change, whatever the value holds above them.
    writeBitField(&byte, 0, 0xFFFFFFF8u, 1, 2, 3, false, true);
    EXPECT_EQ(byte, 0xA0);
}

TEST(BitField, FromMostSignificantEnd)
{
    // DW_AT_bit_offset: bits counted from the top of the unit, in either order.
    for (const bool big : {true, false}) {
        unsigned char unit[3] = {0, 0, 0x5A};
        writeUnsigned(unit, 0, 0x0F00, 2, big);
        // Counted from the top of a 16-bit unit, offset 4 and width 4 mean a right shift of 16 - 4
        // - 4 = 8, which brings down the F. Offset 12 below gives a shift of 0, the lowest four
        // bits.
        EXPECT_EQ(readBitField(unit, 0, 2, 4, 4, big, false), 0xFu) << big;
        EXPECT_EQ(readBitField(unit, 0, 2, 8, 4, big, false), 0u) << big;
        writeBitField(unit, 0, 0x3, 2, 12, 4, big, false);
        EXPECT_EQ(readUnsigned(unit, 0, 2, big), 0x0F03u) << big;
        EXPECT_EQ(unit[2], 0x5A) << big;
    }
}

TEST(BitField, NegativeOffsetReachesTheNextByte)
{
    // A field of 4 bits starting 2 bits above a 1-byte unit: the unit's top
    // two bits and the next byte's low two.
    for (const bool big : {true, false}) {
        unsigned char bytes[2] = {0xC0, 0x01};
        // The shift is 8 + 2 - 4 = 6. With the next byte as the higher one, the bytes form 0x01C0,
        // and shifting right by six gives 7. Both byte orders agree, since the following byte is
        // the more significant one either way.
        EXPECT_EQ(readBitField(bytes, 0, 1, -2, 4, big, false), 0x7u) << big;
        // Writing 9 at shift 6 gives 0x0240, so the low byte becomes 40 and the next byte 02.
        writeBitField(bytes, 0, 0x9, 1, -2, 4, big, false);
        EXPECT_EQ(bytes[0], 0x40) << big;
        EXPECT_EQ(bytes[1], 0x02) << big;
        EXPECT_EQ(readBitField(bytes, 0, 1, -2, 4, big, false), 0x9u) << big;
    }
}

TEST(BitField, FieldsThatDoNotFitAreLeftAlone)
{
    unsigned char bytes[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const std::vector<unsigned char> before(bytes, bytes + 9);
    // Offset 6 plus width 4 needs ten bits, but the unit has eight.
    EXPECT_EQ(readBitField(bytes, 0, 1, 6, 4, false, true), 0u);
    // One bit above an eight-byte unit would need a ninth byte, so this field is refused although
    // a negative offset works for smaller units.
    EXPECT_EQ(readBitField(bytes, 0, 8, -1, 4, false, false), 0u);
    EXPECT_EQ(readBitField(bytes, 0, 0, 0, 4, false, true), 0u);
    writeBitField(bytes, 0, 0xF, 1, 6, 4, false, true);
    writeBitField(bytes, 0, 0xF, 8, -1, 4, true, false);
    writeBitField(bytes, 0, 0xF, 1, 0, 0, true, false);
    EXPECT_EQ(std::vector<unsigned char>(bytes, bytes + 9), before);
    // A whole 64-bit unit is one field.
    EXPECT_EQ(readBitField(bytes, 0, 8, 0, 64, true, true), 0x0102030405060708ull);
}

} // namespace
