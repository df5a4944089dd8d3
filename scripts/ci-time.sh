#!/bin/sh
# Times CI as a fresh machine runs it: clones the committed tree beside this
# one (the corpus is found at ../shared/corpus from the clone), runs .ci/run
# pinned to CORES cores (0,1) with ccache off, and prints the wall time of
# each phase and in all. With WARM=1 ccache stays on, to show what a fresh
# clone gets from the cache of an earlier one. Without INSTALL=1 the package
# installation step is skipped (the packages are already here). A clone that
# passed is removed unless KEEP=1.
set -e
cd "$(dirname "$0")/.."
top=$(pwd)
cores=${CORES:-0,1}
clone=$(mktemp -d "$(dirname "$top")/ci-time.XXXXXX")
# Open as a clone's folder is: the tests that run the staged tools as an
# unprivileged user skip in a folder only its owner can enter.
chmod 755 "$clone"
log=$clone.log
git clone -q "$top" "$clone"
echo "clone: $clone (log: $log)"
if [ "${WARM:-0}" = 1 ]; then
    cache=
else
    cache="CCACHE_DISABLE=1"
fi
if [ "${INSTALL:-0}" = 1 ]; then
    command="bash .ci/run"
else
    command="sh scripts/test.sh"
fi
start=$(date +%s)
status=0
(cd "$clone" && env $cache CI=true taskset -c "$cores" $command) >"$log" 2>&1 || status=$?
end=$(date +%s)
# The phase lines of scripts/test.sh give each phase's start.
grep '^phase ' "$log" | awk -v end="$end" '
    { name[NR] = $2; at[NR] = $3; cpu[NR] = $4 }
    END {
        printf "%-16s %7s %9s\n", "phase", "wall", "CPU"
        for (i = 1; i < NR; i++)
            printf "%-16s %5d s %7d s\n", name[i], at[i + 1] - at[i], cpu[i + 1] - cpu[i]
    }'
printf "%-16s %5d s (%d min %d s), exit status %d\n" total $((end - start)) $(((end - start) / 60)) \
    $(((end - start) % 60)) "$status"
if [ "$status" = 0 ]; then
    [ "${KEEP:-0}" = 1 ] || rm -rf "$clone"
else
    tail -40 "$log"
fi
exit "$status"
