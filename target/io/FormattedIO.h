#pragma once
// The printf- and scanf-style engines of the target I/O server. They reach
// arguments and destinations only through a FormatArgumentAccess, so the same
// engines serve a target program's argument list in target memory and the
// host's own values.
#include <cstdint>

// Where formatted characters go: a buffer of limit positions (the last one
// keeps a NUL), a callback, or both; count keeps the full length.
struct FormatSink {
    uint64_t count = 0;
    uint64_t limit = 0;
    char* buffer = nullptr;
    void (*callback)(void* context, char c) = nullptr;
    void* context = nullptr;

    void putChar(char c)
    {
        if (count < limit) {
            if (buffer)
                buffer[count] = count + 1 == limit ? '\0' : c;
            if (callback)
                callback(context, c);
        }
        ++count;
    }
    // Positions past the limit are only counted, so a huge width costs no time.
    void putRepeated(char c, uint64_t n);
    // n padding characters ('0' with the zero flag), none when left-justified.
    void pad(uint64_t n, unsigned flags);
};

// Where scanned characters come from: a NUL-terminated text or a pair of
// callbacks. getChar answers a byte 0 to 255, or -1 at the end.
struct ScanSource {
    enum Kind : uint8_t { Callback = 0, Text = 1 };

    uint8_t kind = Text;
    const char* text = nullptr;
    int (*getCharCallback)(void* context) = nullptr;
    void (*ungetCharCallback)(void* context, int c) = nullptr;
    void* context = nullptr;

    int getChar()
    {
        if (kind == Text) {
            if (*text == '\0')
                return -1;
            return static_cast<unsigned char>(*text++);
        }
        return getCharCallback(context);
    }
    void ungetChar(int c)
    {
        if (c == -1)
            return;
        if (kind == Text)
            --text;
        else
            ungetCharCallback(context, c);
    }
};

// The 21 operations through which the engines fetch arguments and store
// results, in table order. Addresses are the caller's (target or host).
class FormatArgumentAccess {
public:
    virtual ~FormatArgumentAccess() = default;

    virtual uint32_t nextInt() = 0;
    virtual uint32_t nextLong() = 0;
    virtual uint64_t nextLongLong() = 0;
    virtual double nextDouble() = 0;
    virtual uint64_t nextPointer() = 0;
    virtual const char* nextString() = 0;
    virtual void storeCountLong(uint64_t count) = 0;
    virtual void storeCount(uint64_t count) = 0;
    virtual void storeChar(uint64_t address, int8_t value) = 0;
    virtual void storeShort(uint64_t address, int16_t value) = 0;
    virtual void storeInt(uint64_t address, int32_t value) = 0;
    virtual void storeLong(uint64_t address, int32_t value) = 0;
    virtual void storeLongLong(uint64_t address, int64_t value) = 0;
    virtual void storeUnsignedChar(uint64_t address, uint8_t value) = 0;
    virtual void storeUnsignedShort(uint64_t address, uint16_t value) = 0;
    virtual void storeUnsignedInt(uint64_t address, uint32_t value) = 0;
    virtual void storeUnsignedLong(uint64_t address, uint32_t value) = 0;
    virtual void storeUnsignedLongLong(uint64_t address, uint64_t value) = 0;
    virtual void storeFloat(uint64_t address, float value) = 0;
    virtual void storeDouble(uint64_t address, double value) = 0;
    virtual void storeLongDouble(uint64_t address, double value) = 0;
};

// Flags of a format directive (FormatSink::pad reads the first two).
enum FormatFlag : unsigned {
    FormatLeft = 1,
    FormatZero = 2,
    FormatPlus = 4,
    FormatSpace = 8,
    FormatAlternate = 16,
    FormatGrouping = 32,
    FormatEngineering = 64,
};

// Flags of a scan conversion: suppression, %p, and the length modifier.
enum ScanFlag : unsigned {
    ScanSuppress = 1,
    ScanPointer = 2,
    ScanChar = 4,
    ScanShort = 8,
    ScanLong = 16,
    ScanLongLong = 32,
    ScanLongDouble = 64,
};

// The character count, or -1 when the format ends inside a directive.
int formatWithCallback(FormatSink& sink, const char* format, FormatArgumentAccess& access);

// The number of values stored, or -1 when the input ended before any was.
int scanFormatted(ScanSource& source, const char* format, FormatArgumentAccess& access);

// The value of a digit character in base, or -1.
int digitValue(int c, int base);

// One integer conversion (width 0: unbounded): the characters consumed, -2
// when no digit was found, -1 at the end of input.
int scanInteger(ScanSource& source, FormatArgumentAccess& access, unsigned flags, int base, int width);
