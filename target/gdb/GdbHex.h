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

// Pairs of digits of either case into at most size bytes, as "m", "g" and
// "p" replies carry them; answers the bytes stored. Anything else ends the
// data, a lone digit included, except that with unavailable set "xx" (a
// register the server could not read) stores 0.
inline int decodeHexBytes(const char* text, int length, uint8_t* buffer, int size, bool unavailable = false)
{
    int stored = 0;
    for (int i = 0; i + 1 < length && stored < size; i += 2) {
        const int high = gdbHexValue(text[i]);
        const int low = gdbHexValue(text[i + 1]);
        if (high >= 0 && low >= 0)
            buffer[stored++] = static_cast<uint8_t>(high << 4 | low);
        else if (unavailable && text[i] == 'x' && text[i + 1] == 'x')
            buffer[stored++] = 0;
        else
            break;
    }
    return stored;
}

// "E" and two hexadecimal digits, or the textual "E." form.
inline bool isErrorReply(const char* reply, int length)
{
    if (length < 2 || reply[0] != 'E')
        return false;
    return reply[1] == '.' || (length == 3 && gdbHexValue(reply[1]) >= 0 && gdbHexValue(reply[2]) >= 0);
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
