/*
 * Checks the functions that turn DWARF constant codes into names, using libdwarf's own name tables
 * as the reference. The table from families() says, per constant family, which codes must have a
 * name and where the expected name is written out here instead of asked of libdwarf. The first
 * test scans each family's code range and builds the expected text from that table, with the
 * "unexpected ..." text for codes outside the named set. The other two tests pin literal results
 * and the sharing of one buffer by the fallback texts. A name added to or dropped from the reader
 * therefore needs the same change in the table.
 */
#include "dwarf/DwarfEntry.h"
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

// Both ends are included: range(1, 3) gives {1, 2, 3}. A low above high gives an empty set.
std::set<int> range(int low, int high)
{
    std::set<int> codes;
    for (int code = low; code <= high; ++code)
        codes.insert(code);
    return codes;
}

// Set union. The left operand is taken by value and serves as the result, so the caller's sets
// stay as they are; codes present in both appear once.
std::set<int> operator+(std::set<int> a, const std::set<int>& b)
{
    a.insert(b.begin(), b.end());
    return a;
}

// Set difference. Codes of b that a lacks are ignored, so a mistyped exclusion goes unnoticed
// here.
std::set<int> operator-(std::set<int> a, const std::set<int>& b)
{
    for (int code : b)
        a.erase(code);
    return a;
}

// One constant family: the codes it names and where its names part from
// libdwarf's tables on purpose.
struct Family {
    // Goes into the expected fallback text, so it has to match the prefix the reader prints for
    // unnamed codes.
    const char* prefix;
    // Takes a signed int so that the scan can also pass -1.
    OurName ours;
    // Returns a status and delivers the name through the pointer argument.
    LibdwarfName libdwarf;
    // The scan stops one past this code, so it must not lie below the largest code in named, or
    // names further up would go untested.
    int highestCode;
    // A code missing here is expected to give the fallback text, even if libdwarf has a name for
    // it.
    std::set<int> named;
    // Consulted for codes in named and takes precedence over libdwarf; an entry whose code is not
    // in named has no effect.
    std::map<int, std::string> departures;
};

// Builds the fallback text independently of the reader's buffer: ("DW_VIS", 4) gives "unexpected
// DW_VIS 0x4".
std::string fallback(const char* prefix, int code)
{
    // The longest text from the table, "unexpected DW_VIRTUALITY 0xffffffff", has 35 characters
    // and fits.
    char text[64];
    std::snprintf(text, sizeof text, "unexpected %s 0x%x", prefix, unsigned(code));
    return text;
}

// This and the next three functions adapt lookups called with a uint32_t to the int signature of
// OurName. The cast turns -1 into 0xffffffff.
const char* tagName(int code)
{
    return dwarfTagName(uint32_t(code));
}

const char* attributeName(int code)
{
    return dwarfAttributeName(uint32_t(code));
}

const char* formName(int code)
{
    return dwarfFormName(uint32_t(code));
}

const char* childrenName(int code)
{
    return dwarfChildrenName(uint32_t(code));
}

std::vector<Family> families()
{
    // The + and - operators have equal precedence and run left to right, so a code removed by -
    // returns if a later + adds it. For DW_OP, 0x03 to 0xa9 is 167 codes; taking out 0x04, 0x05,
    // 0x07 and 0xa0 leaves 163, and 0xe0, twelve codes from 0xf0 to 0xfc and 0xff make 177.
    return {
        {"DW_TAG",
         tagName,
         dwarf_get_TAG_name,
         0xffff,
         range(0x01, 0x05) + std::set<int>{0x08, 0x0a, 0x0b, 0x0d} + range(0x0f, 0x13) + range(0x15, 0x4b) +
             std::set<int>{0x4080, 0x4081} + range(0x4101, 0x410a) + std::set<int>{0xffff},
         // GCC's name; libdwarf spells it out.
         {{0x4106, "DW_TAG_GNU_template_template_param"}}},
        {"DW_AT",
         attributeName,
         dwarf_get_AT_name,
         0x3fff,
         range(0x01, 0x03) + range(0x09, 0x0d) + range(0x0f, 0x1e) + range(0x20, 0x22) +
             std::set<int>{0x25, 0x27, 0x2a, 0x2c, 0x2e, 0x2f} + range(0x31, 0x74) + range(0x76, 0x8c) +
             std::set<int>{0x2000} + range(0x2001, 0x2011) + range(0x2101, 0x2119) + range(0x2130, 0x2135) +
             range(0x3fe1, 0x3fe6) + std::set<int>{0x3fff},
         // The older names of six codes that DWARF 5 renamed.
         {{0x0a, "DW_AT_subscr_data"},
          {0x0f, "DW_AT_element_list"},
          {0x14, "DW_AT_member"},
          {0x2e, "DW_AT_stride_size"},
          {0x51, "DW_AT_stride"},
          {0x6b, "DW_AT_main_data_bit_offset"},
          // libdwarf names the first user code after an HP extension.
          {0x2000, "DW_AT_lo_user"}}},
        {"DW_FORM",
         formName,
         dwarf_get_FORM_name,
         0x1f21,
         std::set<int>{0x01} + range(0x03, 0x2c) + std::set<int>{0x1f01, 0x1f02, 0x1f20, 0x1f21},
         {}},
        // libdwarf writes these two in lower case.
        {"DW_CHILDREN",
         childrenName,
         dwarf_get_children_name,
         0xff,
         range(0, 1),
         {{0, "DW_CHILDREN_no"}, {1, "DW_CHILDREN_yes"}}},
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
        // One code past the end is included: a one-byte family runs to 0x100, which a lookup that
        // kept just the low byte would confuse with 0x00.
        for (int code = 0; code <= family.highestCode + 1; ++code) {
            std::string expected;
            if (family.named.count(code)) {
                const auto departure = family.departures.find(code);
                if (departure != family.departures.end()) {
                    expected = departure->second;
                } else {
                    const char* name = nullptr;
                    // A failed ASSERT leaves the whole test, later families included, so a name
                    // that is still null never reaches the string assignment below.
                    ASSERT_EQ(family.libdwarf(unsigned(code), &name), DW_DLV_OK)
                        << family.prefix << " 0x" << std::hex << code;
                    expected = name;
                }
            } else {
                expected = fallback(family.prefix, code);
            }
            // Wrapping the result in std::string compares the characters; two plain char pointers
            // would be compared by address.
            EXPECT_EQ(std::string(family.ours(code)), expected) << family.prefix << " 0x" << std::hex << code;
        }
        // The expected text ends in 0xffffffff. A DW_OP lookup that cut the code to one byte would
        // see 0xff and answer with the name of that code.
        EXPECT_EQ(std::string(family.ours(-1)), fallback(family.prefix, -1)) << family.prefix;
    }
}

// Literal expectations that depend on neither libdwarf nor the table. Several sit in gaps between
// named codes, such as 0xa0 for DW_OP and 0x75 for DW_AT. Each result is compared before the next
// call can overwrite the fallback buffer.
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
    EXPECT_STREQ(dwarfTagName(0x5000), "unexpected DW_TAG 0x5000");
    EXPECT_STREQ(dwarfTagName(0x3e), "DW_TAG_mutable_type");
    EXPECT_STREQ(dwarfTagName(0x4106), "DW_TAG_GNU_template_template_param");
    EXPECT_STREQ(dwarfAttributeName(0x75), "unexpected DW_AT 0x75");
    EXPECT_STREQ(dwarfAttributeName(0x2119), "DW_AT_GNU_macros");
    EXPECT_STREQ(dwarfAttributeName(0x3fe5), "DW_AT_APPLE_major_runtime_vers");
    EXPECT_STREQ(dwarfFormName(0x02), "unexpected DW_FORM 0x2");
    EXPECT_STREQ(dwarfFormName(0x21), "DW_FORM_implicit_const");
    EXPECT_STREQ(dwarfChildrenName(1), "DW_CHILDREN_yes");
    EXPECT_STREQ(dwarfChildrenName(2), "unexpected DW_CHILDREN 0x2");
}

// A fallback text lasts until the next lookup of an unnamed code, whichever family that belongs
// to, so a caller who needs it longer must copy it.
TEST(DwarfNamesTest, FallbacksShareOneBuffer)
{
    const char* first = dwarfOperationName(0x01);
    // EXPECT_EQ on char pointers compares addresses, which is what shows that the text lies in the
    // shared buffer.
    EXPECT_EQ(first, dwarfNameBuffer);
    const char* second = dwarfDecimalSignName(9);
    EXPECT_EQ(second, first);
    // The first pointer now reads the DW_DS message, because the second lookup wrote over the
    // DW_OP one.
    EXPECT_STREQ(first, "unexpected DW_DS 0x9");
    // Known names are constants, untouched by later fallbacks.
    const char* known = dwarfInlineName(1);
    // Called for its side effect: 7 lies outside the named codes 0 to 3, so the lookup rewrites
    // the buffer.
    dwarfInlineName(7);
    EXPECT_STREQ(known, "DW_INL_inlined");
}
