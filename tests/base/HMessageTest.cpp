#include "base/HMessage.h"

#include "base/HIOInterface.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::vector<unsigned char> bytesOf(const HMessage& m)
{
    return std::vector<unsigned char>(m.data(), m.data() + m.length());
}

HMessage fromBytes(std::vector<unsigned char> bytes)
{
    return HMessage(bytes.data(), static_cast<int>(bytes.size()));
}

// Serves reads from a fixed input and records writes.
class MemoryLink : public HIOInterface {
public:
    std::vector<unsigned char> input;
    std::vector<unsigned char> output;

    int read(unsigned char* buffer, int count) override
    {
        const int n = std::min<int>(count, static_cast<int>(input.size()));
        std::memcpy(buffer, input.data(), static_cast<size_t>(n));
        return n;
    }
    int write(const unsigned char* data, int count) override
    {
        output.insert(output.end(), data, data + count);
        return count;
    }
};

} // namespace

TEST(HMessage, PutsValuesInBothByteOrdersAndAdvancesCursor)
{
    HMessage m(12);
    EXPECT_EQ(m.putInt32(0x12345678, true), 4);
    EXPECT_EQ(m.cursor(), 4);
    EXPECT_EQ(m.putUInt32(0x12345678u, false), 4);
    EXPECT_EQ(m.cursor(), 8);
    EXPECT_EQ(m.putUInt16(0xABCD, true), 2);
    EXPECT_EQ(m.putInt16(static_cast<int16_t>(0xABCD), false), 2);
    EXPECT_EQ(bytesOf(m),
              (std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78, 0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD, 0xCD, 0xAB}));

    m.seek(0);
    int32_t s32;
    uint32_t u32;
    int16_t s16;
    uint16_t u16;
    EXPECT_EQ(m.getUInt32(&u32, true), 4);
    EXPECT_EQ(u32, 0x12345678u);
    EXPECT_EQ(m.getInt32(&s32, false), 4);
    EXPECT_EQ(s32, 0x12345678);
    EXPECT_EQ(m.getInt16(&s16, true), 2);
    EXPECT_EQ(s16, static_cast<int16_t>(0xABCD));
    EXPECT_EQ(m.getUInt16(&u16, false), 2);
    EXPECT_EQ(u16, 0xABCD);
    EXPECT_EQ(m.cursor(), 12);

    // "At" forms leave the cursor alone.
    EXPECT_EQ(m.putUInt8At(0, 0xFE), 1);
    int8_t s8;
    EXPECT_EQ(m.getInt8At(0, &s8), 1);
    EXPECT_EQ(s8, -2);
    EXPECT_EQ(m.getUInt32At(8, &u32, true), 4);
    EXPECT_EQ(u32, 0xABCDCDABu);
    EXPECT_EQ(m.cursor(), 12);
}

TEST(HMessage, BytesAndStrings)
{
    HMessage m(16);
    const unsigned char block[3] = {1, 2, 3};
    EXPECT_EQ(m.putBytes(block, 3), 3);
    EXPECT_EQ(m.putString(""), 1);
    EXPECT_EQ(m.cursor(), 4);
    EXPECT_EQ(m.data()[3], 0);
    EXPECT_EQ(m.putString("abcdef"), 7);
    EXPECT_EQ(m.cursor(), 11);

    m.seek(0);
    unsigned char got[3] = {};
    EXPECT_EQ(m.getBytes(got, 3), 3);
    EXPECT_EQ(std::vector<unsigned char>(got, got + 3), (std::vector<unsigned char>{1, 2, 3}));

    char text[8];
    EXPECT_EQ(m.getString(text, sizeof text), 1);
    EXPECT_STREQ(text, "");
    std::memset(text, 'x', sizeof text);
    EXPECT_EQ(m.getString(text, 3), 7);
    EXPECT_EQ(std::string(text, 4), "abcx"); // no NUL when the capacity is short
    EXPECT_EQ(m.cursor(), 11);
    EXPECT_EQ(m.getStringAt(4, text, sizeof text), 7);
    EXPECT_STREQ(text, "abcdef");
}

TEST(HMessage, VariableLengthIntegers)
{
    struct Case {
        std::vector<unsigned char> bytes;
        uint32_t unsignedValue;
        int32_t signedValue;
        int size;
    };
    const Case cases[] = {
        {{0x96, 0x01}, 150, 150, 2},
        {{0x7F}, 127, -1, 1},
        {{0x3F}, 63, 63, 1},
        {{0x80, 0x7F}, 0x3F80, -128, 2},
        {{0xFF, 0xFF, 0xFF, 0x7F}, 0x0FFFFFFF, -1, 4},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 0xFFFFFFFFu, 0x7FFFFFFF, 4},
        {{0xFF, 0xFF, 0xFF, 0xFF, 0x01}, 0xFFFFFFFFu, 0x7FFFFFFF, 4},
    };
    for (const Case& c : cases) {
        HMessage m = fromBytes(c.bytes);
        uint32_t u = 1;
        EXPECT_EQ(m.getVarUInt(&u), c.size);
        EXPECT_EQ(u, c.unsignedValue);
        EXPECT_EQ(m.cursor(), c.size);
        int32_t s = 1;
        EXPECT_EQ(m.getVarIntAt(0, &s), c.size);
        EXPECT_EQ(s, c.signedValue);
    }
    HMessage m(4);
    EXPECT_EQ(m.putVarUInt(5), 0);
    EXPECT_EQ(m.putVarInt(-5), 0);
    EXPECT_EQ(m.cursor(), 0);
}

// Nothing outside the buffer is touched: puts and gets that do not fit
// cover nothing, report 0 and leave the cursor and gets' outputs at 0.
TEST(HMessage, OperationsBeyondTheBufferCoverNothing)
{
    HMessage m = fromBytes({0x11, 0x22, 0x33});
    m.seek(2);
    int32_t s32 = 7;
    EXPECT_EQ(m.getInt32(&s32, true), 0);
    EXPECT_EQ(s32, 0);
    EXPECT_EQ(m.putInt32(-1, true), 0);
    int16_t s16 = 7;
    EXPECT_EQ(m.getInt16(&s16, false), 0);
    EXPECT_EQ(s16, 0);
    EXPECT_EQ(m.putUInt16(0xFFFF, true), 0);
    EXPECT_EQ(m.cursor(), 2);
    EXPECT_EQ(bytesOf(m), (std::vector<unsigned char>{0x11, 0x22, 0x33}));

    uint8_t u8 = 7;
    EXPECT_EQ(m.getUInt8At(3, &u8), 0);
    EXPECT_EQ(u8, 0);
    EXPECT_EQ(m.getUInt8At(-1, &u8), 0);
    EXPECT_EQ(m.putInt8At(-1, 1), 0);
    EXPECT_EQ(m.putInt8At(3, 1), 0);
    unsigned char block[4] = {9, 9, 9, 9};
    EXPECT_EQ(m.getBytesAt(1, block, 4), 0);
    EXPECT_EQ(std::vector<unsigned char>(block, block + 4), std::vector<unsigned char>(4, 0));
    EXPECT_EQ(m.putBytesAt(0, block, 4), 0);
    EXPECT_EQ(m.putBytesAt(0x7FFFFFFF, block, 2), 0);
    EXPECT_EQ(m.putStringAt(1, "ab"), 0);
    EXPECT_EQ(bytesOf(m), (std::vector<unsigned char>{0x11, 0x22, 0x33}));

    // No NUL inside the buffer.
    char text[8] = "zzz";
    EXPECT_EQ(m.getStringAt(0, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(m.getStringAt(5, text, sizeof text), 0);

    // A variable-length integer running off the end.
    HMessage v = fromBytes({0x80, 0x80});
    uint32_t u = 7;
    EXPECT_EQ(v.getVarUInt(&u), 0);
    EXPECT_EQ(u, 0u);
    int32_t s = 7;
    EXPECT_EQ(v.getVarIntAt(1, &s), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(v.cursor(), 0);

    HMessage empty(0);
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.getVarUInt(&u), 0);
    EXPECT_EQ(empty.getString(text, sizeof text), 0);
}

TEST(HMessage, HexTextConstructor)
{
    struct Case {
        const char* text;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"0a 1B c ", {0x0A, 0x1B, 0x0C}},
        {"abc", {0xAB}}, // the lone c at the end is dropped
        {"a", {}},
        {"", {}},
        {"12:3:456", {0x12, 0x03, 0x45}},
        {"x y", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytesOf(HMessage(c.text)), c.bytes) << c.text;
        EXPECT_EQ(bytesOf(HMessage(std::string(c.text))), c.bytes) << c.text;
    }
    // An explicit length reads no further.
    EXPECT_EQ(bytesOf(HMessage("0a1b2c", 4)), (std::vector<unsigned char>{0x0A, 0x1B}));
    EXPECT_TRUE(HMessage(static_cast<const char*>(nullptr)).isEmpty());
}

TEST(HMessage, ConstructorsCopiesAndAssignment)
{
    unsigned char raw[2] = {0x01, 0xAB};
    HMessage copied(raw, 2);
    raw[0] = 0x55;
    EXPECT_EQ(bytesOf(copied), (std::vector<unsigned char>{0x01, 0xAB}));
    EXPECT_TRUE(HMessage(static_cast<const unsigned char*>(nullptr), 5).isEmpty());

    HMessage wrapped(raw, 2, false, false);
    EXPECT_EQ(wrapped.data(), raw);
    HMessage shared(wrapped);
    EXPECT_EQ(shared.data(), raw); // an unowned buffer is shared

    HMessage ownedCopy(raw, 2, false, true);
    EXPECT_NE(ownedCopy.data(), raw);
    EXPECT_EQ(bytesOf(ownedCopy), (std::vector<unsigned char>{0x55, 0xAB}));

    unsigned char* given = new unsigned char[3]{7, 8, 9};
    HMessage adopted(given, 3, true, false); // freed by the message
    EXPECT_EQ(adopted.data(), given);

    copied.setMark(1);
    copied.setLimit(1);
    copied.seek(2);
    HMessage twin(copied);
    EXPECT_NE(twin.data(), copied.data());
    EXPECT_EQ(bytesOf(twin), bytesOf(copied));
    EXPECT_EQ(twin.cursor(), 2);
    twin.seek(-1);
    EXPECT_EQ(twin.cursor(), 1);

    HMessage target(8);
    target = copied;
    EXPECT_EQ(bytesOf(target), (std::vector<unsigned char>{0x01, 0xAB}));
    EXPECT_EQ(target.cursor(), 2);
    target = wrapped;
    EXPECT_EQ(target.data(), raw);
    HMessage& self = target;
    target = self;
    EXPECT_EQ(target.data(), raw);

    HMessage joined(copied, adopted);
    EXPECT_EQ(bytesOf(joined), (std::vector<unsigned char>{0x01, 0xAB, 7, 8, 9}));
}

TEST(HMessage, MarkLimitAndFits)
{
    HMessage m(16);
    m.setLimit(2);
    m.seek(10);
    EXPECT_TRUE(m.fits(4));
    m.seek(11);
    EXPECT_FALSE(m.fits(4));
    m.setMark(6);
    m.seek(5);
    EXPECT_FALSE(m.fits(0));
    m.seek(-1);
    EXPECT_EQ(m.cursor(), 6);
    EXPECT_TRUE(m.fitsAt(12, 4));
    EXPECT_FALSE(m.fitsAt(13, 4));
    EXPECT_FALSE(m.fitsAt(-1, 1));
}

TEST(HMessage, HexStringDumpSendAndReceive)
{
    std::string text = "junk";
    fromBytes({0x01, 0xAB}).toHexString(text);
    EXPECT_EQ(text, "01 AB");
    HMessage(0).toHexString(text);
    EXPECT_EQ(text, "");

    testing::internal::CaptureStdout();
    fromBytes({0x41, 0x00}).dump();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              " 41 00" + std::string(14 * 3, ' ') + "  A." + std::string(14, ' ') + "\n");

    MemoryLink link;
    link.input = {5, 6, 7};
    HMessage in(3);
    EXPECT_EQ(in.receive(link), 3);
    EXPECT_EQ(bytesOf(in), link.input);
    EXPECT_EQ(in.send(link), 3);
    EXPECT_EQ(link.output, link.input);
}
