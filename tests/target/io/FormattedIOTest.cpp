// The formatted I/O engines on their documented cases: the format and scan
// examples, the sinks and sources, and directives cut short.
#include "target/io/FormattedIO.h"

#include "HostArguments.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Formatted {
    std::string text;
    int result;
};

// Formats into a buffer of the given limit and returns the kept text with the engine's result. The
// limit must be at least 1, because a count that reaches it takes limit - 1 characters. The
// arguments come by value, so a table entry can be passed without being used up.
Formatted format(const char* text, HostArguments arguments, uint64_t limit = 4096)
{
    std::string buffer(limit, '\x7f');
    FormatSink sink;
    sink.limit = limit;
    sink.buffer = &buffer[0];
    const int result = formatWithCallback(sink, text, arguments);
    return {buffer.substr(0, sink.count < limit ? sink.count : limit - 1), result};
}

// The expected text must hold no NUL, as its strlen is also the expected result.
struct FormatCase {
    const char* format;
    HostArguments arguments;
    const char* expected;
};

// One row for each rule of the format language, the engine's own extensions included. Every output
// fits the default limit, so the result must equal the text's length.
TEST(FormatEngine, Examples)
{
    const double inf = HUGE_VAL;
    // Some rows need working out. %hd of 0x18000 keeps the low 16 bits, 0x8000, which is -32768.
    // %^e keeps the exponent a multiple of three, so 12345 becomes 12.345000e+03. A width of -5
    // from * means left-justify in 5, and a precision of -1 counts as not given, hence six
    // decimals. In %05.3d the precision turns off the zero flag, giving "  007". An unknown
    // directive such as %y writes nothing, and %Lf drops the L directive and prints the f as text.
    const FormatCase cases[] = {
        {"%5.1s", HostArguments().string("abc"), "    a"},
        {"%-5c|", HostArguments().integer('x'), "x    |"},
        {"%'d", HostArguments().integer(-1234567), "-1,234,567"},
        {"%'u", HostArguments().integer(999), "999"},
        {"%#x", HostArguments().integer(0), "0x0"},
        {"%#o", HostArguments().integer(8), "010"},
        {"%#o %#.3o %#.0o", HostArguments().integer(0).integer(8).integer(0), "0 010 0"},
        {"[%.0d]", HostArguments().integer(0), "[]"},
        {"%ld %lu", HostArguments().integer(0xFFFFFFFF).integer(0xFFFFFFFF), "-1 4294967295"},
        {"%lld %llx", HostArguments().integer(INT64_MIN).integer(-1), "-9223372036854775808 ffffffffffffffff"},
        {"%hhd %hhu %hd", HostArguments().integer(255).integer(257).integer(0x18000), "-1 1 -32768"},
        {"%+ f|% f", HostArguments().real(1.5).real(1.5), "+1.500000| 1.500000"},
        {"%f", HostArguments().real(-0.0004), "-0.000400"},
        {"%g %g %g %#g", HostArguments().real(100000).real(1000000).real(0.0001).real(1),
         "100000 1e+06 0.0001 1.00000"},
        {"%e %e", HostArguments().real(0).real(1e100), "0.000000e+00 1.000000e+100"},
        {"%^e %^e %^e %^e", HostArguments().real(12345).real(123456).real(0.001234).real(0.01234),
         "12.345000e+03 123.456000e+03 1.234000e-03 12.340000e-03"},
        {"%f", HostArguments().real(1e20), "100000000000000000000.000000"},
        {"%E %+f %+f %-5e|", HostArguments().real(inf).real(inf).real(std::nan("")).real(-inf), "INF +inf nan -inf |"},
        {"%Lf", HostArguments().real(1), "f"},
        {"[%y]", HostArguments(), "[]"},
        {"%5%|%-%", HostArguments(), "%|%"},
        {"%s %.3s", HostArguments().string(nullptr).string(nullptr), "(null) (nu"},
        {"%*d|%*d|", HostArguments().integer(-5).integer(42).integer(4).integer(7), "42   |   7|"},
        {"%.*f %.*f", HostArguments().integer(-1).real(2.5).integer(1).real(2.25), "2.500000 2.2"},
        {"%p %#p", HostArguments().integer(0x1234).integer(0xab), "0000000000001234 #00000000000000ab"},
        {"%05d|%-05d|%05.3d", HostArguments().integer(-42).integer(-42).integer(7), "-0042|-42  |  007"},
        {"%zu %td %jd", HostArguments().integer(3).integer(-4).integer(-5), "3 -4 -5"},
        {"%.3g %.10g %g", HostArguments().real(9.9996).real(1.0 / 3).real(1e-5), "10 0.3333333333 1e-05"},
        {"%G %.0e %#.0f", HostArguments().real(1e-10).real(7.0).real(3.0), "1E-10 7e+00 3."},
    };
    for (const FormatCase& c : cases) {
        const Formatted got = format(c.format, c.arguments);
        EXPECT_EQ(got.text, c.expected) << c.format;
        EXPECT_EQ(got.result, int(strlen(c.expected))) << c.format;
    }
}

// A target with 2-byte words delivers its int zero-extended: only %hd sees
// the sign.
TEST(FormatEngine, TwoByteWordTarget)
{
    // With 2-byte words -1 arrives as 0xFFFF: %d prints it as 65535, while %hd reads the same 16
    // bits as signed.
    EXPECT_EQ(format("%d %hd", HostArguments(2).integer(-1).integer(-1)).text, "65535 -1");
}

// The two kinds of sink use the limit differently: the buffer gives up its last position to the
// NUL and keeps 1023 of 1024, while the callback gets the full 100. Both go on counting past the
// limit.
TEST(FormatEngine, BufferKeepsLimitLessOneAndCountsAll)
{
    const std::string text(2000, 'x');
    std::string buffer(1024, '\x7f');
    FormatSink sink;
    sink.limit = 1024;
    sink.buffer = &buffer[0];
    HostArguments arguments;
    arguments.string(text.c_str());
    EXPECT_EQ(formatWithCallback(sink, "%s", arguments), 2000);
    EXPECT_EQ(buffer.substr(0, 1023), text.substr(0, 1023));
    EXPECT_EQ(buffer[1023], '\0');

    // A huge width is counted, not stored or sent beyond the limit.
    std::string sent;
    FormatSink callback;
    callback.limit = 100;
    callback.callback = [](void* context, char c) { static_cast<std::string*>(context)->push_back(c); };
    callback.context = &sent;
    HostArguments wide;
    // The full output would be 2147483646 blanks and then the 5, so the first 100 characters sent
    // are all blanks and the digit is never seen.
    wide.integer(INT32_MAX).integer(5);
    EXPECT_EQ(formatWithCallback(callback, "%*d", wide), INT32_MAX);
    EXPECT_EQ(sent, std::string(100, ' '));
}

// %n stores the number of characters written so far: 3 after "abc" and 5 after "de". %hhn stores
// nothing but still takes its pointer, otherwise the last %d would print that pointer in place of
// 5.
TEST(FormatEngine, CountStores)
{
    int count = -1;
    long long longCount = -1;
    signed char ignored = 99;
    HostArguments arguments;
    arguments.pointer(&count).pointer(&longCount).pointer(&ignored).integer(5);
    EXPECT_EQ(format("abc%nde%lln%hhn%d", arguments).text, "abcde5");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(longCount, 5);
    EXPECT_EQ(ignored, 99);
}

// A format that ends inside a directive gives -1, even after ordinary text as in "abc%-". The cuts
// fall after the percent sign, a flag, a width, a precision and a length.
TEST(FormatEngine, DirectiveCutShortGivesMinusOne)
{
    for (const char* text : {"%", "abc%-", "%5", "%.3", "%-08.", "%l", "%hh"})
        EXPECT_EQ(format(text, HostArguments()).result, -1) << text;
}

// Formatting to a real file through the character callback, and scanning it
// back through a callback source: the target I/O server's file paths.
TEST(FormatEngine, FileSinkAndFileSource)
{
    FILE* file = tmpfile();
    ASSERT_TRUE(file);
    FormatSink sink;
    // The largest int, so the limit never cuts what goes to the file.
    sink.limit = 2147483647;
    sink.callback = [](void* context, char c) { fputc(c, static_cast<FILE*>(context)); };
    sink.context = file;
    HostArguments out;
    out.integer(-17).real(2.5).string("word");
    // The 13 characters are "-17", a blank, "2.5", a blank, "word" and the newline: 3 + 1 + 3 + 1
    // + 4 + 1.
    EXPECT_EQ(formatWithCallback(sink, "%d %g %s\n", out), 13);
    // C requires a reposition between writing a stream and reading it, and the scan has to start
    // at the first character anyway.
    rewind(file);

    ScanSource source;
    source.kind = ScanSource::Callback;
    source.getCharCallback = [](void* context) { return fgetc(static_cast<FILE*>(context)); };
    // A scan finds the end of a number or word by reading one character too many, which it returns
    // through this callback. ungetc guarantees one such character.
    source.ungetCharCallback = [](void* context, int c) { ungetc(c, static_cast<FILE*>(context)); };
    source.context = file;
    int number = 0;
    double real = 0;
    char word[8] = {};
    HostArguments in;
    in.pointer(&number).pointer(&real).pointer(word);
    EXPECT_EQ(scanFormatted(source, "%d%lf%s", in), 3);
    EXPECT_EQ(number, -17);
    EXPECT_EQ(real, 2.5);
    EXPECT_STREQ(word, "word");
    // The newline that ended %s must be back in the stream, so the next read finds it.
    EXPECT_EQ(fgetc(file), '\n');
    fclose(file);
}

// Destinations with values that show whether they were written: -7 means untouched. The zeroed
// text also ends what %3c stores, since %c adds no NUL.
struct Slots {
    int integers[2] = {-7, -7};
    char text[16] = {};
    float real = -7;
};

// The rest is the input left unread. First and second are the integer slots in the order the
// format fills them, a %n taking a slot like any other integer.
struct ScanCase {
    const char* input;
    const char* format;
    int result;
    const char* rest;
    int first;
    int second;
    const char* text;
    float real;
};

TEST(ScanEngine, Examples)
{
    // A few rows traced: %d reads "-0" from "-0x1Fz" and stops at the x, while %i and %x go on to
    // -31. "1e+x" under %f consumes "1e+" and stores 1, leaving the x. %*d and %n do not count in
    // the result, so "12" under "%*d%d" reaches the end of the input with nothing stored and gives
    // -1. In "%d%%x%n" the x is plain text and %n stores 4.
    const ScanCase cases[] = {
        {"  -0x1Fz", "%i", 1, "z", -31, -7, "", -7},
        {"  -0x1Fz", "%x", 1, "z", -31, -7, "", -7},
        {"  -0x1Fz", "%d", 1, "x1Fz", 0, -7, "", -7},
        {"12 abc", "%d%s", 2, "", 12, -7, "abc", -7},
        {"", "%d", -1, "", -7, -7, "", -7},
        {"   ", "%d", -1, "", -7, -7, "", -7},
        {"abc", "%d", 0, "abc", -7, -7, "", -7},
        {"3.5e2", "%f", 1, "", -7, -7, "", 350.0f},
        {"3.5e2", "%3f", 1, "e2", -7, -7, "", 3.5f},
        {"077 0x10 10", "%i%i", 2, " 10", 63, 16, "", -7},
        {"abcdef", "%3c%n", 1, "def", 3, -7, "abc", -7},
        {"  hello world", "%3s%n", 1, "lo world", 5, -7, "hel", -7},
        {"12%x", "%d%%x%n", 1, "", 12, 4, "", -7},
        {"12 34", "%*d%d", 1, "", 34, -7, "", -7},
        {"12", "%*d%d", -1, "", -7, -7, "", -7},
        {"-", "%d", 0, "", -7, -7, "", -7},
        {"1e+x", "%f%s", 2, "", -7, -7, "x", 1.0f},
        {"42", "%d%y", 1, "", 42, -7, "", -7},
    };
    for (const ScanCase& c : cases) {
        Slots destination;
        HostArguments arguments;
        // Every conversion's destination in the order the formats use them.
        const std::string format = c.format;
        int integerSlot = 0;
        // Walks the directives to queue one pointer for each that needs a destination. Just two
        // integer slots exist, so a row may hold at most two directives that are not s, c or f,
        // with %n and unknown ones among them.
        for (size_t at = format.find('%'); at != std::string::npos; at = format.find('%', at + 1)) {
            const char next = format[at + 1];
            // Neither %* nor %% takes a pointer. The extra step moves past the second character,
            // so that the second % of %% is not taken for the start of a directive.
            if (next == '*' || next == '%') {
                ++at;
                continue;
            }
            // Skips the width and the length letters to reach the conversion: in %3c it finds the
            // c. Each directive in the table must have such a letter, or the index would run off
            // the format.
            const size_t conversion = format.find_first_not_of("0123456789hlL", at + 1);
            const char kind = format[conversion];
            if (kind == 's' || kind == 'c')
                arguments.pointer(destination.text);
            else if (kind == 'f')
                arguments.pointer(&destination.real);
            else
                arguments.pointer(&destination.integers[integerSlot++]);
        }
        ScanSource source;
        source.text = c.input;
        EXPECT_EQ(scanFormatted(source, c.format, arguments), c.result) << c.input << " / " << c.format;
        // The engine moves the source's text pointer forward as it reads, so the pointer now
        // stands at the first unread character.
        EXPECT_STREQ(source.text, c.rest) << c.input << " / " << c.format;
        EXPECT_EQ(destination.integers[0], c.first) << c.input << " / " << c.format;
        EXPECT_EQ(destination.integers[1], c.second) << c.input << " / " << c.format;
        EXPECT_STREQ(destination.text, c.text) << c.input << " / " << c.format;
        EXPECT_EQ(destination.real, c.real) << c.input << " / " << c.format;
    }
}

// Values out of range still count as converted and are stored as infinity. 1e400 is too large for
// a double; 1e39 fits a double but not a float, so the second scan tests the narrowing.
TEST(ScanEngine, RangeErrorsSetTheErrorNumber)
{
    double wide = 0;
    float narrow = 0;
    HostArguments arguments;
    arguments.pointer(&wide).pointer(&narrow);
    ScanSource source;
    source.text = "1e400 1e39";
    errno = 0;
    EXPECT_EQ(scanFormatted(source, "%lf", arguments), 1);
    EXPECT_EQ(errno, 34);
    EXPECT_TRUE(std::isinf(wide));
    // Cleared again, or the second check would pass on the number left by the first. The second
    // scan goes on with the same source and arguments, taking " 1e39" and the float's pointer.
    errno = 0;
    EXPECT_EQ(scanFormatted(source, "%f", arguments), 1);
    EXPECT_EQ(errno, 34);
    EXPECT_TRUE(std::isinf(narrow));
}

// Bytes above 0x7F are characters like any other, 0xFF included.
TEST(ScanEngine, HighBytesAreCharacters)
{
    char text[4] = {};
    HostArguments arguments;
    arguments.pointer(text);
    ScanSource source;
    // Where char is signed, 0xFF is -1 and could be taken for the end of the input. The trailing
    // blank ends the word, so two characters and a NUL are stored.
    source.text = "\xff\xe9 ";
    EXPECT_EQ(scanFormatted(source, "%s", arguments), 1);
    EXPECT_STREQ(text, "\xff\xe9");
}

// A character that is no digit in the base gives -1, such as 8 in base 8 or g in base 16, and so
// does an input of -1. Letters count from 10 in either case, up to 35 for z.
TEST(ScanEngine, DigitValue)
{
    const struct {
        int c;
        int base;
        int value;
    } cases[] = {{'0', 10, 0},  {'7', 8, 7},   {'8', 8, -1},  {'a', 16, 10}, {'F', 16, 15},
                 {'g', 16, -1}, {'z', 36, 35}, {'Z', 36, 35}, {'#', 10, -1}, {-1, 10, -1}};
    for (const auto& c : cases)
        EXPECT_EQ(digitValue(c.c, c.base), c.value) << char(c.c) << " base " << c.base;
}

// The result is the number of characters consumed, with blanks, sign and prefix included: "  12x"
// gives 2 + 2 = 4. It is -1 when the input ends before anything but blanks, and -2 when no digit
// is found. The width counts the prefix too, so "0x1" with width 2 stops after "0x" and stores 0.
// -ff is -255, which reads as 0xFFFFFF01 in an unsigned.
TEST(ScanEngine, ScanIntegerResults)
{
    const struct {
        const char* input;
        int base;
        int width;
        int result;
        unsigned value;
        const char* rest;
    } cases[] = {
        {"  12x", 10, 0, 4, 12, "x"}, {"x", 10, 0, -2, 0xAAAA, "x"},  {"   ", 10, 0, -1, 0xAAAA, ""},
        {"-", 10, 0, -2, 0xAAAA, ""}, {"0x", 16, 0, 2, 0, ""},        {"0x1", 16, 2, 2, 0, "1"},
        {"0x1", 0, 1, 1, 0, "x1"},    {"12345", 10, 3, 3, 123, "45"}, {"-ff", 16, 0, 3, 0xFFFFFF01, ""},
    };
    for (const auto& c : cases) {
        // A value no row scans, so the -1 and -2 rows show that a failed scan leaves the
        // destination alone.
        unsigned value = 0xAAAA;
        HostArguments arguments;
        arguments.pointer(&value);
        ScanSource source;
        source.text = c.input;
        EXPECT_EQ(scanInteger(source, arguments, 0, c.base, c.width), c.result) << c.input;
        EXPECT_EQ(value, c.value) << c.input;
        EXPECT_STREQ(source.text, c.rest) << c.input;
    }
}

} // namespace
