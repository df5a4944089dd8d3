#include "GitStatusParser.h"

#include <cstdlib>
#include <cstring>

namespace scgit {

namespace {

// The field after `skip` blank-separated fields, to the record's end.
bool fieldAfter(const std::string& record, int skip, std::string* rest)
{
    size_t at = 0;
    for (int i = 0; i < skip; ++i) {
        at = record.find(' ', at);
        if (at == std::string::npos)
            return false;
        ++at;
    }
    if (at >= record.size())
        return false;
    *rest = record.substr(at);
    return true;
}

} // namespace

int gitChangeFlags(char index, char worktree)
{
    if (index == 'D' || worktree == 'D')
        return 0x21;
    if (index == 'A')
        return 0x41;
    return 0x05;
}

void parseGitStatus(const char* data, size_t size, GitStatusResult* result)
{
    size_t at = 0;
    while (at < size) {
        const void* end = std::memchr(data + at, '\0', size - at);
        const size_t length = end ? static_cast<const char*>(end) - (data + at) : size - at;
        std::string record(data + at, length);
        at += length + 1;
        if (record.size() < 3 || record[1] != ' ')
            continue;
        std::string path;
        switch (record[0]) {
        case '1':
            if (record.size() > 4 && fieldAfter(record, 8, &path))
                result->flags[path] = gitChangeFlags(record[2], record[3]);
            break;
        case '2':
            if (record.size() > 4 && fieldAfter(record, 9, &path))
                result->flags[path] = gitChangeFlags(record[2], record[3]);
            // The original path follows as a record of its own.
            if (at < size) {
                const void* next = std::memchr(data + at, '\0', size - at);
                at = next ? static_cast<const char*>(next) - data + 1 : size;
            }
            break;
        case 'u':
            if (record.size() > 4 && fieldAfter(record, 10, &path))
                result->flags[path] = 0x15;
            break;
        case '?':
            result->flags[record.substr(2)] = 0;
            break;
        case '#':
            if (record.compare(0, 13, "# branch.oid ") == 0) {
                path = record.substr(13);
                result->headCommit = path == "(initial)" ? std::string() : path;
            } else if (record.compare(0, 18, "# branch.upstream ") == 0) {
                result->hasUpstream = true;
            } else if (record.compare(0, 12, "# branch.ab ") == 0) {
                const size_t minus = record.find(" -", 12);
                if (minus != std::string::npos)
                    result->behind = std::strtol(record.c_str() + minus + 2, nullptr, 10);
            }
            break;
        case '!':
            path = record.substr(2);
            if (path.back() == '/')
                result->ignoredDirectories.push_back(path);
            else
                result->flags[path] = 0;
            break;
        default:
            break;
        }
    }
}

} // namespace scgit
