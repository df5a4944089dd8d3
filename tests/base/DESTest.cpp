#include "TestSupport.h"
#include "base/ByteHelpers.h"
#include "base/DES.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

std::vector<unsigned char> bytes(const char* hex)
{
    std::vector<unsigned char> out(static_cast<size_t>(hexToBytes(hex, nullptr, -1, -1)));
    hexToBytes(hex, out.data(), -1, -1);
    return out;
}

std::string hex(const unsigned char* data, int length)
{
    std::string text(static_cast<size_t>(2 * length + 1), '\0');
    text.resize(static_cast<size_t>(bytesToHex(data, &text[0], length, false)));
    return text;
}

struct KnownAnswer {
    const char* key;
    const char* plain;
    const char* cipher;
};

// FIPS 46-3 worked example and vectors of NIST SP 800-17 (variable plaintext,
// variable key, permutation and substitution tables) and of the NBS
// validation set.
const KnownAnswer kKnownAnswers[] = {
    {"133457799BBCDFF1", "0123456789ABCDEF", "85E813540F0AB405"},
    {"0E329232EA6D0D73", "8787878787878787", "0000000000000000"},
    {"0123456789ABCDEF", "4E6F772069732074", "3FA40E8A984D4815"},
    {"0101010101010101", "8000000000000000", "95F8A5E5DD31D900"},
    {"0101010101010101", "4000000000000000", "DD7F121CA5015619"},
    {"8001010101010101", "0000000000000000", "95A8D72813DAA94D"},
    {"1046913489980131", "0000000000000000", "88D55E54F54C97B4"},
    {"7CA110454A1A6E57", "01A1D6D039776742", "690F5B0D9A26939B"},
    {"0101010101010101", "0000000000000000", "8CA64DE9C1B123A7"},
    {"FEFEFEFEFEFEFEFE", "FFFFFFFFFFFFFFFF", "7359B2163E4EDC58"},
};

TEST(DESTest, KnownAnswersInBothModes)
{
    for (const KnownAnswer& v : kKnownAnswers) {
        SCOPED_TRACE(std::string(v.key) + " " + v.plain);
        const std::vector<unsigned char> key = bytes(v.key);
        const std::vector<unsigned char> plain = bytes(v.plain);
        const std::vector<unsigned char> cipher = bytes(v.cipher);
        unsigned char out[8];
        ASSERT_TRUE(desCryptBuffer(DesEncipher, key.data(), plain.data(), out));
        EXPECT_EQ(hex(out, 8), v.cipher);
        ASSERT_TRUE(desCryptBuffer(DesDecipher, key.data(), cipher.data(), out));
        EXPECT_EQ(hex(out, 8), v.plain);
    }
}

TEST(DESTest, ParityBitsOfTheKeyAreIgnored)
{
    std::vector<unsigned char> key = bytes("133457799BBCDFF1");
    for (unsigned char& b : key)
        b ^= 1;
    const std::vector<unsigned char> plain = bytes("0123456789ABCDEF");
    unsigned char out[8];
    desCryptBuffer(DesEncipher, key.data(), plain.data(), out);
    EXPECT_EQ(hex(out, 8), "85E813540F0AB405");
}

TEST(DESTest, WorksInPlaceAndRejectsUnknownModes)
{
    const std::vector<unsigned char> key = bytes("133457799BBCDFF1");
    std::vector<unsigned char> block = bytes("0123456789ABCDEF");
    desCryptBuffer(DesEncipher, key.data(), block.data(), block.data());
    EXPECT_EQ(hex(block.data(), 8), "85E813540F0AB405");
    desCryptBuffer(DesDecipher, key.data(), block.data(), block.data());
    EXPECT_EQ(hex(block.data(), 8), "0123456789ABCDEF");

    unsigned char out[8] = {0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA};
    for (int mode : {0, 3, -1}) {
        EXPECT_FALSE(desCryptBuffer(mode, key.data(), block.data(), out));
        EXPECT_EQ(hex(out, 8), "AAAAAAAAAAAAAAAA");
    }
}

TEST(DESTest, ScheduledKeysMatchOneShotCalls)
{
    std::mt19937 rng(46);
    for (int i = 0; i < 200; ++i) {
        unsigned char key[8], plain[8], viaSchedule[8], oneShot[8], back[8];
        for (int j = 0; j < 8; ++j) {
            key[j] = static_cast<unsigned char>(rng());
            plain[j] = static_cast<unsigned char>(rng());
        }
        uint64_t roundKeys[16];
        desKeySchedule(key, roundKeys);
        desCryptBlock(roundKeys, false, plain, viaSchedule);
        desCryptBuffer(DesEncipher, key, plain, oneShot);
        EXPECT_EQ(hex(viaSchedule, 8), hex(oneShot, 8));
        desCryptBlock(roundKeys, true, viaSchedule, back);
        EXPECT_EQ(hex(back, 8), hex(plain, 8));
    }
}

// Random keys and blocks against OpenSSL's DES-ECB (legacy provider).
TEST(DESTest, AgreesWithOpenSSL)
{
    if (system("openssl version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "openssl not installed";
    TempDir dir("des");
    ASSERT_TRUE(dir.isValid());
    const std::string input = dir.path("in.bin");
    std::mt19937 rng(1977);
    for (int k = 0; k < 8; ++k) {
        unsigned char key[8];
        for (unsigned char& b : key)
            b = static_cast<unsigned char>(rng());
        std::vector<unsigned char> plain(16 * 8);
        for (unsigned char& b : plain)
            b = static_cast<unsigned char>(rng());
        FILE* f = fopen(input.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        fwrite(plain.data(), 1, plain.size(), f);
        fclose(f);

        const std::string command =
            "openssl enc -des-ecb -nopad -provider legacy -provider default -K " + hex(key, 8) + " -in " + input;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::vector<unsigned char> expected(plain.size());
        const size_t got = fread(expected.data(), 1, expected.size(), pipe);
        ASSERT_EQ(pclose(pipe), 0);
        ASSERT_EQ(got, expected.size());

        for (size_t i = 0; i < plain.size(); i += 8) {
            unsigned char out[8];
            desCryptBuffer(DesEncipher, key, &plain[i], out);
            ASSERT_EQ(hex(out, 8), hex(&expected[i], 8)) << "key " << hex(key, 8);
            desCryptBuffer(DesDecipher, key, &expected[i], out);
            ASSERT_EQ(hex(out, 8), hex(&plain[i], 8));
        }
    }
}

} // namespace
