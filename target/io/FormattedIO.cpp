#include "FormattedIO.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>

void FormatSink::putRepeated(char c, uint64_t n)
{
    const uint64_t room = count < limit ? limit - count : 0;
    for (uint64_t i = n < room ? n : room; i > 0; --i)
        putChar(c);
    if (n > room)
        count += n - room;
}

void FormatSink::pad(uint64_t n, unsigned flags)
{
    if (!(flags & FormatLeft))
        putRepeated(flags & FormatZero ? '0' : ' ', n);
}

namespace {

const uint64_t kPowersOfTen[20] = {1ull,
                                   10ull,
                                   100ull,
                                   1000ull,
                                   10000ull,
                                   100000ull,
                                   1000000ull,
                                   10000000ull,
                                   100000000ull,
                                   1000000000ull,
                                   10000000000ull,
                                   100000000000ull,
                                   1000000000000ull,
                                   10000000000000ull,
                                   100000000000000ull,
                                   1000000000000000ull,
                                   10000000000000000ull,
                                   100000000000000000ull,
                                   1000000000000000000ull,
                                   10000000000000000000ull};

// Every power of ten up to 10^22 is exact as a double.
const double kExactPowers[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

const char kLowerDigits[] = "0123456789abcdef";
const char kUpperDigits[] = "0123456789ABCDEF";

// v × 10^n, in steps that neither overflow nor underflow on the way.
double scaleByPowerOfTen(double v, int n)
{
    if (n > 300)
        return v * 1e300 * std::pow(10.0, n - 300);
    if (n < -300)
        return v * 1e-300 / std::pow(10.0, -n - 300);
    if (n >= 0)
        return v * (n <= 22 ? kExactPowers[n] : std::pow(10.0, n));
    return v / (-n <= 22 ? kExactPowers[-n] : std::pow(10.0, -n));
}

int decimalDigitCount(uint64_t value)
{
    int digits = 1;
    while (digits < 20 && value >= kPowersOfTen[digits])
        ++digits;
    return digits;
}

void putDecimal(FormatSink& sink, uint64_t value)
{
    char digits[20];
    int n = 0;
    do {
        digits[n++] = char('0' + value % 10);
        value /= 10;
    } while (value);
    while (n > 0)
        sink.putChar(digits[--n]);
}

// value as exactly `width` decimal digits, leading zeros included.
void putFixedDigits(FormatSink& sink, uint64_t value, int width)
{
    char digits[20];
    for (int i = width - 1; i >= 0; --i) {
        digits[i] = char('0' + value % 10);
        value /= 10;
    }
    for (int i = 0; i < width; ++i)
        sink.putChar(digits[i]);
}

enum Length { LengthNone, LengthChar, LengthShort, LengthLong, LengthLongLong };

struct Directive {
    unsigned flags = 0;
    int64_t width = 0;
    int64_t precision = -1;
    Length length = LengthNone;
    char conversion = 0;
};

void putPadded(FormatSink& sink, const Directive& d, const char* text, uint64_t length)
{
    const uint64_t padding = uint64_t(d.width) > length ? uint64_t(d.width) - length : 0;
    if (!(d.flags & FormatLeft))
        sink.putRepeated(' ', padding);
    for (uint64_t i = 0; i < length; ++i)
        sink.putChar(text[i]);
    if (d.flags & FormatLeft)
        sink.putRepeated(' ', padding);
}

void formatInteger(FormatSink& sink, const Directive& d, FormatArgumentAccess& access)
{
    const char conversion = d.conversion;
    const bool isSigned = conversion == 'd' || conversion == 'i';
    uint64_t magnitude = 0;
    bool negative = false;
    if (conversion == 'p') {
        magnitude = access.nextPointer();
    } else if (isSigned) {
        int64_t value;
        switch (d.length) {
        case LengthLong:
            value = int32_t(access.nextLong());
            break;
        case LengthLongLong:
            value = int64_t(access.nextLongLong());
            break;
        case LengthShort:
            value = int16_t(access.nextInt());
            break;
        case LengthChar:
            value = int8_t(access.nextInt());
            break;
        default:
            value = int32_t(access.nextInt());
            break;
        }
        negative = value < 0;
        magnitude = negative ? 0 - uint64_t(value) : uint64_t(value);
    } else {
        switch (d.length) {
        case LengthLong:
            magnitude = access.nextLong();
            break;
        case LengthLongLong:
            magnitude = access.nextLongLong();
            break;
        case LengthShort:
            magnitude = uint16_t(access.nextInt());
            break;
        case LengthChar:
            magnitude = uint8_t(access.nextInt());
            break;
        default:
            magnitude = access.nextInt();
            break;
        }
    }

    const unsigned base = conversion == 'o' ? 8 : conversion == 'x' || conversion == 'X' || conversion == 'p' ? 16 : 10;
    const char* table = conversion == 'X' ? kUpperDigits : kLowerDigits;
    const bool group = (d.flags & FormatGrouping) && base == 10;
    char digits[32];
    int n = 0;
    while (magnitude) {
        if (group && n % 4 == 3)
            digits[n++] = ',';
        digits[n++] = table[magnitude % base];
        magnitude /= base;
    }

    unsigned flags = d.flags;
    const int64_t precision = conversion == 'p' ? 16 : d.precision < 0 ? 1 : d.precision;
    if (d.precision >= 0)
        flags &= ~FormatZero;
    const uint64_t zeroFill = precision > n ? uint64_t(precision - n) : 0;

    char prefix[2];
    int prefixLength = 0;
    if (isSigned) {
        if (negative)
            prefix[prefixLength++] = '-';
        else if (flags & FormatPlus)
            prefix[prefixLength++] = '+';
        else if (flags & FormatSpace)
            prefix[prefixLength++] = ' ';
    } else if (flags & FormatAlternate) {
        if (conversion == 'x' || conversion == 'X') {
            prefix[prefixLength++] = '0';
            prefix[prefixLength++] = conversion;
        } else if (conversion == 'p') {
            prefix[prefixLength++] = '#';
        } else if (conversion == 'o' && zeroFill == 0) {
            // The alternate octal form only makes sure the first digit is 0.
            prefix[prefixLength++] = '0';
        }
    }

    const int64_t used = (precision > n ? precision : n) + prefixLength;
    const uint64_t padding = d.width > used ? uint64_t(d.width - used) : 0;
    if (!(flags & (FormatZero | FormatLeft)))
        sink.putRepeated(' ', padding);
    for (int i = 0; i < prefixLength; ++i)
        sink.putChar(prefix[i]);
    if ((flags & FormatZero) && !(flags & FormatLeft))
        sink.putRepeated('0', padding);
    sink.putRepeated('0', zeroFill);
    while (n > 0)
        sink.putChar(digits[--n]);
    if (flags & FormatLeft)
        sink.putRepeated(' ', padding);
}

void formatFloat(FormatSink& sink, const Directive& d, double value)
{
    const bool upper = d.conversion == 'E' || d.conversion == 'F' || d.conversion == 'G';
    const char style = char(d.conversion | 0x20);
    const unsigned flags = d.flags;
    const bool negative = std::signbit(value);
    char sign = negative ? '-' : flags & FormatPlus ? '+' : flags & FormatSpace ? ' ' : '\0';

    if (std::isnan(value)) {
        putPadded(sink, d, upper ? "NAN" : "nan", 3);
        return;
    }
    if (std::isinf(value)) {
        char text[4] = {sign, 'i', 'n', 'f'};
        if (upper)
            memcpy(text + 1, "INF", 3);
        putPadded(sink, d, sign ? text : text + 1, sign ? 4 : 3);
        return;
    }

    double v = std::fabs(value);
    int64_t precision = d.precision < 0 ? 6 : d.precision;
    if (style == 'g' && precision == 0)
        precision = 1;

    // The decimal exponent X and the mantissa m = v / 10^X in [1, 10).
    int exponent = 0;
    double mantissa = 0;
    if (v != 0) {
        int binaryExponent;
        std::frexp(v, &binaryExponent);
        exponent = (binaryExponent - 1) * 3 / 10;
        mantissa = scaleByPowerOfTen(v, -exponent);
        while (mantissa >= 10) {
            ++exponent;
            mantissa = scaleByPowerOfTen(v, -exponent);
        }
        while (mantissa < 1) {
            --exponent;
            mantissa = scaleByPowerOfTen(v, -exponent);
        }
    }

    bool exponentStyle = style == 'e';
    const bool stripZeros = style == 'g' && !(flags & FormatAlternate);
    if (style == 'g') {
        // As in C, the style follows the exponent of the value rounded to the
        // precision's significant digits.
        int rounded = exponent;
        if (v != 0 && precision <= 17 && mantissa + 0.5 * scaleByPowerOfTen(1, int(1 - precision)) >= 10)
            ++rounded;
        exponentStyle = rounded < -4 || rounded >= precision;
        if (!exponentStyle)
            exponent = rounded;
    }

    int64_t fraction;
    uint64_t integerPart = 0;
    uint64_t trailingZeros = 0;
    uint64_t fractionDigits = 0;
    int computed = 0;
    int integerShift = 0;
    if (!exponentStyle) {
        if (style == 'f') {
            fraction = precision;
        } else {
            fraction = precision - 1 - exponent;
            if (fraction > 16)
                fraction = 16;
            if (exponent > 14 || fraction < 0)
                fraction = 0;
        }
        if (v != 0) {
            const int64_t unit = exponent - 16 > -fraction ? exponent - 16 : -fraction;
            v += 0.5 * scaleByPowerOfTen(1, unit < -400 ? -400 : int(unit));
            if (v >= scaleByPowerOfTen(1, exponent + 1))
                ++exponent;
        }
        double rest = v;
        if (exponent >= 17) {
            integerPart = uint64_t(scaleByPowerOfTen(v, 16 - exponent));
            trailingZeros = uint64_t(exponent - 16);
            if (integerPart >= kPowersOfTen[17]) {
                integerPart /= 10;
                ++trailingZeros;
            }
            rest = 0;
        } else if (exponent >= 0) {
            integerPart = uint64_t(v);
            rest = v - double(integerPart);
        }
        computed = fraction < 16 ? int(fraction) : 16;
        fractionDigits = uint64_t(rest * kExactPowers[computed]);
        if (fractionDigits >= kPowersOfTen[computed])
            fractionDigits = kPowersOfTen[computed] - 1;
    } else {
        fraction = style == 'e' ? precision : precision - 1;
        if (stripZeros && fraction > 16)
            fraction = 16;
        auto shiftOf = [&](int x) { return flags & FormatEngineering ? ((x % 3) + 3) % 3 : 0; };
        integerShift = shiftOf(exponent);
        if (v != 0) {
            const int64_t unit = fraction + integerShift;
            mantissa += 0.5 * scaleByPowerOfTen(1, unit > 400 ? -400 : int(-unit));
            if (mantissa >= 10) {
                mantissa /= 10;
                ++exponent;
                integerShift = shiftOf(exponent);
            }
            if (std::isinf(mantissa)) {
                putPadded(sink, d, upper ? "INF" : "inf", 3);
                return;
            }
        }
        mantissa *= kExactPowers[integerShift];
        exponent -= integerShift;
        computed = fraction < 16 ? int(fraction) : 16;
        const uint64_t all = uint64_t(mantissa * kExactPowers[computed]);
        integerPart = all / kPowersOfTen[computed];
        fractionDigits = all % kPowersOfTen[computed];
    }
    if (stripZeros) {
        while (fraction > 0 && fraction == computed && fractionDigits % 10 == 0) {
            fractionDigits /= 10;
            --fraction;
            --computed;
        }
    }

    const bool point = fraction > 0 || (flags & FormatAlternate);
    const int integerDigits = decimalDigitCount(integerPart);
    const int absExponent = exponent < 0 ? -exponent : exponent;
    const int64_t length = integerDigits + int64_t(trailingZeros) + fraction + (point ? 1 : 0) + (sign ? 1 : 0) +
                           (exponentStyle ? 4 + (absExponent >= 100 ? 1 : 0) : 0);
    const uint64_t padding = d.width > length ? uint64_t(d.width - length) : 0;

    if (!(flags & (FormatZero | FormatLeft)))
        sink.putRepeated(' ', padding);
    if (sign)
        sink.putChar(sign);
    if ((flags & FormatZero) && !(flags & FormatLeft))
        sink.putRepeated('0', padding);
    putDecimal(sink, integerPart);
    sink.putRepeated('0', trailingZeros);
    if (point)
        sink.putChar('.');
    putFixedDigits(sink, fractionDigits, computed);
    sink.putRepeated('0', uint64_t(fraction - computed));
    if (exponentStyle) {
        sink.putChar(upper ? 'E' : 'e');
        sink.putChar(exponent < 0 ? '-' : '+');
        if (absExponent >= 100)
            sink.putChar(char('0' + absExponent / 100));
        sink.putChar(char('0' + absExponent / 10 % 10));
        sink.putChar(char('0' + absExponent % 10));
    }
    if (flags & FormatLeft)
        sink.putRepeated(' ', padding);
}

// A decimal count of a format directive; past INT_MAX it wraps as a 32-bit
// int would, and a negative result means none.
int64_t readCount(const char*& p)
{
    uint32_t value = 0;
    while (*p >= '0' && *p <= '9')
        value = value * 10 + uint32_t(*p++ - '0');
    return int32_t(value);
}

} // namespace

int formatWithCallback(FormatSink& sink, const char* format, FormatArgumentAccess& access)
{
    sink.count = 0;
    bool cutShort = false;
    const char* p = format;
    while (*p) {
        if (*p != '%') {
            sink.putChar(*p++);
            continue;
        }
        ++p;
        Directive d;
        for (;; ++p) {
            switch (*p) {
            case '-':
                d.flags |= FormatLeft;
                continue;
            case '+':
                d.flags |= FormatPlus;
                continue;
            case ' ':
                d.flags |= FormatSpace;
                continue;
            case '#':
                d.flags |= FormatAlternate;
                continue;
            case '0':
                d.flags |= FormatZero;
                continue;
            case '\'':
                d.flags |= FormatGrouping;
                continue;
            case '^':
                d.flags |= FormatEngineering;
                continue;
            default:
                break;
            }
            break;
        }
        if (*p == '*') {
            ++p;
            const int64_t width = int32_t(access.nextInt());
            if (width < 0)
                d.flags |= FormatLeft;
            d.width = width < 0 ? -width : width;
        } else {
            d.width = readCount(p);
            if (d.width < 0)
                d.width = 0;
        }
        if (*p == '.') {
            ++p;
            if (*p == '*') {
                ++p;
                d.precision = int32_t(access.nextInt());
            } else {
                d.precision = readCount(p);
            }
            if (d.precision < 0)
                d.precision = -1;
        }
        switch (*p) {
        case 'h':
            ++p;
            d.length = *p == 'h' ? (++p, LengthChar) : LengthShort;
            break;
        case 'l':
            ++p;
            d.length = *p == 'l' ? (++p, LengthLongLong) : LengthLong;
            break;
        case 'j':
            ++p;
            d.length = LengthLongLong;
            break;
        case 't':
        case 'z':
            ++p;
            break;
        case 'L':
            ++p;
            continue;
        default:
            break;
        }
        d.conversion = *p;
        if (!d.conversion) {
            cutShort = true;
            break;
        }
        ++p;
        switch (d.conversion) {
        case '%':
            sink.putChar('%');
            break;
        case 'c': {
            const uint64_t padding = d.width > 1 ? uint64_t(d.width - 1) : 0;
            sink.pad(padding, d.flags);
            sink.putChar(char(access.nextInt()));
            if (d.flags & FormatLeft)
                sink.putRepeated(' ', padding);
            break;
        }
        case 's': {
            const char* text = access.nextString();
            if (!text)
                text = "(null)";
            const size_t length = d.precision >= 0 ? strnlen(text, size_t(d.precision)) : strlen(text);
            putPadded(sink, d, text, length);
            break;
        }
        case 'n':
            if (d.length == LengthLong || d.length == LengthLongLong)
                access.storeCountLong(sink.count);
            else if (d.length == LengthChar)
                access.nextPointer();
            else
                access.storeCount(sink.count);
            break;
        case 'd':
        case 'i':
        case 'u':
        case 'o':
        case 'x':
        case 'X':
        case 'p':
            formatInteger(sink, d, access);
            break;
        case 'e':
        case 'E':
        case 'f':
        case 'F':
        case 'g':
        case 'G':
            formatFloat(sink, d, access.nextDouble());
            break;
        default:
            break;
        }
    }
    if (sink.buffer && sink.count < sink.limit)
        sink.buffer[sink.count] = '\0';
    return cutShort ? -1 : int(sink.count);
}

int digitValue(int c, int base)
{
    int value;
    if (c >= '0' && c <= '9')
        value = c - '0';
    else if (c >= 'a' && c <= 'z')
        value = c - 'a' + 10;
    else if (c >= 'A' && c <= 'Z')
        value = c - 'A' + 10;
    else
        return -1;
    return value < base ? value : -1;
}

namespace {

// Reads one field of at most `width` characters (0: no bound) and counts
// what it consumes; a character of the source past the field is read only
// when the width leaves room.
class FieldReader {
public:
    FieldReader(ScanSource& source, int width) : m_source(source), m_left(width > 0 ? width : INT_MAX) {}

    // Skips white space (not counted against the width); the first other
    // character, or -1 at the end of input.
    int skipSpace()
    {
        int c;
        do {
            c = m_source.getChar();
            if (c != -1)
                ++consumed;
        } while (c != -1 && std::isspace(c));
        if (c != -1)
            --m_left;
        return c;
    }
    // The next character of the field, or -1 at its end.
    int next()
    {
        if (m_left == 0)
            return -1;
        const int c = m_source.getChar();
        if (c != -1) {
            ++consumed;
            --m_left;
        }
        return c;
    }
    // Puts back the character that ended the field (none after -1).
    void putBack(int c)
    {
        if (c != -1) {
            m_source.ungetChar(c);
            --consumed;
        }
    }

    int consumed = 0;

private:
    ScanSource& m_source;
    int m_left;
};

int scanFloat(ScanSource& source, FormatArgumentAccess& access, unsigned flags, int width)
{
    FieldReader reader(source, width);
    int c = reader.skipSpace();
    if (c == -1)
        return -1;
    bool negative = false;
    if (c == '+' || c == '-') {
        negative = c == '-';
        c = reader.next();
    }
    // Up to 19 significant digits exactly; later ones only scale the value.
    uint64_t digits = 0;
    int significant = 0;
    int scale = 0;
    bool anyDigit = false;
    bool point = false;
    for (;; c = reader.next()) {
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (significant < 19) {
                digits = digits * 10 + uint64_t(c - '0');
                if (digits)
                    ++significant;
                if (point && scale > -100000)
                    --scale;
            } else if (!point && scale < 100000) {
                ++scale;
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!anyDigit) {
        reader.putBack(c);
        return -2;
    }
    if (c == 'e' || c == 'E') {
        c = reader.next();
        bool negativeExponent = false;
        if (c == '+' || c == '-') {
            negativeExponent = c == '-';
            c = reader.next();
        }
        int exponent = 0;
        for (; c >= '0' && c <= '9'; c = reader.next()) {
            if (exponent < 10000)
                exponent = exponent * 10 + (c - '0');
        }
        scale += negativeExponent ? -exponent : exponent;
    }
    reader.putBack(c);

    double value;
    if (digits == 0) {
        value = 0;
    } else if (digits < (uint64_t(1) << 53) && scale >= -22 && scale <= 22) {
        // Both operands exact: one correctly rounded operation.
        value = scale >= 0 ? double(digits) * kExactPowers[scale] : double(digits) / kExactPowers[-scale];
    } else {
        const long double wide = static_cast<long double>(digits);
        value = double(scale >= 0 ? wide * std::pow(10.0L, scale) : wide / std::pow(10.0L, -scale));
    }
    if (negative)
        value = -value;
    if (std::isinf(value))
        errno = ERANGE;
    if (!(flags & ScanSuppress)) {
        const uint64_t address = access.nextPointer();
        if (flags & ScanLong) {
            access.storeDouble(address, value);
        } else if (flags & ScanLongDouble) {
            access.storeLongDouble(address, value);
        } else {
            const float narrow = float(value);
            if (std::isinf(narrow))
                errno = ERANGE;
            access.storeFloat(address, narrow);
        }
    }
    return reader.consumed;
}

} // namespace

int scanInteger(ScanSource& source, FormatArgumentAccess& access, unsigned flags, int base, int width)
{
    FieldReader reader(source, width);
    int c = reader.skipSpace();
    if (c == -1)
        return -1;
    bool negative = false;
    if (!(flags & ScanPointer) && (c == '+' || c == '-')) {
        negative = c == '-';
        c = reader.next();
    }
    bool anyDigit = false;
    if (c == '0') {
        anyDigit = true;
        c = reader.next();
        if ((base == 0 || base == 16) && (c == 'x' || c == 'X')) {
            base = 16;
            c = reader.next();
        } else if (base == 0) {
            base = 8;
        }
    }
    if (base == 0)
        base = 10;
    uint64_t value = 0;
    for (int digit; c != -1 && (digit = digitValue(c, base)) >= 0; c = reader.next()) {
        value = value * uint64_t(base) + uint64_t(digit);
        anyDigit = true;
    }
    reader.putBack(c);
    if (!anyDigit)
        return -2;
    if (negative)
        value = 0 - value;
    if (!(flags & ScanSuppress)) {
        const uint64_t address = access.nextPointer();
        if (flags & ScanPointer)
            access.storeUnsignedInt(address, uint32_t(value));
        else if (flags & ScanChar)
            access.storeUnsignedChar(address, uint8_t(value));
        else if (flags & ScanShort)
            access.storeUnsignedShort(address, uint16_t(value));
        else if (flags & ScanLong)
            access.storeUnsignedLong(address, uint32_t(value));
        else if (flags & (ScanLongLong | ScanLongDouble))
            access.storeUnsignedLongLong(address, value);
        else
            access.storeUnsignedInt(address, uint32_t(value));
    }
    return reader.consumed;
}

int scanFormatted(ScanSource& source, const char* format, FormatArgumentAccess& access)
{
    int stored = 0;
    uint64_t consumed = 0;
    const int inputEnded = -1;
    auto finish = [&](int reason) { return reason == inputEnded && stored == 0 ? -1 : stored; };
    for (const char* p = format; *p;) {
        const unsigned char fc = static_cast<unsigned char>(*p);
        if (std::isspace(fc)) {
            ++p;
            int c;
            while ((c = source.getChar()) != -1 && std::isspace(c))
                ++consumed;
            source.ungetChar(c);
            continue;
        }
        if (fc != '%') {
            ++p;
            const int c = source.getChar();
            if (c == -1)
                return finish(inputEnded);
            if (c != fc) {
                source.ungetChar(c);
                return stored;
            }
            ++consumed;
            continue;
        }
        ++p;
        unsigned flags = 0;
        if (*p == '*') {
            flags |= ScanSuppress;
            ++p;
        }
        int width = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            width = width > (INT_MAX - 9) / 10 ? INT_MAX : width * 10 + (*p - '0');
        if (*p == 'h') {
            ++p;
            flags |= *p == 'h' ? (++p, ScanChar) : ScanShort;
        } else if (*p == 'l') {
            ++p;
            flags |= *p == 'l' ? (++p, ScanLongLong) : ScanLong;
        } else if (*p == 'L') {
            ++p;
            flags |= ScanLongDouble;
        }
        const char conversion = *p;
        if (!conversion)
            break;
        ++p;
        int result = 0;
        switch (conversion) {
        case '%': {
            const int c = source.getChar();
            if (c == -1)
                return finish(inputEnded);
            if (c != '%') {
                source.ungetChar(c);
                return stored;
            }
            ++consumed;
            continue;
        }
        case 'c': {
            int c = source.getChar();
            if (c == -1)
                return finish(inputEnded);
            const uint64_t address = flags & ScanSuppress ? 0 : access.nextPointer();
            const int count = width > 0 ? width : 1;
            for (int i = 0;;) {
                ++consumed;
                if (!(flags & ScanSuppress))
                    access.storeChar(address + uint64_t(i), int8_t(c));
                if (++i == count || (c = source.getChar()) == -1)
                    break;
            }
            break;
        }
        case 's': {
            FieldReader reader(source, width);
            int c = reader.skipSpace();
            if (c == -1)
                return finish(inputEnded);
            const uint64_t address = flags & ScanSuppress ? 0 : access.nextPointer();
            uint64_t i = 0;
            for (; c != -1 && !std::isspace(c); c = reader.next()) {
                if (!(flags & ScanSuppress))
                    access.storeChar(address + i, int8_t(c));
                ++i;
            }
            reader.putBack(c);
            if (!(flags & ScanSuppress))
                access.storeChar(address + i, 0);
            consumed += uint64_t(reader.consumed);
            break;
        }
        case 'd':
        case 'u':
            result = scanInteger(source, access, flags, 10, width);
            break;
        case 'i':
            result = scanInteger(source, access, flags, 0, width);
            break;
        case 'o':
            result = scanInteger(source, access, flags, 8, width);
            break;
        case 'x':
        case 'X':
            result = scanInteger(source, access, flags, 16, width);
            break;
        case 'p':
            result = scanInteger(source, access, flags | ScanPointer, 16, width);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'E':
        case 'G':
            result = scanFloat(source, access, flags, width);
            break;
        case 'n':
            if (!(flags & ScanSuppress)) {
                const uint64_t address = access.nextPointer();
                if (flags & ScanChar)
                    access.storeChar(address, int8_t(consumed));
                else if (flags & ScanShort)
                    access.storeShort(address, int16_t(consumed));
                else if (flags & ScanLong)
                    access.storeLong(address, int32_t(consumed));
                else if (flags & (ScanLongLong | ScanLongDouble))
                    access.storeLongLong(address, int64_t(consumed));
                else
                    access.storeInt(address, int32_t(consumed));
            }
            continue;
        default:
            return stored;
        }
        if (result == -1)
            return finish(inputEnded);
        if (result == -2)
            return stored;
        consumed += uint64_t(result);
        if (!(flags & ScanSuppress))
            ++stored;
    }
    return stored;
}
