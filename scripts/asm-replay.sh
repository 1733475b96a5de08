#!/bin/sh
# Replays the assembler runs that the assembler tests kept (KVASM_KEEP=DIR
# when they ran) with one kvasmwin binary, the clock fixed, and collects every
# run's files, output and status under OUT, so that two binaries' outputs can
# be compared with diff -r.
#   scripts/asm-replay.sh KEEPDIR KVASMWIN OUT
# Each run is replayed in the same scratch path, so that paths recorded in
# the outputs agree between replays.
set -eu
keep=$1 bin=$(realpath "$2") out=$3
work=${ASM_REPLAY_WORK:-/tmp/asm-replay.$(id -u)}
rm -rf "$out" "$work" && mkdir -p "$out" "$work"
shim=$work/fixedtime.so
printf '#include <time.h>\ntime_t time(time_t *t) { if (t) *t = 1700000000; return 1700000000; }\n' >"$work/fixedtime.c"
cc -shared -fPIC -o "$shim" "$work/fixedtime.c"
for args in "$keep"/*/*.args; do
    run=${args%.args}
    name=$(basename "$(dirname "$run")")/$(basename "$run")
    rm -rf "$work/run" && cp -a "$run" "$work/run" && mkdir -p "$work/run/tmp"
    limit=unlimited
    [ -f "$run.limit" ] && limit=$(( $(cat "$run.limit") / 512 ))
    set --
    while IFS= read -r a; do set -- "$@" "$a"; done <"$args"
    status=0
    (cd "$work/run" && ulimit -f "$limit" && TMPDIR="$work/run/tmp" LD_PRELOAD="$shim" \
        timeout 60 "$bin" "$@") >"$work/output" 2>&1 || status=$?
    mkdir -p "$out/$name"
    cp -a "$work/run/." "$out/$name/"
    mv "$work/output" "$out/$name.output"
    echo "$status" >"$out/$name.status"
done
rm -rf "$work"
