#include "dwarf/DwarfNames.h"

#include <libdwarf.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using OurName = const char* (*)(int);
using LibdwarfName = int (*)(unsigned int, const char**);

std::set<int> range(int low, int high)
{
    std::set<int> codes;
    for (int code = low; code <= high; ++code)
        codes.insert(code);
    return codes;
}

std::set<int> operator+(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

std::set<int> operator-(std::set<int> a, const std::set<int>& b)
{
    for (int code : b)
        a.erase(code);
    return a;
}

// One constant family: the codes it names and where its names part from
// libdwarf's tables on purpose.
struct Family {
    const char* prefix;
    OurName ours;
    LibdwarfName libdwarf;
    int highestCode;
    std::set<int> named;
    std::map<int, std::string> departures;
};

std::string fallback(const char* prefix, int code)
{
    char text[64];
    std::snprintf(text, sizeof text, "unexpected %s 0x%x", prefix, unsigned(code));
    return text;
}

std::vector<Family> families()
{
    return {
        {"DW_OP",
         dwarfOperationName,
         dwarf_get_OP_name,
         0xff,
         (range(0x03, 0xa9) - range(0x04, 0x05) - std::set<int>{0x07, 0xa0}) + std::set<int>{0xe0} +
             (range(0xf0, 0xfc) - std::set<int>{0xf8}) + std::set<int>{0xff},
         {}},
        {"DW_ATE",
         dwarfBaseTypeEncodingName,
         dwarf_get_ATE_name,
         0xff,
         range(0x01, 0x10) + std::set<int>{0x80, 0xff},
         {{0x80, "DW_ATE_lo_user"}}},
        {"DW_DS",
         dwarfDecimalSignName,
         dwarf_get_DS_name,
         0xff,
         range(1, 5),
         {{4, "DW_DS_leading_seperate"}, {5, "DW_DS_trailing_seperate"}}},
        {"DW_END", dwarfEndianityName, dwarf_get_END_name, 0xff, range(0, 2) + std::set<int>{0x40, 0xff}, {}},
        {"DW_ACCESS", dwarfAccessibilityName, dwarf_get_ACCESS_name, 0xff, range(1, 3), {}},
        {"DW_VIRTUALITY", dwarfVirtualityName, dwarf_get_VIRTUALITY_name, 0xff, range(0, 2), {}},
        {"DW_VIS", dwarfVisibilityName, dwarf_get_VIS_name, 0xff, range(1, 3), {}},
        {"DW_LANG",
         dwarfLanguageName,
         dwarf_get_LANG_name,
         0xffff,
         range(0x01, 0x13) + std::set<int>{0x16, 0x18, 0x1a, 0x1d, 0x21, 0x22, 0x23, 0x8000, 0x8001, 0xffff},
         // libdwarf misspells it; the standard has two l.
         {{0x18, "DW_LANG_Haskell"}}},
        {"DW_ID", dwarfIdentifierCaseName, dwarf_get_ID_name, 0xff, range(0, 3), {}},
        {"DW_CC",
         dwarfCallingConventionName,
         dwarf_get_CC_name,
         0xff,
         range(1, 3) + std::set<int>{0x40, 0xff},
         {{0xff, "DW_CC_hi_user"}}},
        {"DW_INL", dwarfInlineName, dwarf_get_INL_name, 0xff, range(0, 3), {}},
        {"DW_ORD", dwarfArrayOrderingName, dwarf_get_ORD_name, 0xff, range(0, 1), {}},
        {"DW_DSC", dwarfDiscriminantName, dwarf_get_DSC_name, 0xff, range(0, 1), {}},
        {"DW_LNS", dwarfLineStandardOpcodeName, dwarf_get_LNS_name, 0xff, range(1, 12), {}},
        {"DW_LNE",
         dwarfLineExtendedOpcodeName,
         dwarf_get_LNE_name,
         0xff,
         range(1, 3) + std::set<int>{0x80, 0xff},
         {{0x80, "DW_LNE_lo_user"}}},
        {"DW_MACINFO", dwarfMacinfoName, dwarf_get_MACINFO_name, 0xff, range(1, 4) + std::set<int>{0xff}, {}},
        {"DW_CFA",
         dwarfCallFrameInstructionName,
         dwarf_get_CFA_name,
         0xff,
         range(0x00, 0x16) + std::set<int>{0x1c, 0x1d, 0x2d, 0x2e, 0x2f, 0x3f, 0x40, 0x80, 0xc0},
         {{0x1c, "DW_CFA_def_lo_user"}, {0x3f, "DW_CFA_def_hi_user"}}},
    };
}

} // namespace

TEST(DwarfNamesTest, AgreeWithLibdwarfForEveryCode)
{
    for (const Family& family : families()) {
        for (int code = 0; code <= family.highestCode + 1; ++code) {
            std::string expected;
            if (family.named.count(code)) {
                const auto departure = family.departures.find(code);
                if (departure != family.departures.end()) {
                    expected = departure->second;
                } else {
                    const char* name = nullptr;
                    ASSERT_EQ(family.libdwarf(unsigned(code), &name), DW_DLV_OK)
                        << family.prefix << " 0x" << std::hex << code;
                    expected = name;
                }
            } else {
                expected = fallback(family.prefix, code);
            }
            EXPECT_EQ(std::string(family.ours(code)), expected) << family.prefix << " 0x" << std::hex << code;
        }
        EXPECT_EQ(std::string(family.ours(-1)), fallback(family.prefix, -1)) << family.prefix;
    }
}

TEST(DwarfNamesTest, Examples)
{
    EXPECT_STREQ(dwarfOperationName(0x91), "DW_OP_fbreg");
    EXPECT_STREQ(dwarfOperationName(0x9f), "DW_OP_stack_value");
    EXPECT_STREQ(dwarfOperationName(0xa9), "DW_OP_reinterpret");
    EXPECT_STREQ(dwarfOperationName(0xff), "DW_OP_hi_user");
    EXPECT_STREQ(dwarfOperationName(0xe0), "DW_OP_GNU_push_tls_address");
    EXPECT_STREQ(dwarfOperationName(0x01), "unexpected DW_OP 0x1");
    EXPECT_STREQ(dwarfOperationName(0xa0), "unexpected DW_OP 0xa0");
    EXPECT_STREQ(dwarfVisibilityName(1), "DW_VIS_local");
    EXPECT_STREQ(dwarfVisibilityName(2), "DW_VIS_exported");
    EXPECT_STREQ(dwarfVisibilityName(3), "DW_VIS_qualified");
    EXPECT_STREQ(dwarfVisibilityName(0), "unexpected DW_VIS 0x0");
    EXPECT_STREQ(dwarfVisibilityName(4), "unexpected DW_VIS 0x4");
    EXPECT_STREQ(dwarfArrayOrderingName(2), "unexpected DW_ORD 0x2");
    EXPECT_STREQ(dwarfLanguageName(0x8001), "DW_LANG_Mips_Assembler");
    EXPECT_STREQ(dwarfLanguageName(0x1c), "unexpected DW_LANG 0x1c");
    EXPECT_STREQ(dwarfCallFrameInstructionName(0x41), "unexpected DW_CFA 0x41");
    EXPECT_STREQ(dwarfBaseTypeEncodingName(0x11), "unexpected DW_ATE 0x11");
    EXPECT_STREQ(dwarfCallingConventionName(-2), "unexpected DW_CC 0xfffffffe");
}

TEST(DwarfNamesTest, FallbacksShareOneBuffer)
{
    const char* first = dwarfOperationName(0x01);
    EXPECT_EQ(first, dwarfNameBuffer);
    const char* second = dwarfDecimalSignName(9);
    EXPECT_EQ(second, first);
    EXPECT_STREQ(first, "unexpected DW_DS 0x9");
    // Known names are constants, untouched by later fallbacks.
    const char* known = dwarfInlineName(1);
    dwarfInlineName(7);
    EXPECT_STREQ(known, "DW_INL_inlined");
}
