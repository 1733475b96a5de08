#!/bin/bash
# The demo: the samples of examples/ with the 9R6416's start-up and register
# modules, through the compiler shell, the librarian, the linker and both
# converters, then run on the bench's model of the core: blink.c in the
# extended build, and the firmware sample receiver.c in the extended and the
# non-extended build. Each program is made in a directory of its own in a
# scratch directory under /tmp, since a COD file holds source names of at
# most 62 characters and the compiler records them with their whole path;
# the files are moved to BUILD_DIR/demo at the end. Every command is shown
# with its output and exit status; the demo ends with a failing status at
# the first step that fails.
#   scripts/demo.sh [BUILD_DIR]
set -u
BUILD_DIR="${1:-build}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
RUN="$BUILD_DIR/tools/ruskrun"
OUT="$BUILD_DIR/demo"
SUPPORT="9r6416_startup.c 9r6416_regs.c 9r6416_regs_wide.c"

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

# make_program DIR SOURCE BUILD: in the new directory DIR, compiles
# examples/SOURCE with the start-up and the register modules for BUILD
# (extended or traditional), keeps the register modules in a library, links
# them with the device's command file for the build and converts the result
# into SOURCE's stem .hex, .cod and .lst.
make_program() {
    local dir=$1 source=$2 build=$3 stem=${2%.c} mode lkr s
    if [ "$build" = extended ]; then
        mode=--extended lkr=lkr/9r6416.lkr
    else
        mode=--no-extended lkr=lkr/9r6416_trad.lkr
    fi
    mkdir -p "$dir" || fail "cannot make $dir"
    for s in "$source" $SUPPORT 9r6416_regs.h; do
        cp "$ROOT/examples/$s" "$dir"/ || fail "cannot copy examples/$s"
    done
    cd "$dir" || fail "cannot enter $dir"
    echo "-- compile ($build build), in $dir"
    for s in "$source" $SUPPORT; do
        step "$BIN/kvcc" "$mode" -p 9R6416 "$s" || fail "compilation of $s"
    done
    echo "-- keep the register modules in a library"
    step "$BIN/kvlib" /c 9r6416_regs.lib 9r6416_regs.o 9r6416_regs_wide.o || fail "kvlib /c"
    step "$BIN/kvlib" /t 9r6416_regs.lib || fail "kvlib /t"
    echo "-- link with $lkr; the library (found through /l) gives the registers used"
    step "$BIN/_kvlink" "$stem.o" 9r6416_startup.o 9r6416_regs.lib /l . "$ROOT/$lkr" /o "$stem.cof" \
        /m "$stem.map" || fail "link of $stem"
    echo "-- convert the absolute object to Intel HEX, and to COD with a listing"
    step "$BIN/kv2hex" "$stem.cof" || fail "kv2hex $stem.cof"
    step "$BIN/kv2cod" "$stem.cof" || fail "kv2cod $stem.cof"
    for s in "$stem.hex" "$stem.cod" "$stem.lst"; do
        [ -s "$s" ] || fail "$s was not written"
    done
}

for p in kvcc kvcc-extended kvcc-traditional kvcpp kvlib _kvlink kv2hex kv2cod; do
    [ -x "$BIN/$p" ] || fail "$BIN/$p has not been built"
done
[ -x "$RUN" ] || fail "$RUN has not been built"
rm -rf "$OUT" && mkdir -p "$OUT" || fail "cannot make $OUT"
WORK="$(mktemp -d /tmp/kvdemo.XXXXXX)" || fail "cannot make a scratch directory in /tmp"
# Whatever the end, the files go to $OUT.
trap 'cd "$ROOT" && cp -a "$WORK/." "$OUT/" && rm -rf "$WORK"' EXIT
echo "The demo works in $WORK and leaves its files in ${OUT//$ROOT\//}."
echo

echo "== 1. blink.c: toggles port and counts counter up in a delay loop, forever =="
echo "kvcc --extended runs kvcc-extended for device 9R6416, which runs kvcpp."
echo
make_program "$WORK/blink" blink.c extended
echo "blink.hex, the program as a device programmer takes it:"
sed 's/^/  /' blink.hex
echo
echo "-- run blink.hex on the core model from reset"
echo "blink never ends, so ruskrun runs it for a number of cycles and prints port"
echo "and counter as they are then, at the addresses blink.cod gives:"
for cycles in 1000 2000; do
    step "$RUN" --cycles "$cycles" blink.hex blink.cod port counter || fail "the run of blink"
done

GLOBALS="good bad unknown level mode payload_sum:2 ticks:2 overruns"
for build in extended traditional; do
    if [ "$build" = extended ]; then
        echo "== 2. receiver.c, the firmware sample, in the extended build =="
    else
        echo "== 3. receiver.c in the non-extended build =="
        echo "kvcc --no-extended runs kvcc-traditional (as plain kvcc does)."
        echo
    fi
    if [ "$build" = extended ]; then
        echo "A Timer0 interrupt takes one byte a tick off a line (a rom table) into a"
        echo "ring buffer; main checks the frames in it, each with a CRC-8 from a rom"
        echo "table, and carries out their commands, then returns to the start-up's"
        echo "_stop. The line holds five good frames (commands 1 adding 0x05, 0x7E"
        echo "and 0x0A to level, command 2 setting mode to 3, command 3 unknown), one"
        echo "with a wrong CRC and one with a wrong length; the good frames' payload"
        echo "bytes sum to 0xCA; ticks counts the interrupts."
        echo
    fi
    make_program "$WORK/receiver-$build" receiver.c "$build"
    echo "-- run receiver.hex on the core model from reset to _stop"
    # shellcheck disable=SC2086
    step "$RUN" receiver.hex receiver.cod $GLOBALS || fail "the run of receiver ($build build)"
done

echo "== 4. kvcc refuses extended mode for device 9R163, which lacks it =="
cd "$WORK/blink" || exit 1
if step "$BIN/kvcc" --extended -p 9R163 blink.c; then
    fail "kvcc accepted extended mode for 9R163"
fi

echo "== Files, left in ${OUT//$ROOT\//} =="
(cd "$WORK" && ls -l ./*) | sed 's/^/  /'
echo
echo "Demo done: every step gave the status it should."
exit 0
