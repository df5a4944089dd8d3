// The engines against the C library's snprintf and sscanf on grids of
// directives and values: identical, except where the engines deliberately
// differ (the alternate form of a hexadecimal 0, the zero flag on %c, the
// sign of a NaN, digits past the 16th significant one; in scanning, %[,
// infinities, NaNs and hexadecimal floating text).
#include "target/io/FormattedIO.h"

#include "HostArguments.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs the engine into a local 512-byte buffer and returns what it kept. The engine's own result
// is ignored here, since the text alone is compared with the C library's.
std::string ours(const std::string& format, HostArguments arguments)
{
    char buffer[512];
    FormatSink sink;
    sink.limit = sizeof buffer;
    sink.buffer = buffer;
    formatWithCallback(sink, format.c_str(), arguments);
    // The sink's count goes on past the limit, so it is cut to the 511 characters that fit before
    // the NUL: a count of 5 gives 5 characters, a count of 600 gives 511.
    return std::string(buffer, sink.count < sizeof buffer ? size_t(sink.count) : sizeof buffer - 1);
}

// The value goes through snprintf's variable arguments as type T, so the caller must pick a T that
// the format's conversion reads: long long for %lld, int for %d and %c, double for %f.
template <typename T> std::string reference(const std::string& format, T value)
{
    // The longest text of the grid is DBL_MAX under %+.17f, with 1 + 309 + 1 + 17 = 328
    // characters, so neither side is cut at 512. A longer precision or width has to keep below
    // that size.
    char buffer[512];
    const int n = snprintf(buffer, sizeof buffer, format.c_str(), value);
    // snprintf returns the uncut length, or a negative number on failure, which becomes an empty
    // text here. The cut at 511 characters mirrors the one in ours(), so that long texts would
    // still compare alike.
    return std::string(buffer, n < 0 ? 0 : n < int(sizeof buffer) ? size_t(n) : sizeof buffer - 1);
}

// The first few differences, with their format and value.
struct Mismatches {
    // Counts every difference, while the report holds the first eight, so that a broad failure
    // stays readable.
    int count = 0;
    std::string report;

    void add(const std::string& format, const std::string& value, const std::string& expected, const std::string& got)
    {
        if (++count <= 8)
            report += "\n  " + format + " of " + value + ": expected \"" + expected + "\", got \"" + got + "\"";
    }
};

// Counts the digits from the first nonzero one on, trailing zeros included: "0.00120" gives 3.
// Signs, blanks and the point are passed over, and "inf" or "nan" gives 0, so those texts never
// get the tolerance of MatchesSnprintf.
int significantDigits(const std::string& text)
{
    int digits = 0;
    bool started = false;
    for (char c : text) {
        // The exponent's digits are not significant ones: without this stop "1e+100" would count 4
        // digits instead of 1.
        if (c == 'e' || c == 'E')
            break;
        if (c >= '1' && c <= '9')
            started = true;
        if (started && c >= '0' && c <= '9')
            ++digits;
    }
    return digits;
}

// Past 16 significant digits the engine writes zeros where the C library
// writes the exact digits: the same number to 15 digits.
bool sameToSixteenDigits(const std::string& expected, const std::string& got)
{
    // strtod skips leading blanks and ignores what follows the number, so padding is not compared
    // on this path. That is why the caller tries plain equality first and comes here only for long
    // digit strings.
    const double a = strtod(expected.c_str(), nullptr);
    const double b = strtod(got.c_str(), nullptr);
    const bool upper = expected.find('E') != std::string::npos;
    // The tolerance is relative, so it scales with the value: for 1e20 a difference of up to 1e5
    // passes. The case of the exponent letter is checked apart, because strtod reads e and E
    // alike.
    return upper == (got.find('E') != std::string::npos) && std::fabs(a - b) <= 1e-15 * std::fabs(a);
}

// Builds each directive from flags, width, precision, length and conversion, and compares the two
// texts for every value. Differences are gathered rather than asserted one by one, so a single run
// shows how far a fault spreads.
TEST(FormatGrid, MatchesSnprintf)
{
    // Bit i of the mask below selects character i, so mask 9 gives the flags "-#". The tests on 8,
    // 16 and 6 further down rely on this order.
    const char flagCharacters[] = "-+ #0";
    const char* const widths[] = {"", "1", "7", "20"};
    const char* const precisions[] = {"", ".0", ".1", ".6", ".17"};
    const char* const lengths[] = {"", "hh", "h", "l", "ll"};
    // The values cover zero, both signs and the edges of 32 and 64 bits. INT_MIN also has zero low
    // 8 and 16 bits, so it turns into 0 under hh and h.
    const int64_t integers[] = {0, 1, -1, INT_MIN, INT64_MAX};
    const double reals[] = {0,     1,       -1,     double(INT_MIN), double(INT64_MAX), 0.1,          123.456, 1e20,
                            1e100, DBL_MAX, 5e-324, HUGE_VAL,        -HUGE_VAL,         std::nan(""), -0.0};
    const char* const strings[] = {"", "a", "hello, world"};

    Mismatches mismatches;
    int compared = 0;
    for (int mask = 0; mask < 32; ++mask) {
        std::string flags;
        for (int i = 0; i < 5; ++i) {
            if (mask & (1 << i))
                flags += flagCharacters[i];
        }
        // Mask 8 is '#', 16 is '0', and 6 covers both '+' (2) and ' ' (4).
        const bool alternate = mask & 8;
        const bool zero = mask & 16;
        const bool signFlag = mask & 6;
        for (const char* width : widths) {
            for (const char* precision : precisions) {
                const std::string head = "%" + flags + width + precision;
                for (const char conversion : std::string("diuoxX")) {
                    for (const char* length : lengths) {
                        const std::string format = head + length + conversion;
                        // The target's long has 4 bytes: the host's int.
                        const std::string hostFormat = strcmp(length, "l") == 0 ? head + conversion : format;
                        for (const int64_t value : integers) {
                            // The value as the length modifier leaves it, used just to find
                            // hexadecimal zeros. INT_MIN under hh is 0 after narrowing, so %#hhx
                            // of it must be skipped like a plain 0.
                            const uint64_t shown = strcmp(length, "hh") == 0   ? uint8_t(value)
                                                   : strcmp(length, "h") == 0  ? uint16_t(value)
                                                   : strcmp(length, "ll") == 0 ? uint64_t(value)
                                                                               : uint32_t(value);
                            if (alternate && shown == 0 && (conversion == 'x' || conversion == 'X'))
                                continue;
                            // The argument's type must match what the host format reads: long long
                            // for ll, int for the rest. INT64_MAX thus reaches the host as its low
                            // 32 bits, which are -1.
                            const std::string expected = strcmp(length, "ll") == 0
                                                             ? reference(hostFormat, (long long)value)
                                                             : reference(hostFormat, int(value));
                            // The engine's side is given the unnarrowed value, so the cut to the
                            // directive's length is part of what is tested.
                            const std::string got = ours(format, HostArguments().integer(value));
                            ++compared;
                            if (got != expected)
                                mismatches.add(format, std::to_string(value), expected, got);
                        }
                    }
                }
                if (!zero) {
                    for (const int64_t value : integers) {
                        const std::string format = head + "c";
                        // Both texts are built by length and not up to a NUL, so %c of 0 compares
                        // a real NUL character: %7c gives six blanks and the NUL.
                        const std::string expected = reference(format, int(value));
                        const std::string got = ours(format, HostArguments().integer(value));
                        ++compared;
                        if (got != expected)
                            mismatches.add(format, std::to_string(value), expected, got);
                    }
                }
                // The three lengths meet the precisions on both sides: .1 cuts "hello, world" to
                // "h" and leaves "a" whole, while the empty string shows the padding alone.
                for (const char* value : strings) {
                    const std::string format = head + "s";
                    const std::string expected = reference(format, value);
                    const std::string got = ours(format, HostArguments().string(value));
                    ++compared;
                    if (got != expected)
                        mismatches.add(format, value, expected, got);
                }
                for (const char conversion : std::string("eEfFgG")) {
                    const std::string format = head + conversion;
                    for (const double value : reals) {
                        // A NaN's sign shows only when a sign flag asks for it, so the NaN is
                        // still compared under the other flags.
                        if (std::isnan(value) && signFlag)
                            continue;
                        const std::string expected = reference(format, value);
                        const std::string got = ours(format, HostArguments().real(value));
                        ++compared;
                        // Equality is demanded up to 16 significant digits, so 123.456 under %.6f
                        // must match to the character. 0.1 under %.17e has 18 digits and may
                        // differ within the tolerance.
                        if (got != expected &&
                            !(significantDigits(expected) > 16 && sameToSixteenDigits(expected, got))) {
                            char text[32];
                            // 17 significant digits name a double uniquely, so a reported value
                            // can be typed back in. The longest such text has 24 characters.
                            snprintf(text, sizeof text, "%.17g", value);
                            mismatches.add(format, text, expected, got);
                        }
                    }
                }
            }
        }
    }
    // Guards against a grid that skips nearly everything and passes without testing. The lists
    // above give 157,120 combinations before the skips and 149,760 after them, so shortening a
    // list may need a lower bound here.
    EXPECT_GT(compared, 100000);
    EXPECT_EQ(mismatches.count, 0) << mismatches.count << " of " << compared << " differ:" << mismatches.report;
}

// Scans each input with one directive followed by %n and compares three things with sscanf: the
// result, the position that %n stores, and the destination's bytes. The position shows how much
// input was consumed even where the values agree.
TEST(ScanGrid, MatchesSscanf)
{
    const char* const inputs[] = {"0",
                                  "1",
                                  "-1",
                                  "+17",
                                  "  42 rest",
                                  "0x1F",
                                  "-0x1Fz",
                                  "0X",
                                  "0xz",
                                  "077",
                                  "08",
                                  "129",
                                  "4294967295",
                                  "-2147483648",
                                  "9223372036854775807",
                                  "abc",
                                  "",
                                  "  ",
                                  "-",
                                  "+",
                                  "3.5e2",
                                  "-.5",
                                  ".",
                                  "1e",
                                  "1e+x",
                                  "7e-",
                                  "1.5E-3",
                                  "123.456",
                                  "0.1",
                                  "1e100",
                                  "1e-320",
                                  "4.9e-324",
                                  "2.2250738585072014e-308",
                                  "1.7976931348623157e308",
                                  "0.000001234567890123456789",
                                  "12abc",
                                  "%",
                                  " \t\n5",
                                  "\xff\x80z"};
    const char* const widths[] = {"", "1", "2", "3", "5", "20"};
    struct Conversion {
        char conversion;
        const char* length;
    };
    // The integer conversions take five lengths, the floating ones none or l (float or double),
    // and c and s none: 30 + 10 + 2 = 42 directives.
    std::vector<Conversion> conversions;
    for (const char c : std::string("diuoxX")) {
        for (const char* length : {"", "hh", "h", "l", "ll"})
            conversions.push_back({c, length});
    }
    conversions.push_back({'c', ""});
    conversions.push_back({'s', ""});
    for (const char c : std::string("efgEG")) {
        for (const char* length : {"", "l"})
            conversions.push_back({c, length});
    }

    Mismatches mismatches;
    int compared = 0;
    for (const char* input : inputs) {
        // Inputs with an x are left out for the floating conversions alone; the integer ones still
        // read them, prefix cases such as "0xz" included.
        const bool hexText = strpbrk(input, "xX") != nullptr;
        for (const Conversion& c : conversions) {
            const bool real = strchr("efgEG", c.conversion) != nullptr;
            if (real && hexText)
                continue;
            // Past 64 bits the engine keeps the low bits where the C library
            // saturates.
            if (strchr("xX", c.conversion) && strcmp(input, "9223372036854775807") == 0)
                continue;
            const bool longInteger = !real && strcmp(c.length, "l") == 0;
            for (const char* width : widths) {
                for (const bool suppress : {false, true}) {
                    const std::string head = std::string("%") + (suppress ? "*" : "") + width;
                    const std::string format = head + c.length + c.conversion + "%n";
                    // The target's long has 4 bytes: the host's int.
                    const std::string hostFormat = longInteger ? head + c.conversion + "%n" : format;
                    // Both destinations start with the same filler, so a store that is too wide,
                    // too narrow or missing shows as a differing byte. The longest word among the
                    // inputs has 26 characters and a NUL, well within 64 bytes.
                    unsigned char expectedBytes[64], gotBytes[64];
                    memset(expectedBytes, 0xAA, sizeof expectedBytes);
                    memset(gotBytes, 0xAA, sizeof gotBytes);
                    // When the directive fails, %n is not reached and the count stays -99, so the
                    // comparison also tells whether the scan went on.
                    int expectedCount = -99, gotCount = -99;
                    // A suppressed directive takes no destination, so the count's address must
                    // then be the first argument. With the bytes passed as well, %n would write
                    // into them.
                    const int expected = suppress ? sscanf(input, hostFormat.c_str(), &expectedCount)
                                                  : sscanf(input, hostFormat.c_str(), expectedBytes, &expectedCount);
                    HostArguments arguments;
                    // The pointers are queued in the order the directives use them, under the same
                    // rule as in the sscanf calls above.
                    if (!suppress)
                        arguments.pointer(gotBytes);
                    arguments.pointer(&gotCount);
                    ScanSource source;
                    source.text = input;
                    const int got = scanFormatted(source, format.c_str(), arguments);
                    ++compared;
                    // All 64 bytes are compared, so a write beyond the value itself is a mismatch
                    // too.
                    if (got != expected || gotCount != expectedCount ||
                        memcmp(expectedBytes, gotBytes, sizeof gotBytes) != 0) {
                        auto describe = [](int result, int count, const unsigned char* bytes) {
                            char text[96];
                            // Eight bytes are enough to show the widest number. A difference
                            // further on, as in a long %s, is counted but does not show in this
                            // text.
                            snprintf(text, sizeof text, "%d, %%n %d, bytes %02x %02x %02x %02x %02x %02x %02x %02x",
                                     result, count, bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5],
                                     bytes[6], bytes[7]);
                            return std::string(text);
                        };
                        mismatches.add(format, std::string("\"") + input + "\"",
                                       describe(expected, expectedCount, expectedBytes),
                                       describe(got, gotCount, gotBytes));
                    }
                }
            }
        }
    }
    // The grid makes 19,056 comparisons: 39 inputs by 42 directives, less the 50 pairs skipped
    // above, by 6 widths and 2 suppress states. The bound catches a grid that has become nearly
    // empty.
    EXPECT_GT(compared, 10000);
    EXPECT_EQ(mismatches.count, 0) << mismatches.count << " of " << compared << " differ:" << mismatches.report;
}

} // namespace
