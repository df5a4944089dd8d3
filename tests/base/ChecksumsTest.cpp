/*
 * Checks checksum, base64 and number-text helpers against results obtained another way. MD5 and
 * base64 are compared with the md5sum and base64 programs on generated files, whose bytes the
 * fixture also keeps in memory so both sides see the same data. MD5 and CRC are fed whole and in
 * pieces, and the split must not change the result. The remaining tests use tables of fixed values
 * that sit mostly at limits: empty text, overflow, bad radixes and sign bits.
 */
#include "TestSupport.h"
#include "base/Checksums.h"
#include "base/Numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A new fixture is built for each test, so each writes its own set of files; the fixed seed gives
// them the same contents every run.
class RandomFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // files.
        ASSERT_TRUE(temp.isValid());
        std::mt19937 rng(20200110);
        // Sizes around the 64-byte block and the 56-byte padding limit of MD5,
        // the 3-byte groups of base64, and a large file.
        for (size_t size : {0, 1, 2, 3, 55, 56, 57, 63, 64, 65, 119, 120, 128, 1000, 4099, 262147}) {
            std::vector<unsigned char> bytes(size);
            for (auto& b : bytes)
                b = static_cast<unsigned char>(rng());
            const std::string path = temp.path("random" + std::to_string(size) + ".bin");
            // The stream is a temporary, closed at the end of this statement, so the file is
            // complete before another program opens it.
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
            files.push_back({path, bytes});
        }
    }
    struct File {
        std::string path;
        std::vector<unsigned char> bytes;
    };
    TempDir temp{"checksums"};
    std::vector<File> files;
};

TEST_F(RandomFiles, Md5AgreesWithMd5sumWholeAndPiecewise)
{
    std::mt19937 rng(7);
    for (const File& f : files) {
        // md5sum prints the digest and then the file name; the first 32 characters are the digest.
        const std::string expected = commandOutput("md5sum " + shellQuote(f.path)).substr(0, 32);
        ASSERT_EQ(expected.size(), 32u) << f.path;
        MD5Sum whole(f.bytes.data(), static_cast<int>(f.bytes.size()));
        EXPECT_EQ(whole.hexDigest(), expected) << f.path;

        MD5Sum pieces;
        size_t offset = 0;
        while (offset < f.bytes.size()) {
            // Pieces of 0 to 129 bytes, capped by what is left, so an update may be empty, end
            // inside a 64-byte block or span two whole ones.
            const size_t take = std::min<size_t>(rng() % 130, f.bytes.size() - offset);
            pieces.update(f.bytes.data() + offset, static_cast<int>(take));
            offset += take;
        }
        EXPECT_EQ(pieces.hexDigest(), expected) << f.path;
    }
}

TEST_F(RandomFiles, Base64AgreesWithBase64ProgramAndRoundTrips)
{
    for (const File& f : files) {
        // -w0 turns off the program's line wrapping, to match the encoder's single line.
        const std::string expected = commandOutput("base64 -w0 " + shellQuote(f.path));
        const int count = static_cast<int>(f.bytes.size());
        // The size includes the terminating NUL: 1 for no bytes, 9 for four.
        std::vector<char> text(static_cast<size_t>(base64EncodedSize(count)));
        EXPECT_EQ(base64Encode(text.data(), f.bytes.data(), count), 1);
        EXPECT_EQ(std::string(text.data()), expected) << f.path;
        // The string stops at the first NUL, so this proves that the NUL is the last character of
        // the buffer.
        EXPECT_EQ(std::string(text.data()).size() + 1, text.size());

        // Empty text has decoded length -1, not 0, so there is nothing to round-trip.
        if (count == 0) {
            EXPECT_EQ(base64DecodedLength(expected.c_str()), -1);
            continue;
        }
        ASSERT_EQ(base64DecodedLength(expected.c_str()), count) << f.path;
        std::vector<unsigned char> decoded(static_cast<size_t>(count));
        EXPECT_EQ(base64Decode(decoded.data(), expected.c_str(), count), 1);
        EXPECT_EQ(decoded, f.bytes) << f.path;
    }
}

TEST(Checksums, Md5KnownDigestsAndFinishedState)
{
    EXPECT_STREQ(MD5Sum().hexDigest(), "d41d8cd98f00b204e9800998ecf8427e");
    MD5Sum abc("abc", 3);
    EXPECT_STREQ(abc.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
    // Asking for the digest finishes the sum; a later update must leave it as it was.
    abc.update("more", 4);
    EXPECT_STREQ(abc.hexDigest(), "900150983cd24fb0d6963f7d28e17f72");
}

TEST(Checksums, Crc32Bzip2)
{
    EXPECT_EQ(crc32("123456789", 9), 0xFC891918u);
    EXPECT_EQ(crc32("abc", 3), 0x648CBB73u);
    // With no data the register keeps its starting ones, and the final inversion turns them into
    // 0.
    EXPECT_EQ(crc32("abc", 0), 0u);

    uint32_t running = crc32Init();
    EXPECT_EQ(running, 0xFFFFFFFFu);
    // Between pieces the raw register is passed on; crc32Final is applied once, after the last
    // piece.
    running = crc32Update("1234", 4, running);
    EXPECT_EQ(crc32Update("x", 0, running), running);
    running = crc32Update("56789", 5, running);
    EXPECT_EQ(crc32Final(running), 0xFC891918u);
}

// Long runs take the folding path where the processor has it; split into
// pieces of under 64 bytes they take the table path: both agree for every
// length and starting register.
TEST(Checksums, Crc32LongRunsAgreeWithShortPieces)
{
    std::vector<unsigned char> bytes(5000);
    uint32_t seed = 12345;
    for (unsigned char& byte : bytes) {
        // The multiplication wraps modulo 2^32. The byte is taken from bits 16 to 23 because the
        // low bits of such a generator repeat quickly.
        seed = seed * 1103515245u + 12345u;
        byte = static_cast<unsigned char>(seed >> 16);
    }
    // The lengths lie on and beside multiples of 16 and 64, where a block loop hands over to its
    // remainder.
    for (int length : {64, 65, 79, 80, 127, 128, 129, 143, 144, 191, 192, 255, 1000, 4093, 5000}) {
        for (uint32_t start : {0xFFFFFFFFu, 0u, 0x04C11DB7u}) {
            uint32_t pieces = start;
            // Steps of 63 keep each call below 64 bytes: a length of 65 becomes 63 and 2.
            for (int at = 0; at < length; at += 63)
                pieces = crc32Update(bytes.data() + at, std::min(63, length - at), pieces);
            EXPECT_EQ(crc32Update(bytes.data(), length, start), pieces) << length << " " << start;
        }
    }
    std::vector<unsigned char> zeros(4096, 0);
    EXPECT_EQ(crc32(zeros.data(), int(zeros.size())), 0x880038E3u);
}

TEST(Checksums, Base64PaddingAndLengths)
{
    char text[16];
    const unsigned char bytes[] = {0x4D, 0x61, 0x6E};
    base64Encode(text, bytes, 1);
    EXPECT_STREQ(text, "TQ==");
    base64Encode(text, bytes, 2);
    EXPECT_STREQ(text, "TWE=");
    base64Encode(text, bytes, 3);
    EXPECT_STREQ(text, "TWFu");
    // Four characters for each started group of three bytes, plus the NUL: four bytes make two
    // groups, 9 in all.
    EXPECT_EQ(base64EncodedSize(0), 1);
    EXPECT_EQ(base64EncodedSize(4), 9);

    EXPECT_EQ(base64DecodedLength("TQ=="), 1);
    EXPECT_EQ(base64DecodedLength("TWE="), 2);
    EXPECT_EQ(base64DecodedLength("TWFu"), 3);
    // Six characters are not a multiple of four, so the length is -1.
    EXPECT_EQ(base64DecodedLength("TWFuTW"), -1);
    EXPECT_EQ(base64DecodedLength(""), -1);

    // The last byte is a marker that the decodes below must not overwrite.
    unsigned char out[4] = {0, 0, 0, 0xEE};
    // The count limits the output to two bytes, so out[2] stays 0.
    EXPECT_EQ(base64Decode(out, "TWE=", 2), 1);
    EXPECT_EQ(out[0], 0x4D);
    EXPECT_EQ(out[1], 0x61);
    EXPECT_EQ(out[2], 0);
    EXPECT_EQ(base64Decode(out, "TWE=", 0), 0);
    // Characters outside the alphabet count as 0; a count beyond the text stops at its end.
    EXPECT_EQ(base64Decode(out, "A!", 3), 1);
    EXPECT_EQ(out[0], 0);
    // Two characters carry 12 bits, which is one whole byte; out[1] still holds the value of the
    // earlier decode.
    EXPECT_EQ(out[1], 0x61);
    EXPECT_EQ(out[3], 0xEE);
}

TEST(Checksums, ParseCInteger)
{
    // The prefix picks the base as in C: 0x hexadecimal, 0b binary, a leading 0 octal, so -010 is
    // -8. Integer suffixes are passed over, and a prefix without digits gives 0.
    const struct {
        const char* text;
        int64_t value;
    } cases[] = {
        {"0x1F", 31},
        {"-010", -8},
        {"0b101", 5},
        {"42UL", 42},
        {"  +7", 7},
        {"0", 0},
        {"0x", 0},
        {"", 0},
        {"0xff", 255},
        {"0xFF", 255},
        {"12l", 12},
        {"9223372036854775807", INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        // Overflow wraps modulo 2^64.
        {"18446744073709551615", -1},
        {"18446744073709551616", 0},
        {"0xffffffffffffffffff", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parseCInteger(c.text), c.value) << c.text;
        EXPECT_EQ(parseCNumber(c.text), c.value) << c.text;
    }
    EXPECT_EQ(parseCInteger(nullptr), 0);
}

TEST(Checksums, RadixFormatting)
{
    // Radixes 2 to 36 are valid and others give an empty string. INT64_MIN has no positive int64_t
    // counterpart, and in binary it needs the longest text here, a sign and 64 digits.
    const struct {
        int64_t value;
        int radix;
        const char* text;
    } signedCases[] = {
        {-255, 16, "-ff"},
        {0, 10, "0"},
        {35, 36, "z"},
        {INT64_MAX, 16, "7fffffffffffffff"},
        {INT64_MIN, 10, "-9223372036854775808"},
        {INT64_MIN, 2, "-1000000000000000000000000000000000000000000000000000000000000000"},
        {5, 1, ""},
        {5, 37, ""},
        {5, -3, ""},
    };
    for (const auto& c : signedCases)
        EXPECT_STREQ(formatSignedRadix(c.value, c.radix), c.text) << c.value << " radix " << c.radix;

    EXPECT_STREQ(formatUnsignedRadix(0, 2), "0");
    EXPECT_STREQ(formatUnsignedRadix(UINT64_MAX, 2), std::string(64, '1').c_str());
    EXPECT_STREQ(formatUnsignedRadix(UINT64_MAX, 10), "18446744073709551615");
    // 35 * 36 + 35 is 1295, the largest two-digit value in base 36.
    EXPECT_STREQ(formatUnsignedRadix(1295, 36), "zz");
    EXPECT_STREQ(formatUnsignedRadix(7, 0), "");
}

TEST(Checksums, DoublesAndSignExtension)
{
    // Parsing stops at the first character that cannot continue the number; text with no number
    // gives 0.
    EXPECT_DOUBLE_EQ(stringToDouble("2.5e3xyz"), 2500.0);
    EXPECT_DOUBLE_EQ(stringToDouble("none"), 0.0);

    // NaN and infinities bypass the format, even an unsuitable "%s", and the sign of infinity is
    // dropped.
    EXPECT_STREQ(formatDouble("%f", std::nan("")), "NaN");
    EXPECT_STREQ(formatDouble("%s", std::nan("")), "NaN");
    EXPECT_STREQ(formatDouble("%g", -INFINITY), "Inf");
    EXPECT_STREQ(formatDouble("%g", INFINITY), "Inf");
    EXPECT_STREQ(formatDouble("%.3f", 1.5), "1.500");
    // Text around the conversion and "%%" are allowed. The result +1.50e+00 has nine characters,
    // so the width of 8 adds no zeros.
    EXPECT_STREQ(formatDouble("value %+08.2e %%", 1.5), "value +1.50e+00 %");
    EXPECT_STREQ(formatDouble("%lf", 0.25), "0.250000");
    EXPECT_EQ(std::string(formatDouble("%400.1f", 1.0)).size(), 400u);
    // Formats that do not take exactly one double fall back to "%g".
    EXPECT_STREQ(formatDouble("%s", 1.5), "1.5");
    EXPECT_STREQ(formatDouble("%d %f", 1.5), "1.5");
    EXPECT_STREQ(formatDouble("%*f", 1.5), "1.5");
    EXPECT_STREQ(formatDouble("no conversion", 1.5), "1.5");
    EXPECT_STREQ(formatDouble(nullptr, 1.5), "1.5");

    // Copies the given bit into all higher ones: bit 7 of 0x80 is set, giving -128, while 0x7F
    // stays 127. From bit 63 up the value is unchanged. With a negative bit index a negative value
    // gives -1 and 0x80 stays as it is.
    const struct {
        int bit;
        int64_t value;
        int64_t result;
    } cases[] = {
        {7, 0x80, -128},
        {7, 0x7F, 127},
        {0, 1, -1},
        {15, 0x8000, -32768},
        {31, 0x80000000LL, INT64_C(-2147483648)},
        {62, INT64_C(0x4000000000000000), INT64_C(-0x4000000000000000)},
        {63, INT64_MIN, INT64_MIN},
        {63, 5, 5},
        {64, -7, -7},
        {200, 0x80, 0x80},
        {-1, INT64_MIN, -1},
        {-1, 0x80, 0x80},
        {-40, -5, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(signExtend(c.bit, c.value), c.result) << "bit " << c.bit << " value " << c.value;
}

} // namespace
