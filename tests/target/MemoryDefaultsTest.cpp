// The default operations of TargetMemoryInterface over a RAM memory: how
// they cut work into primitive calls, byte orders, failures and limits.
#include "RamMemory.h"

#include <gtest/gtest.h>

namespace {

QStringList sizesOf(const QStringList& calls)
{
    QStringList sizes;
    for (const QString& call : calls)
        sizes << call.section(QLatin1Char(' '), 2);
    return sizes;
}

} // namespace

TEST(MemoryDefaults, WriteUint16sCutsIntoChunksOf256Bytes)
{
    RamMemory memory(0, 0x1000);
    std::vector<uint16_t> values(200);
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = uint16_t(0x0100 + i);
    memory.writeUint16s(0x100, 200, values.data());
    EXPECT_EQ(sizesOf(memory.callsOf("write")), (QStringList{"256", "144"}));
    EXPECT_EQ(memory.bytes[0x100], 0x00);
    EXPECT_EQ(memory.bytes[0x101], 0x01);
    std::vector<uint16_t> back(200);
    ASSERT_TRUE(memory.readUint16s(0x100, 200, back.data()));
    EXPECT_EQ(back, values);
}
