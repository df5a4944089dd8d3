#pragma once
// Process-wide diagnostic trace: formatted lines on a named channel to one
// destination (standard output, standard error or a file), optionally prefixed
// with the time since a start point and since the previous line. Callers test
// messageMask before tracing.
#include <cstdint>

// Bits: 1 errors, 2 warnings, 4 information, 128 text-document writing detail.
extern int messageMask;

void setMessageMask(int mask);
// Mask of the lowest level + 1 bits: 0 errors only, 1 adds warnings, 2 information.
void setMessageLevel(int level);

// "-", "stdout" or null for standard output, "stderr", or a file name.
// Ignored once anything has been written.
void setTraceDestination(const char* name);

uint32_t startTraceClock();
uint32_t startTraceDelta();

void traceWrite(const char* text);
void traceFlush();
// "[<since start>ms <since previous>ms] " while a clock runs, then "<channel>: ".
void tracePrefix(const char* channel);

// Flags: bit 0 ends the line. Returns the length of the text written.
int trace(const char* channel, int flags, const char* format, ...) __attribute__((format(printf, 3, 4)));
int tracePrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Flags: bit 0 ends the line, bit 1 adds the byte count.
void traceBytes(const char* channel, int flags, const unsigned char* bytes, int count);
