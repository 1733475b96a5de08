#!/bin/bash
# Lists the compiler proper's writable data objects, file-scope and
# function-static alike, by layer and source file, from a build's object
# files: every object of a writable section (.data, .bss and their kin, not
# .data.rel.ro), as the compiler laid it out. The compiler keeps its state in
# the records of a compilation, so this list is short, and each entry on it
# says in its source why it stays.
#   state-census.sh [BUILD_DIR] [extended|traditional]   (build, extended)
#   STATE_CENSUS_SUMMARY=1 prints the count per layer only.
set -euo pipefail
build=${1:-build}
mode=${2:-extended}
dir="$build/compiler/CMakeFiles"
[ -d "$dir" ] || { echo "state-census: no compiler objects under $dir" >&2; exit 2; }
for d in "$dir"/kvcc_"$mode"_*.dir "$dir"/kvcc_common.dir; do
    [ -d "$d" ] || continue
    layer=$(basename "$d" .dir)
    layer=${layer#kvcc_"$mode"_}
    [ "$layer" = lib ] && continue
    find "$d" -name '*.o' | sort | while read -r o; do
        objdump -t -C "$o" | awk -v layer="$layer" -v file="$(basename "$o" .o)" '
            / O / {
                sec = ""
                for (i = 1; i <= NF; i++)
                    if ($i ~ /^\./ || $i == "*COM*") { sec = $i; at = i; break }
                if (sec ~ /^\.data\.rel\.ro/ || sec !~ /^(\.bss|\.data|\.tbss|\.tdata|\*COM\*)/)
                    next
                name = ""
                for (j = at + 2; j <= NF; j++)
                    name = name (j > at + 2 ? " " : "") $j
                # Guard variables go with the statics they guard; the personality
                # reference is the runtime'"'"'s.
                if (name ~ /^guard variable/ || name ~ /DW\.ref/)
                    next
                print layer "\t" file "\t" name
            }'
    done
done | if [ "${STATE_CENSUS_SUMMARY:-0}" = 1 ]; then cut -f1 | sort | uniq -c; else cat; fi
