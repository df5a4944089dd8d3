/*
 * Turns setting texts into the numbers the serial link is opened with, and control codes into
 * button labels, without keeping any state. A text that matches no branch falls through to the
 * default, so a missing setting, read as empty, gives 9600 baud and 8 data bits.
 */
#include "TerminalSettingTexts.h"

namespace TerminalSettingTexts {

int baudRate(const QString& text)
{
    // Matches the exact decimal text: "0115200" is not 115200 here and gives 9600.
    static const int rates[] = {110, 300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int rate : rates)
        if (text == QString::number(rate))
            return rate;
    return 9600;
}

int parity(const QString& text)
{
    if (text == QLatin1String("Even"))
        return 1;
    if (text == QLatin1String("Odd"))
        return 2;
    return 0;
}

// The results are codes, not counts: "1" gives 0 and "1.5" gives 1.
int stopBits(const QString& text)
{
    if (text == QLatin1String("1.5"))
        return 1;
    if (text == QLatin1String("2"))
        return 2;
    return 0;
}

int dataBits(const QString& text)
{
    if (text == QLatin1String("5"))
        return 5;
    if (text == QLatin1String("6"))
        return 6;
    if (text == QLatin1String("7"))
        return 7;
    return 8;
}

int flowControl(const QString& text)
{
    if (text == QLatin1String("Xon/Xoff"))
        return 1;
    if (text == QLatin1String("Hardware"))
        return 2;
    return 0;
}

QString controlCharacterName(int code)
{
    static const char* const names[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  "TAB", "LF",
                                          "VT",  "FF",  "CR",  "SO",  "SI",  "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                          "SYN", "ETB", "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};
    // Keeps the index inside the 32 names; 127, for example, gives an empty string.
    if (code < 0 || code > 31)
        return QString();
    return QString::fromLatin1(names[code]);
}

} // namespace TerminalSettingTexts
