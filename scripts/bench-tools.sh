#!/bin/bash
# Benchmark of the assembler, the linker, the librarian and the converters,
# run by hand (make bench runs it at its end), never in CI: generates
# assembly sources of 10,000 to 100,000 lines (macros with LOCAL labels,
# labels, constants, comments), assembles each in object and in absolute
# mode, links programs of as many lines whose kv2cod listings reach 190,000
# lines, converts them with kv2hex and kv2cod, and builds libraries of 1,000
# and 2,000 members with kvlib. Prints each step's processor time (the
# median of BENCH_RUNS runs, 5 by default), its input size and, for about
# twice the input, the growth of the input and of the time.
#   scripts/bench-tools.sh [BUILD_DIR]   (programs in BUILD_DIR/bin; the files
# in BENCH_TOOLS_OUT, BUILD_DIR/bench-tools by default)
# A line number takes 16 bits in an object file, so the linked program of N
# lines is made of two modules of N/2 lines each.
set -u
BUILD_DIR="${1:-build}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
OUT="$(realpath -m "${BENCH_TOOLS_OUT:-$BUILD_DIR/bench-tools}")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
RUNS="${BENCH_RUNS:-5}"
SIZES="10000 20000 50000 100000"
MEMBERS="1000 2000"
rm -rf "$OUT" && mkdir -p "$OUT" && cd "$OUT" || exit 1

# source LINES MODE [PREFIX]: the assembly source of scripts/asm-source.awk
# (its header says what it holds).
source_of() {
    awk -v n="$1" -v mode="$2" -v prefix="${3:-s}" -f "$ROOT/scripts/asm-source.awk"
}

# time_of NAME CMD...: runs CMD RUNS times; NAME.t gets the median processor
# time (user and system, to the millisecond) or "failed".
time_of() {
    local name="$1"; shift
    local i t times=()
    for i in $(seq 1 "$RUNS"); do
        if ! t="$( { TIMEFORMAT='%3U %3S'; time "$@" > "$name.log" 2>&1; } 2>&1 )"; then
            echo failed > "$name.t"
            return 1
        fi
        times+=("$(awk '{ printf "%.3f", $1 + $2 }' <<< "$t")")
    done
    printf '%s\n' "${times[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }' > "$name.t"
}

# show LABEL NAME SIZE UNIT [HALF HALFSIZE]: the median time of NAME and
# SIZE per second; with the step on about half the input, HALF of HALFSIZE,
# the growth of the input and of the time.
show() {
    local t h
    t="$(cat "$2.t" 2>/dev/null || echo failed)"
    if [ "$t" = failed ]; then
        printf '%-30s FAILED: %s\n' "$1" "$(head -n 3 "$2.log" 2>/dev/null | tail -n 1)"
        return
    fi
    h="$( [ -n "${5:-}" ] && cat "$5.t" 2>/dev/null || echo "")"
    awk -v l="$1" -v t="$t" -v n="$3" -v u="$4" -v h="$h" -v hn="${6:-0}" 'BEGIN {
        printf "%-30s %8.3f s %9d %-8s %9.0f %s/s", l, t, n, u, (t > 0 ? n / t : 0), u
        if (h != "" && h != "failed" && h > 0 && hn > 0) printf "   input %.2fx, time %.2fx", n / hn, t / h
        printf "\n" }'
}

LKR="$ROOT/lkr/9r2m16d_trad.lkr"
for n in $SIZES; do
    source_of "$n" obj > "o$n.asm"
    source_of "$n" abs > "a$n.asm"
    time_of "asmo$n" "$BIN/kvasmwin" /q /o /p9R2M16D "o$n.asm"
    time_of "asma$n" "$BIN/kvasmwin" /q /p9R2M16D "a$n.asm"
    source_of $((n / 2)) obj a > "m${n}a.asm"
    source_of $((n / 2)) obj b > "m${n}b.asm"
    "$BIN/kvasmwin" /q /o /p9R2M16D "m${n}a.asm" > /dev/null 2>&1
    "$BIN/kvasmwin" /q /o /p9R2M16D "m${n}b.asm" > /dev/null 2>&1
    if [ -f "m${n}a.O" ] && [ -f "m${n}b.O" ] &&
        time_of "link$n" "$BIN/_kvlink" "m${n}a.O" "m${n}b.O" "$LKR" /o "p$n.cof" /m "p$n.map"; then
        time_of "hex$n" "$BIN/kv2hex" "p$n.cof"
        time_of "cod$n" "$BIN/kv2cod" "p$n.cof"
    fi
done

# Libraries: members of one small module each, with a label of its own.
mkdir -p members
top=0
for m in $MEMBERS; do [ "$m" -gt "$top" ] && top=$m; done
for i in $(seq 1 "$top"); do
    printf '        GLOBAL g%d\n        CODE\ng%d     MOVLW 0x%02X\n        RETURN\n        END\n' "$i" "$i" $((i % 256)) \
        > "members/m$i.asm"
done
(cd members && ls m*.asm | xargs -P 4 -n 50 sh -c 'for s; do "$0" /q /o /p9R2M16D "$s"; done' "$BIN/kvasmwin") \
    > /dev/null 2>&1
for m in $MEMBERS; do
    ls members/m*.O | sort -V | head -n "$m" > "members$m.list"
    time_of "lib$m" sh -c 'rm -f "$1" && "$2" /c "$1" $(cat "$3")' _ "l$m.lib" "$BIN/kvlib" "members$m.list"
done

echo
echo "step (median of $RUNS runs)             cpu time      input            per second   growth"
prev=""
for n in $SIZES; do
    half=""; [ -n "$prev" ] && [ "$n" -eq $((2 * prev)) ] && half=1
    show "kvasmwin /o $n lines" "asmo$n" "$n" lines ${half:+asmo$prev $prev}
    show "kvasmwin $n lines" "asma$n" "$n" lines ${half:+asma$prev $prev}
    prev=$n
done
size() { stat -c %s "$1" 2>/dev/null || echo 0; }
rows() { wc -l < "$1" 2>/dev/null || echo 0; }
prev=""
for n in $SIZES; do
    half=""; [ -n "$prev" ] && [ "$n" -eq $((2 * prev)) ] && half=1
    objects=$(( $(size "m${n}a.O") + $(size "m${n}b.O") ))
    show "_kvlink $n-line program" "link$n" "$objects" bytes ${half:+link$prev $halfObjects}
    show "kv2hex $n-line program" "hex$n" "$(size "p$n.cof")" bytes ${half:+hex$prev $(size "p$prev.cof")}
    show "kv2cod $(rows "p$n.lst")-line listing" "cod$n" "$(rows "p$n.lst")" lines \
        ${half:+cod$prev $(rows "p$prev.lst")}
    prev=$n halfObjects=$objects
done
prev=""
for m in $MEMBERS; do
    half=""; [ -n "$prev" ] && [ "$m" -eq $((2 * prev)) ] && half=1
    show "kvlib $m members" "lib$m" "$m" members ${half:+lib$prev $prev}
    prev=$m
done
exit 0
