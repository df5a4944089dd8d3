/*
 * Checks the block marking of BlockBitmap, built from a base address, a block size and a block
 * count: markRange counts the blocks it newly marks, so a repeated range yields 0. It also checks
 * the global message mask and the reuse of chunks between ChunkPools through a shared free list.
 */
#include "dwarf/BlockBitmap.h"
#include "dwarf/DebugTrace.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BlockBitmapTest, MarksOverlappingBlocksOnce)
{
    BlockBitmap bitmap(0x1000, 0x100, 4);
    EXPECT_EQ(bitmap.markRange(0x10F0, 0x20), 2u);
    EXPECT_TRUE(bitmap.isMarked(0));
    EXPECT_TRUE(bitmap.isMarked(1));
    EXPECT_FALSE(bitmap.isMarked(2));
    EXPECT_EQ(bitmap.markRange(0x10F0, 0x20), 0u);
    EXPECT_EQ(bitmap.markRange(0x1400, 1), 0u) << "past the last block";
    EXPECT_EQ(bitmap.markRange(0x0F00, 0x100), 0u) << "ends just before block 0";
    EXPECT_EQ(bitmap.markRange(0x1000, 0), 0u);
    EXPECT_EQ(bitmap.markRange(0x12FF, 1), 1u) << "last byte of block 2";
    EXPECT_EQ(bitmap.markRange(0, 0xFFFFFFFF), 1u) << "only block 3 was left";
    EXPECT_FALSE(bitmap.isMarked(4));
    EXPECT_FALSE(bitmap.isMarked(0xFFFFFFFF));

    bitmap.clear();
    for (uint32_t i = 0; i < 4; ++i)
        EXPECT_FALSE(bitmap.isMarked(i)) << i;
    EXPECT_EQ(bitmap.markRange(0x13FF, 0x10), 1u);
    EXPECT_TRUE(bitmap.isMarked(3));
}

TEST(BlockBitmapTest, BlocksPastTheFirstByte)
{
    BlockBitmap bitmap(0, 4, 17);
    // Bytes 30 to 39 touch the 4-byte blocks 7, 8 and 9, so the marks cross from the bitmap's
    // first eight bits into the next.
    EXPECT_EQ(bitmap.markRange(30, 10), 3u);
    EXPECT_TRUE(bitmap.isMarked(7));
    EXPECT_TRUE(bitmap.isMarked(8));
    EXPECT_TRUE(bitmap.isMarked(9));
    EXPECT_EQ(bitmap.markRange(64, 4), 1u);
    EXPECT_TRUE(bitmap.isMarked(16));
    EXPECT_FALSE(bitmap.isMarked(17));

    BlockBitmap empty(0, 4, 0);
    EXPECT_EQ(empty.markRange(0, 100), 0u);
    EXPECT_FALSE(empty.isMarked(0));
}

TEST(DebugTraceTest, MessageLevelSetsTheLowBits)
{
    // messageMask is global, so its value is put back at the end for the tests that follow. Level
    // n sets the n + 1 lowest bits: 0 gives 1, 2 gives 7.
    const int saved = messageMask;
    setMessageLevel(0);
    EXPECT_EQ(messageMask, 1);
    setMessageLevel(1);
    EXPECT_EQ(messageMask, 3);
    setMessageLevel(2);
    EXPECT_EQ(messageMask, 7);
    setMessageMask(0x85);
    EXPECT_EQ(messageMask, 0x85);
    setMessageMask(saved);
}

TEST(DebugTraceTest, ReleasedChunksAreFilledAndReused)
{
    ChunkPool first;
    unsigned char* bytes = static_cast<unsigned char*>(first.allocate(24));
    std::memset(bytes, 0x11, 24);
    first.release();

    ChunkPool second;
    // The fill is checked over the 24 bytes the first pool had written, not just the 16 asked for
    // here.
    unsigned char* reused = static_cast<unsigned char*>(second.allocate(16));
    EXPECT_EQ(reused, bytes) << "the released chunk heads the free list";
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(reused[i], 0xFE) << i;

    // An emptied pool starts a fresh chunk instead of going on in its old one.
    unsigned char* again = static_cast<unsigned char*>(first.allocate(8));
    EXPECT_NE(again, bytes + 24);
}
