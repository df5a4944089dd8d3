#include "DiagnosticParser.h"

#include <climits>
#include <cstring>

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads decimal digits; a number too large for an int stays at INT_MAX.
const char* readNumber(const char* p, int& value)
{
    value = 0;
    for (; isDigit(*p); ++p)
        value = value > (INT_MAX - (*p - '0')) / 10 ? INT_MAX : value * 10 + (*p - '0');
    return p;
}

const char* fileStart(const char* text)
{
    for (const char* p = text; *p; ++p) {
        if (p != text && p[-1] != ' ')
            continue;
        if (*p == '/' || (p[0] == '.' && p[1] == '/'))
            return p;
    }
    return text;
}

} // namespace

const char* findColon(const char* text)
{
    return std::strchr(text, ':');
}

const char* parseFileLineColumn(const char* text, QString& file, int& line, int& column)
{
    line = -1;
    column = -1;
    if (!text) {
        file.clear();
        return nullptr;
    }
    const char* start = fileStart(text);
    const char* colon = findColon(start);
    if (!colon) {
        file.clear();
        return nullptr;
    }
    file = QString::fromLocal8Bit(start, int(colon - start));
    const char* p = colon + 1;
    if (!isDigit(*p))
        return p;
    p = readNumber(p, line);
    if (*p != ':' || !isDigit(p[1]))
        return p;
    return readNumber(p + 1, column);
}
