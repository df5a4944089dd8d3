#include "objfile/SymbolInformation.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

SymbolInformation symbol(int kind, uint32_t address, uint32_t size, int stackUsage = -1)
{
    return SymbolInformation(kind, QStringLiteral("main"), address, size, QStringLiteral("int (void)"),
                             QStringLiteral(".text"), QStringLiteral("main.c"), 12, false, stackUsage);
}

TEST(SymbolInformation, Texts)
{
    const SymbolInformation sized = symbol(SymbolKindFunction, 0x1000, 0x10);
    EXPECT_EQ(sized.addressText(), "00001000");
    EXPECT_EQ(sized.startText(), "00001000");
    EXPECT_EQ(sized.endText(), "0000100f");
    EXPECT_EQ(sized.rangeText(), "00001000-0000100f");
    EXPECT_EQ(sized.sizeText(), "16");
    EXPECT_EQ(sized.endAddress(), 0x100Fu);

    const SymbolInformation label = symbol(SymbolKindLabel, 0xDEADBEEF, 0);
    EXPECT_EQ(label.addressText(), "deadbeef");
    EXPECT_EQ(label.sizeText(), "");
    EXPECT_EQ(label.endText(), "");
    EXPECT_EQ(label.rangeText(), "deadbeef");
    EXPECT_EQ(label.endAddress(), 0xDEADBEEEu);
    EXPECT_EQ(symbol(SymbolKindSection, 0x1000, 0).rangeText(), "");
    EXPECT_EQ(symbol(SymbolKindSection, 0x1000, 4).rangeText(), "00001000-00001003");
    EXPECT_EQ(symbol(SymbolKindEquate, 0x1000, 4).rangeText(), "");
    EXPECT_EQ(symbol(SymbolKindEquate, 0x1000, 0).rangeText(), "");

    EXPECT_EQ(symbol(SymbolKindVariable, 0, 1234).sizeText(), "1,234");
    EXPECT_EQ(symbol(SymbolKindVariable, 0xFFFFFFFF, 0xFFFFFFFF).sizeText(), "4,294,967,295");
    EXPECT_EQ(symbol(SymbolKindVariable, 0, 0, -1).stackUsageText(), "");
    EXPECT_EQ(symbol(SymbolKindVariable, 0, 0, 0).stackUsageText(), "0");
    EXPECT_EQ(symbol(SymbolKindVariable, 0, 0, 40000).stackUsageText(), "40,000");
}

TEST(SymbolInformation, FieldsAndSectionKind)
{
    const SymbolInformation s(SymbolKindVariable, QStringLiteral("counter"), 0x20000000, 4, QStringLiteral("int"),
                              QStringLiteral(".bss"), QStringLiteral("a.c"), 7, true, 8);
    EXPECT_EQ(s.kind(), SymbolKindVariable);
    EXPECT_EQ(s.name(), "counter");
    EXPECT_EQ(s.address(), 0x20000000u);
    EXPECT_EQ(s.size(), 4u);
    EXPECT_EQ(s.typeName(), "int");
    EXPECT_EQ(s.sectionName(), ".bss");
    EXPECT_EQ(s.fileName(), "a.c");
    EXPECT_EQ(s.line(), 7);
    EXPECT_TRUE(s.isLocal());
    EXPECT_EQ(s.stackUsage(), 8);
    EXPECT_FALSE(s.isCode());
    EXPECT_FALSE(s.isReadOnlyData());
    EXPECT_FALSE(s.isWritableData());
}

// A record whose size is known only to the subclass: the range follows it.
class LateSize : public SymbolInformation {
public:
    LateSize() : SymbolInformation(symbol(SymbolKindFunction, 0x2000, 0)) {}
    uint32_t size() const override { return 8; }
    QString endText() const override { return QStringLiteral("00002007"); }
};

TEST(SymbolInformation, RangeTextAsksTheSubclass)
{
    EXPECT_EQ(LateSize().rangeText(), "00002000-00002007");
}

TEST(SectionAndSegmentInformation, Fields)
{
    const SectionInformation section(QStringLiteral(".data (load image)"), QString(), 0x08001000, 0x40, true);
    EXPECT_EQ(section.name(), ".data (load image)");
    EXPECT_TRUE(section.tag().isEmpty());
    EXPECT_EQ(section.address(), 0x08001000u);
    EXPECT_EQ(section.size(), 0x40u);
    EXPECT_TRUE(section.isData());

    const SegmentInformation segment(QStringLiteral("FLASH"), QString(), 0x08000000, 0x10000, 0x1040);
    EXPECT_EQ(segment.name(), "FLASH");
    EXPECT_TRUE(segment.tag().isEmpty());
    EXPECT_EQ(segment.start(), 0x08000000u);
    EXPECT_EQ(segment.size(), 0x10000u);
    EXPECT_EQ(segment.used(), 0x1040u);
}

} // namespace
