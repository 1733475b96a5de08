#!/bin/bash
# Times kvcc on one generated function of N statements (8-bit moves and
# arithmetic between globals and locals, ifs on comparisons), with the
# optimiser on, without dead-code removal (-Od-) and off (-O-). The
# statements are short, so that the line-number table of a function of
# 10,000 of them stays within what the object format holds.
# Usage: bench-optimizer.sh [BUILD_DIR] (BENCH_SIZES="2500 5000 10000")
set -u
bin="$(cd "${1:-build}/bin" && pwd)" || exit 1
sizes="${BENCH_SIZES:-2500 5000 10000}"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cd "$dir" || exit 1
for n in $sizes; do
  python3 - "$n" > "f$n.c" <<'PY'
import random, sys
n = int(sys.argv[1])
rnd = random.Random(1)
g = lambda: "g%d" % rnd.randrange(40)
l = lambda: "l%d" % rnd.randrange(8)
out = ["#pragma config XINST = ON",
       "unsigned char " + ", ".join("g%d" % i for i in range(40)) + ";",
       "void main(void)", "{",
       "    unsigned char " + ", ".join("l%d" % i for i in range(8)) + ";"]
out += ["    l%d = g%d;" % (i, i) for i in range(8)]
line = []
for s in range(n):
    r = s % 5
    if r == 0:
        line.append("%s = %s;" % (g(), l()))
    elif r == 1:
        line.append("%s = %s - 5;" % (l(), g()))
    elif r == 2:
        line.append("if (%s != %s) %s = %s;" % (g(), g(), g(), l()))
    elif r == 3:
        line.append("%s = %s;" % (g(), g()))
    else:
        line.append("%s = %s & %s;" % (g(), l(), g()))
    if len(line) == 10:
        out.append("    " + " ".join(line))
        line = []
if line:
    out.append("    " + " ".join(line))
out.append("}")
print("\n".join(out))
PY
  for opt in -O- -Od- -O+; do
    # CPU time, which other work on the machine disturbs less than the clock.
    if /usr/bin/time -f "%U %S" -o time.txt "$bin/kvcc" --extended -p 9R6416 "$opt" "f$n.c" \
        > out.txt 2>&1; then
      awk -v n="$n" -v o="$opt" '{ printf "%6d statements %-5s %7.2f s CPU\n", n, o, $1 + $2 }' \
        time.txt
    else
      printf '%6d statements %-5s FAILED: %s\n' "$n" "$opt" "$(head -n 1 "f$n.err" 2>/dev/null)"
    fi
  done
done
