#include "toolchains/ARMTranslationTableWalker.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

namespace {

// A core with CP15 registers and a sparse physical memory of words; every
// physical call is recorded.
class FakeCore : public ARMTranslationTableWalker {
public:
    struct Call {
        char kind;
        quint8 flag;
        quint32 address;
        quint32 count;
    };

    std::map<unsigned, quint32> cp15;
    std::map<quint32, quint32> memory;
    std::set<quint32> unreadable;
    std::vector<Call> calls;
    int registerReads = 0;

    quint32 readCoprocessorRegister(unsigned crn, unsigned opcode1, unsigned crm, unsigned opcode2) override
    {
        EXPECT_EQ(0u, opcode1 | crm | opcode2);
        ++registerReads;
        return cp15[crn];
    }
    void writeCoprocessorRegister(unsigned crn, unsigned opcode1, unsigned crm, unsigned opcode2,
                                  quint32 value) override
    {
        EXPECT_EQ(0u, opcode1 | crm | opcode2);
        cp15[crn] = value;
    }
    quint32 physicalWordAccessA(quint32 address, quint32 argument) override
    {
        calls.push_back({'A', 0, address, argument});
        return address + argument;
    }
    quint32 physicalWordAccessB(quint32 address, quint32 argument) override
    {
        calls.push_back({'B', 0, address, argument});
        return address ^ argument;
    }
    bool physicalByteBlock(quint8 flag, quint32 address, quint32 count, void*) override
    {
        calls.push_back({'b', flag, address, count});
        return true;
    }
    bool physicalHalfwordBlock(quint8 flag, quint32 address, quint32 count, void*) override
    {
        calls.push_back({'h', flag, address, count});
        return true;
    }
    bool physicalWordBlock(quint8 flag, quint32 address, quint32 count, void* buffer) override
    {
        if (flag == 1 && count == 1) {
            if (unreadable.count(address))
                return false;
            const quint32 word = memory.count(address) ? memory[address] : 0;
            std::memcpy(buffer, &word, 4);
            return true;
        }
        calls.push_back({'w', flag, address, count});
        return true;
    }

    // MMU on with the first-level table at 0x00004000.
    void enable(bool alignmentChecks)
    {
        cp15[ControlRegister] = alignmentChecks ? 3 : 1;
        cp15[TableBaseRegister] = 0x00004000 | 0x3FFF;
    }
    void mapFirstLevel(quint32 virtualAddress, quint32 descriptor)
    {
        memory[0x00004000 + (virtualAddress >> 20) * 4] = descriptor;
    }
};

struct TranslateCase {
    const char* what;
    quint32 firstLevel;
    quint32 secondLevelAddress; // 0: none
    quint32 secondLevel;
    quint32 virtualAddress;
    quint32 physicalAddress;
    quint32 span;
};

void PrintTo(const TranslateCase& c, std::ostream* out)
{
    *out << c.what;
}

class TranslateTable : public ::testing::TestWithParam<TranslateCase> {};

TEST_P(TranslateTable, GivesPhysicalAddressAndSpan)
{
    const TranslateCase& c = GetParam();
    FakeCore core;
    core.enable(false);
    core.mapFirstLevel(c.virtualAddress, c.firstLevel);
    if (c.secondLevelAddress)
        core.memory[c.secondLevelAddress] = c.secondLevel;
    ARMTranslationTableWalker::Translation t;
    ASSERT_TRUE(core.translate(4, c.virtualAddress, t)) << c.what;
    EXPECT_EQ(c.physicalAddress, t.physicalAddress) << c.what;
    EXPECT_EQ(c.span, t.span) << c.what;
    EXPECT_EQ(0u, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Descriptors, TranslateTable,
                         ::testing::Values(TranslateCase{"section", 0x80000C02, 0, 0, 0x00123456, 0x80023456, 0xDCBAA},
                                           // Coarse table at 0x00010000: entry for va bits 19-12 = 0x23.
                                           TranslateCase{"coarse, large page", 0x00010001 | (3 << 5),
                                                         0x00010000 | (0x23 << 2), 0x90010001, 0x00123456, 0x90013456,
                                                         0x10000 - 0x3456},
                                           TranslateCase{"coarse, small page", 0x00010001, 0x00010000 | (0x23 << 2),
                                                         0x90005002, 0x00123456, 0x90005456, 0x1000 - 0x456},
                                           // Fine table at 0x00020000: entry for va bits 19-10 = 0x8D.
                                           TranslateCase{"fine, tiny page", 0x00020003, 0x00020000 | (0x8D << 2),
                                                         0x90000C03, 0x00123456, 0x90000C56, 0x400 - 0x056},
                                           TranslateCase{"fine, small page", 0x00020003, 0x00020000 | (0x8D << 2),
                                                         0x90007002, 0x00123456, 0x90007456, 0x1000 - 0x456}));

struct FaultCase {
    const char* what;
    quint32 control;
    unsigned accessSize;
    quint32 virtualAddress;
    quint32 firstLevel;
    bool firstUnreadable;
    bool secondUnreadable;
    quint32 faultStatus;
};

void PrintTo(const FaultCase& c, std::ostream* out)
{
    *out << c.what;
}

class FaultTable : public ::testing::TestWithParam<FaultCase> {};

TEST_P(FaultTable, RecordsStatusAndAddress)
{
    const FaultCase& c = GetParam();
    FakeCore core;
    core.enable(false);
    core.cp15[ARMTranslationTableWalker::ControlRegister] = c.control;
    core.mapFirstLevel(c.virtualAddress, c.firstLevel);
    const quint32 firstAddress = 0x00004000 + (c.virtualAddress >> 20) * 4;
    if (c.firstUnreadable)
        core.unreadable.insert(firstAddress);
    if (c.secondUnreadable)
        core.unreadable.insert((c.firstLevel & ~0x3FFu) | (((c.virtualAddress >> 12) & 0xFF) << 2));
    ARMTranslationTableWalker::Translation t;
    EXPECT_FALSE(core.translate(c.accessSize, c.virtualAddress, t)) << c.what;
    EXPECT_EQ(c.faultStatus, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]) << c.what;
    EXPECT_EQ(c.virtualAddress, core.cp15[ARMTranslationTableWalker::FaultAddressRegister]) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Faults, FaultTable,
    ::testing::Values(FaultCase{"word alignment", 3, 4, 0x1002, 0x00000C02, false, false, 1},
                      FaultCase{"halfword alignment", 3, 2, 0x1001, 0x00000C02, false, false, 1},
                      FaultCase{"first-level translation", 1, 4, 0x00300000, 0x000000E0, false, false, 5},
                      FaultCase{"first-level abort", 1, 4, 0x00300000, 0x00000C02, true, false, 12},
                      FaultCase{"second-level abort", 1, 4, 0x00300000, 0x00010001 | (3 << 5), false, true, 14},
                      FaultCase{"second-level translation, domain 3", 1, 4, 0x00300000, 0x00010001 | (3 << 5), false,
                                false, 0x37},
                      FaultCase{"second-level translation, fine table, domain 9", 1, 1, 0x00300000,
                                0x00020003 | (9 << 5), false, false, 0x97}));

TEST(MMUWalk, AlignmentFaultReadsNoTable)
{
    FakeCore core;
    core.enable(true);
    core.mapFirstLevel(0x1002, 0x00000C02);
    ARMTranslationTableWalker::Translation t;
    EXPECT_FALSE(core.translate(4, 0x1002, t));
    EXPECT_EQ(1, core.registerReads);
    // Byte and unchecked accesses at the same address translate.
    EXPECT_TRUE(core.translate(1, 0x1002, t));
    EXPECT_EQ(0x00001002u, t.physicalAddress);
    EXPECT_TRUE(core.translate(0, 0x1003, t));
    EXPECT_TRUE(core.byteBlock(0, 0x1002, 1, nullptr));
}

TEST(MMUWalk, MMUOffIsIdentityInOneCall)
{
    FakeCore core;
    ARMTranslationTableWalker::Translation t;
    ASSERT_TRUE(core.translate(4, 0x12345677, t));
    EXPECT_EQ(0x12345677u, t.physicalAddress);
    EXPECT_EQ(0xFFFFFFFFu, t.span);
    EXPECT_TRUE(core.wordBlock(5, 0x0FFFF000, 0x10000, nullptr));
    ASSERT_EQ(1u, core.calls.size());
    EXPECT_EQ('w', core.calls[0].kind);
    EXPECT_EQ(5, core.calls[0].flag);
    EXPECT_EQ(0x0FFFF000u, core.calls[0].address);
    EXPECT_EQ(0x10000u, core.calls[0].count);
}

TEST(MMUWalk, TransferSplitsAtPageEnd)
{
    FakeCore core;
    core.enable(false);
    // Two small pages mapped to frames far apart.
    core.mapFirstLevel(0x00100000, 0x00010001);
    core.memory[0x00010000 | (0x00 << 2)] = 0x70000002;
    core.memory[0x00010000 | (0x01 << 2)] = 0x50000002;
    unsigned char buffer[16] = {};
    EXPECT_TRUE(core.byteBlock(1, 0x00100FF8, 16, buffer));
    ASSERT_EQ(2u, core.calls.size());
    EXPECT_EQ(0x70000FF8u, core.calls[0].address);
    EXPECT_EQ(8u, core.calls[0].count);
    EXPECT_EQ(0x50000000u, core.calls[1].address);
    EXPECT_EQ(8u, core.calls[1].count);

    core.calls.clear();
    EXPECT_TRUE(core.halfwordBlock(0, 0x00100FF8, 8, buffer));
    ASSERT_EQ(2u, core.calls.size());
    EXPECT_EQ('h', core.calls[1].kind);
    EXPECT_EQ(4u, core.calls[0].count);
    EXPECT_EQ(4u, core.calls[1].count);
}

TEST(MMUWalk, FaultInSecondPageEndsTransfer)
{
    FakeCore core;
    core.enable(false);
    core.mapFirstLevel(0x00100000, 0x00010001);
    core.memory[0x00010000] = 0x70000002;
    EXPECT_FALSE(core.wordBlock(0, 0x00100FF8, 4, nullptr));
    ASSERT_EQ(1u, core.calls.size());
    EXPECT_EQ(2u, core.calls[0].count);
    EXPECT_EQ(0x07u, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]);
    EXPECT_EQ(0x00101000u, core.cp15[ARMTranslationTableWalker::FaultAddressRegister]);
}

TEST(MMUWalk, UnitStraddlingPageEndFailsInsteadOfLooping)
{
    FakeCore core;
    core.enable(false);
    core.mapFirstLevel(0x00100000, 0x00010001);
    core.memory[0x00010000] = 0x70000002;
    core.memory[0x00010004] = 0x50000002;
    EXPECT_FALSE(core.wordBlock(0, 0x00100FFE, 2, nullptr));
    EXPECT_TRUE(core.calls.empty());
    EXPECT_EQ(1u, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]);
    EXPECT_EQ(0x00100FFEu, core.cp15[ARMTranslationTableWalker::FaultAddressRegister]);
}

TEST(MMUWalk, ZeroUnitsReadNothing)
{
    FakeCore core;
    core.enable(true);
    EXPECT_TRUE(core.byteBlock(0, 0x1001, 0, nullptr));
    EXPECT_TRUE(core.wordBlock(0, 0x1001, 0, nullptr));
    EXPECT_EQ(0, core.registerReads);
    EXPECT_TRUE(core.calls.empty());
}

TEST(MMUWalk, SingleWordOperations)
{
    FakeCore core;
    core.enable(true);
    core.mapFirstLevel(0x00123456, 0x80000C02);
    // Size 0: an odd address is not checked.
    EXPECT_EQ(0x80023457u + 5, core.wordAccessA(0x00123457, 5));
    EXPECT_EQ(0x80023456u ^ 0xFF, core.wordAccessB(0x00123456, 0xFF));
    EXPECT_EQ(0u, core.wordAccessA(0x00900000, 5));
    EXPECT_EQ(5u, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]);
    ASSERT_EQ(2u, core.calls.size());
    EXPECT_EQ('A', core.calls[0].kind);
    EXPECT_EQ('B', core.calls[1].kind);
}

TEST(MMUWalk, RecordFaultPacksDomainAndStatus)
{
    FakeCore core;
    core.recordFault(0x1A, 0x2F, 0xDEADBEEF);
    EXPECT_EQ(0xAFu, core.cp15[ARMTranslationTableWalker::FaultStatusRegister]);
    EXPECT_EQ(0xDEADBEEFu, core.cp15[ARMTranslationTableWalker::FaultAddressRegister]);
}

} // namespace
