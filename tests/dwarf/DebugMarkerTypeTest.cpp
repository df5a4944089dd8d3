/*
 * Checks how marker locations are printed, compared and ordered, and how a target turns them into
 * memory blocks that float reads and writes then go through. Pushing a marker puts a block on the
 * target's memoryBlocks; later reads, writes and write-backs act on the last block at its current
 * position, and popping removes it. The order is therefore push, use, write back, pop, with a
 * rewind or seek wherever the same bytes are visited twice. The target's access log shows when its
 * memory or registers are really touched, so tests clear it before the step they measure.
 */
#include "RamTarget.h"
#include "dwarf/MemoryBlock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

namespace {

using Access = RamTarget::Access;

// A marker of another family.
class OtherMarker : public MarkerType {
public:
    QString toString(int) const override { return QString(); }
    ExpressionValue value() override { return ExpressionValue(); }
    // Fixed at false, so that an unequal result for this class comes from the other marker's own
    // type check.
    bool equals(const MarkerType*) const override { return false; }
    bool lessThan(const MarkerType*) const override { return false; }
    void setFromString(const QString&) override {}
};

TEST(DebugMarkerTypeTest, LocationTexts)
{
    struct Case {
        quint32 kind;
        quint64 address;
        qint32 size;
        quint32 offset;
        quint32 addressSize;
        qint32 bitOffset;
        quint32 bitSize;
        int extra;
        const char* space;
        const char* text;
    };
    // The offset and the extra argument are both added to the address: 0x1000 + 4 + 8 gives
    // 0x100c, padded to four digits for an address size of 2. Bit ranges are printed counting from
    // the low end, so the first bit is size * 8 - bitOffset - bitSize: 32 - 26 - 3 = 3 for <3-5>,
    // and 8 + 2 - 4 = 6 for <6-9>, which runs past the single byte.
    const Case cases[] = {
        {0, 0x1000, 4, 0, 4, 0, 0, 0, nullptr, "0x00001000"},
        {0, 0x1000, 4, 0, 4, 0, 0, 8, nullptr, "0x00001008"},
        {1, 0x1000, 4, 4, 2, 0, 0, 8, nullptr, "0x100c"},
        {2, 0x20000010, 4, 0, 4, 26, 3, 0, nullptr, "0x20000010 <3-5>"},
        {3, 0x20000010, 1, 0, 4, -2, 4, 0, nullptr, "0x20000010 <6-9>"},
        // Only the low 32 bits of the location show, filled to the address size.
        {0, 0x1ABCD0000, 4, 0, 8, 0, 0, -1, nullptr, "0x00000000abccffff"},
        {0, 0xFF, 1, 0, 1, 0, 0, 0, "data", "0xff:data"},
        {4, 3, 4, 0, 4, 0, 0, 2, nullptr, "r3+2"},
        {4, 3, 4, 0, 4, 0, 1, 0, "regs", "r3+0:regs <31-31>"},
        {5, 1234, 4, 0, 4, 0, 0, 0, nullptr, ""},
    };
    for (const Case& c : cases) {
        TestMarker marker(c.kind, c.address, c.size, c.offset);
        marker.addressSize = c.addressSize;
        marker.bitOffset = c.bitOffset;
        marker.bitSize = c.bitSize;
        marker.space = c.space;
        EXPECT_EQ(marker.toString(c.extra), QString::fromLatin1(c.text));
    }
}

TEST(DebugMarkerTypeTest, EqualityComparesTheLocationOnly)
{
    TestMarker base(0, 0x1000, 4, 2);
    base.bitOffset = 3;
    base.bitSize = 5;
    TestMarker same(0, 0x1000, 4, 2);
    same.bitOffset = 3;
    same.bitSize = 5;
    // Address size and byte order differ here, yet the markers must stay equal in both directions.
    same.addressSize = 8;
    same.littleEndian = false;
    EXPECT_TRUE(base.equals(&same));
    EXPECT_TRUE(same.equals(&base));

    // Each change touches one field that equality depends on, so a comparison that forgets a field
    // fails on exactly that entry.
    const std::function<void(TestMarker&)> changes[] = {
        [](TestMarker& m) { m.kind = 1; },      [](TestMarker& m) { m.address = 0x1001; },
        [](TestMarker& m) { m.offset = 0; },    [](TestMarker& m) { m.size = 2; },
        [](TestMarker& m) { m.bitOffset = 0; }, [](TestMarker& m) { m.bitSize = 4; },
    };
    for (const auto& change : changes) {
        TestMarker other(0, 0x1000, 4, 2);
        other.bitOffset = 3;
        other.bitSize = 5;
        change(other);
        EXPECT_FALSE(base.equals(&other));
    }
    // A marker of another class and a null pointer are both valid arguments and compare unequal.
    OtherMarker stranger;
    EXPECT_FALSE(base.equals(&stranger));
    EXPECT_FALSE(base.equals(nullptr));
}

TEST(DebugMarkerTypeTest, OrderByKindLocationOffsetAndBitOffset)
{
    // The addresses run against the kinds, 0x9000 before 0x10 and register 2 before constant 0, so
    // the kind has to be compared first.
    TestMarker memory0(0, 0x9000, 4), memory3(3, 0x10, 4), reg(4, 2, 4), constant(5, 0, 4);
    EXPECT_TRUE(memory0.lessThan(&memory3));
    EXPECT_TRUE(memory3.lessThan(&reg));
    EXPECT_TRUE(reg.lessThan(&constant));
    EXPECT_FALSE(reg.lessThan(&memory3));
    EXPECT_FALSE(constant.lessThan(&reg));

    // The larger offset of low does not outweigh its smaller address; the offset decides between
    // low and near, which share address 0x100.
    TestMarker low(1, 0x100, 4, 8), high(1, 0x200, 4, 0);
    EXPECT_TRUE(low.lessThan(&high));
    EXPECT_FALSE(high.lessThan(&low));
    TestMarker near(1, 0x100, 4, 4);
    EXPECT_TRUE(near.lessThan(&low));
    EXPECT_FALSE(low.lessThan(&near));
    // The order is strict: a marker is not less than itself.
    EXPECT_FALSE(low.lessThan(&low));

    // Registers follow the marker's own register order.
    TestMarker r2(4, 2, 4), r5(4, 5, 4);
    EXPECT_TRUE(r2.lessThan(&r5));
    EXPECT_FALSE(r5.lessThan(&r2));
    // With the order reversed, register 5 comes before register 2.
    r2.reversedRegisters = true;
    r5.reversedRegisters = true;
    EXPECT_FALSE(r2.lessThan(&r5));
    EXPECT_TRUE(r5.lessThan(&r2));
    // The same register at a higher offset still sorts later, although r5 has its register order
    // reversed: the reversal does not reach the offset.
    TestMarker r5High(4, 5, 4, 2);
    EXPECT_TRUE(r5.lessThan(&r5High));

    // Bit offsets, compared unsigned, run the other way in a little-endian target.
    TestMarker first(0, 0x100, 4), second(0, 0x100, 4);
    first.bitOffset = 2;
    second.bitOffset = 20;
    // The byte order of the marker on the left selects the direction. Big-endian, 2 sorts before
    // 20; little-endian, 20 sorts before 2.
    first.littleEndian = false;
    EXPECT_TRUE(first.lessThan(&second));
    first.littleEndian = true;
    EXPECT_FALSE(first.lessThan(&second));
    EXPECT_TRUE(second.lessThan(&first));
    second.bitOffset = -1;
    second.littleEndian = false;
    // Unsigned, -1 is the largest bit offset: neither order holds here.
    EXPECT_FALSE(first.lessThan(&second));
    EXPECT_FALSE(second.lessThan(&first));
    first.littleEndian = false;
    EXPECT_TRUE(first.lessThan(&second));
    // Equal bit offsets give false, as the order has no other field left to decide on.
    second.bitOffset = 2;
    EXPECT_FALSE(first.lessThan(&second));

    OtherMarker stranger;
    EXPECT_FALSE(memory0.lessThan(&stranger));
    EXPECT_FALSE(memory0.lessThan(nullptr));
}

TEST(DebugExpressionParserTest, MemoryMarkersGetACopyOrALazyBlock)
{
    RamTarget target(true);
    const quint32 start = RamTarget::ramStart + 0x100;
    *target.at(1, start + 0x10) = 0x5A;

    // The object starts at start + 0x10 and takes 1020 bytes plus one for the negative bit offset,
    // so one read of 1021 bytes is expected.
    TestMarker small(1, start, 1020, 0x10);
    small.bitOffset = -4;
    target.pushMemoryBlock(&small, false);
    ASSERT_EQ(target.memoryBlocks.size(), 1);
    auto* copy = dynamic_cast<MemoryBlock*>(target.memoryBlocks.last());
    ASSERT_NE(copy, nullptr);
    // A negative bit offset counts the byte after the object.
    EXPECT_EQ(copy->size, 1021u);
    EXPECT_EQ(copy->bigEndian, 1);
    EXPECT_EQ(copy->readUnsigned(1), 0x5Au);
    EXPECT_EQ(target.accesses, (std::vector<Access>{{'r', 1, start + 0x10, 1021}}));

    // The copy is a snapshot; writing it back stores it whole.
    *target.at(1, start + 0x10) = 0x11;
    // The read above moved the position to 1. Rewinding and reading again shows the old 0x5A
    // although the target now holds 0x11, and leaves the position at 1, so 0x77 goes to start +
    // 0x11.
    copy->rewind();
    EXPECT_EQ(copy->readUnsigned(1), 0x5Au);
    copy->writeUnsigned(0x77, 1);
    target.accesses.clear();
    target.writeBackMemoryBlock(&small);
    // Writing back leaves the position at the start of the block.
    EXPECT_EQ(copy->position(), 0u);
    EXPECT_EQ(*target.at(1, start + 0x11), 0x77);
    EXPECT_EQ(target.accesses, (std::vector<Access>{{'w', 1, start + 0x10, 1021}}));

    // At 1024 bytes the block is still a copy, while the 2000 bytes below become lazy without
    // being asked for. Passing true makes even the 1024-byte marker lazy.
    TestMarker exact(3, start, 1024);
    target.pushMemoryBlock(&exact, false);
    EXPECT_NE(dynamic_cast<MemoryBlock*>(target.memoryBlocks.last()), nullptr);
    target.accesses.clear();
    TestMarker large(0, start, 2000, 4);
    target.pushMemoryBlock(&large, false);
    target.pushMemoryBlock(&exact, true);
    ASSERT_EQ(target.memoryBlocks.size(), 4);
    // Making the two lazy blocks must not touch the target.
    EXPECT_TRUE(target.accesses.empty());
    auto* lazyLarge = dynamic_cast<LazyMemoryBlock*>(target.memoryBlocks[2]);
    auto* lazyAsked = dynamic_cast<LazyMemoryBlock*>(target.memoryBlocks[3]);
    ASSERT_NE(lazyLarge, nullptr);
    ASSERT_NE(lazyAsked, nullptr);
    // The marker's offset is already part of the lazy block's address.
    EXPECT_EQ(lazyLarge->address, start + 4);
    EXPECT_EQ(lazyLarge->locationKind, 0);
    EXPECT_EQ(lazyLarge->owner, &target);
    EXPECT_EQ(lazyAsked->locationKind, 3);
    EXPECT_EQ(lazyAsked->bigEndian, 1);

    // A lazy block writes through: writing back writes nothing more.
    lazyAsked->writeUnsigned(0xABCD, 2);
    // Drops the accesses of the write itself, so that the log shows just what the write-back does.
    target.accesses.clear();
    target.writeBackMemoryBlock(&exact);
    EXPECT_TRUE(target.accesses.empty());
    EXPECT_EQ(lazyAsked->position(), 0u);
    EXPECT_EQ(*target.at(3, start), 0xAB);

    for (int expected = 3; expected >= 0; --expected) {
        target.popMemoryBlock();
        EXPECT_EQ(target.memoryBlocks.size(), expected);
    }
    // With no block left, popping and writing back do nothing, and reading a float gives 0.0.
    target.popMemoryBlock();
    target.writeBackMemoryBlock(&exact);
    EXPECT_EQ(target.readFloat(4), 0.0);
    EXPECT_TRUE(target.memoryBlocks.isEmpty());
}

TEST(DebugExpressionParserTest, RegisterAndConstantBlocks)
{
    for (bool bigEndian : {false, true}) {
        RamTarget target(bigEndian);
        const unsigned char r3[] = {1, 2, 3, 4, 5, 6, 7, 8};
        std::memcpy(target.registers[3].data(), r3, sizeof r3);

        // The block covers the register from its first byte up to offset + size, here 2 + 2 = 4
        // bytes, and the position starts at the offset. The two bytes read are therefore 3 and 4.
        TestMarker reg(4, 3, 2, 2);
        target.pushMemoryBlock(&reg, false);
        auto* block = dynamic_cast<MemoryBlock*>(target.memoryBlocks.last());
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(block->size, 4u);
        EXPECT_EQ(block->position(), 2u);
        EXPECT_EQ(block->readUnsigned(2), bigEndian ? 0x0304u : 0x0403u);
        // The read advanced the position to 4, so it has to return to 2 before the same field is
        // overwritten.
        block->seek(2);
        block->writeUnsigned(0x0A0B, 2);
        target.writeBackMemoryBlock(&reg);
        // For a register the position returns to the marker's offset, not to 0.
        EXPECT_EQ(block->position(), 2u);
        EXPECT_EQ(target.accesses, (std::vector<Access>{{'r', 4, 3, 4}, {'w', 4, 3, 4}}));
        // Bytes 0 and 1 go back unchanged because the whole block is stored, and the fifth byte
        // lies beyond the block and keeps its 5.
        const unsigned char written[] = {1, 2, static_cast<unsigned char>(bigEndian ? 0x0A : 0x0B),
                                         static_cast<unsigned char>(bigEndian ? 0x0B : 0x0A), 5};
        EXPECT_EQ(std::memcmp(target.registers[3].data(), written, sizeof written), 0);
        target.popMemoryBlock();

        TestMarker constant(5, 0x12345678, 4);
        target.pushMemoryBlock(&constant, false);
        block = dynamic_cast<MemoryBlock*>(target.memoryBlocks.last());
        ASSERT_NE(block, nullptr);
        // A constant is laid out in the target's byte order, so it reads back like a value in
        // target memory.
        const std::vector<unsigned char> expected = bigEndian ? std::vector<unsigned char>{0x12, 0x34, 0x56, 0x78}
                                                              : std::vector<unsigned char>{0x78, 0x56, 0x34, 0x12};
        EXPECT_EQ(std::vector<unsigned char>(block->data.get(), block->data.get() + block->size), expected);
        try {
            target.writeBackMemoryBlock(&constant);
            ADD_FAILURE() << "a constant was written back";
        } catch (const ParserException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("can't update a constant"));
        }
        // The exception leaves the block in place, so the caller still has to pop it.
        EXPECT_EQ(target.memoryBlocks.size(), 1);
        EXPECT_EQ(target.memoryBlocks.last(), block);
        target.popMemoryBlock();

        // A constant held as bytes is copied.
        const unsigned char held[] = {9, 8, 7};
        // A negative size marks the address as a pointer to that many bytes in the debugger's own
        // memory: -3 stands for three bytes.
        TestMarker bytes(5, quint64(reinterpret_cast<quintptr>(held)), -3);
        target.pushMemoryBlock(&bytes, false);
        block = dynamic_cast<MemoryBlock*>(target.memoryBlocks.last());
        ASSERT_EQ(block->size, 3u);
        EXPECT_EQ(std::memcmp(block->data.get(), held, 3), 0);
        target.popMemoryBlock();
    }
}

TEST(DebugExpressionParserTest, FailedOrUnknownBlocksAreNotPushed)
{
    RamTarget target;
    // The last two of the four bytes lie past the end of the RAM.
    TestMarker outside(0, RamTarget::ramStart + RamTarget::ramSize - 2, 4);
    EXPECT_THROW(target.pushMemoryBlock(&outside, false), ParserException);
    TestMarker badRegister(4, 40, 4);
    EXPECT_THROW(target.pushMemoryBlock(&badRegister, false), ParserException);
    // Register and constant blocks are held in the debugger: bounded.
    TestMarker hugeRegister(4, 1, 4, 0x7FFFFFFF);
    // Offset plus size is 0x7FFFFFFF + 4, which does not fit a signed 32-bit number; the request
    // must be refused rather than wrap to a small block.
    EXPECT_THROW(target.pushMemoryBlock(&hugeRegister, false), ParserException);
    TestMarker hugeConstant(5, 1, 0x7FFFFFFF);
    EXPECT_THROW(target.pushMemoryBlock(&hugeConstant, false), ParserException);
    // An unknown kind is ignored without an exception, so a caller cannot count on a block having
    // been pushed.
    TestMarker unknown(9, 0, 4);
    target.pushMemoryBlock(&unknown, false);
    EXPECT_TRUE(target.memoryBlocks.isEmpty());
    // A lazy block does not read when made, so it is pushed.
    target.pushMemoryBlock(&outside, true);
    EXPECT_EQ(target.memoryBlocks.size(), 1);
}

TEST(DebugExpressionParserTest, HalfSingleAndDoubleFloats)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Read {
        quint16 half;
        double value;
    };
    // 0x3555 has exponent 13 and fraction 341, giving (1 + 341/1024) / 4 = 0.333251953125. 0x0001
    // and 0x03FF have a zero exponent and count in steps of 2^-24.
    const Read reads[] = {
        {0x3C00, 1.0},     {0x0000, 0.0},
        {0x8000, -0.0},    {0x0001, std::ldexp(1.0, -24)},
        {0x7C00, inf},     {0xFC00, -inf},
        {0x7BFF, 65504.0}, {0x03FF, std::ldexp(1023.0, -24)},
        {0xC000, -2.0},    {0x3555, 0.333251953125},
    };
    struct Write {
        double value;
        quint16 half;
    };
    // Finite values beyond the range stop at 65504 with their sign instead of becoming infinity,
    // and values too small turn into a zero that keeps the sign. 65519 lies between 65504 and
    // 65536 and is cut down to 65504.
    const Write writes[] = {
        {0.0, 0x0000},
        {-0.0, 0x8000},
        {1.0, 0x3C00},
        {65504.0, 0x7BFF},
        {1e9, 0x7BFF},
        {-1e9, 0xFBFF},
        {1e300, 0x7BFF},
        {inf, 0x7C00},
        {-inf, 0xFC00},
        {1e-10, 0x0000},
        {-1e-10, 0x8000},
        {std::ldexp(1.0, -24), 0x0001},
        {std::ldexp(1.0, -14), 0x0400},
        // Fraction bits below the kept ten are dropped.
        {1.0 + std::ldexp(1.0, -11), 0x3C00},
        {65519.0, 0x7BFF},
        {1.0 / 3, 0x3555},
    };
    for (bool bigEndian : {false, true}) {
        RamTarget target(bigEndian);
        // Sixteen bytes leave room for the single and the double written one after the other
        // below.
        TestMarker marker(0, RamTarget::ramStart, 16);
        target.pushMemoryBlock(&marker, false);
        MemoryBlockInterface* block = target.memoryBlocks.last();
        for (const Read& r : reads) {
            block->rewind();
            block->writeUnsigned(r.half, 2);
            block->rewind();
            const double value = target.readFloat(2);
            EXPECT_EQ(value, r.value) << std::hex << r.half;
            // -0.0 == 0.0 holds, so the sign needs a check of its own.
            EXPECT_EQ(std::signbit(value), std::signbit(r.value)) << std::hex << r.half;
            EXPECT_EQ(block->position(), 2u);
        }
        block->rewind();
        block->writeUnsigned(0x7E00, 2);
        block->rewind();
        // A NaN is unequal even to itself, so it cannot stand in the table above.
        EXPECT_TRUE(std::isnan(target.readFloat(2)));

        for (const Write& w : writes) {
            block->rewind();
            target.writeFloat(2, w.value);
            EXPECT_EQ(block->position(), 2u);
            block->rewind();
            EXPECT_EQ(block->readUnsigned(2), w.half) << w.value;
        }
        block->rewind();
        target.writeFloat(2, std::nan(""));
        block->rewind();
        const quint64 nan = block->readUnsigned(2);
        // A NaN needs all exponent bits set and a nonzero fraction; with a zero fraction it would
        // read as infinity. Its sign and exact fraction are left open.
        EXPECT_EQ(nan & 0x7C00, 0x7C00u);
        EXPECT_NE(nan & 0x03FF, 0u);

        // Single and double precision, and the bytes in the target's order.
        block->rewind();
        // The single takes bytes 0 to 3 and the double bytes 4 to 11, which leaves the position at
        // 12.
        target.writeFloat(4, 1.5);
        target.writeFloat(8, -2.25);
        EXPECT_EQ(block->position(), 12u);
        block->rewind();
        EXPECT_EQ(block->readUnsigned(4), 0x3FC00000u);
        EXPECT_EQ(block->readUnsigned(8), 0xC002000000000000u);
        block->rewind();
        EXPECT_EQ(target.readFloat(4), 1.5);
        EXPECT_EQ(target.readFloat(8), -2.25);
        block->rewind();
        target.writeFloat(4, 0.1);
        block->rewind();
        // 0.1 has no exact single form, so the value read back is the nearest float, not the
        // double that was written.
        EXPECT_EQ(target.readFloat(4), double(0.1f));
        block->rewind();
        // Unlike the half format, a single turns a finite value that is too large into infinity of
        // the same sign.
        target.writeFloat(4, 1e300);
        target.writeFloat(4, -1e300);
        block->rewind();
        EXPECT_EQ(block->readUnsigned(4), 0x7F800000u);
        EXPECT_EQ(block->readUnsigned(4), 0xFF800000u);
        target.writeBackMemoryBlock(&marker);
        // The first byte of 0x7F800000 is 0x7F in a big-endian target and 0x00 in a little-endian
        // one.
        EXPECT_EQ(*target.at(0, RamTarget::ramStart), bigEndian ? 0x7F : 0x00);

        // Other sizes neither read nor write.
        block->rewind();
        target.writeFloat(3, 1.0);
        target.writeFloat(16, 1.0);
        // An unsupported size reads as 0.0 and leaves the position alone, and the infinity written
        // earlier is still intact afterwards.
        EXPECT_EQ(target.readFloat(1), 0.0);
        EXPECT_EQ(block->position(), 0u);
        EXPECT_EQ(block->readUnsigned(4), 0x7F800000u);
        target.popMemoryBlock();
    }
}

} // namespace
