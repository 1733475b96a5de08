#!/bin/bash
# Measures make demo as a newcomer meets it: in a fresh clone of the
# committed tree, without ccache, with the packages already installed, the
# run pinned to n processors and make running n jobs. Prints processor time
# (user and system time of every process it ran), wall time and the load
# average of the machine before and after.
# Usage: demo-time.sh [cores]
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
CORES="${1:-$(nproc)}"
WORK="$(mktemp -d /tmp/demo-time.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
git clone -q "$ROOT" "$WORK/tree"
cd "$WORK/tree"
first=$(( $(taskset -pc $$ | sed 's/.*: //; s/[-,].*//') ))
PIN=(taskset -c "$first-$((first + CORES - 1))")
make setup-demo > /dev/null
unset CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER
export CCACHE_DISABLE=1

load_before=$(cut -d' ' -f1-3 /proc/loadavg)
TIMEFORMAT="%U %S %R"
if ! { time "${PIN[@]}" make JOBS="$CORES" demo > "$WORK/demo.log" 2>&1; } 2> "$WORK/time"; then
    tail -40 "$WORK/demo.log"
    echo "demo-time: make demo failed (log above)"
    exit 1
fi
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
read -r user sys wall < "$WORK/time"
echo "make demo from a fresh clone on $CORES cores ($(git rev-parse --short HEAD)), without ccache"
awk -v u="$user" -v s="$sys" -v w="$wall" \
    'BEGIN { printf "%.1f processor-minutes, %.1f minutes wall\n", (u + s) / 60, w / 60 }'
echo "load average (1, 5, 15 min) before: $load_before, after: $load_after"
