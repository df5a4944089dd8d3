/*
 * Exercises MemoryBlock, a byte buffer read and written through a cursor, and LazyMemoryBlock,
 * which passes the same accesses on to a debug target. Numbers and bit fields are checked in both
 * byte orders. The cursor and the contents are compared after an access as well as its result,
 * because a dropped read returns 0, which real data could also give. The buffer tests fill their
 * blocks through blockOf and compare them through bytesOf. The lazy tests run on a RamTarget,
 * whose access log shows what was requested, in which order and how many bytes at a time.
 */
#include "RamTarget.h"
#include "dwarf/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

std::unique_ptr<MemoryBlock> blockOf(const std::vector<unsigned char>& bytes, bool bigEndian)
{
    std::unique_ptr<MemoryBlock> block(new MemoryBlock(quint32(bytes.size()), bigEndian ? 1 : 0));
    // An empty vector may have a null data pointer, which memcpy must not be given even for a
    // count of 0.
    if (!bytes.empty())
        std::memcpy(block->data.get(), bytes.data(), bytes.size());
    return block;
}

std::vector<unsigned char> bytesOf(const MemoryBlock& block)
{
    return std::vector<unsigned char>(block.data.get(), block.data.get() + block.size);
}

TEST(MemoryBlockTest, NumbersInBothByteOrdersStayInsideTheBlock)
{
    // Little endian takes the first byte as the lowest, so 78 56 34 12 gives 0x12345678. That read
    // uses up the block; the next one returns 0 and leaves the cursor at 4 instead of moving past
    // the end.
    auto little = blockOf({0x78, 0x56, 0x34, 0x12}, false);
    EXPECT_EQ(little->readUnsigned(4), 0x12345678u);
    EXPECT_EQ(little->position(), 4u);
    EXPECT_EQ(little->readUnsigned(4), 0u);
    EXPECT_EQ(little->position(), 4u);

    auto big = blockOf({0x78, 0x56, 0x34, 0x12}, true);
    EXPECT_EQ(big->readUnsigned(4), 0x78563412u);
    big->rewind();
    EXPECT_EQ(big->readUnsigned(2), 0x7856u);
    EXPECT_EQ(big->readUnsigned(1), 0x34u);
    // Three bytes from offset 3 pass the end.
    EXPECT_EQ(big->readUnsigned(3), 0u);
    EXPECT_EQ(big->position(), 3u);

    // Sizes outside 1 to 8 neither read nor move.
    auto wide = blockOf(std::vector<unsigned char>(16, 0xFF), false);
    for (qint32 size : {0, -1, 9, 16}) {
        EXPECT_EQ(wide->readUnsigned(size), 0u) << size;
        wide->writeUnsigned(0, size);
        EXPECT_EQ(wide->position(), 0u) << size;
    }
    // Unchanged 0xFF bytes show that the writes of 0 in the loop did nothing. Size 8, the largest
    // accepted, then returns all 64 bits.
    EXPECT_EQ(bytesOf(*wide), std::vector<unsigned char>(16, 0xFF));
    EXPECT_EQ(wide->readUnsigned(8), ~quint64(0));

    big->seek(1);
    big->writeUnsigned(0xAABBCC, 3);
    EXPECT_EQ(bytesOf(*big), (std::vector<unsigned char>{0x78, 0xAA, 0xBB, 0xCC}));
    EXPECT_EQ(big->position(), 4u);
    // Three bytes from offset 2 would end at 5 in a block of 4, so the whole write is dropped, not
    // shortened, and the cursor stays. The two-byte write that follows fits and stores only the
    // low 16 bits of the value, 0x4455.
    big->seek(2);
    big->writeUnsigned(0x1122334455, 3);
    EXPECT_EQ(big->position(), 2u);
    big->writeUnsigned(0x1122334455, 2);
    // The three bytes go in lowest first as 77 88 99 and fill the block, so the write of 0x66
    // finds no room and must leave no trace.
    little->seek(1);
    little->writeUnsigned(0x998877, 3);
    little->writeUnsigned(0x66, 1);
    EXPECT_EQ(bytesOf(*big), (std::vector<unsigned char>{0x78, 0xAA, 0x44, 0x55}));
    EXPECT_EQ(bytesOf(*little), (std::vector<unsigned char>{0x78, 0x77, 0x88, 0x99}));
}

TEST(MemoryBlockTest, CursorMovesFreelyAndAccessesOutsideAreDropped)
{
    auto block = blockOf({1, 2, 3, 4, 5, 6}, false);
    // Seeking past the end is allowed and the position is kept as given; the bounds are applied by
    // the access, not by the move.
    block->seek(100);
    EXPECT_EQ(block->position(), 100u);
    EXPECT_EQ(block->readUnsigned(1), 0u);
    unsigned char buffer[4] = {9, 9, 9, 9};
    block->readBytes(4, buffer);
    EXPECT_EQ(buffer[0], 9);
    block->writeBytes(4, buffer);
    // A cursor wrapped below the start is outside too.
    block->rewind();
    // Moves the cursor from 0 to 0xFFFFFFFF. Adding the access size of 2 in 32 bits would wrap to
    // 1, which looks like an offset inside the block, so a bounds check must not rely on that sum.
    block->skip(0xFFFFFFFF);
    EXPECT_EQ(block->readUnsigned(2), 0u);
    block->writeUnsigned(0xFFFF, 2);
    EXPECT_EQ(bytesOf(*block), (std::vector<unsigned char>{1, 2, 3, 4, 5, 6}));

    block->seek(2);
    block->readBytes(4, buffer);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 4), (std::vector<unsigned char>{3, 4, 5, 6}));
    EXPECT_EQ(block->position(), 6u);
    // The buffer still holds 3, 4, 5, 6 from the read, so its first two bytes replace offsets 1
    // and 2 and give 1, 3, 4, 4, 5, 6.
    block->seek(1);
    block->writeBytes(2, buffer);
    EXPECT_EQ(block->position(), 3u);
    // Six bytes from 1 pass the end: nothing is copied.
    block->rewind();
    block->skip(1);
    unsigned char big[6] = {0, 0, 0, 0, 0, 0};
    block->writeBytes(6, big);
    EXPECT_EQ(bytesOf(*block), (std::vector<unsigned char>{1, 3, 4, 4, 5, 6}));

    // In a block without bytes a read of 1 is already outside, and a read of 0 bytes leaves the
    // cursor where it is.
    MemoryBlock empty(0, 0);
    EXPECT_EQ(empty.readUnsigned(1), 0u);
    empty.readBytes(0, buffer);
    EXPECT_EQ(empty.position(), 0u);
}

TEST(MemoryBlockTest, StringsAreCutAtTheMaximumAndLeaveTheCursor)
{
    // Each case reads with a maximum of 8, which includes the terminator, so at most 7 characters
    // arrive. The full 8 bytes must be available from the cursor on: with 8 bytes and the cursor
    // at 1 only 7 are left, and the text is empty.
    struct Case {
        std::vector<unsigned char> bytes;
        quint32 cursor;
        const char* text;
    };
    const Case cases[] = {
        {{'a', 'b', 'c', 0, 'x', 'y', 'z', 'w'}, 0, "abc"},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 0, "abcdefg"},
        // Fewer than the maximum available: empty.
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h'}, 1, ""},
        {{'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 0}, 2, "cdefghi"},
    };
    for (const Case& c : cases) {
        auto block = blockOf(c.bytes, false);
        block->seek(c.cursor);
        char text[8];
        // Filling the buffer with a visible character makes a missing terminator show up as a
        // wrong string.
        std::memset(text, '#', sizeof text);
        block->readString(8, text);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(block->position(), c.cursor);
    }
    auto block = blockOf({'a'}, false);
    char untouched = '#';
    // With a maximum of 0 there is no room even for the terminator, so nothing may be written.
    block->readString(0, &untouched);
    EXPECT_EQ(untouched, '#');
}

// One field, read and then overwritten. bitOffset counts from the container's most significant
// bit, so the field's lowest bit is containerSize * 8 - bitOffset - width. For 4 bytes, offset 26
// and width 3 that is 32 - 26 - 3 = 3. A negative bitOffset lets the field reach into the byte
// after the container.
struct BitFieldCase {
    std::vector<unsigned char> bytes;
    bool bigEndian;
    quint32 offset;
    qint32 containerSize;
    qint32 bitOffset;
    qint32 width;
    quint64 read;
    quint64 written;
    // The bytes after writing the value written; empty for unchanged.
    std::vector<unsigned char> after;
};

// Worked example for the offset of -2: the lowest bit is 8 + 2 - 4 = 6, and C0 02 read as 0x02C0
// and shifted right by 6 gives 0xB. Writing 4 clears bits 6 to 9 and sets bit 8, leaving 00 01.
// Among the rejected rows, container 8 with offset -4 fails although the block has 9 bytes,
// because the field would need bits 60 to 67.
const BitFieldCase bitFieldCases[] = {
    {{0xA5}, false, 0, 1, 0, 4, 0xA, 0x3, {0x35}},
    {{0xA5}, false, 0, 1, 4, 4, 0x5, 0x3, {0xA3}},
    // Only the low four bits of the value are used.
    {{0xA5}, true, 0, 1, 4, 4, 0x5, 0x13, {0xA3}},
    // Bits 6 to 9 of the container and the byte after it.
    {{0xC0, 0x02}, false, 0, 1, -2, 4, 0xB, 0x4, {0x00, 0x01}},
    {{0x00, 0x12, 0x34}, false, 1, 2, 0, 16, 0x3412, 0xBEEF, {0x00, 0xEF, 0xBE}},
    {{0x00, 0x12, 0x34}, true, 1, 2, 0, 16, 0x1234, 0xBEEF, {0x00, 0xBE, 0xEF}},
    // A 3-bit field at bit 26 of a 32-bit word: bits 3 to 5.
    {{0x28, 0, 0, 0}, false, 0, 4, 26, 3, 5, 6, {0x30, 0, 0, 0}},
    {{0, 0, 0, 0x28}, true, 0, 4, 26, 3, 5, 6, {0, 0, 0, 0x30}},
    {{1, 2, 3, 4, 5, 6, 7, 8},
     true,
     0,
     8,
     0,
     64,
     0x0102030405060708,
     0x1122334455667788,
     {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF},
     false,
     0,
     8,
     0,
     1,
     1,
     0,
     {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}},
    // Fields wider than 64 bits, or outside their container or the block,
    // read 0 and write nothing.
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 8, 0, 65, 0, 1, {}},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 8, -4, 8, 0, 1, {}},
    {{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, false, 0, 9, 0, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 0, 0, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, 0, 0, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, 0, -3, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, 6, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, 12, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, -9, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 1, -1, 10, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0, 2, 0, 17, 0, 1, {}},
    {{0xFF, 0xFF}, false, 1, 2, 0, 4, 0, 1, {}},
    {{0xFF, 0xFF}, false, 0xFFFFFFFF, 1, 0, 4, 0, 1, {}},
    // The extra byte of a negative offset must lie inside the block too.
    {{0xFF, 0xFF}, false, 0, 2, -2, 4, 0, 1, {}},
};

TEST(MemoryBlockTest, BitFieldsReadAndWriteTheirBitsOnly)
{
    for (const BitFieldCase& c : bitFieldCases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " container " << c.containerSize << " bit offset "
                                          << c.bitOffset << " width " << c.width << " big " << c.bigEndian);
        // A fresh block per case, since the write changes it. The read comes first so that it sees
        // the original bytes, and neither call may move the cursor.
        auto block = blockOf(c.bytes, c.bigEndian);
        EXPECT_EQ(block->readBitField(c.offset, c.containerSize, c.bitOffset, c.width), c.read);
        block->writeBitField(c.written, c.offset, c.containerSize, c.bitOffset, c.width);
        EXPECT_EQ(bytesOf(*block), c.after.empty() ? c.bytes : c.after);
        EXPECT_EQ(block->position(), 0u);
    }
    // The container starts offset bytes after the cursor.
    auto block = blockOf({0x00, 0xA5}, false);
    // Both ways of reaching the byte 0xA5 are tried, cursor 1 with offset 0 and cursor 0 with
    // offset 1; the first reads its low half, the second its high half.
    block->seek(1);
    EXPECT_EQ(block->readBitField(0, 1, 4, 4), 0x5u);
    block->seek(0);
    EXPECT_EQ(block->readBitField(1, 1, 0, 4), 0xAu);
}

TEST(MemoryBlockTest, LazyBlocksReachTheTargetOnEveryAccess)
{
    for (bool bigEndian : {false, true}) {
        RamTarget target(bigEndian);
        const quint32 start = RamTarget::ramStart + 0x10;
        const unsigned char bytes[] = {0x78, 0x56, 0x34, 0x12, 0xA5, 0xC0, 0x02, 'h', 'i', 0};
        // Filled through at(), which isn't logged, so the access list compared at the end holds
        // only the block's own requests.
        std::memcpy(target.at(2, start), bytes, sizeof bytes);
        LazyMemoryBlock block(&target, bigEndian ? 1 : 0, 2, start);

        EXPECT_EQ(block.readUnsigned(4), bigEndian ? 0x78563412u : 0x12345678u);
        EXPECT_EQ(block.position(), 4u);
        EXPECT_EQ(block.readBitField(0, 1, 4, 4), 0x5u);
        // Replacing 4 bits of a byte needs the other 4 first, so this write shows up in the log as
        // a read followed by a write of the same byte.
        block.writeBitField(0x13, 0, 1, 4, 4);
        EXPECT_EQ(*target.at(2, start + 4), 0xA3);
        block.seek(7);
        char text[8];
        // The maximum of 8 bytes is requested in one go, although the text ends after two
        // characters.
        block.readString(8, text);
        EXPECT_STREQ(text, "hi");
        EXPECT_EQ(block.position(), 7u);
        block.seek(0);
        block.writeUnsigned(0xBEEF, 2);
        EXPECT_EQ(block.position(), 2u);
        EXPECT_EQ(*target.at(2, start), bigEndian ? 0xBE : 0xEF);
        // Nothing is cached: the block sees the target change.
        *target.at(2, start + 2) = 0x99;
        EXPECT_EQ(block.readUnsigned(1), 0x99u);

        using A = RamTarget::Access;
        // Seven requests in the order of the calls above. The two equal reads at start + 4 belong
        // to readBitField and to the first half of writeBitField.
        const std::vector<A> expected{{'r', 2, start, 4},     {'r', 2, start + 4, 1}, {'r', 2, start + 4, 1},
                                      {'w', 2, start + 4, 1}, {'r', 2, start + 7, 8}, {'w', 2, start, 2},
                                      {'r', 2, start + 2, 1}};
        EXPECT_EQ(target.accesses, expected);
        // Other memory kinds stay untouched.
        EXPECT_EQ(*target.at(0, start), 0);
    }
}

TEST(MemoryBlockTest, LazyBlocksOfEachKindAndTheirFailures)
{
    RamTarget target;
    // Every kind starts with a different value, and none with the 0 that fresh RAM holds, so a
    // request sent to the wrong memory would be noticed.
    for (int kind = 0; kind < 4; ++kind) {
        *target.at(kind, RamTarget::ramStart) = static_cast<unsigned char>(kind + 1);
        LazyMemoryBlock block(&target, 0, kind, RamTarget::ramStart);
        EXPECT_EQ(block.readUnsigned(1), quint64(kind + 1));
        block.rewind();
        block.writeUnsigned(0x40 + quint64(kind), 1);
        EXPECT_EQ(*target.at(kind, RamTarget::ramStart), 0x40 + kind);
    }

    // A kind outside 0 to 3 transfers nothing, but the cursor moves on.
    target.accesses.clear();
    LazyMemoryBlock none(&target, 0, 4, RamTarget::ramStart);
    EXPECT_EQ(none.readUnsigned(4), 0u);
    unsigned char buffer[3] = {7, 7, 7};
    none.writeBytes(3, buffer);
    // 4 bytes read and 3 written add up to 7, unlike in a buffered block, where a dropped access
    // leaves the cursor alone.
    EXPECT_EQ(none.position(), 7u);
    EXPECT_TRUE(target.accesses.empty());

    // The owner's failures pass through; bad field geometry reaches no memory.
    LazyMemoryBlock outside(&target, 0, 0, RamTarget::ramStart + RamTarget::ramSize - 2);
    EXPECT_EQ(outside.readUnsigned(2), 0u);
    EXPECT_THROW(outside.readUnsigned(1), ParserException);
    outside.rewind();
    EXPECT_THROW(outside.readBitField(0, 4, 0, 8), ParserException);
    // The failed requests were logged too, so the log is emptied before checking that the next
    // four calls make none.
    target.accesses.clear();
    EXPECT_EQ(outside.readBitField(0, 9, 0, 8), 0u);
    outside.writeBitField(1, 0, 1, 0, 65);
    outside.writeBitField(1, 0, 8, -1, 4);
    EXPECT_EQ(outside.readUnsigned(9), 0u);
    EXPECT_TRUE(target.accesses.empty());
}

} // namespace
