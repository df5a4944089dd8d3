#pragma once

#include <string>

// Paths of the source tree and the build that tests, benchmarks and fuzz
// programs read (ZQ_TEST_DATA_DIR, ZQ_REZOVO_DIR, ZQ_IMAGEGEN ...). Each
// program's values live in one generated source (zq_relocatable_paths in
// cmake/ZqHelpers.cmake) and each name is defined as a call of get(), so the
// sources that use them compile to the same objects in every clone of the
// tree. Write std::string(ZQ_TEST_DATA_DIR) + "/x", never a literal next to
// the name.
namespace zq_paths {
// The program's table, in its generated source.
const char* value(const char* name);

inline std::string get(const char* name)
{
    return value(name);
}
} // namespace zq_paths
