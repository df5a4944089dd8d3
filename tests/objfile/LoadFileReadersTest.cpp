// The five load-file readers on small hand-written files: the sections they
// form, the entry point and each fault with its line.
#include "objfile/LoadFileReaders.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Two upper-case digits per byte, so expected strings must use upper case even where the file
// under test has lower case. Size 0 gives an empty string and data is then not read.
std::string hexOf(const uint8_t* data, size_t size)
{
    std::string text;
    // Two digits and the terminator that snprintf adds; a uint8_t never prints wider than FF.
    char digits[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", data[i]);
        text += digits;
    }
    return text;
}

// The sum wraps modulo 256, as both record checksums need. The text must hold hex digits from its
// start, or std::stoi throws.
uint8_t sumOfHexBytes(const std::string& hex)
{
    uint8_t sum = 0;
    // The bound i + 1 < size leaves out a lone last digit, so an odd-length text sums its whole
    // pairs only.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        sum = uint8_t(sum + std::stoi(hex.substr(i, 2), nullptr, 16));
    return sum;
}

// An Intel HEX record of count, address, type and data given as hex, with its checksum.
std::string ihex(const std::string& body)
{
    // The checksum is the two's complement of the sum, so that all bytes of a record add up to 0.
    // For 0400100001020304 the sum is 1E and the checksum 0 - 1E = E2. The temporary vector lives
    // to the end of the full expression, so its data() stays valid while hexOf reads it.
    return ":" + body + hexOf(std::vector<uint8_t>{uint8_t(0 - sumOfHexBytes(body))}.data(), 1) + "\n";
}

// An S-record of the type whose count, address and data are given as hex, with its checksum.
std::string srec(char type, const std::string& body)
{
    // The checksum is the ones' complement of the sum, and the type character is not summed. For
    // body 0512340102 the sum is 4E and the checksum B1. The caller's count must already include
    // the checksum byte: 05 is two address bytes, two data bytes and one checksum.
    return std::string("S") + type + body + hexOf(std::vector<uint8_t>{uint8_t(~sumOfHexBytes(body))}.data(), 1) + "\n";
}

// Faults are expected from here and not only from a later sections() call, since the readers take
// the path in their constructors. A format name that matches no branch ends in the binary reader,
// so a misspelt one in a test does not fail by itself.
std::unique_ptr<LoadFileInterface> readAs(const std::string& format, const std::string& path)
{
    if (format == "ihex")
        return std::make_unique<IntelHexLoadFile>(path.c_str());
    if (format == "hex")
        return std::make_unique<HexLoadFile>(path.c_str());
    if (format == "tihex")
        return std::make_unique<TIHexLoadFile>(path.c_str());
    if (format == "srec")
        return std::make_unique<SRecordLoadFile>(path.c_str());
    return std::make_unique<BinaryLoadFile>(path.c_str());
}

// The sections as "address:bytes" in list order, or the fault's message.
std::string describe(LoadFileInterface& file)
{
    std::string text;
    // No sorting is done, so the result shows the order in which the reader formed its sections.
    // An empty list gives an empty text, while a section of size 0 still shows its address, as in
    // "0:".
    for (const auto& section : file.sections().programList()) {
        // Room for eight hex digits, the colon and the terminator. Addresses are printed without
        // leading zeros, so 0x10 becomes "10:".
        char address[16];
        std::snprintf(address, sizeof address, "%X:", section->address());
        // The space comes before each section but the first. data(false) asks for the loaded
        // bytes, not for a modified copy.
        text += (text.empty() ? "" : " ") + std::string(address) + hexOf(section->data(false), section->size());
    }
    return text;
}

struct TextCase {
    const char* format;
    std::string content;
    // The sections as describe() gives them, or the message of the fault.
    std::string expected;
    // -1 stands for no entry point. The type is wider than 32 bits so that every real address, 0
    // and 0xFFFFFFFF included, stays distinct from it.
    long long entryPoint = -1;
};

std::string repeat(const std::string& text, int count)
{
    std::string repeated;
    for (int i = 0; i < count; ++i)
        repeated += text;
    return repeated;
}

// Past the line length the readers were once limited to.
const std::string kLongPadding(600, ' ');

// Line numbers in faults count from 1, and a missing end record is reported on the line after the
// last line end. Base records add up: linear 0800 gives 0x08000000 and segment 1000 adds 0x1000 *
// 16, so offset 0 lands at 0x08010000. A CS:IP start of 1234:5678 is 0x12340 + 0x5678 = 0x179B8.
// Data may end exactly at 4 GiB: two bytes fit at FFFFFFFE but not at FFFFFFFF. kLongPadding must
// stay defined above the table, because objects of one file are initialised in order of
// definition.
const TextCase kTextCases[] = {
    // Intel HEX
    {"ihex", ":0400100001020304E2\n:00000001FF\n", "10:01020304"},
    {"ihex", ":0400100001020304E2\n" + ihex("0400140005060708") + ihex("0100200009") + ":00000001FF\n",
     "10:0102030405060708 20:09"},
    {"ihex", ":020000040800F2\n" + ihex("02000000AABB") + ":00000001FF\n", "8000000:AABB"},
    {"ihex", ":020000040800F2\n" + ihex("020000021000") + ihex("01000000CC") + ":00000001FF\n", "8010000:CC"},
    {"ihex", ihex("0400000508000009") + ":00000001FF\n", "", 0x08000009},
    // A start segment address is CS:IP; objcopy writes one for an entry below 1 MiB.
    {"ihex", ihex("0400000312345678") + ":00000001FF\n", "", 0x12340 + 0x5678},
    {"ihex", ihex("04000003800001C1") + ":00000001FF\n", "", 0x801C1},
    {"ihex", ":0400100001020304e2\r\n:00000001ff\r\n", "10:01020304"},
    {"ihex", ":0400100001020304E2" + kLongPadding + "\n:00000001FF\n", "10:01020304"},
    {"ihex", ":00000001FF\nthe rest is never read\n", ""},
    {"ihex", "\n:00000001FF\n", "missing record mark in hex file : line 1"},
    {"ihex", ":0400100001020304E2\n", "invalid end of file in hex file : line 2"},
    {"ihex", "", "invalid end of file in hex file : line 1"},
    {"ihex", ":00000001FF\n:0400100001020304E3\n", ""},
    {"ihex", ":0400100001020304E3\n:00000001FF\n", "invalid checksum : line 1"},
    {"ihex", ":04001000010203\n", "invalid ASCII encoded byte : line 1"},
    {"ihex", ":0400100001020G04E2\n", "invalid ASCII encoded byte : line 1"},
    {"ihex", ":020010000102EB0304\n:00000001FF\n", "invalid record length : line 1"},
    {"ihex", ihex("000000040800") + ihex("01000000CC") + ":00000001FF\n", "invalid record length : line 1"},
    {"ihex", ihex("0400000208000000") + ":00000001FF\n", "invalid record length : line 1"},
    {"ihex", ihex("0200000600AA") + ihex("0100100011") + ":00000001FF\n", "10:11"},
    {"ihex", ihex("02000004FFFF") + ihex("02FFFE00AABB") + ":00000001FF\n", "FFFFFFFE:AABB"},
    {"ihex", ihex("02000004FFFF") + ihex("02FFFF00AABB") + ":00000001FF\n", "data beyond 4 GiB : line 2"},
    {"ihex", ihex("02000004FFFF") + ihex("020000021000") + ihex("01000000CC") + ":00000001FF\n",
     "data beyond 4 GiB : line 3"},
    // Hex listing
    {"hex", "00001000 01 02\n", "1000:0102"},
    {"hex", "00001000 01 02\r\n00001002 03", "1000:010203"},
    {"hex", "00001000 01\n00002000 aa bb\n00001001 02\n", "1000:01 2000:AABB 1001:02"},
    {"hex", "00001000" + repeat(" 5A", 32) + "\n", "1000:" + repeat("5A", 32)},
    {"hex", "", ""},
    {"hex", "00001000,01\n", "invalid seperator : line 1"},
    {"hex", "00001000 01\n0001\n", "invalid address : line 2"},
    {"hex", "0000X000 01\n", "invalid ASCII encoded byte : line 1"},
    {"hex", "00001000 01 02  \t\r\n00001002 03 \n", "1000:010203"},
    {"hex", "00001000 01 023\n", "invalid seperator : line 1"},
    {"hex", "00001000 01 0", "invalid ASCII encoded byte : line 1"},
    {"hex", "FFFFFFFE 01 02\n", "FFFFFFFE:0102"},
    {"hex", "FFFFFFFF 01 02\n", "data beyond 4 GiB : line 1"},
    // TI-TXT
    {"tihex", "@1000\n01 02 03\n@2000\n04\nq\n", "1000:010203 2000:04"},
    {"tihex", "@1000\n01 02 03\n@2000\n04\n", "unexpected end of file : line 5"},
    {"tihex", "@1000\n01 02\n03\n@1003\n04\nq\n", "1000:01020304"},
    {"tihex", "@1000\n\n01\nq\n", "1000:01"},
    {"tihex", "@abcd\r\n0a 0B\r\nq\r\n", "ABCD:0A0B"},
    {"tihex", "@000012345678\n01\nq\n", "12345678:01"},
    {"tihex", "@10\n" + repeat("5A ", 31) + "5A\nq\n", "10:" + repeat("5A", 32)},
    {"tihex", "@10 0\n01\nq\nignored\n", "10:01"},
    {"tihex", "@10G0\n01\nq\n", "invalid address : line 1"},
    {"tihex", "@\n01\nq\n", "invalid address : line 1"},
    {"tihex", "@123456789\n01\nq\n", "invalid address : line 1"},
    {"tihex", "@1000\n01 0X\nq\n", "invalid ASCII encoded byte : line 2"},
    {"tihex", "@1000\n01 02  \t\n03 \r\nq\n", "1000:010203"},
    {"tihex", "@1000\r\n\r\n01\r\nq\r\n", "1000:01"},
    {"tihex", "@1000\n010203\nq\n", "invalid seperator : line 2"},
    {"tihex", "@1000\n01 02x\nq\n", "invalid seperator : line 2"},
    {"tihex", "@FFFFFFFE\n01 02\nq\n", "FFFFFFFE:0102"},
    {"tihex", "@FFFFFFFF\n01 02\nq\n", "data beyond 4 GiB : line 2"},
    {"tihex", "@FFFFFFFF\n01\n02\nq\n", "data beyond 4 GiB : line 3"},
    // S-record
    {"srec", "S0080000612E7331398B\nS10512340102B1\nS9030000FC\n", "1234:0102", 0},
    {"srec", "S10512340102B1\n", "1234:0102"},
    {"srec", srec('2', "06123456AABB") + srec('3', "0712345678CCDD") + srec('8', "04123456"),
     "123456:AABB 12345678:CCDD", 0x123456},
    {"srec", srec('3', "0608000000AA") + srec('3', "0608000001BB") + srec('7', "0508000009"), "8000000:AABB",
     0x08000009},
    {"srec", "s10512340102b1\r\n", "no leading 'S' character : line 1"},
    {"srec", "S10512340102b1\r\nS9030000fc\r\n", "1234:0102", 0},
    {"srec", "S10512340102B1\nS5030001FB\n", "1234:0102"},
    {"srec", "S10512340102B1\nS5030002FA\n", "incorrect data record count : line 2"},
    {"srec", "S10512340102B1\n" + srec('6', "04000001"), "1234:0102"},
    {"srec", "S10512340102B1\n" + srec('6', "04000002"), "incorrect data record count : line 2"},
    {"srec", "S10512340102B1" + kLongPadding + "\nS9030000FC\n", "1234:0102", 0},
    {"srec", "S10512340102B1\n\n", "no leading 'S' character : line 2"},
    {"srec", "S10512340102B2\n", "invalid checksum : line 1"},
    {"srec", "S1051234010\n", "invalid ASCII encoded byte : line 1"},
    {"srec", "S\n", "invalid ASCII encoded byte : line 1"},
    {"srec", "S10512340102B10304\n", "invalid record length : line 1"},
    // Line ends of a lone CR make one line of every record.
    {"srec", "S10512340102B1\rS10512360304AB\r", "invalid record length : line 1"},
    {"srec", srec('1', "021234" + repeat("AA", 255)), "invalid record length : line 1"},
    {"srec", "S000FF\n", "invalid record length : line 1"},
    {"srec", srec('9', "0400000000"), "invalid record length : line 1"},
    {"srec", srec('X', "03AAAA"), "invalid record type : line 1"},
    {"srec", srec('3', "07FFFFFFFEAABB"), "FFFFFFFE:AABB"},
    {"srec", srec('3', "07FFFFFFFFAABB"), "data beyond 4 GiB : line 1"},
};

// The parameterised cases run under the suite name Files/TextReaders, so the plain TEST cases
// named TextReaders form a suite of their own and take no parameter.
class TextReaders : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextReaders, SectionsEntryPointAndFaults)
{
    const TextCase& c = GetParam();
    TempDir dir;
    const std::string path = dir.write("file", c.content);
    std::string result;
    std::unique_ptr<LoadFileInterface> file;
    // Reading and describing share one try block, so a fault raised while the reader is made or
    // when the sections are asked for ends up in the same result string. An exception of another
    // type is not caught here and fails the test.
    try {
        file = readAs(c.format, path);
        result = describe(*file);
    } catch (const HException& e) {
        result = e.message;
    }
    EXPECT_EQ(result, c.expected) << c.format << " file:\n" << c.content;
    // If the constructor threw, the assignment never happened and the pointer is still null, so
    // there is no reader left to ask.
    if (!file)
        return;
    EXPECT_TRUE(file->hasAddresses());
    // An entry point of 0 counts as present: S9030000FC sets address 0, and its cases expect 0 and
    // not the default of -1.
    EXPECT_EQ(file->hasEntryPoint(), c.entryPoint >= 0);
    if (c.entryPoint >= 0) {
        EXPECT_EQ(file->entryPoint(), uint32_t(c.entryPoint));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, TextReaders, ::testing::ValuesIn(kTextCases));

TEST(TextReaders, CannotOpenOrRead)
{
    TempDir dir;
    for (const char* format : {"ihex", "hex", "tihex", "srec", "bin"}) {
        // The name is never written, so opening it has to fail. Both messages end in the path as
        // it was passed and carry no line number, since no line was read.
        const std::string missing = dir.path("missing");
        EXPECT_EQ(messageOf([&] { readAs(format, missing); }), "cannot open " + missing) << format;
        // A directory opens but cannot be read.
        EXPECT_EQ(messageOf([&] { readAs(format, dir.path()); }), "cannot read " + dir.path()) << format;
    }
}

// A raw binary carries no addresses, so its single section starts at 0 until setLoadAddress moves
// it. The section exists even for an empty file, where it has size 0.
TEST(BinaryReader, OneSectionAtTheLoadAddress)
{
    TempDir dir;
    BinaryLoadFile empty(dir.write("empty.bin", "").c_str());
    EXPECT_FALSE(empty.hasAddresses());
    EXPECT_EQ(describe(empty), "0:");
    EXPECT_STREQ(empty.sections().programList()[0]->name(), "data");
    // The sections were already formed by the calls above, so this checks that a later address
    // change still reaches them.
    empty.setLoadAddress(0x08000000);
    EXPECT_EQ(describe(empty), "8000000:");

    // The length is given because the data holds a zero byte, at which a string made from the bare
    // literal would end.
    BinaryLoadFile file(dir.write("a.bin", std::string("\x01\x00\xFF", 3)).c_str());
    EXPECT_EQ(describe(file), "0:0100FF");
    // Remembers the section object itself, to check that setting the address it already has does
    // not replace it; pointers held to that section stay good.
    const auto* first = file.sections().programList()[0].get();
    file.setLoadAddress(0);
    EXPECT_EQ(file.sections().programList()[0].get(), first);
    file.setLoadAddress(0x20000000);
    EXPECT_EQ(describe(file), "20000000:0100FF");
    EXPECT_FALSE(file.hasEntryPoint());
    // Up to the top of the address space, not past it.
    file.setLoadAddress(0xFFFFFFFD);
    // 0xFFFFFFFD + 3 is 0x100000000, so the last byte sits at 0xFFFFFFFF and still fits.
    EXPECT_EQ(describe(file), "FFFFFFFD:0100FF");
    // One higher, the end is 0x100000001. The setter is called outside messageOf and so must
    // accept the address; the fault is expected from sections().
    file.setLoadAddress(0xFFFFFFFE);
    EXPECT_EQ(messageOf([&] { file.sections(); }), "data beyond 4 GiB");
}

TEST(TextReaders, SectionsStayAsReadUntilSorted)
{
    TempDir dir;
    // The higher address comes first in the file. Count 04 covers two address bytes, one data byte
    // and the checksum, so the records hold 11 at 0x2000 and 22 at 0x1000.
    SRecordLoadFile file(dir.write("a.srec", srec('1', "04200011") + srec('1', "04100022")).c_str());
    EXPECT_EQ(describe(file), "2000:11 1000:22");
    file.sortSections();
    EXPECT_EQ(describe(file), "1000:22 2000:11");
    // Nothing is read again: the sections were made while the file was read.
    file.unloadSections();
    EXPECT_EQ(describe(file), "");
}

} // namespace
