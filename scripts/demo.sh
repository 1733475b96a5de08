#!/bin/bash
# The demo: blink.c of examples/ with the 9R6416's start-up and register
# modules, through the compiler shell, the librarian, the linker and both
# converters, then run on the bench's model of the core, in a scratch
# directory (BUILD_DIR/demo). Every command is shown with its output and
# exit status; the demo ends with a failing status at the first step that
# fails.
#   scripts/demo.sh [BUILD_DIR]
set -u
BUILD_DIR="${1:-build}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
RUN="$BUILD_DIR/tools/ruskrun"
OUT="$BUILD_DIR/demo"

fail() {
    echo "DEMO FAILED: $*"
    exit 1
}

# Runs a step, shows it (paths inside the tree relative to it) and its
# output indented, and returns its exit status.
step() {
    local shown="$*"
    echo "\$ ${shown//$ROOT\//}"
    local output rc
    output="$("$@" 2>&1)"
    rc=$?
    [ -n "$output" ] && printf '%s\n' "$output" | sed 's/^/  | /'
    echo "  -> exit status $rc"
    echo
    return "$rc"
}

for p in kvcc kvcc-extended kvcpp kvlib _kvlink kv2hex kv2cod; do
    [ -x "$BIN/$p" ] || fail "$BIN/$p has not been built"
done
[ -x "$RUN" ] || fail "$RUN has not been built"

rm -rf "$OUT" && mkdir -p "$OUT" || fail "cannot make $OUT"
SOURCES="blink.c 9r6416_startup.c 9r6416_regs.c 9r6416_regs_wide.c"
for s in $SOURCES; do
    cp "examples/$s" "$OUT"/ || fail "cannot copy examples/$s"
done
cd "$OUT" || exit 1
echo "The demo works in ${OUT//$ROOT\//}."
echo

echo "== 1. Compile: kvcc --extended runs kvcc-extended for device 9R6416, which runs kvcpp =="
for s in $SOURCES; do
    step "$BIN/kvcc" --extended -p 9R6416 "$s" || fail "compilation of $s"
done

echo "== 2. Keep the register modules in a library =="
step "$BIN/kvlib" /c 9r6416_regs.lib 9r6416_regs.o 9r6416_regs_wide.o || fail "kvlib /c"
step "$BIN/kvlib" /t 9r6416_regs.lib || fail "kvlib /t"

echo "== 3. Link with the device's linker command file; the library (found through /l) gives the registers used =="
step "$BIN/_kvlink" blink.o 9r6416_startup.o 9r6416_regs.lib /l . "$ROOT/lkr/9r6416.lkr" /o blink.cof /m blink.map ||
    fail "link"

echo "== 4. Convert the absolute object to Intel HEX, and to COD with a listing =="
step "$BIN/kv2hex" blink.cof || fail "kv2hex"
step "$BIN/kv2cod" blink.cof || fail "kv2cod"
for f in blink.hex blink.cod blink.lst; do
    [ -s "$f" ] || fail "$f was not written"
done
echo "blink.hex, the program as a device programmer takes it:"
sed 's/^/  /' blink.hex
echo

echo "== 5. Run blink.hex on the core model from reset =="
echo "blink never ends, so ruskrun runs it for a number of cycles and then prints"
echo "port, which main toggles, and counter, which delay counts up (from blink.cod):"
for cycles in 1000 2000; do
    step "$RUN" --cycles "$cycles" blink.hex blink.cod port counter || fail "the run of blink"
done

echo "== 6. kvcc refuses extended mode for device 9R163, which lacks it =="
if step "$BIN/kvcc" --extended -p 9R163 blink.c; then
    fail "kvcc accepted extended mode for 9R163"
fi

echo "== Files in ${OUT//$ROOT\//} =="
ls -l | sed 's/^/  /'
echo
echo "Demo done: every step gave the status it should."
exit 0
