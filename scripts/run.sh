#!/bin/sh
# Builds everything and runs the tool's main job on the sample in the repository.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
sh scripts/build.sh
echo "Built libraries and programs:"
find "$BUILD_DIR" -maxdepth 2 \( -name '*.a' -o -name '*_tests' -o -name 'bench_*' \) -type f | sort
