// Seed files of the mutation tests, and seeded edits of them.
#pragma once

#include "TestSupport.h"

#include <dirent.h>

#include "tests/support/ZqPaths.h"
#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace seedmutation {

// The files of a directory, but hidden ones, whose names end in suffix, in
// name order.
inline std::vector<std::string> seedFiles(const std::string& directory, const std::string& suffix = std::string())
{
    std::vector<std::string> names;
    if (DIR* handle = opendir(directory.c_str())) {
        while (dirent* entry = readdir(handle)) {
            const std::string name = entry->d_name;
            if (name[0] != '.' && name.size() >= suffix.size() &&
                name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
                names.push_back(name);
        }
        closedir(handle);
    }
    std::sort(names.begin(), names.end());
    std::vector<std::string> inputs;
    for (const std::string& name : names)
        inputs.push_back(readFile(directory + "/" + name));
    return inputs;
}

// The fuzz targets' seeds of one kind (tests/fuzz/seeds/<kind>).
inline std::vector<std::string> seeds(const std::string& kind)
{
    return seedFiles(std::string(ZQ_TEST_DATA_DIR) + "/../fuzz/seeds/" + kind);
}

// One of the inputs with one to four edits: a changed byte, an inserted
// piece, up to seven bytes removed, or the tail of another input spliced in
// (at most longestSplice bytes of it when that is given).
inline std::string edited(std::mt19937& random, const std::vector<std::string>& inputs,
                          const std::vector<std::string>& pieces, size_t longestSplice = 0)
{
    auto below = [&](size_t n) { return n ? size_t(random() % n) : 0; };
    std::string input = inputs[below(inputs.size())];
    for (int edits = 1 + int(below(4)); edits > 0; --edits) {
        const size_t at = below(input.size() + 1);
        switch (below(4)) {
        case 0:
            if (at < input.size())
                input[at] = char(random());
            break;
        case 1:
            input.insert(at, pieces[below(pieces.size())]);
            break;
        case 2:
            input.erase(at, below(8));
            break;
        default: {
            const std::string& other = inputs[below(inputs.size())];
            const size_t from = below(other.size() + 1);
            input.insert(at, longestSplice ? other.substr(from, below(longestSplice)) : other.substr(from));
            break;
        }
        }
    }
    return input;
}

} // namespace seedmutation
