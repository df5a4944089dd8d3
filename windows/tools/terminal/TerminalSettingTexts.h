#pragma once

// The terminal emulator's setting texts as the serial link's values, and the
// names of the control characters of its send panel. Comparisons are exact;
// an unknown text gives the default.

#include <QString>

namespace TerminalSettingTexts {

// The eleven standard rates, else 9600.
int baudRate(const QString& text);
// "None" 0, "Even" 1, "Odd" 2, else 0.
int parity(const QString& text);
// "1" 0, "1.5" 1, "2" 2, else 0.
int stopBits(const QString& text);
// "5", "6", "7", else 8.
int dataBits(const QString& text);
// "Xon/Xoff" 1, "Hardware" 2, else 0.
int flowControl(const QString& text);
// The ASCII abbreviation of a code from 0x00 to 0x1F ("TAB" for 0x09);
// empty for any other code.
QString controlCharacterName(int code);

} // namespace TerminalSettingTexts
