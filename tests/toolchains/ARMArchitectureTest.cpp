/*
 * Checks the lookups that relate ARM core types, architectures and names, then the reader that
 * derives an architecture code from ELF build attributes. The table tests compare literal rows
 * with the lookups, including values outside the tables. The reader first gets byte sequences
 * built by small helpers in both byte orders, so that damage can be placed exactly. The fixture
 * tests then compile a tiny source, extract its attributes with findARMAttributesSection, compare
 * them with objcopy and readelf, and pass bytes and byte order to architectureFromBuildAttributes.
 * They are skipped when the compiler cannot be run.
 */
#include "QtTestSupport.h"
#include "TestSupport.h"
#include "toolchains/ARMArchitecture.h"
#include "toolchains/ARMBuildAttributes.h"

#include <gtest/gtest.h>

#include <QFile>

#include <climits>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

// One expected row per architecture code. The codes are written as literals rather than
// enumerators, so renumbering the enumeration fails the test instead of silently moving along with
// it.
struct ArchitectureRow {
    int code;
    const char* name;
    int defaultCoreType;
    bool armState;
    bool mProfile;
    bool softFloat;
    bool strictAlignment;
};

// Codes run from 0 to 13 without gaps, and defaultCoreType is a code from kCoreTypeRows. Code 0
// stands for an unknown architecture and still has ARM state, which is also the answer expected
// for codes outside the table.
const ArchitectureRow kArchitectureRows[] = {
    {0, "unknownArchitecture", 0, true, false, false, false},
    {1, "v4T", 2, true, false, true, true},
    {2, "v5TE", 8, true, false, false, true},
    {3, "v6", 9, true, false, false, false},
    {4, "v6T2", 9, true, false, false, false},
    {5, "v6M", 13, false, true, true, true},
    {6, "v7M", 17, false, true, false, false},
    {7, "v7EM", 19, false, true, false, false},
    {8, "v7R", 23, true, false, false, false},
    {9, "v7A", 28, true, false, false, false},
    {10, "v8A", 35, true, false, false, false},
    {11, "v8R", 26, true, false, false, false},
    {12, "v8M_Baseline", 16, false, true, true, true},
    {13, "v8M_Mainline", 18, false, true, false, false},
};

TEST(ARMArchitectureTest, ArchitectureTable)
{
    for (const ArchitectureRow& row : kArchitectureRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(architectureName(row.code), QLatin1String(row.name));
        // The name must lead back to the same code, so two architectures cannot share a name.
        EXPECT_EQ(architectureFromName(QLatin1String(row.name)), row.code);
        EXPECT_EQ(architectureDefaultCoreType(row.code), row.code == 0 ? 0 : row.defaultCoreType);
        EXPECT_EQ(architectureHasARMState(row.code), row.armState);
        EXPECT_EQ(isMProfileArchitecture(row.code), row.mProfile);
        EXPECT_EQ(isSoftFloatArchitecture(row.code), row.softFloat);
        EXPECT_EQ(isStrictAlignmentArchitecture(row.code), row.strictAlignment);
        // A default core type belongs to its architecture; v6T2 borrows a v6 core.
        if (row.code != 0 && row.code != v6T2) {
            // For v7EM the default core is 19, Cortex-M4, whose own row names architecture 7
            // again. For v6T2 (4) the default is core 9, which is listed under architecture 3, so
            // the round trip would not return to 4.
            EXPECT_EQ(coreTypeArchitecture(architectureDefaultCoreType(row.code)), row.code);
        }
    }
    // Ties the enumerator to the last literal code of the table; the later tests use enumerators
    // as their expected results.
    EXPECT_EQ(v8M_Mainline, 13);
}

TEST(ARMArchitectureTest, ArchitectureCodesOutOfRange)
{
    // -1 and 14 lie just outside the valid range 0 to 13, and the two extremes would expose a
    // lookup that indexes without a full range check. Apart from the name, the answers equal those
    // of code 0.
    for (int code : {-1, 14, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(architectureName(code), QStringLiteral("error"));
        EXPECT_EQ(architectureDefaultCoreType(code), 0);
        EXPECT_TRUE(architectureHasARMState(code));
        EXPECT_FALSE(isMProfileArchitecture(code));
        EXPECT_FALSE(isSoftFloatArchitecture(code));
        EXPECT_FALSE(isStrictAlignmentArchitecture(code));
    }
    // The lookup is exact: a change of case, a trailing space or a hyphen in place of the
    // underscore gives 0. The text "error", returned for a bad code, does not lead back to that
    // code either.
    for (const char* name : {"None", "", "v7em", "V4T", "v4T ", "error", "v8M-Baseline"})
        EXPECT_EQ(architectureFromName(QLatin1String(name)), 0) << name;
}

// One expected row per core type. The architecture is a code from kArchitectureRows, and an empty
// fpu means that no unit name is reported for the core.
struct CoreTypeRow {
    int code;
    const char* name;
    int architecture;
    const char* fpu;
    bool hasDCC;
};

// The Cortex-M cores must stay together, here as codes 13 to 20, because the test recognises them
// by a range of codes. XScale has hasDCC false although it lies outside that range, so the flag
// cannot be derived from the range alone.
const CoreTypeRow kCoreTypeRows[] = {
    {0, "unknownCoreType", 0, "", true},
    {1, "ARM7TDMI", 1, "", true},
    {2, "ARM7TDMI-S", 1, "", true},
    {3, "ARM720T", 1, "", true},
    {4, "ARM920T", 1, "", true},
    {5, "ARM946E-S", 2, "", true},
    {6, "ARM966E-S", 2, "", true},
    {7, "ARM968E-S", 2, "", true},
    {8, "ARM926EJ-S", 2, "", true},
    {9, "ARM1136J-S", 3, "", true},
    {10, "ARM1136JF-S", 3, "VFP", true},
    {11, "ARM1176JZ-S", 3, "", true},
    {12, "ARM1176JZF-S", 3, "VFP", true},
    {13, "Cortex-M0", 5, "", false},
    {14, "Cortex-M0+", 5, "", false},
    {15, "Cortex-M1", 5, "", false},
    {16, "Cortex-M23", 12, "", false},
    {17, "Cortex-M3", 6, "", false},
    {18, "Cortex-M33", 13, "FPv5-SP-D16", false},
    {19, "Cortex-M4", 7, "FPv4-SP-D16", false},
    {20, "Cortex-M7", 7, "FPv5-SP-D16", false},
    {21, "Cortex-R4", 8, "VFPv3-D16", true},
    {22, "Cortex-R4F", 8, "VFPv3-D16", true},
    {23, "Cortex-R5", 8, "VFPv3-D16", true},
    {24, "Cortex-R7", 8, "VFPv3-D16", true},
    {25, "Cortex-R8", 8, "VFPv3-D16", true},
    {26, "Cortex-R52", 11, "FPv5-SP-D16", true},
    {27, "Cortex-A5", 9, "VFPv4-D16", true},
    {28, "Cortex-A7", 9, "VFPv4-D16", true},
    {29, "Cortex-A8", 9, "VFPv3-D32", true},
    {30, "Cortex-A9", 9, "VFPv3-D32", true},
    {31, "Cortex-A15", 9, "VFPv4-D32", true},
    {32, "Cortex-A17", 9, "VFPv4-D32", true},
    {33, "Cortex-A32", 10, "FP-ARMv8", true},
    {34, "Cortex-A35", 10, "FP-ARMv8", true},
    {35, "Cortex-A53", 10, "FP-ARMv8", true},
    {36, "Cortex-A57", 10, "FP-ARMv8", true},
    {37, "Cortex-A72", 10, "FP-ARMv8", true},
    {38, "Cortex-A73", 10, "FP-ARMv8", true},
    {39, "Cortex-A75", 10, "FP-ARMv8", true},
    {40, "XScale", 2, "", false},
};

TEST(ARMArchitectureTest, CoreTypeTable)
{
    for (const CoreTypeRow& row : kCoreTypeRows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(coreTypeName(row.code), QLatin1String(row.name));
        // ARM968E-S is read as the ARM966E-S code.
        EXPECT_EQ(coreTypeFromName(QLatin1String(row.name)), row.code == ARM968E_S ? ARM966E_S : row.code);
        EXPECT_EQ(coreTypeArchitecture(row.code), row.architecture);
        EXPECT_EQ(coreTypeFpuName(row.code), QLatin1String(row.fpu));
        EXPECT_EQ(coreTypeHasDCC(row.code), row.hasDCC);
        // The range limits are checked against the names: both must pick the same rows. A Cortex-M
        // core added outside the limits, or another core added inside them, fails on the next
        // line.
        const bool cortexM = row.code >= kFirstCortexMCoreType && row.code <= kLastCortexMCoreType;
        EXPECT_EQ(cortexM, QLatin1String(row.name).startsWith(QLatin1String("Cortex-M")));
        if (row.code != 0) {
            // The range of core codes and the profile of the architecture are two separate sources
            // for the same fact. Cortex-M23, for example, is core 16 inside the range, and its
            // architecture 12 must be an M-profile one.
            EXPECT_EQ(cortexM, isMProfileArchitecture(row.architecture));
        }
    }
    // 41 is the first code after XScale. Codes out of range behave like the unknown core, except
    // that both name functions return "error".
    for (int code : {-1, 41, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(code);
        EXPECT_EQ(coreTypeName(code), QStringLiteral("error"));
        EXPECT_EQ(gccCoreTypeName(code), QStringLiteral("error"));
        EXPECT_EQ(coreTypeArchitecture(code), 0);
        EXPECT_EQ(coreTypeFpuName(code), QString());
        EXPECT_TRUE(coreTypeHasDCC(code));
    }
    // The compiler's spelling is not accepted as an option: "Cortex-M0plus" gives 0, while
    // "Cortex-M0+" gives 14. Case and trailing spaces count here too.
    for (const char* name : {"None", "", "cortex-m4", "Cortex-M0plus", "ARM7TDMI-S ", "error"})
        EXPECT_EQ(coreTypeFromName(QLatin1String(name)), 0) << name;
}

TEST(ARMArchitectureTest, CompilerNames)
{
    // Each option goes through the code and back to a compiler name. ARM968E-S therefore comes out
    // as arm966e-s, because reading the option already replaces its code, and "None" becomes code
    // 0 and then "unknowncoretype".
    const struct {
        const char* option;
        const char* compilerName;
    } rows[] = {
        {"Cortex-M0+", "cortex-m0plus"}, {"Cortex-R4F", "cortex-r4f"}, {"XScale", "xscale"},
        {"ARM926EJ-S", "arm926ej-s"},    {"ARM968E-S", "arm966e-s"},   {"Cortex-M33", "cortex-m33"},
        {"None", "unknowncoretype"},
    };
    // Compared in lower case because gccCoreTypeName keeps the capitals of some names, as the
    // ARM968E-S check below shows.
    for (const auto& row : rows)
        EXPECT_EQ(gccCoreTypeName(coreTypeFromName(QLatin1String(row.option))).toLower(),
                  QLatin1String(row.compilerName))
            << row.option;
    // The plus sign is what needs a special compiler name: this one comes back already in lower
    // case, while coreTypeName keeps the form shown as an option.
    EXPECT_EQ(gccCoreTypeName(Cortex_M0plus), QStringLiteral("cortex-m0plus"));
    EXPECT_EQ(coreTypeName(Cortex_M0plus), QStringLiteral("Cortex-M0+"));
    // Passing the code directly bypasses the name lookup, so ARM968E-S keeps its own name here,
    // unlike in the row above.
    EXPECT_EQ(gccCoreTypeName(ARM968E_S), QStringLiteral("ARM968E-S"));
}

TEST(ARMArchitectureTest, IsNotFirstCode)
{
    // The value 1 alone is rejected here; 0 and negative codes count as not being the first code.
    for (int code : {INT_MIN, -1, 0, 2, 13, 40, INT_MAX})
        EXPECT_TRUE(isNotFirstCode(code)) << code;
    EXPECT_FALSE(isNotFirstCode(1));
}

TEST(ARMArchitectureTest, CoreTypeCanonicalValueIsItsArchitecture)
{
    // The choices list holds just two entries, yet the rows below also derive values for cores
    // outside it: the derivation does not depend on the list.
    ARMCoreTypePropertyClass coreType(QStringLiteral("arm_core_type"), PropertyClass::Enumeration,
                                      QStringList{QStringLiteral("Cortex-M4"), QStringLiteral("None")},
                                      QStringLiteral("Code"), QStringLiteral("Target Options"),
                                      QStringLiteral("ARM Core Type"), QString(), QStringLiteral("None"), 0);
    const struct {
        const char* value;
        bool answer;
        const char* derived;
    } rows[] = {
        {"None", false, "previous"},       {"Cortex-M4", true, "v7EM"},
        {"ARM926EJ-S", true, "v5TE"},      {"Cortex-A53", true, "v8A"},
        {"Cortex-M0+", true, "v6M"},       {"XScale", true, "v5TE"},
        {"Cortex-R52", true, "v8R"},       {"cortex-m4", true, "unknownArchitecture"},
        {"", true, "unknownArchitecture"},
    };
    // The derived text is reset for each row so that an untouched value can be told from a written
    // one. "None" returns false and leaves "previous" in place, whereas an unrecognised or empty
    // text returns true and writes "unknownArchitecture".
    for (const auto& row : rows) {
        QString derived = QStringLiteral("previous");
        EXPECT_EQ(coreType.canonicalValue(QLatin1String(row.value), derived), row.answer) << row.value;
        EXPECT_EQ(derived, QLatin1String(row.derived)) << row.value;
    }
    // Only the core-type class derives a value; the base class never does.
    const PropertyClass& asBase = coreType;
    QString derived;
    // The call goes through a base reference and still derives v7M, so canonicalValue must stay
    // virtual.
    EXPECT_TRUE(asBase.canonicalValue(QStringLiteral("Cortex-M3"), derived));
    EXPECT_EQ(derived, QStringLiteral("v7M"));
    // Copying into a base object slices off the derived class, and with it the override. The same
    // call that returned true through the reference now returns false.
    const PropertyClass copy(coreType);
    EXPECT_FALSE(copy.canonicalValue(QStringLiteral("Cortex-M3"), derived));
    EXPECT_EQ(coreType.choices(), QStringList({QStringLiteral("Cortex-M4"), QStringLiteral("None")}));

    // Made from a plain definition, it keeps the fields and derives the architecture.
    const ARMCoreTypePropertyClass fromPlain(copy);
    EXPECT_EQ(fromPlain.name(), QStringLiteral("arm_core_type"));
    EXPECT_EQ(fromPlain.choices(), coreType.choices());
    EXPECT_TRUE(fromPlain.canonicalValue(QStringLiteral("Cortex-A9"), derived));
    EXPECT_EQ(derived, QStringLiteral("v7A"));
}

// Hand-built attribute sections.

QByteArray bytes(std::initializer_list<int> values)
{
    // The values are taken as int because bytes such as 0xff would be a narrowing error in a
    // braced list of signed char. The cast keeps the low eight bits.
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

// Writes four bytes with the shift chosen by the byte order. The value 14 becomes 0E 00 00 00 in
// little-endian order and 00 00 00 0E in big-endian order, where the first byte is shifted down by
// 24.
QByteArray word(quint32 value, bool bigEndian)
{
    QByteArray result;
    for (int i = 0; i < 4; ++i)
        result.append(char(value >> (8 * (bigEndian ? 3 - i : i))));
    return result;
}

// Format byte, subsection length (the body plus ten, adjusted), "aeabi", body.
QByteArray section(const QByteArray& body, bool bigEndian, int lengthAdjust = 0)
{
    // The ten bytes are the length word itself and "aeabi" with its terminating zero, which the
    // explicit size 6 includes. A body of 4 bytes declares 14 and makes 15 bytes in all, since the
    // format byte is not counted. lengthAdjust changes the declared length without changing the
    // data.
    return QByteArray("A") + word(quint32(body.size() + 10 + lengthAdjust), bigEndian) + QByteArray("aeabi", 6) + body;
}

// A file-attributes entry (tag 1 and its size) around the attributes.
QByteArray fileAttributes(const QByteArray& attributes, bool bigEndian)
{
    // The size counts its own header, one tag byte and four size bytes: six bytes of attributes
    // are declared as 11.
    return bytes({1}) + word(quint32(attributes.size() + 5), bigEndian) + attributes;
}

// A row holds a function rather than finished bytes, so that the test can build the same case in
// both byte orders.
struct SectionRow {
    const char* what;
    std::function<QByteArray(bool bigEndian)> make;
    int architecture;
};

// In the bodies, 6 introduces the architecture value and 7 the profile letter. The expected result
// starts at 0 and changes as mapped values are read; most damaged cases put a valid 6, 13 first,
// so that v7EM shows that reading stopped there and kept the earlier result.
const SectionRow kSectionRows[] = {
    {"v7 with profile A",
     [](bool be) {
         return section(bytes({6, 10, 7, 'A'}), be);
     },
     v7A},
    {"v7 with profile M",
     [](bool be) {
         return section(bytes({6, 10, 7, 'M'}), be);
     },
     v7M},
    {"v7 with profile R",
     [](bool be) {
         return section(bytes({6, 10, 7, 'R'}), be);
     },
     v7R},
    {"profile before architecture",
     [](bool be) {
         // The profile refines a v7 that has already been read. Coming first it has no effect, and
         // a v7 without a profile gives v7M.
         return section(bytes({7, 'A', 6, 10}), be);
     },
     v7M},
    {"profile ignored after v7E-M",
     [](bool be) {
         return section(bytes({6, 13, 7, 'A'}), be);
     },
     v7EM},
    {"v7E-M",
     [](bool be) {
         return section(bytes({6, 13}), be);
     },
     v7EM},
    {"pre-v4",
     [](bool be) {
         return section(bytes({6, 0}), be);
     },
     0},
    {"v4",
     [](bool be) {
         return section(bytes({6, 1}), be);
     },
     0},
    {"v4T",
     [](bool be) {
         return section(bytes({6, 2}), be);
     },
     v4T},
    {"v5TEJ",
     [](bool be) {
         return section(bytes({6, 5}), be);
     },
     v5TE},
    {"v6K",
     [](bool be) {
         return section(bytes({6, 9}), be);
     },
     v6},
    {"v6S-M",
     [](bool be) {
         return section(bytes({6, 12}), be);
     },
     v6M},
    {"v8-M mainline",
     [](bool be) {
         return section(bytes({6, 17}), be);
     },
     v8M_Mainline},
    {"value 18",
     [](bool be) {
         return section(bytes({6, 18}), be);
     },
     0},
    {"unmapped value keeps the result",
     [](bool be) {
         // 21 has no mapping and must not reset the result to 0, so the v7EM from value 13 stays.
         return section(bytes({6, 13, 6, 21}), be);
     },
     v7EM},
    {"last architecture wins",
     [](bool be) {
         return section(bytes({6, 13, 6, 2}), be);
     },
     v4T},
    {"two-byte ULEB128 value",
     [](bool be) {
         // 0x8d carries the low seven bits, 13, and a continuation bit; the following 0x00 adds
         // nothing, so the value is 13.
         return section(bytes({6, 0x8d, 0x00}), be);
     },
     v7EM},
    {"inside file attributes",
     [](bool be) {
         return section(fileAttributes(bytes({5, 'M', '4', 0, 6, 13}), be), be);
     },
     v7EM},
    {"section attributes skipped",
     [](bool be) {
         // The size 7 covers the tag, the size word and the pair 6, 13. Reading resumes at 6, 2;
         // entering the skipped entry is not what gives v4T, but failing to resume would leave 0.
         return section(bytes({2}) + word(7, be) + bytes({6, 13}) + bytes({6, 2}), be);
     },
     v4T},
    {"symbol attributes skipped",
     [](bool be) {
         // The size 9 is one tag byte, four size bytes and four bytes of content, so reading
         // resumes at 6, 11.
         return section(bytes({3}) + word(9, be) + bytes({1, 0, 6, 13}) + bytes({6, 11}), be);
     },
     v6M},
    {"strings are not attributes",
     [](bool be) {
         // Tags 4, 5, 65 and 67 hold zero-terminated strings whose bytes look like architecture
         // attributes. They must be passed over whole, leaving the final 6, 16 as the one real
         // architecture.
         return section(bytes({4, 6, 13, 0, 5, 6, 2, 0, 65, 6, 11, 0, 67, 6, 0, 6, 16}), be);
     },
     v8M_Baseline},
    {"compatibility flag and vendor",
     [](bool be) {
         // Tag 32 holds a number and then a string: 0x81, 0x01 is 129, and the string is 6, 13 up
         // to the zero. Skipping the number alone would leave the reader inside the string.
         return section(bytes({32, 0x81, 0x01, 6, 13, 0, 6, 2}), be);
     },
     v4T},
    {"multi-byte values of other tags",
     [](bool be) {
         // The three value bytes make 32767. A reader that took one byte per value would lose its
         // place before 6, 17.
         return section(bytes({8, 0xff, 0xff, 0x01, 6, 17}), be);
     },
     v8M_Mainline},
    {"length 10 reads nothing",
     [](bool be) {
         // The body of 2 declares 2 + 10 - 2 = 10, just the length word and the vendor name, so
         // the attributes behind them are not part of the subsection.
         return section(bytes({6, 13}), be, -2);
     },
     0},
    {"nothing past the declared length",
     [](bool be) {
         // The declared length is 12, which leaves two body bytes: 6, 13 is read and 6, 2 lies
         // outside.
         return section(bytes({6, 13, 6, 2}), be, -2);
     },
     v7EM},
    {"entry running past the length",
     [](bool be) {
         // The string of tag 5 has no terminating zero, so it swallows 6, 2 and runs to the end.
         return section(bytes({6, 13, 5, 'a', 'b', 6, 2}), be);
     },
     v7EM},
    {"ULEB128 running past the length",
     [](bool be) {
         return section(bytes({6, 13, 6, 0x82}), be);
     },
     v7EM},
    {"ULEB128 longer than five bytes",
     [](bool be) {
         // Five continuation bytes exceed the accepted length of a number. Reading stops there,
         // although a valid 6, 2 follows.
         return section(bytes({6, 13, 8, 0x80, 0x80, 0x80, 0x80, 0x80, 0x00, 6, 2}), be);
     },
     v7EM},
    {"declared length beyond the data",
     [](bool be) {
         // A length that is too large is cut to the data present instead of rejecting the
         // subsection.
         return section(bytes({6, 13}), be, 100);
     },
     v7EM},
    {"length below 10",
     [](bool be) {
         // The declared 9 is too short even for the length word and the vendor name, so nothing is
         // read.
         return section(bytes({6, 13}), be, -3);
     },
     0},
    {"skipped entry shorter than its header",
     [](bool be) {
         // A size of 0 would leave the position where it was or move it back into the header.
         // Reading has to stop, so the 6, 2 behind it is not reached.
         return section(bytes({6, 13, 2}) + word(0, be) + bytes({6, 2}), be);
     },
     v7EM},
    {"skipped entry past the length",
     [](bool be) {
         return section(bytes({6, 13, 3}) + word(50, be), be);
     },
     v7EM},
    {"truncated skipped entry",
     [](bool be) {
         return section(bytes({6, 13, 2, 9}), be);
     },
     v7EM},
    {"truncated file attributes",
     [](bool be) {
         return section(bytes({6, 13, 1, 0}), be);
     },
     v7EM},
    {"other vendor",
     [](bool be) {
         // The vendor name starts at offset 5, after the format byte and the length word; its
         // terminating zero stays in place.
         return section(bytes({6, 13}), be).replace(5, 5, "gnuxx");
     },
     0},
    {"other format",
     [](bool be) {
         return section(bytes({6, 13}), be).replace(0, 1, "B");
     },
     0},
    {"unknown odd tag holds a string",
     [](bool be) {
         // Tag 69 is odd and takes the string 6, 6, 2. Read as a number it would leave 6, 2 to be
         // taken as v4T, and 6, 13 would be out of step.
         return section(bytes({69, 6, 6, 2, 0, 6, 13}), be);
     },
     v7EM},
    {"two-byte tag",
     [](bool be) {
         // 0x80, 0x01 is tag 128, an even tag with a number, here 6. The pair 6, 2 follows it.
         return section(bytes({0x80, 0x01, 6, 6, 2}), be);
     },
     v4T},
    {"two-byte section attributes tag",
     [](bool be) {
         // The tag 2 takes two bytes here, so the size 8 is two tag bytes, four size bytes and the
         // pair 6, 2. The whole rest is skipped.
         return section(bytes({6, 13, 0x82, 0x00}) + word(8, be) + bytes({6, 2}), be);
     },
     v7EM},
    {"other vendor first",
     [](bool be) {
         // The first subsection has a length of 4 + 4 + 2 = 10 and is stepped over. mid(1) drops
         // the second format byte, because one format byte serves all subsections.
         return QByteArray("A") + word(10, be) + QByteArray("gnu", 4) + bytes({6, 2}) +
                section(bytes({6, 13}), be).mid(1);
     },
     v7EM},
    {"other vendor of a length below its name",
     [](bool be) {
         // A length of 4 covers the length word alone and cannot hold the vendor name, so the
         // reader gives up instead of searching for the next subsection.
         return QByteArray("A") + word(4, be) + QByteArray("gnu", 4) + section(bytes({6, 13}), be).mid(1);
     },
     0},
    {"other vendor past the data",
     [](bool be) {
         return QByteArray("A") + word(40, be) + QByteArray("gnu", 4) + section(bytes({6, 13}), be).mid(1);
     },
     0},
    {"too short for the header", [](bool be) { return section(QByteArray(), be).left(10); }, 0},
    {"empty", [](bool) { return QByteArray(); }, 0},
};

TEST(ARMArchitectureTest, ArchitectureFromHandBuiltSections)
{
    for (const SectionRow& row : kSectionRows) {
        for (bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(row.what) + (bigEndian ? " (big-endian)" : " (little-endian)"));
            EXPECT_EQ(architectureFromBuildAttributes(row.make(bigEndian), bigEndian), row.architecture);
        }
    }
    // The length is read in the byte order given: 10 one way, beyond the data the other.
    const QByteArray lengthTen = section(bytes({6, 13}), false, -2);
    EXPECT_EQ(architectureFromBuildAttributes(lengthTen, false), 0);
    // The bytes 0A 00 00 00 read as big-endian give 167772160, which is cut to the data, so 6, 13
    // becomes visible.
    EXPECT_EQ(architectureFromBuildAttributes(lengthTen, true), v7EM);
}

// Real objects from the GNU ARM toolchain, compared with its readelf.

struct ObjectRow {
    const char* flags;
    const char* cpuArch; // readelf's Tag_CPU_arch text
    const char* profile; // readelf's Tag_CPU_arch_profile text, "" when absent
    // The code expected from the reader, which is coarser than readelf's text: v5T gives v4T, v6KZ
    // gives v6, and architectures without a code, such as v8.1-M.mainline, give 0.
    int architecture;
    bool bigEndian;
    bool optional; // skipped when the compiler does not know the target
};

// The text "v7" alone is ambiguous: the profile decides between v7A, v7R and v7M, and
// -march=armv7, which has no profile, gives v7M.
const ObjectRow kObjectRows[] = {
    {"-mcpu=cortex-m0", "v6S-M", "Microcontroller", v6M, false, false},
    {"-mcpu=cortex-m0plus", "v6S-M", "Microcontroller", v6M, false, false},
    {"-mcpu=cortex-m1", "v6S-M", "Microcontroller", v6M, false, false},
    {"-mcpu=cortex-m3", "v7", "Microcontroller", v7M, false, false},
    {"-mcpu=cortex-m4", "v7E-M", "Microcontroller", v7EM, false, false},
    {"-mcpu=cortex-m4 -mfloat-abi=hard -mfpu=fpv4-sp-d16", "v7E-M", "Microcontroller", v7EM, false, false},
    {"-mcpu=cortex-m7 -mfloat-abi=hard -mfpu=fpv5-d16", "v7E-M", "Microcontroller", v7EM, false, false},
    {"-mcpu=cortex-m23", "v8-M.baseline", "Microcontroller", v8M_Baseline, false, false},
    {"-mcpu=cortex-m33", "v8-M.mainline", "Microcontroller", v8M_Mainline, false, false},
    {"-mcpu=cortex-m33 -mfloat-abi=hard -mfpu=fpv5-sp-d16", "v8-M.mainline", "Microcontroller", v8M_Mainline, false,
     false},
    {"-mcpu=cortex-m55", "v8.1-M.mainline", "Microcontroller", 0, false, true},
    {"-mcpu=cortex-a7", "v7", "Application", v7A, false, false},
    {"-mcpu=cortex-a9 -mfloat-abi=softfp -mfpu=neon", "v7", "Application", v7A, false, false},
    {"-mcpu=cortex-a53", "v8", "Application", v8A, false, false},
    {"-mcpu=cortex-r4", "v7", "Realtime", v7R, false, false},
    {"-mcpu=cortex-r5 -mbig-endian", "v7", "Realtime", v7R, true, false},
    {"-mcpu=cortex-r52", "v8-R", "Realtime", v8R, false, true},
    {"-mcpu=arm7tdmi", "v4T", "", v4T, false, false},
    {"-mcpu=arm7tdmi -mbig-endian", "v4T", "", v4T, true, false},
    {"-mcpu=arm926ej-s", "v5TEJ", "", v5TE, false, false},
    {"-mcpu=xscale", "v5TE", "", v5TE, false, true},
    {"-mcpu=arm1136j-s", "v6", "", v6, false, false},
    {"-mcpu=arm1176jzf-s -mfloat-abi=softfp", "v6KZ", "", v6, false, false},
    {"-march=armv4t", "v4T", "", v4T, false, false},
    {"-march=armv5t", "v5T", "", v4T, false, false},
    {"-march=armv5te", "v5TE", "", v5TE, false, false},
    {"-march=armv6k", "v6K", "", v6, false, false},
    {"-march=armv6t2", "v6T2", "", v6T2, false, false},
    {"-march=armv6-m", "v6-M", "Microcontroller", v6M, false, false},
    {"-march=armv7", "v7", "", v7M, false, false},
    {"-march=armv7-m", "v7", "Microcontroller", v7M, false, false},
    {"-march=armv7e-m", "v7E-M", "Microcontroller", v7EM, false, false},
    {"-march=armv7-a", "v7", "Application", v7A, false, false},
    {"-march=armv7-r", "v7", "Realtime", v7R, false, false},
    {"-march=armv8-m.base", "v8-M.baseline", "Microcontroller", v8M_Baseline, false, false},
    {"-march=armv8-m.main", "v8-M.mainline", "Microcontroller", v8M_Mainline, false, false},
    {"-march=armv8-a", "v8", "Application", v8A, false, false},
    {"-march=armv9-a", "v9", "Application", 0, false, true},
};

// The value readelf -A prints for the tag, "" when the tag is absent.
std::string readelfTag(const std::string& output, const std::string& tag)
{
    // The colon keeps Tag_CPU_arch from matching the line of Tag_CPU_arch_profile.
    const std::string key = "  " + tag + ": ";
    const size_t at = output.find(key);
    if (at == std::string::npos)
        return std::string();
    const size_t start = at + key.size();
    // Without a closing newline find returns npos, and the count is still large enough for substr
    // to take the rest of the text.
    return output.substr(start, output.find('\n', start) - start);
}

QByteArray fileBytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    // A file that cannot be opened gives empty bytes, which then fail in the caller's checks.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Uses no header or library, so it compiles for bare targets and links with -nostdlib; f serves as
// the entry point.
const char kSource[] = "int value = 3;\nint f(int a) { return a * value; }\n";

// The compiler command for one output; an object unless link is set.
std::string compileCommand(const TempDir& dir, const std::string& flags, const std::string& output, bool link = false)
{
    // The source is written while the command is being built, not when it runs. Error output is
    // discarded, since some targets may be unknown to the compiler; the exit status or the absence
    // of the object shows the failure.
    return "arm-none-eabi-gcc " + flags + (link ? " -nostdlib -Wl,--entry=f" : " -c") + " " +
           shellQuote(dir.write("t.c", kSource)) + " -o " + shellQuote(output) + " 2>/dev/null";
}

bool compile(const TempDir& dir, const std::string& flags, const std::string& output, bool link = false)
{
    return std::system(compileCommand(dir, flags, output, link).c_str()) == 0;
}

// Gives each test its own temporary directory for the objects and dumps that the GNU tools
// produce.
class ARMRealObjectTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the cross
        // compiler reports skipped tests rather than failures.
        if (std::system("arm-none-eabi-gcc --version >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "arm-none-eabi-gcc is not installed";
        ASSERT_TRUE(dir.isValid());
    }

    // The attributes section as objcopy dumps it.
    QByteArray dumpedSection(const std::string& object)
    {
        const std::string dump = object + ".attributes";
        // objcopy gets a separate output name because without one it would rewrite the object
        // under test.
        const std::string command = "arm-none-eabi-objcopy --dump-section .ARM.attributes=" + shellQuote(dump) + " " +
                                    shellQuote(object) + " " + shellQuote(object + ".copy");
        // The marker text keeps a failed dump from being equal to an empty section in the
        // comparison.
        return std::system(command.c_str()) == 0 ? fileBytes(dump) : QByteArray("(objcopy failed)");
    }

    TempDir dir{"zq-armattributes"};
};

TEST_F(ARMRealObjectTest, ArchitectureAgreesWithReadelf)
{
    // The compilers run side by side; a failed compile leaves no object.
    std::string commands;
    // The object names come from the row position, so both loops must count through the table in
    // the same order.
    int index = 0;
    for (const ObjectRow& row : kObjectRows)
        commands += compileCommand(dir, row.flags, dir.path("o" + std::to_string(index++) + ".o")) + " &\n";
    // The shell's wait without arguments returns 0 whatever the background compilers returned.
    // This assertion covers the shell itself; the loop below finds failed compiles by their absent
    // objects.
    ASSERT_EQ(std::system((commands + "wait").c_str()), 0);

    index = 0;
    for (const ObjectRow& row : kObjectRows) {
        SCOPED_TRACE(row.flags);
        const std::string object = dir.path("o" + std::to_string(index++) + ".o");
        if (!fileExists(object)) {
            EXPECT_TRUE(row.optional) << "compile failed";
            continue;
        }
        const std::string readelf = commandOutput("arm-none-eabi-readelf -A " + shellQuote(object));
        // Comparing readelf first separates the two causes of a failure: a mismatch here means
        // that the toolchain wrote other attributes than the row expects, not that the reader
        // misread them.
        EXPECT_EQ(readelfTag(readelf, "Tag_CPU_arch"), row.cpuArch);
        EXPECT_EQ(readelfTag(readelf, "Tag_CPU_arch_profile"), row.profile);

        ARMAttributesSection found;
        QString error;
        ASSERT_TRUE(findARMAttributesSection(fileBytes(object), found, error)) << error.toStdString();
        EXPECT_EQ(found.bigEndian, row.bigEndian);
        EXPECT_EQ(found.bytes, dumpedSection(object));
        EXPECT_EQ(architectureFromBuildAttributes(found.bytes, found.bigEndian), row.architecture);
    }
}

TEST_F(ARMRealObjectTest, LinkedExecutable)
{
    for (bool bigEndian : {false, true}) {
        const std::string program = dir.path(bigEndian ? "be.elf" : "le.elf");
        // Linking makes an executable whose attributes the linker has written, and the two targets
        // cover both byte orders.
        ASSERT_TRUE(compile(dir, bigEndian ? "-mcpu=cortex-r4 -mbig-endian" : "-mcpu=cortex-m4", program, true));
        ARMAttributesSection found;
        QString error;
        ASSERT_TRUE(findARMAttributesSection(fileBytes(program), found, error)) << error.toStdString();
        EXPECT_EQ(found.bigEndian, bigEndian);
        EXPECT_EQ(found.bytes, dumpedSection(program));
        EXPECT_EQ(architectureFromBuildAttributes(found.bytes, found.bigEndian), bigEndian ? v7R : v7EM);
    }
}

TEST_F(ARMRealObjectTest, ImagesWithoutAttributes)
{
    const std::string object = dir.path("m3.o");
    ASSERT_TRUE(compile(dir, "-mcpu=cortex-m3", object));
    const QByteArray image = fileBytes(object);
    const std::string stripped = dir.path("stripped.o");
    ASSERT_EQ(std::system(("arm-none-eabi-objcopy --remove-section .ARM.attributes " + shellQuote(object) + " " +
                           shellQuote(stripped))
                              .c_str()),
              0);

    QByteArray otherMachine = image;
    // Offset 0x12 is the low byte of the ELF machine field in this little-endian object, where ARM
    // is 40.
    otherMachine[0x12] = 3;
    QByteArray elf64 = image;
    // Byte 4 of the ELF identification is the file class, and 2 means 64-bit.
    elf64[4] = 2;
    QByteArray noSectionHeaders = image;
    // These four bytes are the file offset of the section header table; zero means that the file
    // has none.
    for (int i = 0x20; i < 0x24; ++i)
        noSectionHeaders[i] = 0;
    QByteArray smallHeaders = image;
    // The size of one section header, low byte first. A 32-bit ELF section header takes 40 bytes,
    // so 39 is just too small.
    smallHeaders[0x2e] = 39;
    smallHeaders[0x2f] = 0;

    // Each message belongs to one check, so a row must pass the checks before it. The header-only
    // image keeps 0x30 of the 0x34 header bytes: identification and machine are still valid, and
    // the truncation is what gets reported.
    const struct {
        const char* what;
        QByteArray image;
        const char* error;
    } rows[] = {
        {"stripped", fileBytes(stripped), "No ARM attributes section"},
        {"not ELF", QByteArray("int main() { return 0; }\n"), "Not an ELF file"},
        {"empty", QByteArray(), "Not an ELF file"},
        {"64-bit class", elf64, "Not a 32-bit ELF file"},
        {"other machine", otherMachine, "Not an ARM ELF file"},
        {"header only", image.left(0x30), "Truncated ELF header"},
        {"no section headers", noSectionHeaders, "No ARM attributes section"},
        {"small section headers", smallHeaders, "Bad ELF section header size"},
        {"section headers cut off", image.left(image.size() - 8), "Section headers outside the file"},
    };
    for (const auto& row : rows) {
        ARMAttributesSection found;
        QString error;
        EXPECT_FALSE(findARMAttributesSection(row.image, found, error)) << row.what;
        EXPECT_EQ(error, QLatin1String(row.error)) << row.what;
    }
}

// Damaged inputs: every prefix and random byte changes never read out of
// bounds, and a damaged section gives a known code.
TEST_F(ARMRealObjectTest, DamagedInputsFailCleanly)
{
    const std::string object = dir.path("a9.o");
    ASSERT_TRUE(compile(dir, "-mcpu=cortex-a9 -mfloat-abi=softfp -mfpu=neon", object));
    const QByteArray image = fileBytes(object);
    ARMAttributesSection found;
    QString error;
    ASSERT_TRUE(findARMAttributesSection(image, found, error));
    const QByteArray attributes = found.bytes;
    // Fixes the undamaged result first, so that the prefixes below are cut from a section known to
    // give v7A.
    ASSERT_EQ(architectureFromBuildAttributes(attributes, false), v7A);

    for (int length = 0; length < attributes.size(); ++length) {
        // A cut section stops where the data ends; the profile may be cut off.
        const int architecture = architectureFromBuildAttributes(attributes.left(length), false);
        // The three results follow the cut: 0 before the architecture value, v7M once v7 is read
        // without its profile, and v7A once the profile is included.
        EXPECT_TRUE(architecture == 0 || architecture == v7M || architecture == v7A) << length;
    }
    for (int length = 0; length < image.size(); ++length) {
        ARMAttributesSection partial;
        // A shortened image may be refused or may still succeed, but a success must return the
        // whole section, not a part of it.
        if (findARMAttributesSection(image.left(length), partial, error)) {
            EXPECT_EQ(partial.bytes, attributes) << length;
        }
    }

    // The fixed seed repeats the same changes in each run, so a failing round can be reproduced.
    std::mt19937 random(20261216);
    for (int round = 0; round < 3000; ++round) {
        QByteArray garbled = attributes;
        const int changes = 1 + int(random() % 4);
        for (int i = 0; i < changes; ++i)
            garbled[int(random() % unsigned(garbled.size()))] = char(random());
        for (bool bigEndian : {false, true}) {
            const int architecture = architectureFromBuildAttributes(garbled, bigEndian);
            // A changed byte can turn one valid architecture into another, so the exact result is
            // not predictable; it must just stay within the known codes.
            EXPECT_TRUE(architecture >= 0 && architecture <= kLastARMArchitecture);
        }

        QByteArray garbledImage = image;
        // The first change falls in the first 0x34 bytes, the ELF header, where the offsets and
        // sizes are. Positions drawn from the whole image would seldom hit it. The loop below
        // starts at 1 because this change is already counted.
        garbledImage[int(random() % 0x34)] = char(random());
        for (int i = 1; i < changes; ++i)
            garbledImage[int(random() % unsigned(garbledImage.size()))] = char(random());
        ARMAttributesSection any;
        if (findARMAttributesSection(garbledImage, any, error)) {
            EXPECT_LE(any.bytes.size(), garbledImage.size());
        }
    }
}

} // namespace
