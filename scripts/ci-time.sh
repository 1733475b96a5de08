#!/bin/bash
# Measures `make test` as CI runs it: in a fresh clone of the committed
# tree, its four steps one after the other, each with its processor time
# (user and system time of every process it ran) and wall time: the
# sanitized build (make test-build) and its tests (make test-run), the
# second compiler's build (make test-build-opt) and its tests (make
# test-run-opt); then each build with its tests, the whole, and the slowest
# tests of each run. With a count of cores the run is pinned to that many
# processors and make and CTest run that many jobs.
# Usage: ci-time.sh [cores]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
CORES="${1:-$(nproc)}"
WORK="$(mktemp -d /tmp/ci-time.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
git clone -q "$ROOT" "$WORK/tree"
cd "$WORK/tree"
first=$(( $(taskset -pc $$ | sed 's/.*: //; s/[-,].*//') ))
PIN=(taskset -c "$first-$((first + CORES - 1))")

# Runs a make target, printing its processor and wall seconds.
measure() {
    local label=$1 log=$2
    shift 2
    /usr/bin/time -f "%U %S %e" -o "$WORK/$label.time" "${PIN[@]}" make JOBS="$CORES" "$@" > "$log" 2>&1 ||
        { tail -40 "$log"; echo "ci-time: make $* failed (log above)"; exit 1; }
    read -r user sys wall < "$WORK/$label.time"
    awk -v l="$label" -v u="$user" -v s="$sys" -v w="$wall" \
        'BEGIN { printf "%-12s %7.1f processor-minutes  %6.1f minutes wall\n", l, (u + s) / 60, w / 60 }'
}

# Sums the processor and wall times of the steps named.
total() {
    local label=$1
    shift
    for step in "$@"; do cat "$WORK/$step.time"; done |
        awk -v l="$label" '{ p += $1 + $2; w += $3 }
            END { printf "%-12s %7.1f processor-minutes  %6.1f minutes wall\n", l, p / 60, w / 60 }'
}

# The slowest tests of a run's log.
slowest() {
    grep -aE 'Test +#[0-9]+: ' "$1" |
        awk '{ for (i = 1; i <= NF; i++) if ($i == "sec") print $(i - 1), $4 }' | sort -rn | sed -n 1,10p
}

make setup > /dev/null
san=$(sed -n 's/^TEST_CXX ?= //p' Makefile)
opt=$(sed -n 's/^OPT_CXX ?= //p' Makefile)
echo "make test from a fresh clone on $CORES cores ($(git rev-parse --short HEAD))"
measure build "$WORK/build.log" test-build
measure tests "$WORK/tests.log" test-run
measure build-opt "$WORK/build-opt.log" test-build-opt
measure tests-opt "$WORK/tests-opt.log" test-run-opt
total "sanitized" build tests
total "second" build-opt tests-opt
total "in all" build tests build-opt tests-opt
echo "(sanitized: $san, build-test/; second: $opt, build-test-opt/)"
for run in tests tests-opt; do
    echo "$run: $(grep -aE 'tests passed|tests failed' "$WORK/$run.log" || true)"
    echo "slowest tests of $run (wall seconds):"
    slowest "$WORK/$run.log"
done
