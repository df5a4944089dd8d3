// Where the symbol browser puts one symbol, the texts of its optional
// columns and their numeric order, without widgets.
#include "windows/search/core/SymbolPlacement.h"

#include "objfile/SymbolInformation.h"

#include <gtest/gtest.h>

namespace {

// Hand-made symbols are passed to the symbol browser's placement, column text and column
// comparison functions, and the results are checked against literal values. TestSymbol hands its
// record fields to SymbolInformation and answers the code, constant and data questions from one
// stored class. The column functions take a symbol pointer together with a SymbolSizes, made from
// one symbol or added up over several. The pointer is null for a group row, which then has only
// its sizes to show or compare.
enum Class { None, Code, Const, Data };

// At most one of the three questions is answered with yes, and with None they are all answered
// with no. A test that cares about code, constant or data sizes therefore has to pass a class, as
// the symbol kind does not set it.
class TestSymbol : public SymbolInformation {
public:
    TestSymbol(int kind, const char* name, uint32_t address, uint32_t size, const char* section = "",
               const char* file = "", Class byteClass = None, int frame = -1)
        : SymbolInformation(kind, QString::fromLatin1(name), address, size, QString(), QString::fromLatin1(section),
                            QString::fromLatin1(file), 0, false, frame),
          m_class(byteClass)
    {
    }
    bool isCode() const override { return m_class == Code; }
    bool isReadOnlyData() const override { return m_class == Const; }
    bool isWritableData() const override { return m_class == Data; }

private:
    Class m_class;
};

TEST(SymbolPlacement, GroupByModeAndFilter)
{
    struct Case {
        TestSymbol symbol;
        int mode;
        const char* filter;
        SymbolPlacement::Target target;
        const char* group;
        SymbolPlacement::GroupIcon icon;
        int match;
    };
    // The function in .text keeps the class None and expects DataIcon, so its kind alone does not
    // give it another icon. A file group is named by the last path component, with slashes or
    // backslashes. Kind 0x2000 and mode 7 show that a kind without a type group and an unknown
    // mode both fall back to the top level.
    const Case cases[] = {
        {{SymbolKindSection, ".text", 0x08000000, 16},
         SymbolGroupBySection,
         "",
         SymbolPlacement::SectionRow,
         ".text",
         SymbolPlacement::NoIcon,
         0},
        {{SymbolKindFunction, "f", 0x08000000, 4, ".text"},
         SymbolGroupBySection,
         "",
         SymbolPlacement::Group,
         ".text",
         SymbolPlacement::DataIcon,
         0},
        {{SymbolKindLabel, "abs", 0xE000E000, 0},
         SymbolGroupBySection,
         "",
         SymbolPlacement::Group,
         "(No section)",
         SymbolPlacement::DataIcon,
         0},
        {{SymbolKindFunction, "f", 0, 4, ".text", "/src/drivers/uart.c"},
         SymbolGroupBySourceFile,
         "",
         SymbolPlacement::SourceFileGroup,
         "uart.c",
         SymbolPlacement::NoIcon,
         0},
        {{SymbolKindFunction, "f", 0, 4, ".text", "C:\\src\\main.c"},
         SymbolGroupBySourceFile,
         "",
         SymbolPlacement::SourceFileGroup,
         "main.c",
         SymbolPlacement::NoIcon,
         0},
        {{SymbolKindVariable, "v", 0, 4},
         SymbolGroupBySourceFile,
         "",
         SymbolPlacement::Group,
         "(Unknown)",
         SymbolPlacement::FileIcon,
         0},
        {{SymbolKindEquate, "e", 0, 0},
         SymbolGroupByType,
         "",
         SymbolPlacement::Group,
         "Equates",
         SymbolPlacement::NoIcon,
         0},
        {{SymbolKindSourceFile, "a.c", 0, 0},
         SymbolGroupByType,
         "",
         SymbolPlacement::Group,
         "Source Files",
         SymbolPlacement::NoIcon,
         0},
        {{0x2000, "odd", 0, 0}, SymbolGroupByType, "", SymbolPlacement::TopLevel, "", SymbolPlacement::NoIcon, 0},
        {{SymbolKindFunction, "f", 0, 4, ".text"}, 7, "", SymbolPlacement::TopLevel, "", SymbolPlacement::NoIcon, 0},
        // A filter lists flat whatever the mode, and matches without case.
        {{SymbolKindSection, ".uart", 0, 4},
         SymbolGroupBySection,
         "uart",
         SymbolPlacement::TopLevel,
         "",
         SymbolPlacement::NoIcon,
         1},
        {{SymbolKindFunction, "my_UART", 0, 4, ".text", "/x/u.c"},
         SymbolGroupBySourceFile,
         "uart",
         SymbolPlacement::TopLevel,
         "",
         SymbolPlacement::NoIcon,
         3},
        {{SymbolKindFunction, "Uart_Init", 0, 4},
         SymbolGroupByType,
         "uart",
         SymbolPlacement::TopLevel,
         "",
         SymbolPlacement::NoIcon,
         0},
        {{SymbolKindFunction, "main", 0, 4},
         SymbolGroupByNone,
         "uart",
         SymbolPlacement::Rejected,
         "",
         SymbolPlacement::NoIcon,
         0},
    };
    for (const Case& c : cases) {
        const SymbolPlacement placement = placeSymbol(c.symbol, c.mode, QString::fromLatin1(c.filter));
        SCOPED_TRACE(c.symbol.name().toStdString() + " mode " + std::to_string(c.mode));
        EXPECT_EQ(placement.target, c.target);
        // The group name is compared only for targets that have one. For the rest the empty text
        // in the table is a filler and is not checked.
        if (c.target == SymbolPlacement::Group || c.target == SymbolPlacement::SourceFileGroup ||
            c.target == SymbolPlacement::SectionRow) {
            EXPECT_EQ(placement.groupName, QLatin1String(c.group));
        }
        EXPECT_EQ(placement.icon, c.icon);
        // The position of the filter in the name: 1 in .uart and 3 in my_UART. 0 is also expected
        // without a filter and for a rejected symbol, so only the target tells these apart.
        EXPECT_EQ(placement.matchPosition, c.match);
        // Only groups made by type start open, which in this table are Equates and Source Files.
        EXPECT_EQ(placement.openGroup, c.mode == SymbolGroupByType && c.target == SymbolPlacement::Group);
    }
}

TEST(SymbolPlacement, FieldTexts)
{
    const TestSymbol table(SymbolKindVariable, "table", 0x0800007c, 1234, ".rodata", "", Const);
    const TestSymbol label(SymbolKindLabel, "_edata", 0x20000004, 0, ".data");
    const TestSymbol equate(SymbolKindEquate, "SCB", 0xE000E000, 0);
    const TestSymbol section(SymbolKindSection, ".noinit", 0x2000000c, 0);
    const TestSymbol function(SymbolKindFunction, "f", 0x08000000, 0x24, ".text", "", Code, 16);
    const SymbolSizes tableSizes = SymbolSizes::of(table);

    // The size column groups thousands, while the const column below shows the same number without
    // a separator. Both end in a space.
    EXPECT_EQ(symbolFieldText(SymbolFieldSize, &table, tableSizes), QStringLiteral("1,234 "));
    // The end of the range is the last byte and not the one after it: 1234 is 0x4d2, and
    // 0x0800007c + 0x4d2 - 1 = 0x0800054d.
    EXPECT_EQ(symbolFieldText(SymbolFieldRange, &table, tableSizes), QStringLiteral("0800007c-0800054d"));
    EXPECT_EQ(symbolFieldText(SymbolFieldConst, &table, tableSizes), QStringLiteral("1234 "));
    EXPECT_EQ(symbolFieldText(SymbolFieldCode, &table, tableSizes), QString());
    // A size of 0 gives an empty text rather than a zero, and the range on the next line shrinks
    // to the single address.
    EXPECT_EQ(symbolFieldText(SymbolFieldSize, &label, SymbolSizes()), QString());
    EXPECT_EQ(symbolFieldText(SymbolFieldRange, &label, SymbolSizes()), QStringLiteral("20000004"));
    // An equate has a value but occupies no addresses, so its range stays empty although its value
    // column is filled.
    EXPECT_EQ(symbolFieldText(SymbolFieldRange, &equate, SymbolSizes()), QString());
    EXPECT_EQ(symbolFieldText(SymbolFieldRange, &section, SymbolSizes()), QString());
    EXPECT_EQ(symbolFieldText(SymbolFieldValue, &equate, SymbolSizes()), QStringLiteral("e000e000"));
    EXPECT_EQ(symbolFieldText(SymbolFieldFrameSize, &function, SymbolSizes::of(function)), QStringLiteral("16 "));
    // The table was built with the default frame size of -1, which shows as empty.
    EXPECT_EQ(symbolFieldText(SymbolFieldFrameSize, &table, tableSizes), QString());
    // A group row has no symbol: the record fields are empty, its totals shown.
    SymbolSizes totals;
    // Adds 1234 bytes of constants, 0x24 = 36 bytes of code and a label of size 0. Nothing counts
    // as data, so that column is empty and not 0.
    totals.add(table);
    totals.add(function);
    totals.add(label);
    EXPECT_EQ(symbolFieldText(SymbolFieldValue, nullptr, totals), QString());
    EXPECT_EQ(symbolFieldText(SymbolFieldCode, nullptr, totals), QStringLiteral("36 "));
    EXPECT_EQ(symbolFieldText(SymbolFieldConst, nullptr, totals), QStringLiteral("1234 "));
    EXPECT_EQ(symbolFieldText(SymbolFieldData, nullptr, totals), QString());
}

TEST(SymbolPlacement, NumericColumnsCompareAsNumbers)
{
    const TestSymbol flash(SymbolKindFunction, "f", 0x08000000, 0x10, ".text", "", Code, 8);
    // The size has its top bit set, so it is a large number when read as unsigned and a negative
    // one when read as signed. The comparisons below use that to tell the two readings apart.
    const TestSymbol ram(SymbolKindVariable, "v", 0x20000000, 0x80000000u, ".bss", "", Data);
    const TestSymbol scb(SymbolKindLabel, "SCB", 0xE000E000, 0, "", "", None, -1);
    auto compare = [](int field, const TestSymbol& a, const TestSymbol& b) {
        // 2 is not a result of a comparison, so a call that returns true without setting the
        // result is noticed.
        int result = 2;
        EXPECT_TRUE(compareSymbolField(field, &a, SymbolSizes::of(a), &b, SymbolSizes::of(b), result));
        return result;
    };
    EXPECT_EQ(compare(SymbolFieldValue, flash, ram), -1);
    // 0xE000E000 would be negative as a signed 32-bit number and sort before RAM, so addresses
    // have to be compared as unsigned.
    EXPECT_EQ(compare(SymbolFieldValue, scb, ram), 1);
    EXPECT_EQ(compare(SymbolFieldRange, scb, flash), 1);
    // Sizes and frame sizes are signed: -1 (unknown) sorts first.
    EXPECT_EQ(compare(SymbolFieldSize, ram, flash), -1);
    EXPECT_EQ(compare(SymbolFieldFrameSize, scb, flash), -1);
    // Code, data and const read the rows' own sizes, unsigned.
    EXPECT_EQ(compare(SymbolFieldData, ram, flash), 1);
    EXPECT_EQ(compare(SymbolFieldCode, flash, flash), 0);
    int result = 2;
    // False means that the field was not compared as a number, which is the case for a section
    // name.
    EXPECT_FALSE(compareSymbolField(SymbolFieldSection, &flash, SymbolSizes(), &ram, SymbolSizes(), result));
    // The value comes from the symbol record, so a row without a symbol cannot be compared by it.
    // The const column on the next line needs only the sizes and works with a null pointer.
    EXPECT_FALSE(compareSymbolField(SymbolFieldValue, nullptr, SymbolSizes(), &ram, SymbolSizes(), result));
    EXPECT_TRUE(compareSymbolField(SymbolFieldConst, nullptr, SymbolSizes(), &ram, SymbolSizes(), result));
}

} // namespace
