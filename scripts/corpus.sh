#!/bin/bash
# Builds the tree's corpus with one set of toolchain programs, the clock
# fixed, and collects every output under OUT, so that two builds of the
# toolchain can be compared byte for byte with diff -r:
#   scripts/corpus.sh BIN_DIR OUT
# - every C source of the bench (e2e/programs, the extended run-time library)
#   and of examples/, compiled by both builds with the settings default, -O-,
#   -pa=1 and -Oi+: object, error file and exit status;
# - every assembly source of the bench, assembled for both instruction sets
#   in object mode: object, listing, error file and exit status;
# - the demo's program (examples/), linked and converted: absolute object,
#   map, HEX, COD and listing.
# Each compilation runs in a scratch directory of the same name in both
# runs, so that the paths recorded in the outputs agree. CORPUS_JOBS sets
# the parallelism (nproc by default).
set -eu
bin=$(realpath "$1")
out=$(realpath -m "$2")
if [ -e "$out" ] && [ ! -d "$out" ]; then
    echo "corpus: $out exists and is not a directory" >&2
    exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${CORPUS_JOBS:-$(nproc)}
work=${CORPUS_WORK:-/tmp/corpus.$(id -u)}
# The scratch path is recorded in the outputs, so runs share it; a lock
# beside it keeps two runs from using it at once.
exec 9>"$work.lock"
flock 9
rm -rf "$out" "$work" && mkdir -p "$out" "$work"
. "$root/scripts/fixed-clock.sh"
shim=$(fixed_clock "$work")
export bin out root work shim

# compile SOURCE BUILD OPTION: one compilation into $out/c/BUILD_OPTION/.
compile_one() {
    local src=$1 build=$2 opt=$3
    local tag="$build${opt:+_$opt}" name stem dir
    name=$(basename "$src")
    stem=${name%.c}
    # The examples' sources go to a folder of their own: their names may
    # be those of bench programs.
    case $src in examples/*) tag="$tag/examples" ;; esac
    dir="$work/c/$tag/$stem"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$root/$src" "$dir/"
    cp "$(dirname "$root/$src")"/*.h "$dir/" 2>/dev/null || true
    local args=("--$build" -p 9R6416)
    [ -n "$opt" ] && args+=("$opt")
    local status=0
    (cd "$dir" && LD_PRELOAD="$shim" timeout 300 "$bin/kvcc" "${args[@]}" "$name") \
        >"$dir/$stem.output" 2>&1 || status=$?
    echo "$status" >"$dir/$stem.status"
    mkdir -p "$out/c/$tag"
    for f in "$dir/$stem".o "$dir/$stem".err "$dir/$stem".output "$dir/$stem".status; do
        [ -f "$f" ] && cp "$f" "$out/c/$tag/"
    done
    rm -rf "$dir"
}
export -f compile_one

# assemble SOURCE MODE: one assembly in object mode into $out/asm/MODE/.
assemble_one() {
    local src=$1 mode=$2 name stem dir status=0
    name=$(basename "$src")
    stem=${name%.asm}
    dir="$work/asm/$mode/$stem"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$root/$src" "$dir/"
    (cd "$dir" && LD_PRELOAD="$shim" timeout 300 "$bin/kvasmwin" "$name" /p9R6416 "/o$stem.o" "/$mode") \
        >"$dir/$stem.output" 2>&1 || status=$?
    echo "$status" >"$dir/$stem.status"
    rm -f "$dir/$name"
    mkdir -p "$out/asm/$mode"
    cp -a "$dir/." "$out/asm/$mode/"
    rm -rf "$dir"
}
export -f assemble_one

cd "$root"
sources=$(ls e2e/programs/*.c e2e/mathlib.c e2e/floatlib.c; find examples -name '*.c' | sort)
for build in extended no-extended; do
    for opt in "" -O- -pa=1 -Oi+; do
        for s in $sources; do printf '%s\t%s\t%s\n' "$s" "$build" "$opt"; done
    done
done | xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r s b o <<<"$0"; compile_one "$s" "$b" "$o"'

for mode in y- y+; do
    for s in $(ls e2e/*.asm e2e/programs/*.asm); do printf '%s\t%s\n' "$s" "$mode"; done
done | xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r s m <<<"$0"; assemble_one "$s" "$m"'

# The demo's program, linked and converted.
demo="$work/demo"
mkdir -p "$demo" "$out/demo"
cp examples/blink.c examples/9r6416_startup.c examples/9r6416_regs.c examples/9r6416_regs_wide.c "$demo/"
(
    cd "$demo"
    for s in blink.c 9r6416_startup.c 9r6416_regs.c 9r6416_regs_wide.c; do
        LD_PRELOAD="$shim" "$bin/kvcc" --extended -p 9R6416 "$s"
    done
    LD_PRELOAD="$shim" "$bin/_kvlink" blink.o 9r6416_startup.o 9r6416_regs.o 9r6416_regs_wide.o \
        "$root/lkr/9r6416.lkr" /o blink.cof /m blink.map
    LD_PRELOAD="$shim" "$bin/kv2hex" blink.cof
    LD_PRELOAD="$shim" "$bin/kv2cod" blink.cof
) >"$out/demo/output" 2>&1 || echo "demo failed" >>"$out/demo/output"
cp "$demo"/*.cof "$demo"/*.map "$demo"/*.hex "$demo"/*.cod "$demo"/*.lst "$out/demo/" 2>/dev/null || true
rm -rf "$work"
echo "corpus: $(find "$out" -type f | wc -l) files in $out"
