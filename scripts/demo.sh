#!/bin/bash
# Runs the toolchain's main road on the samples in examples/ as far as it exists.
set -u
BUILD_DIR="${1:-build}"
# Paths below are relative to the repository root.
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
BIN="$BUILD_DIR/bin"
echo "Toolchain programs built in $BIN:"
ls "$BIN" 2>/dev/null | sed 's/^/  /'
echo

# What an exit status of kvcc means.
kvcc_status() {
    case "$1" in
    0) echo "the compiler proper ran and succeeded" ;;
    1) echo "bad command line" ;;
    2) echo "the device does not support extended mode" ;;
    3) echo "the compiler proper failed or could not be started" ;;
    *) echo "unexpected status" ;;
    esac
}

run_kvcc() {
    echo "\$ $BIN/kvcc $*"
    "$BIN/kvcc" "$@" 2>&1 | sed 's/^/  | /'
    local rc=${PIPESTATUS[0]}
    echo "  -> exit status $rc: $(kvcc_status "$rc")"
    echo
}

if [ ! -x "$BIN/kvcc" ]; then
    echo "kvcc has not been built; nothing to run."
    exit 0
fi

echo "== The compiler shell chooses the extended build for device 9R6416 =="
if [ -x "$BIN/kvcc-extended" ]; then
    echo "kvcc starts $BIN/kvcc-extended with every argument it received."
else
    echo "$BIN/kvcc-extended has not been built yet: kvcc reports that it cannot start it."
fi
run_kvcc --extended -p 9R6416 examples/blink.c

echo "== Device 9R163 lacks the extended instruction set: kvcc refuses =="
run_kvcc --extended -p 9R163 examples/blink.c

exit 0
