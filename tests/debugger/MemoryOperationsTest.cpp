// The debugger's memory operations over a target memory described by two
// ranges, 0x20000000-0x2000003f and 0x20000080-0x200001ff, with bytes up to
// 0x200000ff: which reads and writes reach the memory, and what the memory
// view is handed.
#include "RamDebugger.h"

#include "tests/target/RamMemory.h"
#include "tests/target/RecordingHelper.h"
#include "tests/target/TestTarget.h"

#include "dwarf/MemoryDump.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class RecordingDump : public MemoryDump {
public:
    struct Range {
        quint32 start;
        int digits;
        int unit;
        quint32 count;
    };

    void setRange(quint32 start, int addressDigits, int unitBytes, quint32& count) override
    {
        ranges.push_back({start, addressDigits, unitBytes, count});
        if (count == 0)
            count = raiseEmptyTo;
    }
    void setEntry(quint32 address, quint32 value) override { entries.emplace_back(address, value); }

    quint32 raiseEmptyTo = 0;
    std::vector<Range> ranges;
    std::vector<std::pair<quint32, quint32>> entries;
};

class MemoryOperations : public ::testing::Test {
protected:
    MemoryOperations()
    {
        target.program = &memory;
        memory.memoryDescription().add(0x20000000, 0x2000003F, false);
        memory.memoryDescription().add(0x20000080, 0x200001FF, false);
        for (size_t i = 0; i < memory.bytes.size(); ++i)
            memory.bytes[i] = uint8_t(i);
    }

    RecordingHelper helper;
    TestTarget target{&helper};
    RamMemory memory{0x20000000, 0x100};
    RamDebugger debugger{&target};
};

TEST_F(MemoryOperations, ABlockAsksForTheUnitsUpToTheRangesLastByte)
{
    RecordingDump dump;
    debugger.readMemoryBlock(QString(), 0x2000003E, 10, 4, false, &dump);
    EXPECT_EQ(memory.calls, QStringList{QStringLiteral("read 2000003e 4")});
    ASSERT_EQ(dump.ranges.size(), 1u);
    EXPECT_EQ(dump.ranges[0].start, 0x2000003Eu);
    EXPECT_EQ(dump.ranges[0].digits, 8);
    EXPECT_EQ(dump.ranges[0].unit, 4);
    EXPECT_EQ(dump.ranges[0].count, 1u);
    // One unit assembled little-endian from the bytes 0x3e to 0x41.
    const std::vector<std::pair<quint32, quint32>> entries = {{0x2000003E, 0x41403F3E}};
    EXPECT_EQ(dump.entries, entries);
}

TEST_F(MemoryOperations, ReadsByDisplayWidthStartAtTheAlignedAddress)
{
    struct Case {
        int unit;
        quint32 start;
        std::vector<std::pair<quint32, quint32>> entries;
    };
    const Case cases[] = {
        {4, 0x20000010, {{0x20000010, 0x13121110}}},
        {2, 0x20000012, {{0x20000012, 0x1312}, {0x20000014, 0x1514}}},
        {1, 0x20000013, {{0x20000013, 0x13}, {0x20000014, 0x14}, {0x20000015, 0x15}, {0x20000016, 0x16}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        RecordingDump dump;
        memory.calls.clear();
        // The count comes from the four bytes asked for at 0x20000013.
        debugger.readMemoryBlock(QString(), 0x20000013, 4, c.unit, true, &dump);
        ASSERT_EQ(dump.ranges.size(), 1u);
        EXPECT_EQ(dump.ranges[0].start, c.start);
        ASSERT_FALSE(memory.calls.isEmpty());
        EXPECT_TRUE(memory.calls.first().startsWith(QStringLiteral("read %1 ").arg(c.start, 8, 16)));
        EXPECT_EQ(dump.entries, c.entries);
    }
}

TEST_F(MemoryOperations, OutsideEveryRangeNothingIsRead)
{
    EXPECT_EQ(debugger.accessibleLength(QString(), 0x20000050), 0u);
    RecordingDump dump;
    debugger.readMemoryBlock(QString(), 0x20000050, 16, 4, false, &dump);
    ASSERT_EQ(dump.ranges.size(), 1u);
    EXPECT_EQ(dump.ranges[0].count, 0u);
    EXPECT_TRUE(memory.calls.isEmpty());
    EXPECT_TRUE(dump.entries.empty());

    // A view that raises the count gets what it asked for.
    RecordingDump raising;
    raising.raiseEmptyTo = 2;
    debugger.readMemoryBlock(QString(), 0x20000050, 16, 4, false, &raising);
    EXPECT_EQ(memory.calls, QStringList{QStringLiteral("read 20000050 8")});
    EXPECT_EQ(raising.entries.size(), 2u);
}

TEST_F(MemoryOperations, WritesTakeTheValuesLowBytes)
{
    struct Case {
        bool byWidth;
        int size;
        std::vector<uint8_t> bytes; // at 0x20000020 and after
    };
    const Case cases[] = {
        {true, 2, {0x45, 0x23, 0x22, 0x23}}, {false, 2, {0x45, 0x23, 0x22, 0x23}}, {true, 1, {0x45, 0x21, 0x22, 0x23}},
        {true, 4, {0x45, 0x23, 0x01, 0x00}}, {true, 3, {0x20, 0x21, 0x22, 0x23}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.byWidth << " " << c.size);
        for (size_t i = 0x20; i < 0x24; ++i)
            memory.bytes[i] = uint8_t(i);
        debugger.writeValue(QString(), 0x20000020, 0x12345, c.size, c.byWidth);
        EXPECT_EQ(std::vector<uint8_t>(memory.bytes.begin() + 0x20, memory.bytes.begin() + 0x24), c.bytes);
    }
}

TEST_F(MemoryOperations, FailuresAreNotReportedAsLengths)
{
    // A read the memory refuses throws; it does not answer the length.
    uint8_t buffer[8];
    EXPECT_THROW(debugger.readMemory(QString(), 0x20000200, sizeof buffer, buffer), MemoryAccessException);
    RecordingDump dump;
    EXPECT_THROW(debugger.readMemoryBlock(QString(), 0x200000FC, 8, 4, false, &dump), MemoryAccessException);
    EXPECT_TRUE(dump.entries.empty());
    EXPECT_EQ(debugger.readMemory(QString(), 0x20000004, 4, buffer), 4u);
    EXPECT_EQ(buffer[0], 4);

    // A range over the whole address space holds more bytes than the answer
    // can count: it is capped, not wrapped to 0.
    memory.memoryDescription().clear();
    memory.memoryDescription().add(0, 0xFFFFFFFF, false);
    EXPECT_EQ(debugger.accessibleLength(QString(), 0), 0xFFFFFFFFu);
    EXPECT_EQ(debugger.accessibleLength(QString(), 0x20000000), 0xE0000000u);

    // Units other than 1, 2 and 4 read nothing.
    for (int unit : {0, 3, 8, -4}) {
        RecordingDump none;
        memory.calls.clear();
        debugger.readMemoryBlock(QString(), 0x20000000, 16, unit, unit == 3, &none);
        EXPECT_TRUE(none.entries.empty()) << unit;
    }
}

} // namespace
