#include "Numbers.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int64_t parseCInteger(const char* text)
{
    if (!text)
        return 0;
    while (std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-') {
        negative = *text == '-';
        ++text;
    }
    uint64_t radix = 10;
    if (text[0] == '0' && text[1] == 'x') {
        radix = 16;
        text += 2;
    } else if (text[0] == '0' && text[1] == 'b') {
        radix = 2;
        text += 2;
    } else if (text[0] == '0') {
        radix = 8;
        ++text;
    }
    uint64_t value = 0;
    for (; *text && !std::strchr("LUlu", *text); ++text) {
        const int c = static_cast<unsigned char>(*text);
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'z')
            digit = c - 'a' + 10;
        else
            digit = c - 'A' + 10;
        value = value * radix + static_cast<uint64_t>(static_cast<int64_t>(digit));
    }
    if (negative)
        value = 0 - value;
    return static_cast<int64_t>(value);
}

int64_t parseCNumber(const char* text)
{
    return parseCInteger(text);
}

namespace {
// 64 binary digits, a sign and the terminator.
char g_radixBuffer[66];

const char* formatMagnitude(uint64_t magnitude, bool negative, int radix)
{
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    if (radix < 2 || radix > 36) {
        g_radixBuffer[0] = '\0';
        return g_radixBuffer;
    }
    char* p = g_radixBuffer + sizeof g_radixBuffer - 1;
    *p = '\0';
    do {
        *--p = digits[magnitude % static_cast<unsigned>(radix)];
        magnitude /= static_cast<unsigned>(radix);
    } while (magnitude != 0);
    if (negative)
        *--p = '-';
    return p;
}

// True when format holds exactly one conversion and it takes a double.
bool isDoubleFormat(const char* format)
{
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%')
            continue;
        ++p;
        if (*p == '%')
            continue;
        while (*p && std::strchr("-+ #0'", *p))
            ++p;
        while (std::isdigit(static_cast<unsigned char>(*p)))
            ++p;
        if (*p == '.') {
            ++p;
            while (std::isdigit(static_cast<unsigned char>(*p)))
                ++p;
        }
        if (*p == 'l')
            ++p;
        if (!*p || !std::strchr("aAeEfFgG", *p))
            return false;
        ++conversions;
    }
    return conversions == 1;
}
} // namespace

const char* formatSignedRadix(int64_t value, int radix)
{
    // The magnitude is taken in unsigned arithmetic so that INT64_MIN has one.
    const uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    return formatMagnitude(magnitude, value < 0, radix);
}

const char* formatUnsignedRadix(uint64_t value, int radix)
{
    return formatMagnitude(value, false, radix);
}

double stringToDouble(const char* text)
{
    return text ? std::strtod(text, nullptr) : 0.0;
}

const char* formatDouble(const char* format, double value)
{
    static std::string text;
    if (std::isnan(value))
        return "NaN";
    if (std::isinf(value))
        return "Inf";
    if (!format || !isDoubleFormat(format))
        format = "%g";
    char small[128];
    const int length = std::snprintf(small, sizeof small, format, value);
    if (length < 0) {
        text.clear();
    } else if (static_cast<size_t>(length) < sizeof small) {
        text.assign(small, static_cast<size_t>(length));
    } else {
        text.assign(static_cast<size_t>(length) + 1, '\0');
        std::snprintf(&text[0], text.size(), format, value);
        text.resize(static_cast<size_t>(length));
    }
    return text.c_str();
}

int64_t signExtend(int bit, int64_t value)
{
    if (bit < 0)
        return value < 0 ? -1 : value;
    if (bit >= 63)
        return value;
    const uint64_t bits = static_cast<uint64_t>(value);
    const uint64_t signBit = uint64_t(1) << bit;
    if (!(bits & signBit))
        return value;
    return static_cast<int64_t>(bits | ~(signBit | (signBit - 1)));
}
