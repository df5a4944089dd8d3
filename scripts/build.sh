#!/bin/sh
# Configures and builds into ./out (override with BUILD_DIR): everything, or
# only the target BUILD_TARGET names. Arguments go to the configure step.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
# The benchmarks keep their optimisation, even in a tree scripts/test.sh
# configured.
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZQ_BENCH_OPTIONS= "$@"
cmake --build "$BUILD_DIR" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
