#!/bin/bash
# Compile-time benchmark, run by hand (make bench), never in CI: generates
# units of N and 2N functions, compiles each with kvcc in both builds, with
# the host compiler (cc -O0 -c) and with tcc where it is installed, in the
# same run, links and converts what compiled, and prints each step's time
# and peak memory beside its peer's (the ratio to the host compiler and to
# tcc) and the 2N/N ratio; then long expression chains, a switch of many
# cases and long if-else chains in both builds. A step that fails is named
# as failed; the steps after it for that unit are skipped.
set -u
BUILD_DIR="${1:-build}"
N="${BENCH_N:-500}"
BUILD_DIR="$(cd "$BUILD_DIR" 2>/dev/null && pwd || echo "$BUILD_DIR")"
cd "$(dirname "$0")/.." || exit 1
ROOT="$(pwd)"
BIN="$BUILD_DIR/bin"
OUT="$BUILD_DIR/bench"
rm -rf "$OUT" && mkdir -p "$OUT" && cd "$OUT" || exit 1
HOSTCC="${CC:-cc}"
TCC="$(command -v tcc || true)"

# measure [-r N] [-n RUNS] [-s] NAME CMD...: runs CMD BENCH_RUNS times (9 by
# default) and records in NAME.m "seconds kilobytes": the median processor
# time of the runs (user and system of the children, to the millisecond from
# the shell's `times`; steadier than elapsed time on a busy machine) and the
# median peak memory. With -r each run repeats CMD N times and counts a
# repetition's share: a step of a few milliseconds then stands well above
# the clock's resolution. -n sets the runs of a long step. "failed" when a
# run fails; with -s the status is not looked at.
RUNS="${BENCH_RUNS:-9}"
measure() {
    local rep=1 runs="$RUNS" check=1
    while :; do
        case "$1" in
        -r) rep="$2"; shift 2 ;;
        -n) runs="$2"; shift 2 ;;
        -s) check=0; shift ;;
        *) break ;;
        esac
    done
    local name="$1"; shift
    local i m t used
    : > "$name.runs"
    for i in $(seq 1 "$runs"); do
        # The subshell's children are this run only; the last line of
        # `times` is their user and system time ("0m0.315s 0m0.020s").
        if ! used="$( (/usr/bin/time -f "%M" -o "$name.t" \
            bash -c 'n="$1"; c="$2"; shift 2; for ((k = 0; k < n; k++)); do "$@" || [ "$c" = 0 ] || exit 1; done' \
            _ "$rep" "$check" "$@" > "$name.log" 2>&1 || [ "$check" = 0 ] || exit 1; times) )"; then
            echo failed > "$name.m"
            return 1
        fi
        t="$(awk -v r="$rep" 'END { n = 0; for (i = 1; i <= 2; i++) { split($i, a, "m"); n += a[1] * 60 + a[2] }
                                  printf "%.4f", n / r }' <<< "$used")"
        m="$(tail -n 1 "$name.t")"
        echo "$t $m" >> "$name.runs"
    done
    # The middle run of each column (of an even count, the lower middle).
    local time_median mem_median
    time_median="$(sort -n -k1,1 "$name.runs" | awk '{ a[NR] = $1 } END { print a[int((NR + 1) / 2)] }')"
    mem_median="$(sort -n -k2,2 "$name.runs" | awk '{ a[NR] = $2 } END { print a[int((NR + 1) / 2)] }')"
    echo "$time_median $mem_median" > "$name.m"
}
show() {
    local label="$1" a="$2" b="${3:-}"
    local ma mb
    ma="$(tail -n 1 "$a.m" 2>/dev/null || echo failed)"
    if [ -n "$b" ]; then mb="$(tail -n 1 "$b.m" 2>/dev/null || echo failed)"; fi
    if [ "$ma" = failed ] || { [ -n "$b" ] && [ "$mb" = failed ]; }; then
        local f="$a"; [ "$ma" = failed ] || f="$b"
        if [ ! -f "$f.log" ]; then
            printf '%-40s not run: an earlier step of the unit failed\n' "$label"
            return
        fi
        printf '%-40s FAILED: %s\n' "$label" "$(grep -v '^Command exited' "$f.log" 2>/dev/null | head -n 1)"
        return
    fi
    set -- $ma
    if [ -n "$b" ]; then
        local t2 m2; read -r t2 m2 <<< "$mb"
        awk -v l="$label" -v t="$1" -v m="$2" -v t2="$t2" -v m2="$m2" \
            'BEGIN { printf "%-40s %7.3f s %8d KB   ratio time %.2f memory %.2f\n", l, t2, m2, (t>0?t2/t:0), (m>0?m2/m:0) }'
    else
        printf '%-40s %7.3f s %8d KB\n' "$label" "$1" "$2"
    fi
}

# The device's start-up and register modules, linked with what follows.
RUNTIME=""
for s in "$ROOT"/examples/9r6416_*.c; do
    cp "$s" . && "$BIN/kvcc" --extended -p 9R6416 "$(basename "$s")" > /dev/null 2>&1 &&
        RUNTIME="$RUNTIME $(basename "${s%.c}").o"
done

# The 2N unit's code outgrows the device's 64 KB of program memory; the
# units link with the device's memory map widened to 128 KB, as a bench only.
sed 's/START=0x200 END=0xFFFF$/START=0x200 END=0x1FFFF/' "$ROOT/lkr/9r6416.lkr" > wide.lkr

for n in "$N" $((2 * N)); do
    awk -v n="$n" -f "$ROOT/scripts/bench-unit.awk" > "u$n.c"
    echo "unit u$n.c: $(wc -l < "u$n.c") lines"
    measure "cc$n" "$HOSTCC" -O0 -c "u$n.c" -o "u$n.host.o"
    [ -n "$TCC" ] && measure "tcc$n" "$TCC" -c "u$n.c" -o "u$n.tcc.o"
    # The non-extended code of 2N functions outgrows what a section holds
    # (65,535 line numbers, error 1070), which the compiler says after
    # every pass has run: its status is not looked at.
    measure -s "kvcct$n" "$BIN/kvcc" -p 9R6416 "u$n.c" -fo="u$n.trad.o"
    if measure "kvcc$n" "$BIN/kvcc" --extended -p 9R6416 "u$n.c" &&
        measure -r 20 "link$n" "$BIN/_kvlink" "u$n.o" $RUNTIME wide.lkr /o "u$n.cof" /m "u$n.map"; then
        measure -r 20 "hex$n" "$BIN/kv2hex" "u$n.cof"
    fi
done

# The linker on 1,000 small modules, each with a function and a variable.
mkdir -p many
for i in $(seq 1 1000); do
    printf 'unsigned char g%d;\nvoid f%d(void) { g%d = %d; }\n' "$i" "$i" "$i" $((i % 256)) > "many/m$i.c"
done
printf 'void main(void) { }\n' > many/main.c
many_ok=1
(cd many && for s in *.c; do "$BIN/kvcc" --extended -p 9R6416 "$s" > /dev/null 2>&1 || exit 1; done) || many_ok=0
if [ "$many_ok" = 1 ]; then
    measure -r 5 manylink "$BIN/_kvlink" many/*.o $RUNTIME "$ROOT/lkr/9r6416.lkr" /o many.cof /m many.map
else
    echo "compiling the 1,000 modules failed" > manylink.log; echo failed > manylink.m
fi

# kv2hex and kv2cod on a program that fills program memory: a 60,000-byte
# table in program memory.
awk 'BEGIN { printf "rom const unsigned char t[60000] = {"; for (i = 0; i < 60000; i++) printf "%d,", (i * 7) % 256;
             print "};"; print "unsigned char x; void main(void) { x = t[5]; }" }' > full.c
if measure fullcc "$BIN/kvcc" --extended -p 9R6416 full.c &&
    measure -r 20 fulllink "$BIN/_kvlink" full.o $RUNTIME "$ROOT/lkr/9r6416.lkr" /o full.cof /m full.map; then
    measure -r 20 fullhex "$BIN/kv2hex" full.cof
    measure -r 20 fullcod "$BIN/kv2cod" full.cof
fi

# Long chains of additions, "char g; ... g = g+g+...+g;", in both builds:
# compile time grows with the chain's length and no more.
for n in 5000 10000; do
    awk -v n="$n" 'BEGIN { printf "char g;\nvoid f(void) { g = g"; for (i = 1; i < n; i++) printf "+g"
                           print "; }" }' > "chain$n.c"
    measure "chainx$n" "$BIN/kvcc" --extended -p 9R6416 "chain$n.c"
    measure "chaint$n" "$BIN/kvcc" -p 9R6416 "chain$n.c"
done

# A switch of many cases, one whose cases all share their code (merged
# into one tail behind a run of labels) and if-else chains of many tests,
# each in one function, in both builds: the optimiser's passes over a
# function's blocks grow with the function and no more. A chain starts
# again every 500 tests (the parser's depth); its constants are unsigned,
# so that every test compares 16 bits as a case label converted to x's type
# does (a signed constant above 32,767 is long, and its test twice as
# long). The objects of 10,000 cases and more exceed what a section holds
# (65,535 line numbers, error 1070), which the compiler says after every
# pass has run: their status is not looked at.
CASES="${BENCH_CASES:-5000 10000 20000}"
for n in $CASES; do
    awk -v n="$n" 'BEGIN { print "unsigned char g;\nunsigned int x;\nvoid f(void)\n{\n    switch (x) {"
                           for (i = 0; i < n; i++) printf "    case %d: g = %d; break;\n", 3 * i, i % 251
                           print "    }\n}" }' > "switch$n.c"
    awk -v n="$n" 'BEGIN { print "unsigned char g;\nunsigned int x;\nvoid f(void)\n{\n    switch (x) {"
                           for (i = 0; i < n; i++) printf "    case %d: g++; break;\n", 3 * i
                           print "    }\n}" }' > "shared$n.c"
    awk -v n="$n" 'BEGIN { print "unsigned char g;\nunsigned int x;\nvoid f(void)\n{"
                           for (i = 0; i < n; i++) printf "    %sif (x == %dU) g = %d;\n", i % 500 ? "else " : "", 3 * i, i % 251
                           print "}" }' > "ifelse$n.c"
    for unit in switch shared ifelse; do
        measure -s -n 3 "${unit}x$n" "$BIN/kvcc" --extended -p 9R6416 "$unit$n.c"
        measure -s -n 3 "${unit}t$n" "$BIN/kvcc" -p 9R6416 "$unit$n.c"
    done
done

echo
echo "step (N=$N, 2N=$((2 * N)); median of $RUNS)          cpu time  memory"
for n in "$N" $((2 * N)); do
    show "host cc -O0 -c u$n" "cc$n"
    [ -n "$TCC" ] && show "tcc -c u$n" "tcc$n"
    show "kvcc --extended u$n (vs host cc)" "cc$n" "kvcc$n"
    [ -n "$TCC" ] && show "kvcc --extended u$n (vs tcc)" "tcc$n" "kvcc$n"
    show "kvcc u$n (vs host cc)" "cc$n" "kvcct$n"
    [ -n "$TCC" ] && show "kvcc u$n (vs tcc)" "tcc$n" "kvcct$n"
done
show "host cc 2N vs N" "cc$N" "cc$((2 * N))"
[ -n "$TCC" ] && show "tcc 2N vs N" "tcc$N" "tcc$((2 * N))"
show "kvcc --extended 2N vs N" "kvcc$N" "kvcc$((2 * N))"
show "kvcc 2N vs N" "kvcct$N" "kvcct$((2 * N))"
show "_kvlink 2N vs N" "link$N" "link$((2 * N))"
show "kv2hex 2N vs N" "hex$N" "hex$((2 * N))"
show "_kvlink 1,000 modules" manylink
show "kvcc 60,000-byte table" fullcc
show "_kvlink 60,000-byte table" fulllink
show "kv2hex 60,000-byte table" fullhex
show "kv2cod 60,000-byte table" fullcod
for n in 5000 10000; do
    show "kvcc --extended chain of $n" "chainx$n"
    show "kvcc chain of $n" "chaint$n"
done
show "kvcc --extended chain 10000 vs 5000" chainx5000 chainx10000
show "kvcc chain 10000 vs 5000" chaint5000 chaint10000
prev=""
for n in $CASES; do
    for unit in switch shared ifelse; do
        show "kvcc --extended $unit of $n" "${unit}x$n"
        show "kvcc $unit of $n" "${unit}t$n"
    done
done
for n in $CASES; do
    if [ -n "$prev" ]; then
        for unit in switch shared ifelse; do
            show "kvcc --extended $unit $n vs $prev" "${unit}x$prev" "${unit}x$n"
            show "kvcc $unit $n vs $prev" "${unit}t$prev" "${unit}t$n"
        done
    fi
    prev="$n"
done
bash "$ROOT/scripts/bench-tools.sh" "$BUILD_DIR"
exit 0
