#!/bin/sh
# Prints the path of every C and C++ source of the repository's own code, one
# a line, from the repository root; test data under tests/data/ is left out.
set -e
cd "$(dirname "$0")/.."
for dir in base qtx dwarf objfile project toolchains import build cli target script forth images gui app editor packages debugger help windows vcs tools tests bench; do
    [ -d "$dir" ] && find "$dir" -path tests/data -prune -o -type f \
        \( -name '*.h' -o -name '*.cpp' -o -name '*.c' \) -print
done
