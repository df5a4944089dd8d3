#include "SourcePosition.h"

#include <ostream>

namespace {

const char* fileName(const SourcePosition& position)
{
    return position.file && position.file->name ? position.file->name : "<no file>";
}

} // namespace

std::string positionText(const SourcePosition& position)
{
    return std::string(fileName(position)) + "(" + decimalText(position.line) + ")";
}

std::ostream& operator<<(std::ostream& stream, const SourcePosition& position)
{
    return stream << fileName(position) << '(' << position.line << ')';
}

std::string decimalText(int64_t value)
{
    return std::to_string(value);
}
