/*
 * Checks how login texts are enciphered for storage and read back. setLoginKey installs one key
 * that later encipherLoginText and decipherLogin calls share, so the fixture puts the default key
 * in place before and after each test. A password goes out as upper-case hex of whole eight-byte
 * blocks and comes back through decipherLogin under the same key.
 */
#include "qtx/LoginStore.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

class LoginStoreTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setLoginKey(QString::fromLatin1(kDefaultLoginKey))); }
    void TearDown() override { setLoginKey(QString::fromLatin1(kDefaultLoginKey)); }
};

TEST_F(LoginStoreTest, StoredFormIsDesEcbOverZeroPaddedBytes)
{
    // The FIPS 46-3 example block as a password, then the all-zero block.
    ASSERT_TRUE(setLoginKey("133457799BBCDFF1"));
    // fromLatin1 turns each byte into one character, so bytes above 0x7F reach the cipher
    // unchanged.
    const QString password = QString::fromLatin1("\x01\x23\x45\x67\x89\xAB\xCD\xEF");
    EXPECT_EQ(encipherLoginText(password), "85805A506D265AECFAC828A2907FDB6D");
    EXPECT_EQ(encipherLoginText(QString()), "948A43F98A834F7E");
    EXPECT_EQ(decipherLogin("85f4e23c253feaa4076a7c648ad3bedc"), password);
}

TEST_F(LoginStoreTest, LengthsRoundUpToWholeBlocksAndReadBack)
{
    const QRegularExpression upperHex("^[0-9A-F]*$");
    const struct {
        // A zero byte follows the text before it is rounded up, so digits = (length / 8 + 1) * 16:
        // 7 characters fit one block, 8 need a second, and 100 need 13 blocks or 208 digits.
        int length;
        int digits;
    } cases[] = {{0, 16}, {1, 16}, {7, 16}, {8, 32}, {15, 32}, {16, 48}, {100, 208}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QString password;
        for (int i = 0; i < c.length; ++i)
            password += QChar('a' + i % 26);
        const QString stored = encipherLoginText(password);
        EXPECT_EQ(stored.size(), c.digits);
        EXPECT_TRUE(upperHex.match(stored).hasMatch()) << stored.toStdString();
        EXPECT_EQ(decipherLogin(stored), password);
    }
}

TEST_F(LoginStoreTest, EveryEightBitCharacterReadsBackAndWiderOnesBecomeQuestionMarks)
{
    QString all;
    // Starts at 1 because zero is the padding value.
    for (int c = 1; c <= 0xFF; ++c)
        all += QChar(c);
    EXPECT_EQ(decipherLogin(encipherLoginText(all)), all);
    EXPECT_EQ(decipherLogin(encipherLoginText(QString::fromUtf8("p\xE2\x82\xAC"
                                                                "5"))),
              "p?5");
}

TEST_F(LoginStoreTest, DefaultKeyIsInUseAndOnlyWellFormedKeysAreTaken)
{
    EXPECT_EQ(loginKey(), kDefaultLoginKey);
    const QString stored = encipherLoginText("secret");
    // Refused are an empty text, 15 and 17 digits, a G, and 16 digits with a space among them;
    // each refusal must leave the old key in use.
    for (const char* bad : {"", "133457799BBCDFF", "133457799BBCDFF1A", "133457799BBCDFG1", "13 3457799BBCDFF1"})
        EXPECT_FALSE(setLoginKey(bad)) << bad;
    EXPECT_EQ(loginKey(), kDefaultLoginKey);

    ASSERT_TRUE(setLoginKey("133457799bbcdff1"));
    EXPECT_EQ(loginKey(), "133457799BBCDFF1");
    EXPECT_NE(decipherLogin(stored), "secret");
    // A setting that holds the default key reads what was stored before.
    ASSERT_TRUE(setLoginKey(QString::fromLatin1(kDefaultLoginKey)));
    EXPECT_EQ(decipherLogin(stored), "secret");
}

TEST_F(LoginStoreTest, MalformedStoredTextsStayWithinTheirBytes)
{
    const QString stored = encipherLoginText("password");
    ASSERT_EQ(stored.size(), 32);
    // Separators are skipped; a trailing partial block is ignored.
    QString spaced;
    for (int i = 0; i < stored.size(); i += 2)
        spaced += stored.mid(i, 2) + ' ';
    EXPECT_EQ(decipherLogin(spaced), "password");
    EXPECT_EQ(decipherLogin(stored + "ABCD"), "password");
    // One full block holds no zero byte here, so the text ends with its eight bytes.
    EXPECT_EQ(decipherLogin(stored.left(16)).size(), 8);
    // 15 digits make seven whole bytes, less than a block, so nothing is deciphered.
    EXPECT_EQ(decipherLogin(stored.left(15)), QString());
    EXPECT_EQ(decipherLogin(QString()), QString());
    EXPECT_EQ(decipherLogin("not hex at all"), QString());
}

} // namespace
