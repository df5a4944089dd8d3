#!/bin/sh
# Fails when a C or C++ source is not in the style of .clang-format. Test data
# under tests/data/ is kept byte for byte.
set -e
cd "$(dirname "$0")/.."
CLANG_FORMAT=${CLANG_FORMAT:-clang-format-14}
# In batches, one a core: a run over the whole tree is 15 s of CPU.
sh scripts/sources.sh | xargs -P "$(nproc)" -n 100 "$CLANG_FORMAT" --dry-run --Werror
