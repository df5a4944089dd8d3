#pragma once
// Hexadecimal text as the GDB remote protocol writes it: lower-case digits
// out, either case in.
#include "base/ByteHelpers.h"

#include <cstdint>

constexpr char gdbHexDigits[] = "0123456789abcdef";

// The value of a digit of either case; -1 for anything else.
inline int gdbHexValue(char c)
{
    unsigned char value;
    return hexDigitValue(c, &value) ? value : -1;
}

inline bool isLowerHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

// Two lower-case digits a byte at out; answers the end.
inline char* appendHexBytes(char* out, const uint8_t* bytes, uint32_t count)
{
    for (uint32_t i = 0; i < count; ++i) {
        *out++ = gdbHexDigits[bytes[i] >> 4];
        *out++ = gdbHexDigits[bytes[i] & 0x0f];
    }
    return out;
}
