#!/bin/sh
# Checks the include layering and the source style, builds everything with
# GCC and runs every test, each benchmark's smoke run among them (label bench:
# once, on small inputs, ZQ_BENCH_SMOKE=1). Then one clang-14 build with the
# address and undefined-behaviour sanitizers (and libFuzzer's coverage) runs
# every test suite again and each fuzz target for FUZZ_SECONDS (10) from its
# seeds.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
CLANG_BUILD_DIR=${CLANG_BUILD_DIR:-$BUILD_DIR-clang}
FUZZ_SECONDS=${FUZZ_SECONDS:-10}
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
sh scripts/check-layers.sh
sh scripts/check-format.sh

# Line tables only (-g1): the traces of a failure keep their lines, and the
# build spends a sixth less time writing debug information.
sh scripts/build.sh "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG" "$@"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j "$JOBS"

# -O1 with line tables only: readable sanitizer reports, a fraction of the
# compile time of -g, and fuzz targets fast enough to find something. Every
# library and test thus also compiles with clang; the benchmarks, whose smoke
# runs say nothing when instrumented, are left out.
cmake -S . -B "$CLANG_BUILD_DIR" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
    -DZQ_FUZZ=ON -DZQ_BENCHMARKS=OFF "$@"
cmake --build "$CLANG_BUILD_DIR"
# The tests that build with the real toolchains spend their time in the cross
# compilers and clang, which carry no sanitizer; the import and build steps
# they drive are checked by the other tests of their libraries.
external='^import\.Corpus/CorpusBuild\.|^import\.CorpusBuildSample\.KinetisK60|^import\.DuvurovCli\.BuildReports'
external="$external|^import\.ParallelBuildCli\.|^import\.Dialects/RootFolderBuild\."
external="$external|^toolchains\.ARM(Clang|Target)Arguments\.(Clang14|Llc14|ArmNoneEabiGcc)Accepts"
ctest --test-dir "$CLANG_BUILD_DIR" --output-on-failure -j "$JOBS" -E "$external"

cmake --build "$CLANG_BUILD_DIR" --target fuzz_seeds
# New inputs go to fuzz-found/, which each run starts from again.
for target in "$CLANG_BUILD_DIR"/fuzz/fuzz_*; do
    echo "$target"
done | xargs -P "$JOBS" -I TARGET sh -c '
    name=$(basename TARGET | sed "s/^fuzz_//")
    found=$1/fuzz-found/$name
    mkdir -p "$found"
    TARGET -max_total_time=$2 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$found" "$1/fuzz-seeds/$name" \
        >"$1/fuzz-$name.log" 2>&1 || { tail -60 "$1/fuzz-$name.log"; exit 255; }
    echo "fuzz_$name: $(grep -m1 "stat::number_of_executed_units" "$1/fuzz-$name.log")"
' sh "$CLANG_BUILD_DIR" "$FUZZ_SECONDS"
