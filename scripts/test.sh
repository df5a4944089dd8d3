#!/bin/sh
# Checks the include layering and the source style, builds everything and runs every test. The
# tests of the expression library and of dwarf/ run a second time under the
# address and undefined-behaviour sanitizers.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
export QT_QPA_PLATFORM=offscreen
sh scripts/check-layers.sh
sh scripts/check-format.sh
if [ -f dwarf/CMakeLists.txt ]; then
    cmake -S . -B "$BUILD_DIR-asan" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DZQ_SANITIZE=ON -DZQ_BENCHMARKS=OFF
    cmake --build "$BUILD_DIR-asan" --target dwarf_expression_tests dwarf_tests
    "$BUILD_DIR-asan/tests/dwarf_expression_tests" --gtest_brief=1
    "$BUILD_DIR-asan/tests/dwarf_tests" --gtest_brief=1
fi
sh scripts/build.sh "$@"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$(nproc)"
