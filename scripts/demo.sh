#!/bin/bash
# Runs the toolchain's main road on the samples in examples/: a C file through
# the compiler shell, the linker and both converters, in a scratch directory.
set -u
BUILD_DIR="${1:-build}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
OUT="$BUILD_DIR/demo"
rm -rf "$OUT" && mkdir -p "$OUT"
cp examples/*.c "$OUT"/
cd "$OUT" || exit 1

echo "Toolchain programs built in $BIN:"
ls "$BIN" 2>/dev/null | sed 's/^/  /'
echo

step() {
    echo "\$ $*"
    "$@" 2>&1 | sed 's/^/  | /'
    local rc=${PIPESTATUS[0]}
    echo "  -> exit status $rc"
    echo
    return "$rc"
}

for p in kvcc kvcc-extended kvcpp _kvlink kv2hex kv2cod; do
    if [ ! -x "$BIN/$p" ]; then
        echo "$p has not been built; the road stops here."
        exit 0
    fi
done

echo "== 1. Compile: kvcc picks kvcc-extended for device 9R6416, which runs kvcpp =="
step "$BIN/kvcc" --extended -p 9R6416 blink.c || { echo "compilation failed"; exit 0; }

echo "== 2. Link with the device's linker command file =="
step "$BIN/_kvlink" blink.o "$ROOT/lkr/9r6416.lkr" /o blink.cof /m blink.map || { echo "link failed"; exit 0; }

echo "== 3. Convert the absolute object to Intel HEX and to COD with a listing =="
step "$BIN/kv2hex" blink.cof
step "$BIN/kv2cod" blink.cof

echo "== Files produced in $OUT =="
ls -l "$OUT" | sed 's/^/  /'
echo
echo "== blink.hex =="
sed 's/^/  /' blink.hex
echo

echo "== kvcc refuses extended mode for device 9R163, which lacks it =="
step "$BIN/kvcc" --extended -p 9R163 blink.c
exit 0
