#pragma once

// Button words of the message box the editor asks with: the button's code
// in the low byte, the default and escape flags above it.

namespace messagebutton {
constexpr int Ok = 1;
constexpr int Cancel = 2;
constexpr int Yes = 3;
constexpr int No = 4;
constexpr int Overwrite = 13;
constexpr int SaveAs = 16;
constexpr int Save = 17;
constexpr int Recover = 24;
constexpr int Discard = 25;
constexpr int Default = 0x100;
constexpr int Escape = 0x200;
} // namespace messagebutton
