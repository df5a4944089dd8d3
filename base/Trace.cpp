#include "Trace.h"

#include "HostServices.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

int messageMask = 0;

namespace {
constexpr size_t kTraceBufferSize = 65536;

struct TraceState {
    std::string name;
    bool hasName = false;
    FILE* stream = nullptr;
    bool opened = false;
    uint32_t startTime = 0;
    uint32_t previousTime = 0;
};

TraceState& state()
{
    static TraceState s;
    return s;
}

FILE* destination()
{
    TraceState& s = state();
    if (!s.opened) {
        s.opened = true;
        if (!s.hasName || s.name == "-" || s.name == "stdout")
            s.stream = stdout;
        else if (s.name == "stderr")
            s.stream = stderr;
        else
            s.stream = std::fopen(s.name.c_str(), "wt");
    }
    return s.stream;
}

// Length of what vsnprintf put into a buffer of kTraceBufferSize bytes.
int writtenLength(int formatted)
{
    if (formatted < 0)
        return 0;
    if (static_cast<size_t>(formatted) >= kTraceBufferSize)
        return static_cast<int>(kTraceBufferSize - 1);
    return formatted;
}
} // namespace

void setMessageMask(int mask)
{
    messageMask = mask;
}

void setMessageLevel(int level)
{
    if (level < 0)
        messageMask = 0;
    else if (level >= 31)
        messageMask = -1;
    else
        messageMask = static_cast<int>((1u << (level + 1)) - 1u);
}

void setTraceDestination(const char* name)
{
    TraceState& s = state();
    if (s.opened)
        return;
    s.hasName = name != nullptr;
    s.name = name ? name : "";
}

uint32_t startTraceClock()
{
    state().startTime = nowMs();
    return state().startTime;
}

uint32_t startTraceDelta()
{
    state().previousTime = nowMs();
    return state().previousTime;
}

void traceWrite(const char* text)
{
    FILE* stream = destination();
    if (stream && text)
        std::fputs(text, stream);
}

void traceFlush()
{
    FILE* stream = destination();
    if (stream)
        std::fflush(stream);
}

void tracePrefix(const char* channel)
{
    TraceState& s = state();
    if (s.startTime != 0 || s.previousTime != 0) {
        const uint32_t now = nowMs();
        char text[64];
        traceWrite("[");
        if (s.startTime != 0) {
            std::snprintf(text, sizeof text, "%dms", static_cast<int>(now - s.startTime));
            traceWrite(text);
            if (s.previousTime != 0)
                traceWrite(" ");
        }
        if (s.previousTime != 0) {
            std::snprintf(text, sizeof text, "%5dms", static_cast<int>(now - s.previousTime));
            traceWrite(text);
            s.previousTime = now;
        }
        traceWrite("] ");
    }
    if (channel) {
        traceWrite(channel);
        traceWrite(": ");
    }
}

int trace(const char* channel, int flags, const char* format, ...)
{
    static thread_local char buffer[kTraceBufferSize];
    va_list args;
    va_start(args, format);
    const int length = writtenLength(std::vsnprintf(buffer, sizeof buffer, format, args));
    va_end(args);
    if (length > 0) {
        tracePrefix(channel);
        traceWrite(buffer);
        if (flags & 1)
            traceWrite("\n");
        traceFlush();
    }
    return length;
}

int tracePrintf(const char* format, ...)
{
    static thread_local char buffer[kTraceBufferSize];
    va_list args;
    va_start(args, format);
    const int length = writtenLength(std::vsnprintf(buffer, sizeof buffer, format, args));
    va_end(args);
    if (length > 0)
        traceWrite(buffer);
    return length;
}

void traceBytes(const char* channel, int flags, const unsigned char* bytes, int count)
{
    static const char digits[] = "0123456789ABCDEF";
    if (!bytes || count < 0)
        count = 0;
    tracePrefix(channel);
    for (int i = 0; i < count; ++i) {
        const char hex[4] = {digits[bytes[i] >> 4], digits[bytes[i] & 0xF], i + 1 < count ? ' ' : '\0', '\0'};
        traceWrite(hex);
    }
    if (flags & 2) {
        char note[32];
        std::snprintf(note, sizeof note, " (length = %d)", count);
        traceWrite(note);
    }
    if (flags & 1)
        traceWrite("\n");
    traceFlush();
}
