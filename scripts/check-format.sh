#!/bin/sh
# Fails when a C or C++ source is not in the style of .clang-format. Test data
# under tests/data/ is kept byte for byte.
set -e
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
for dir in base qtx dwarf objfile project toolchains import build cli tools tests bench; do
    [ -d "$dir" ] && find "$dir" -path tests/data -prune -o -type f \
        \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print
done | xargs "$CLANG_FORMAT" --dry-run --Werror
