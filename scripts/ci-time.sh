#!/bin/bash
# Measures `make test` as CI runs it: in a fresh clone of the committed
# tree, the build (make test-build) and then the tests (make test), each
# with its processor time (user and system time of every process it ran)
# and wall time, and the slowest tests. With a count of cores the run is
# pinned to that many processors and make and CTest run that many jobs.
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
        'BEGIN { printf "%-6s %7.1f processor-minutes  %6.1f minutes wall\n", l, (u + s) / 60, w / 60 }'
    echo "$user $sys $wall" > "$WORK/$label.sum"
}

make setup > /dev/null
echo "make test from a fresh clone on $CORES cores ($(git rev-parse --short HEAD))"
measure build "$WORK/build.log" test-build
measure tests "$WORK/tests.log" test
read -r bu bs bw < "$WORK/build.sum"
read -r tu ts tw < "$WORK/tests.sum"
awk -v a="$bu" -v b="$bs" -v c="$tu" -v d="$ts" -v w1="$bw" -v w2="$tw" \
    'BEGIN { printf "total  %7.1f processor-minutes  %6.1f minutes wall\n", (a + b + c + d) / 60, (w1 + w2) / 60 }'
grep -E "tests passed|tests failed" "$WORK/tests.log" || true
echo "slowest tests (wall seconds):"
grep -aE 'Test +#[0-9]+: ' "$WORK/tests.log" |
    awk '{ for (i = 1; i <= NF; i++) if ($i == "sec") print $(i - 1), $4 }' | sort -rn | sed -n 1,15p
