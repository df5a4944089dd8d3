// The terminal emulator's setting texts as the serial link's values.

#include "windows/tools/terminal/TerminalSettingTexts.h"

#include <gtest/gtest.h>

namespace {

// Checks the two halves of the setting texts: converters that turn a chosen text into an int for
// the serial link, and the short names of control characters. The converters share one signature,
// so a single table drives them all, and rows with unlisted texts pin down the fallback values.
// The name lookup is sampled at both ends of its range and just past it.
TEST(TerminalSettingTexts, TextsToLinkValues)
{
    struct Case {
        int (*convert)(const QString&);
        const char* text;
        int value;
    };
    // Matching is exact: "19200" with its leading blank and "odd" in lower case both fall back, to
    // 9600 and 0. Stop bits yield codes, not counts, so "1" gives 0 and "1.5" gives 1.
    const Case cases[] = {
        {TerminalSettingTexts::baudRate, "110", 110},       {TerminalSettingTexts::baudRate, "115200", 115200},
        {TerminalSettingTexts::baudRate, "14400", 9600},    {TerminalSettingTexts::baudRate, "230400", 9600},
        {TerminalSettingTexts::baudRate, " 19200", 9600},   {TerminalSettingTexts::dataBits, "7", 7},
        {TerminalSettingTexts::dataBits, "9", 8},           {TerminalSettingTexts::stopBits, "1", 0},
        {TerminalSettingTexts::stopBits, "1.5", 1},         {TerminalSettingTexts::stopBits, "2", 2},
        {TerminalSettingTexts::parity, "None", 0},          {TerminalSettingTexts::parity, "Even", 1},
        {TerminalSettingTexts::parity, "Odd", 2},           {TerminalSettingTexts::parity, "odd", 0},
        {TerminalSettingTexts::parity, "Mark", 0},          {TerminalSettingTexts::flowControl, "Xon/Xoff", 1},
        {TerminalSettingTexts::flowControl, "Hardware", 2}, {TerminalSettingTexts::flowControl, "Software", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.convert(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST(TerminalSettingTexts, ControlCharacterNames)
{
    EXPECT_EQ(TerminalSettingTexts::controlCharacterName(0x00), QStringLiteral("NUL"));
    EXPECT_EQ(TerminalSettingTexts::controlCharacterName(0x09), QStringLiteral("TAB"));
    EXPECT_EQ(TerminalSettingTexts::controlCharacterName(0x10), QStringLiteral("DLE"));
    EXPECT_EQ(TerminalSettingTexts::controlCharacterName(0x1B), QStringLiteral("ESC"));
    EXPECT_EQ(TerminalSettingTexts::controlCharacterName(0x1F), QStringLiteral("US"));
    // 0x20 is the space, the first code after the control range, so the name must be empty.
    EXPECT_TRUE(TerminalSettingTexts::controlCharacterName(0x20).isEmpty());
}

} // namespace
