#!/bin/sh
# Fails when a C or C++ source is not in the style of .clang-format. Test data
# under tests/data/ is kept byte for byte.
set -e
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
sh scripts/sources.sh | xargs "$CLANG_FORMAT" --dry-run --Werror
