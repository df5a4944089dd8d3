#pragma once
// A line of a source file and its text form file(line).
#include <cstdint>
#include <iosfwd>
#include <string>

struct SourceFile {
    const char* name = nullptr;
};

struct SourcePosition {
    int line = 0;
    const SourceFile* file = nullptr;
};

// "name(line)"; a position without a file (or a file without a name) is named
// "<no file>" as in the stream form.
std::string positionText(const SourcePosition& position);
std::ostream& operator<<(std::ostream& stream, const SourcePosition& position);

// The decimal digits of value, "-" first when it is negative.
std::string decimalText(int64_t value);
