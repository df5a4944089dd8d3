#!/bin/sh
# Checks the include layering and the source style, builds everything with
# GCC and runs every test, each benchmark's smoke run among them (label bench:
# once, on small inputs, ZQ_BENCH_SMOKE=1). Then one clang-14 build with the
# address and undefined-behaviour sanitizers (and libFuzzer's coverage) runs
# the suites of the code that reads outside input again, and each fuzz target
# for FUZZ_SECONDS (10) from its seeds.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
CLANG_BUILD_DIR=${CLANG_BUILD_DIR:-$BUILD_DIR-clang}
FUZZ_SECONDS=${FUZZ_SECONDS:-10}
JOBS=$(nproc)
export QT_QPA_PLATFORM=offscreen
# "phase NAME SECONDS CPU" marks where each phase starts, with the CPU seconds
# (user and system) of the finished child processes so far; scripts/ci-time.sh
# reads them.
times_file=$(mktemp)
phase() {
    times >"$times_file"
    echo "phase $1 $(date +%s) $(awk 'NR == 2 { gsub(/[ms]/, " "); print $1 * 60 + $2 + $3 * 60 + $4 }' "$times_file")"
}

phase checks
sh scripts/check-layers.sh
sh scripts/check-format.sh

# Line tables only (-g1): the traces of a failure keep their lines, and the
# build spends a sixth less time writing debug information. -O1: this build
# only runs the tests (their own code compiles at -O0), and the libraries and
# tools compile in less CPU than at -O2 (the gui library in batches of 32: 94 s
# of compiler CPU at -O2, 64 s at -O1). The benchmarks only run once, on small
# inputs: at -O0 their own code compiles in a sixth less CPU than at -O1.
phase configure
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" \
    -DZQ_BENCH_OPTIONS=-O0 "$@"
phase build
cmake --build "$BUILD_DIR"
# On a machine of a few cores these tests wait more than they compute (X
# servers, child processes, timers): three times as many tests that compute
# as cores there (two cores, a tenth of the tests: 189 s and 235 s at -j2,
# 120 s and 142 s at -j4; all of them 586 s at -j8 and 474 s at -j12). A test
# that computes takes two of CTest's slots, an x11 test one
# (ZQ_COMPUTING_TEST_SLOTS), and the random order puts the x11 tests, which
# mostly wait, beside the others rather than all in a row.
TEST_JOBS=$JOBS
if [ "$JOBS" -le 4 ]; then
    TEST_JOBS=$((JOBS * 3))
fi
phase tests
ctest --test-dir "$BUILD_DIR" --output-on-failure --schedule-random -j $((TEST_JOBS * 2))

# -O1 with line tables only: readable sanitizer reports, a fraction of the
# compile time of -g, and fuzz targets fast enough to find something. The
# libraries all compile with clang and the sanitizers; the test suites of the
# widget layers (ZQ_WIDGET_TESTS off), whose code reads no outside bytes, and
# the benchmarks, whose smoke runs say nothing when instrumented, are left out.
phase sanitizer-build
cmake -S . -B "$CLANG_BUILD_DIR" -G Ninja -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_BUILD_TYPE=None "-DCMAKE_C_FLAGS=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS=-O1 -gline-tables-only" \
    -DZQ_FUZZ=ON -DZQ_BENCHMARKS=OFF -DZQ_WIDGET_TESTS=OFF "$@"
# Only the test programs, the fuzz targets and what their tests run: the
# application and the tools no test here starts are not built again. The fuzz
# targets' seeds (mostly a search of the corpus) are gathered beside them.
cmake --build "$CLANG_BUILD_DIR" --target test_programs fuzz_seeds
# The tests that build with the real toolchains spend their time in the cross
# compilers and clang, which carry no sanitizer; the import and build steps
# they drive are checked by the other tests of their libraries. The layer
# checks read the sources and the build's files with shell tools: no code of
# this build runs in them.
phase sanitizer-tests
external='^layers\.|^import\.Corpus/CorpusBuild\.|^import\.CorpusBuildSample\.KinetisK60|^import\.DuvurovCli\.BuildReports'
external="$external|^import\.ParallelBuildCli\.|^import\.Dialects/RootFolderBuild\."
external="$external|^toolchains\.ARM(Clang|Target)Arguments\.(Clang14|Llc14|ArmNoneEabiGcc)Accepts"
# Two sanitized tests a core, three on a machine of a few cores: a good part
# of them waits for child processes, deadlines and timers (on two cores 493 s
# at -j4, 453 s at -j6, 456 s at -j8).
SANITIZED_JOBS=$((JOBS * 2))
if [ "$JOBS" -le 4 ]; then
    SANITIZED_JOBS=$((JOBS * 3))
fi
ctest --test-dir "$CLANG_BUILD_DIR" --output-on-failure -j $SANITIZED_JOBS -E "$external"

phase fuzz
# New inputs go to fuzz-found/, which each run starts from again. libFuzzer
# stops once more whole seconds than -max_total_time have passed, a second
# late: one less keeps each run to FUZZ_SECONDS (0 would mean no limit).
fuzz_limit=$((FUZZ_SECONDS > 1 ? FUZZ_SECONDS - 1 : 1))
for target in "$CLANG_BUILD_DIR"/fuzz/fuzz_*; do
    echo "$target"
done | xargs -P "$JOBS" -I TARGET sh -c '
    name=$(basename TARGET | sed "s/^fuzz_//")
    found=$1/fuzz-found/$name
    mkdir -p "$found"
    TARGET -max_total_time=$2 -timeout=20 -rss_limit_mb=4096 -print_final_stats=1 "$found" "$1/fuzz-seeds/$name" \
        >"$1/fuzz-$name.log" 2>&1 || { tail -60 "$1/fuzz-$name.log"; exit 255; }
    echo "fuzz_$name: $(grep -m1 "stat::number_of_executed_units" "$1/fuzz-$name.log")"
' sh "$CLANG_BUILD_DIR" "$fuzz_limit"
phase end
rm -f "$times_file"
