#!/bin/bash
# Runs the toolchain's main road on the samples in examples/: blink.c with
# the 9R6416's start-up and register modules through the compiler shell, the
# linker and both converters, in a scratch directory. Exits with a failing
# status when any step fails.
set -u
BUILD_DIR="${1:-build}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
OUT="$BUILD_DIR/demo"
rm -rf "$OUT" && mkdir -p "$OUT" || exit 1
SOURCES="blink.c 9r6416_startup.c 9r6416_regs.c 9r6416_regs_wide.c"
for s in $SOURCES; do
    cp "examples/$s" "$OUT"/ || exit 1
done
cd "$OUT" || exit 1

echo "Toolchain programs built in $BIN:"
ls "$BIN" 2>/dev/null | sed 's/^/  /'
echo

fail() {
    echo "DEMO FAILED: $*"
    exit 1
}

# Runs a step, shows its output indented, keeps it in $STEP_OUT and
# returns its exit status.
step() {
    echo "\$ $*"
    STEP_OUT="$("$@" 2>&1)"
    local rc=$?
    [ -n "$STEP_OUT" ] && printf '%s\n' "$STEP_OUT" | sed 's/^/  | /'
    echo "  -> exit status $rc"
    echo
    return "$rc"
}

for p in kvcc kvcc-extended kvcpp _kvlink kv2hex kv2cod; do
    [ -x "$BIN/$p" ] || fail "$p has not been built"
done

echo "== 1. Compile: kvcc picks kvcc-extended for device 9R6416, which runs kvcpp =="
for s in $SOURCES; do
    step "$BIN/kvcc" --extended -p 9R6416 "$s" || fail "compilation of $s"
done

echo "== 2. Link with the device's linker command file =="
OBJECTS=""
for s in $SOURCES; do
    OBJECTS="$OBJECTS ${s%.c}.o"
done
# shellcheck disable=SC2086
step "$BIN/_kvlink" $OBJECTS "$ROOT/lkr/9r6416.lkr" /o blink.cof /m blink.map || fail "link"

echo "== 3. Convert the absolute object to Intel HEX and to COD with a listing =="
step "$BIN/kv2hex" blink.cof || fail "kv2hex"
step "$BIN/kv2cod" blink.cof || fail "kv2cod"
for f in blink.hex blink.cod blink.lst; do
    [ -s "$f" ] || fail "$f was not written"
done

echo "== Files produced in $OUT =="
ls -l "$OUT" | sed 's/^/  /'
echo
echo "== blink.hex =="
sed 's/^/  /' blink.hex
echo

echo "== kvcc refuses extended mode for device 9R163, which lacks it =="
if step "$BIN/kvcc" --extended -p 9R163 blink.c; then
    fail "kvcc accepted extended mode for 9R163"
fi
exit 0
