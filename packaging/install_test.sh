#!/bin/bash
# Installs a build into a scratch DESTDIR and checks the installed tree:
# exactly the files the layout names, no run-time search path in the
# programs, and a program made with the installed programs alone, from a
# scratch directory, with PATH holding only the installed bin/ and the
# system's /usr/bin and /bin. The installed tree is moved before it is
# used, so that the programs are shown to find each other through their
# own location, not through a path of the build or of the prefix.
#   packaging/install_test.sh BUILD_DIR SOURCE_DIR PROGRAM...
# (the programs are the build's KV_PROGRAMS, which the layout's bin/ holds)
set -u
[ $# -ge 3 ] || { echo "usage: $0 BUILD_DIR SOURCE_DIR PROGRAM..." >&2; exit 2; }
BUILD_DIR=$1
SOURCE_DIR=$2
shift 2
PREFIX=/opt/tavo
PROGRAMS="$*"

# A COD file keeps source names of at most 62 characters, so the programs
# are made under a short path.
SCRATCH=$(mktemp -d /tmp/kvinst.XXXXXX) || exit 1
trap 'rm -rf "$SCRATCH"' EXIT

fail() {
    echo "FAIL: $*"
    exit 1
}

DESTDIR="$SCRATCH/stage" cmake --install "$BUILD_DIR" --prefix "$PREFIX" >"$SCRATCH/install.log" 2>&1 ||
    { cat "$SCRATCH/install.log"; fail "cmake --install"; }
ROOT="$SCRATCH/stage$PREFIX"

# The layout: every file expected, and nothing else.
{
    for p in $PROGRAMS; do echo "bin/$p"; done
    (cd "$SOURCE_DIR/lkr" && ls *.lkr) | sed 's|^|share/tavo/lkr/|'
    (cd "$SOURCE_DIR/examples" && find . -type f ! -name '*_test.*' ! -name CMakeLists.txt) |
        sed 's|^\./|share/tavo/examples/|'
    for f in mathlib.c floatlib.c; do echo "share/tavo/examples/math/$f"; done
    (cd "$SOURCE_DIR/e2e" && ls tradlib_*.asm) | sed 's|^|share/tavo/examples/math/|'
    echo share/doc/tavo/README.md
    [ -f "$SOURCE_DIR/doc/guide.md" ] && echo share/doc/tavo/guide.md
    (cd "$SOURCE_DIR/doc/man" 2>/dev/null && ls *.1) | sed 's|^|share/man/man1/|'
} | sort >"$SCRATCH/expected"
(cd "$ROOT" && find . ! -type d | sed 's|^\./||' | sort) >"$SCRATCH/installed"
if ! diff -u "$SCRATCH/expected" "$SCRATCH/installed" >"$SCRATCH/layout.diff"; then
    cat "$SCRATCH/layout.diff"
    fail "the installed files differ from the layout (- expected, + installed)"
fi
for p in $PROGRAMS; do
    [ -x "$ROOT/bin/$p" ] || fail "bin/$p is not executable"
    if readelf -d "$ROOT/bin/$p" | grep -E 'RPATH|RUNPATH'; then
        fail "bin/$p carries a run-time search path"
    fi
done
# The non-extended build's page is the extended build's, through a link.
if [ -e "$SOURCE_DIR/doc/man/kvcc-extended.1" ]; then
    [ "$(readlink "$ROOT/share/man/man1/kvcc-traditional.1")" = kvcc-extended.1 ] ||
        fail "share/man/man1/kvcc-traditional.1 is not a link to kvcc-extended.1"
fi

# Moved elsewhere, the tree still works: the programs start each other
# from their own directory.
mv "$ROOT" "$SCRATCH/moved" || fail "cannot move the installed tree"
ROOT="$SCRATCH/moved"
SHARE="$ROOT/share/tavo"
mkdir "$SCRATCH/w" && cd "$SCRATCH/w" || exit 1
cp "$SHARE/examples/blink.c" "$SHARE/examples/9r6416_startup.c" "$SHARE/examples/9r6416_regs.c" \
    "$SHARE/examples/9r6416_regs.h" "$SHARE/examples/math/tradlib_base.asm" . || fail "cannot copy the examples"
export PATH="$ROOT/bin:/usr/bin:/bin"

# run PROGRAM ARGS...: runs an installed program found through PATH.
run() {
    local out rc
    out=$("$@" 2>&1)
    rc=$?
    [ "$rc" -eq 0 ] || { printf '%s\n' "$out"; fail "$* (status $rc)"; }
}
for s in blink.c 9r6416_startup.c 9r6416_regs.c; do
    run kvcc --extended -p 9R6416 "$s"
done
run kvlib /c regs.lib 9r6416_regs.o
run _kvlink blink.o 9r6416_startup.o regs.lib /l . /k "$SHARE/lkr" 9r6416.lkr /o blink.cof /m blink.map
run kv2hex blink.cof
run kv2cod blink.cof
run kvasmwin tradlib_base.asm /p9R6416 /otradlib_base.o /y-
for f in blink.o 9r6416_startup.o regs.lib blink.cof blink.map blink.hex blink.cod blink.lst tradlib_base.o; do
    [ -s "$f" ] || fail "$f was not written"
done
grep -q '^:00000001FF' blink.hex || fail "blink.hex has no end record"
echo "installed tree: layout and programs as expected"
