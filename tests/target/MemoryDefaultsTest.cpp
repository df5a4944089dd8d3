// The default operations of TargetMemoryInterface over a RAM memory: how
// they cut work into primitive calls, byte orders, failures and limits.
#include "QtTestSupport.h"
#include "RamMemory.h"

#include "base/HException.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

// A recorded call reads "name address size", so section 2 onwards of "write 00000100 256" is
// "256".
QStringList sizesOf(const QStringList& calls)
{
    QStringList sizes;
    for (const QString& call : calls)
        sizes << call.section(QLatin1Char(' '), 2);
    return sizes;
}

std::vector<uint8_t> slice(const RamMemory& memory, uint32_t address, size_t count)
{
    const auto first = memory.bytes.begin() + (address - memory.base);
    return std::vector<uint8_t>(first, first + count);
}

// A memory whose readBytes answers false from a given address on.
class ShortMemory : public RamMemory {
public:
    ShortMemory(uint32_t size, uint32_t end) : RamMemory(0, size), readableEnd(end) {}
    bool readBytes(uint32_t address, uint32_t length, uint8_t* buffer) override
    {
        // The sum is taken in 64 bits so that it cannot wrap. A read that ends exactly at
        // readableEnd can still succeed; one beyond it returns before the base call, leaving
        // buffer untouched.
        return uint64_t(address) + length <= readableEnd && RamMemory::readBytes(address, length, buffer);
    }
    uint32_t readableEnd;
};

} // namespace

TEST(MemoryDefaults, ChunkingOfTheDefaults)
{
    RamMemory memory(0, 0x1000);
    std::vector<uint16_t> values(200);
    std::iota(values.begin(), values.end(), uint16_t(0x0100));
    // 200 values of 2 bytes make 400 bytes, cut into 256 + 144.
    memory.writeUint16s(0x100, 200, values.data());
    EXPECT_EQ(sizesOf(memory.callsOf("write")), (QStringList{"256", "144"}));

    memory.calls.clear();
    std::vector<uint16_t> back(200);
    ASSERT_TRUE(memory.readUint16s(0x100, 200, back.data()));
    EXPECT_EQ(back, values);
    EXPECT_EQ(sizesOf(memory.callsOf("read")), (QStringList{"256", "144"}));

    // A string read never crosses a 1 KiB boundary nor takes more than 64 bytes.
    memory.calls.clear();
    // With no zero byte in the memory, the length alone ends the string.
    std::fill(memory.bytes.begin(), memory.bytes.end(), 'a');
    EXPECT_EQ(memory.readString(0x3F0, 200), QString(200, QLatin1Char('a')));
    // From 0x3F0 there are 16 bytes to the boundary at 0x400; the other 184 follow as 64 + 64 +
    // 56.
    EXPECT_EQ(sizesOf(memory.callsOf("read")), (QStringList{"16", "64", "64", "56"}));

    memory.calls.clear();
    memory.fillBytes(0x10, 600, 0x5A);
    EXPECT_EQ(sizesOf(memory.callsOf("write")), (QStringList{"256", "256", "88"}));
    EXPECT_EQ(memory.bytes[0x10 + 599], 0x5A);
    // The byte after the 600 filled ones keeps its old value, so the last chunk of 88 was not
    // rounded up.
    EXPECT_EQ(memory.bytes[0x10 + 600], 'a');
}

TEST(MemoryDefaults, VerifyStopsAtTheFirstDifferingKilobyte)
{
    RamMemory memory(0x20000000, 0x1000);
    std::vector<uint8_t> expected(2500);
    for (size_t i = 0; i < expected.size(); ++i)
        expected[i] = uint8_t(i * 7);
    memory.writeBytes(0x20000000, 2500, expected.data());
    memory.calls.clear();
    EXPECT_TRUE(memory.verifyBytes(0x20000000, 2500, expected.data()));
    EXPECT_EQ(sizesOf(memory.callsOf("read")), (QStringList{"1024", "1024", "452"}));

    // Offset 1500 lies in the second block, bytes 1024 to 2047, so the third block of 452 bytes
    // must not be read.
    memory.bytes[1500] ^= 1;
    memory.calls.clear();
    EXPECT_FALSE(memory.verifyBytes(0x20000000, 2500, expected.data()));
    EXPECT_EQ(sizesOf(memory.callsOf("read")), (QStringList{"1024", "1024"}));
}

TEST(MemoryDefaults, ByteOrders)
{
    struct Case {
        bool bigEndian;
        std::vector<uint8_t> uint16;
        std::vector<uint8_t> uint32;
    };
    const Case cases[] = {
        {true, {0x12, 0x34}, {0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44, 0x11, 0x22, 0x33, 0x44}},
        {false, {0x34, 0x12}, {0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11, 0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases) {
        RamMemory memory(0, 0x100, c.bigEndian, 4);
        memory.writeUint16(0x10, 0x1234);
        EXPECT_EQ(slice(memory, 0x10, 2), c.uint16) << c.bigEndian;
        EXPECT_EQ(memory.readUint16(0x10), 0x1234);
        memory.fillUint32(0x20, 3, 0x11223344);
        EXPECT_EQ(slice(memory, 0x20, 12), c.uint32) << c.bigEndian;
        EXPECT_EQ(memory.readUint32(0x24), 0x11223344u);
        memory.writeWord(0x40, 0xA1B2C3D4);
        EXPECT_EQ(memory.readWord(0x40), 0xA1B2C3D4u);
        // The two bytes at the lowest addresses are the upper half of the word in big-endian order
        // and the lower half in little-endian order.
        EXPECT_EQ(memory.readValue(0x40, 2), c.bigEndian ? 0xA1B2u : 0xC3D4u);
        memory.writeValue(0x50, 3, 0x010203);
        EXPECT_EQ(memory.bytes[0x50], c.bigEndian ? 0x01 : 0x03);
        EXPECT_EQ(memory.byteOrder(), c.bigEndian ? 1 : 0);
    }
}

TEST(MemoryDefaults, ZeroLengthsCallNoPrimitive)
{
    // The last argument is the word size; 0 is there for the readWord and writeWord checks below.
    RamMemory memory(0, 0x100, false, 0);
    uint8_t byte = 0;
    uint16_t half = 0;
    uint32_t word = 0;
    EXPECT_TRUE(memory.verifyBytes(0, 0, &byte));
    EXPECT_TRUE(memory.readUint16s(0, 0, &half));
    EXPECT_TRUE(memory.readUint32s(0, 0, &word));
    EXPECT_EQ(memory.readString(0, 0), QString());
    memory.fillBytes(0, 0, 1);
    memory.writeUint16s(0, 0, &half);
    memory.fillUint32(0, 0, 1);
    // A word size of 0 reads 0 and writes nothing.
    EXPECT_EQ(memory.readWord(0), 0u);
    memory.writeWord(0, 0xFFFF);
    EXPECT_TRUE(memory.calls.isEmpty()) << memory.calls.join(QLatin1Char(',')).toStdString();
}

TEST(MemoryDefaults, FailedReads)
{
    // Reads succeed up to 0x300, but 'x' fills the memory beyond it too, so a 0 from address 0x400
    // comes from the failed read and not from the contents. The string read at 0x2C0 gets the 64
    // characters up to 0x2FF before its next read fails.
    ShortMemory memory(0x1000, 0x300);
    std::fill(memory.bytes.begin(), memory.bytes.end(), 'x');
    memory.bytes[0x205] = 0;
    EXPECT_EQ(memory.readString(0x200, 100), QStringLiteral("xxxxx"));
    // The text read so far when a read fails.
    EXPECT_EQ(memory.readString(0x2C0, 200), QString(64, QLatin1Char('x')));
    std::vector<uint32_t> words(200, 7);
    // The 800 bytes are read in chunks of 256. The first, 64 words up to 0x300, arrives; the
    // second fails, so words[64] keeps its 7.
    EXPECT_FALSE(memory.readUint32s(0x200, 200, words.data()));
    EXPECT_EQ(words[0], 0x78787878u);
    EXPECT_EQ(words[64], 7u);
    EXPECT_EQ(memory.readByte(0x400), 0);
    EXPECT_EQ(memory.readUint16(0x400), 0);
    EXPECT_EQ(memory.readUint32(0x400), 0u);
    EXPECT_EQ(memory.readWord(0x400), 0u);
}

TEST(MemoryDefaults, CapabilitiesAndLimits)
{
    RamMemory memory(0x08000000, 0x100, false, 4, false);
    TargetMemoryInterface& base = memory;
    EXPECT_FALSE(base.canSkipUnchanged());
    EXPECT_TRUE(base.canErase() && base.needsEraseBeforeProgram() && base.canLock() && base.canUnlock() &&
                base.canVerify());
    EXPECT_FALSE(base.isErasable());
    EXPECT_THROW(base.blankCheck(), HException);
    uint32_t start = 0;
    uint32_t length = 0;
    // The qualified name calls the interface's own default, even if RamMemory overrides it. That
    // default hands the range back unchanged.
    base.TargetMemoryInterface::eraseRange(0x100, 0x40, &start, &length);
    EXPECT_EQ(start, 0x100u);
    EXPECT_EQ(length, 0x40u);
    // These defaults set no limit: memoryBlockSize turns 0xFFFFFFFF into the length of the work,
    // as the next test shows.
    for (uint32_t size : {base.TargetMemoryInterface::writeBlockSize(), base.TargetMemoryInterface::readBlockSize(),
                          base.TargetMemoryInterface::programBlockSize(), base.TargetMemoryInterface::eraseBlockSize(),
                          base.TargetMemoryInterface::lockBlockSize(), base.TargetMemoryInterface::unlockBlockSize(),
                          base.TargetMemoryInterface::verifyBlockSize()})
        EXPECT_EQ(size, 0xFFFFFFFFu);

    // The end address is inclusive, so the range holds 0x100 bytes. Of the two rejected ranges,
    // one reaches a byte past its end and the other starts a byte before it.
    memory.memoryDescription().add(0x08000000, 0x080000FF, false);
    EXPECT_TRUE(memory.isValidRange(0x08000000, 0x100));
    EXPECT_FALSE(memory.isValidRange(0x08000080, 0x81));
    EXPECT_FALSE(memory.isValidRange(0x07FFFFFF, 2));
}

TEST(MemoryDefaults, BlockSizeZeroAndWrappingRangesAreRejected)
{
    EXPECT_EQ(memoryBlockSize(1024, 5000, "lock"), 1024u);
    // A block larger than the work is cut to the work's 5000 bytes.
    EXPECT_EQ(memoryBlockSize(0xFFFFFFFF, 5000, "lock"), 5000u);
    try {
        memoryBlockSize(0, 5000, "erase");
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "The target memory's erase block size is 0");
    }

    RamMemory memory(0xFFFFFF00, 0x100);
    std::vector<uint16_t> values(0x81, 0xBEEF);
    // 0x81 values take 258 bytes, two more than the 256 left below the top of the address space.
    EXPECT_THROW(memory.writeUint16s(0xFFFFFF00, 0x81, values.data()), HException);
    EXPECT_THROW(memory.fillBytes(0xFFFFFFFF, 2, 0), HException);
    EXPECT_THROW(memory.verifyBytes(0xFFFFFF80, 0x81, reinterpret_cast<const uint8_t*>(values.data())), HException);
    EXPECT_TRUE(memory.calls.isEmpty()) << memory.calls.join(QLatin1Char(',')).toStdString();
    // The top byte itself is reachable, and a string read stops there.
    memory.fillBytes(0xFFFFFF00, 0x100, 'z');
    // The fill above ends exactly at 2^32, which is 0 in 32 bits, so a check that compares a
    // wrapped end with the start would refuse it. From 0xFFFFFFF0 there are 16 bytes to the top.
    EXPECT_EQ(memory.readString(0xFFFFFFF0, 100), QString(16, QLatin1Char('z')));
}
