#pragma once

// The reader of "git status --porcelain=v2 -z" output: every record mapped
// to the provider's status flags, or skipped.

#include <cstddef>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace scgit {

struct GitStatusResult {
    // Path to flags of the changed, unmerged, untracked and ignored paths.
    std::unordered_map<std::string, int> flags;
    // Ignored directories (reported without their files), with a trailing "/".
    std::vector<std::string> ignoredDirectories;
    // From the "# branch." headers of --branch: the commit of HEAD (empty
    // before the first commit), whether an upstream is set, and how many of
    // its commits HEAD lacks.
    std::string headCommit;
    bool hasUpstream = false;
    long behind = 0;
};

// Records of NUL-separated bytes; a record that does not parse is skipped.
void parseGitStatus(const char* data, size_t size, GitStatusResult* result);

// The flags of one status code pair "XY" of a changed entry.
int gitChangeFlags(char index, char worktree);

} // namespace scgit
