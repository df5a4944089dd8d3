#include "DiagnosticParser.h"

#include "qtx/Path.h"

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

bool isExistingFile(const QString& directory, const QString& file)
{
    const Path path = locatedPath(directory, file);
    return path.exists() && !path.isDir();
}

// A longer name is no file, and a line of many colons is tried this often.
const int maxNameLength = 4096;
const int maxNameTries = 32;

// The colon that ends a name holding colons, or null: the first ":<digit>"
// after the first colon whose name so far is an existing file.
const char* colonAfterExistingFile(const char* start, const QString& directory)
{
    int tries = 0;
    for (const char* colon = findColon(findColon(start) + 1); colon && colon - start <= maxNameLength;
         colon = findColon(colon + 1)) {
        if (!isDigit(colon[1]))
            continue;
        if (isExistingFile(directory, QString::fromLocal8Bit(start, int(colon - start))))
            return colon;
        if (++tries == maxNameTries)
            break;
    }
    return nullptr;
}

} // namespace

const char* findColon(const char* text)
{
    return std::strchr(text, ':');
}

Path locatedPath(const QString& directory, const QString& file)
{
    return Path(file).isRelative() ? Path(directory + QLatin1Char('/') + file) : Path(file);
}

const char* parseFileLineColumn(const char* text, QString& file, int& line, int& column, const QString& directory)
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
    if (!isExistingFile(directory, file)) {
        if (const char* later = colonAfterExistingFile(start, directory)) {
            colon = later;
            file = QString::fromLocal8Bit(start, int(colon - start));
        }
    }
    const char* p = colon + 1;
    if (!isDigit(*p))
        return p;
    p = readNumber(p, line);
    if (*p != ':' || !isDigit(p[1]))
        return p;
    return readNumber(p + 1, column);
}
