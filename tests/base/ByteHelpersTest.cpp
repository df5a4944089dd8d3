/*
 * Exercises byte and hex conversions, dumps to stdout, file-backed streams, interned atoms and
 * pooled memory, comparing exact results. The hex converters are called twice: first with a null
 * output to learn the count, then with a buffer of that size. Writers that take a limit get extra
 * bytes preset to 0xEE, so an overrun shows up as a changed guard byte. Atom identity is checked
 * by comparing pointers, and pool behaviour by comparing addresses, so those tests depend on the
 * order of their calls.
 */
#include "base/Atom.h"
#include "base/ByteHelpers.h"
#include "base/HException.h"
#include "base/HFileInputByteStream.h"
#include "base/MemoryPool.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs the converter once to count and once to write, and requires both calls to agree. Callers
// get just the converted bytes, without the guard bytes.
std::vector<unsigned char> hexBytes(const char* text, int length, int maximum)
{
    const int count = hexToBytes(text, nullptr, length, maximum);
    // Guard bytes past the count show any write beyond it.
    std::vector<unsigned char> out(static_cast<size_t>(count) + 4, 0xEE);
    EXPECT_EQ(hexToBytes(text, out.data(), length, maximum), count);
    for (size_t i = static_cast<size_t>(count); i < out.size(); ++i)
        EXPECT_EQ(out[i], 0xEE) << text;
    out.resize(static_cast<size_t>(count));
    return out;
}

class TempFile {
public:
    explicit TempFile(const std::string& contents)
    {
        // This must be a writable array, because mkstemp replaces the X characters in place. The
        // path is therefore copied only after that call.
        char name[] = "/tmp/bytehelpersXXXXXX";
        const int fd = mkstemp(name);
        path = name;
        EXPECT_EQ(write(fd, contents.data(), contents.size()), static_cast<ssize_t>(contents.size()));
        close(fd);
    }
    ~TempFile() { unlink(path.c_str()); }
    std::string path;
};

} // namespace

TEST(HByteStream, StartsEmptyWithRoomFor1024Bytes)
{
    HByteStream stream;
    EXPECT_EQ(stream.capacity(), 1024u);
    EXPECT_EQ(stream.size(), 0u);
    EXPECT_TRUE(stream.atEnd());
    // The end is reported as -1, a value no byte can have, so a stored 0xFF stays distinct from
    // it.
    EXPECT_EQ(stream.readByte(), -1);
}

TEST(HFileInputByteStream, HoldsTheWholeFile)
{
    // The explicit length keeps the NUL and the 0xFF after it; without it the string would stop at
    // two bytes.
    std::string contents("\x01\x02\x00\xFF", 4);
    contents += std::string(3000, 'x');
    TempFile file(contents);
    HFileInputByteStream stream(file.path);
    EXPECT_EQ(stream.size(), contents.size());
    EXPECT_EQ(stream.capacity(), contents.size());
    EXPECT_EQ(stream.readByte(), 1);
    unsigned char rest[8];
    EXPECT_EQ(stream.read(rest, 3), 3u);
    EXPECT_EQ(rest[2], 0xFF);
    // One byte from readByte and three from read leave 3000 of the 3004. The next check shows that
    // data() still points at the start of the contents, not at the read position.
    EXPECT_EQ(stream.remaining(), contents.size() - 4);
    EXPECT_EQ(std::memcmp(stream.data(), contents.data(), contents.size()), 0);

    TempFile empty("");
    HFileInputByteStream none(empty.path);
    EXPECT_TRUE(none.atEnd());
}

TEST(HFileInputByteStream, ReportsFilesThatCannotBeRead)
{
    const std::string missing = "/tmp/no-such-dir-h2/missing.bin";
    try {
        HFileInputByteStream stream(missing);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't open file " + missing);
    }
    try {
        // A directory exists but holds no readable bytes, so it reaches the read error rather than
        // the open error.
        HFileInputByteStream stream("/tmp");
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't read file /tmp");
    }
}

TEST(ByteHelpers, HexDumpLines)
{
    // Seventeen bytes are one more than a row holds, which forces a second, partly filled row. The
    // values run from 'A' to 'Q', except for two unprintable ones that must appear as dots.
    std::vector<unsigned char> bytes(17);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>('A' + i);
    bytes[1] = 0x00;
    bytes[2] = 0x7F;
    testing::internal::CaptureStdout();
    hexDump(17, bytes.data());
    // A zero count must print nothing, not even a newline; the exact comparison below would catch
    // any extra output.
    hexDump(0, bytes.data());
    const std::string out = testing::internal::GetCapturedStdout();
    // The short row is padded in both columns: three blanks for each of the 15 missing hex values,
    // then one for each missing character.
    EXPECT_EQ(out, " 41 00 7F 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50  A..DEFGHIJKLMNOP\n"
                   " 51" +
                       std::string(15 * 3, ' ') + "  Q" + std::string(15, ' ') + "\n");
}

TEST(ByteHelpers, PrintCArray)
{
    const unsigned char three[] = {0x01, 0x02, 0x03};
    // With 17 values the row breaks after the sixteenth, which keeps its comma, while the final
    // value has none.
    std::vector<unsigned char> seventeen(17, 0xAB);
    testing::internal::CaptureStdout();
    printCArray("tab", 3, three);
    printCArray("big", 17, seventeen.data());
    const std::string out = testing::internal::GetCapturedStdout();
    std::string row;
    for (int i = 0; i < 16; ++i)
        row += " 0xAB,";
    EXPECT_EQ(out, "unsigned char tab[] = {\n 0x01, 0x02, 0x03\n};\n"
                   "unsigned char big[] = {\n" +
                       row + "\n 0xAB\n};\n");
}

TEST(ByteHelpers, HexDigitValue)
{
    const std::pair<char, int> digits[] = {{'0', 0}, {'9', 9}, {'A', 10}, {'F', 15}, {'a', 10}, {'f', 15}};
    for (const auto& d : digits) {
        unsigned char v = 99;
        EXPECT_NE(hexDigitValue(d.first, &v), 0);
        EXPECT_EQ(v, d.second);
    }
    unsigned char v;
    // Apart from the blank, these are the characters just outside the accepted ranges: '/' and ':'
    // surround the digits, '@' and 'G' surround A to F, and '`' and 'g' surround a to f.
    for (char c : {'g', 'G', ' ', '/', ':', '@', '`'})
        EXPECT_EQ(hexDigitValue(c, &v), 0) << c;
}

// Digits pair up from the left, and a separator closes a byte early, so "1 2 3" gives three bytes
// while "123" gives 12 and 03. A length of -1 reads to the terminator, and a maximum of -1 sets no
// limit.
TEST(ByteHelpers, HexToBytes)
{
    struct Case {
        const char* text;
        int length;
        int maximum;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"1 2 3", -1, -1, {0x01, 0x02, 0x03}},
        {"123", -1, -1, {0x12, 0x03}},
        {"0a1B", -1, -1, {0x0A, 0x1B}},
        {"12 34 56", -1, 2, {0x12, 0x34}},
        {"123", -1, 1, {0x12}}, // the pending digit does not pass the maximum
        {"1", -1, 0, {}},
        {"123456", 3, -1, {0x12, 0x03}},
        {"", -1, -1, {}},
        {"zz", -1, -1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hexBytes(c.text, c.length, c.maximum), c.bytes) << c.text;
    EXPECT_EQ(hexToBytes(nullptr, nullptr, -1, -1), 0);
}

TEST(ByteHelpers, HexTextToBytes)
{
    struct Case {
        const char* text;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"0a 1B", {0x0A, 0x1B}},
        {"1 2 3", {0x12, 0x03}}, // only digits count, and the last one stands alone
        {"123 ", {0x12, 0x30}},  // a lone digit before trailing text fills the high nibble
        {"", {}},
    };
    for (const Case& c : cases) {
        const int count = hexTextToBytes(c.text, nullptr);
        // The count must match before going on, since the output buffer is sized from the expected
        // bytes.
        ASSERT_EQ(count, static_cast<int>(c.bytes.size())) << c.text;
        std::vector<unsigned char> out(c.bytes.size());
        EXPECT_EQ(hexTextToBytes(c.text, out.data()), count);
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(ByteHelpers, BytesToHex)
{
    const unsigned char bytes[] = {0x00, 0xAB};
    char text[8];
    // The returned length leaves out the terminator: two bytes give four digits plus one
    // separator, so 5.
    EXPECT_EQ(bytesToHex(bytes, text, 2, true), 5);
    EXPECT_STREQ(text, "00 AB");
    EXPECT_EQ(bytesToHex(bytes, text, 2, false), 4);
    EXPECT_STREQ(text, "00AB");
    // The buffer still holds "00AB" here, so reading back an empty string proves that a terminator
    // is written even for zero bytes.
    EXPECT_EQ(bytesToHex(bytes, text, 0, true), 0);
    EXPECT_STREQ(text, "");
}

TEST(ByteHelpers, ParseByteList)
{
    struct Case {
        const char* text;
        int capacity;
        std::vector<unsigned char> bytes;
    };
    const Case cases[] = {
        {"1, 0x1F, 010, 300", 16, {1, 0x1F, 8, 300 & 0xFF}},
        {"'a', 'b' \"cd\" 7", 16, {'a', 'b', 'c', 'd', 7}},
        {"1 2 3 4", 2, {1, 2}},
        {"\"abcdef\"", 3, {'a', 'b', 'c'}},
        {"ff, 5", 16, {5}}, // not a C number: the word is skipped
        {"\"open", 16, {'o', 'p', 'e', 'n'}},
        {"'", 16, {}},
        {"'x", 16, {'x'}},
        {"", 16, {}},
        {"1 2", 0, {}},
    };
    for (const Case& c : cases) {
        std::vector<unsigned char> out(static_cast<size_t>(c.capacity) + 4, 0xEE);
        const int count = parseByteList(c.text, out.data(), c.capacity);
        ASSERT_EQ(count, static_cast<int>(c.bytes.size())) << c.text;
        EXPECT_EQ(std::vector<unsigned char>(out.begin(), out.begin() + count), c.bytes) << c.text;
        // Guarding starts at the capacity, not at the count, so nothing is asserted about unused
        // room between the two.
        for (size_t i = static_cast<size_t>(c.capacity); i < out.size(); ++i)
            EXPECT_EQ(out[i], 0xEE) << c.text;
    }
}

TEST(Atom, InternsOneAtomPerNormalisedText)
{
    Atom* a = internString("h2-alpha", 2);
    EXPECT_EQ(internString(std::string("h2-alpha"), 2), a);
    // The explicit length cuts the text to its first eight characters, "h2-alpha", so the lookup
    // finds the existing atom.
    EXPECT_EQ(internString("h2-alphabet", 8, 2), a);
    EXPECT_EQ(atomText(a), "h2-alpha");
    EXPECT_EQ(a->length, 8);
    EXPECT_STREQ(a->text, "h2-alpha");
    EXPECT_NE(internString("H2-ALPHA", 2), a);

    Atom* path = internString("h2\\dir/File", 0x10);
    // Normalising happens before the lookup: both spellings become "H2/DIR/FILE" and so share one
    // atom.
    EXPECT_EQ(internString("H2/DIR/FILE", 0x10), path);
    EXPECT_EQ(atomText(path), "H2/DIR/FILE");
    EXPECT_EQ(atomText(internString("H2/Dir", 0x21)), "h2\\dir");
    EXPECT_EQ(atomText(internString("H2/Dir", 0x03)), "H2/Dir");

    // Bytes with NULs inside, and the empty text.
    const std::string withNul("h2\0x", 4);
    Atom* binary = internString(withNul, 2);
    EXPECT_EQ(binary->length, 4);
    EXPECT_EQ(atomText(binary), withNul);
    EXPECT_NE(binary, internString("h2", 2));
    EXPECT_EQ(internString("", 2)->length, 0);

    // Hex 48 and 32 are 'H' and '2'. The unpaired 4 at the end is dropped here, whereas
    // hexTextToBytes turns a last lone digit into a byte.
    EXPECT_EQ(internHexText("48 32 4"), internString("H2", 2));
    EXPECT_EQ(internHexText("4832"), internString("H2", 2));
}

TEST(Atom, ManyAndLongTextsStayDistinct)
{
    std::vector<Atom*> atoms;
    for (int i = 0; i < 3000; ++i)
        atoms.push_back(internString("h2-atom-" + std::to_string(i), 2));
    // Texts are read back only after all 3000 insertions, so atoms handed out early must stay
    // valid while the table grows.
    for (int i = 0; i < 3000; ++i)
        ASSERT_EQ(atomText(atoms[static_cast<size_t>(i)]), "h2-atom-" + std::to_string(i));
    const std::string longText(100000, 'q');
    Atom* big = internString(longText, 2);
    EXPECT_EQ(big->length, 100000);
    EXPECT_EQ(atomText(big), longText);
    EXPECT_EQ(internString(longText.c_str(), 2), big);
}

TEST(MemoryPool, AllocatesInBlocksAndReusesGivenBackBlocks)
{
    MemoryPool pool;
    char* a = static_cast<char*>(pool.allocate(1));
    char* b = static_cast<char*>(pool.allocate(1));
    // One-byte requests are spaced eight bytes apart, because sizes are rounded up to keep each
    // result aligned.
    EXPECT_EQ(b - a, 8);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);

    char* big = static_cast<char*>(pool.allocate(10000));
    std::memset(big, 0x11, 10000);
    pool.release();
    // Reading through the old pointer works only because release keeps the block for reuse and
    // overwrites it with 0xFE, rather than returning it to the system.
    EXPECT_EQ(static_cast<unsigned char>(big[0]), 0xFE);
    EXPECT_EQ(static_cast<unsigned char>(big[9999]), 0xFE);

    // The given-back block holds exactly 10000 bytes.
    MemoryPool larger;
    EXPECT_NE(larger.allocate(10001), big);
    MemoryPool other;
    // 9999 rounds up to 10000 and just fits. A different pool receives the block, so given-back
    // blocks are shared between pools.
    EXPECT_EQ(other.allocate(9999), big);

    // With a 64-bit size_t, rounding this size up to a multiple of eight would wrap to zero. The
    // next size rounds without wrapping but is still far too large. Both must throw instead of
    // returning a small block.
    EXPECT_THROW(pool.allocate(SIZE_MAX - 3), std::bad_alloc);
    EXPECT_THROW(pool.allocate(SIZE_MAX - 16), std::bad_alloc);
}

TEST(MemoryPool, CurrentPool)
{
    MemoryPool mine;
    MemoryPool* previous = setCurrentPool(&mine);
    char* a = static_cast<char*>(allocateFromCurrentPool(3));
    char* b = static_cast<char*>(allocateFromCurrentPool(3));
    EXPECT_EQ(b - a, 8);
    // The earlier pool has to be restored before mine is destroyed, or later allocations would use
    // a dead pool. The call returns the pool it replaces, which confirms that mine was current.
    EXPECT_EQ(setCurrentPool(previous), &mine);
    EXPECT_NE(allocateFromCurrentPool(1), nullptr);
}
