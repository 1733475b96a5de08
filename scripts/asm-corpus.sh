#!/bin/bash
# Builds a corpus of the assembler's outputs with one kvasmwin, the clock
# fixed, so that two builds can be compared byte for byte with diff -r:
#   scripts/asm-corpus.sh BIN_DIR OUT
# - the tree's assembly sources (the bench's libraries and programs, the
#   converters' fixtures) and generated sources for every family: pages
#   left and entered again, fragmented memory maps, many 64 KB ranges,
#   a byte alone at the start of a range, overwritten bytes, configuration
#   words and EEPROM data, many symbols, debug messages, include files and
#   listing lines, generated programs of 10,000 and 100,000 lines;
# - each assembled for a processor of every family (Lorn, Mell, Nedd, Rusk
#   and the data-only parts) in absolute mode with every hex format and in
#   object mode, with listing, error and cross-reference files.
# Every run keeps all its files, its output and its exit status. Each run
# has a scratch directory of its own name, the same in every corpus, so
# that the paths recorded in the outputs agree. CORPUS_JOBS sets the
# parallelism (nproc by default).
set -eu
bin=$(realpath "$1")
out=$(realpath -m "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${CORPUS_JOBS:-$(nproc)}
work=${ASM_CORPUS_WORK:-/tmp/asm-corpus.$(id -u)}
exec 9>"$work.lock"
flock 9
rm -rf "$out" "$work" && mkdir -p "$out" "$work/src"
. "$root/scripts/fixed-clock.sh"
shim=$(fixed_clock "$work")
src=$work/src

# ---------------------------------------------------------------- sources

# mixed FAMILY: a program of the family's instructions over pages visited in
# a fixed pseudo-random order (so that pages are left and entered again),
# with data, macros, debug messages, long and short labels and ten include
# files.
mixed() {
    awk -v fam="$1" -v dir="$src" 'BEGIN {
        if (fam == "L") ops = "NOP;MOVLW 0x12;ADDWF 0x10,1;CLRF 0x11;CLRW;MOVWF 0x12;DECFSZ 0x10,1;BSF 0x10,3;BCF 0x10,2;BTFSC 0x10,1;GOTO 0x20;CALL 0x20;RETLW 5;SLEEP;CLRWDT;IORLW 1;XORLW 2;ANDLW 3;SWAPF 0x10,0;RLF 0x10,1"
        if (fam == "M") ops = "NOP;MOVLW 0x12;ADDWF 0x10,1;CLRF 0x11;CLRW;MOVWF 0x12;DECFSZ 0x10,1;BSF 0x10,3;BCF 0x10,2;BTFSC 0x10,1;GOTO 0x20;CALL 0x20;RETLW 5;ADDLW 3;SUBLW 3;RETURN;RETFIE;SLEEP;IORLW 1;SWAPF 0x10,0;RLF 0x10,1"
        if (fam == "N") ops = "NOP;MOVLW 0x12;ADDWF 0x10,1;CLRF 0x11;MOVWF 0x12;DECFSZ 0x10,1;BSF 0x10,3;BCF 0x10,2;BTFSC 0x10,1;GOTO 0x20;CALL 0x20;RETLW 5;ADDLW 3;RETURN;MOVLB 1;MOVFP 0x10,0x2;MOVPF 0x2,0x10;TABLRD 0,0,0x10;LCALL 0x20;MULLW 3"
        if (fam == "R") ops = "NOP;MOVLW 0x12;ADDWF 0x10,1,0;CLRF 0x11;MOVWF 0x12;DECFSZ 0x10,1;BSF 0x10,3;BCF 0x10,2;BTFSC 0x10,1;GOTO 0x20;CALL 0x20;RETLW 5;ADDLW 3;RETURN;RLCF 0x10,1,0;BRA $;BZ $;MOVFF 0x10,0x20;LFSR 0,0x100;TBLRD*+;MOVLB 1;MULLW 3;PUSH;POP"
        if (fam == "D") ops = "DW 0x12;DB 1,2,3;DATA 0x55;DW 0x1234,0x5678"
        n = split(ops, op, ";")
        f = dir "/mixed_" fam ".asm"
        print "; generated: instructions of one family over pages visited out of order" > f
        print "delay   MACRO k" > f
        print "        LOCAL here" > f
        print "here    " (fam == "D" ? "DW k" : "MOVLW k") > f
        print "        ENDM" > f
        seed = 12345
        for (i = 0; i < 13; i++) {
            inc = sprintf("%s/inc%d_%s.inc", dir, i, fam)
            printf "; include %d\n        %s\nincl%d_%s\n", i, op[i % n + 1], i, fam > inc
            close(inc)
        }
        # 60 segments of 20 lines in the halves of 30 pages, in a shuffled
        # order: a page is left and entered again.
        for (k = 0; k < 60; k++) slot[k] = k
        for (k = 59; k > 0; k--) {
            seed = (seed * 1103515245 + 12345) % 2147483648
            j = int(seed / 65536) % (k + 1)
            t = slot[k]; slot[k] = slot[j]; slot[j] = t
        }
        for (i = 0; i < 1200; i++) {
            seed = (seed * 1103515245 + 12345) % 2147483648
            r = int(seed / 65536)
            if (i % 20 == 0) printf "        ORG 0x%X\n", int(slot[i / 20] / 2) * 256 + (slot[i / 20] % 2) * 128 > f
            if (i % 97 == 0) printf "        include \"inc%d_%s.inc\"\n", i / 97, fam > f
            if (i % 13 == 0) printf "a_rather_long_label_number_%d_%s\n", i, fam > f
            if (i % 7 == 0) printf "s%d\n", i > f
            if (i % 50 == 0) printf "        BCDIRECT %c, \"debug message %d with a text long enough to fill the blocks sooner %d\"\n", 97 + r % 26, i, r > f
            if (i % 31 == 0) printf "        delay 0x%02X\n", r % 256 > f
            if (i % 61 == 0) printf "c%d      EQU 0x%X\n", i, r > f
            printf "        %s\n", op[r % n + 1] > f
        }
        print "        END" > f
    }'
}

# fragments HIGH: one word in every other 8 addresses, so that the memory
# map has many runs (more than one block); then a word in the next 64 KB
# range (at HIGH, 0x8000 where addresses count words, 0x10000 where they
# count bytes) and more runs back below it, more than the map's blocks of
# the first visit hold (fragments_) or as many as they hold (fit_).
fragments() {
    awk -v f="$src/fragments_$1.asm" -v hi="$1" 'BEGIN {
        print "; generated: a memory map of many runs" > f
        for (i = 0; i < 300; i++) printf "        ORG 0x%X\n        DW 0x%X\n", i * 8, i > f
        printf "        ORG %s\n        DW 1\n", hi > f
        for (i = 0; i < 100; i++) printf "        ORG 0x%X\n        DW 0x%X\n", i * 8 + 4, i > f
        printf "        ORG %s + 0x10\n        DW 2\n        END\n", hi > f
    }'
    awk -v f="$src/fit_$1.asm" -v hi="$1" 'BEGIN {
        print "; generated: runs that fit the map blocks of the first visit" > f
        for (i = 0; i < 200; i++) printf "        ORG 0x%X\n        DW 0x%X\n", i * 8, i > f
        printf "        ORG %s\n        DW 1\n", hi > f
        for (i = 0; i < 20; i++) printf "        ORG 0x%X\n        DW 0x%X\n", i * 8 + 4, i > f
        print "        ORG 0x6\n        DW 3\n        END" > f
    }'
}

# regions COUNT: a word in COUNT 64 KB ranges going up, then back down
# every third one (beyond 64 ranges the directories run out).
regions() {
    awk -v n="$1" -v f="$src/regions_$1.asm" 'BEGIN {
        print "; generated: many 64 KB ranges" > f
        for (i = 0; i < n; i++) printf "        ORG 0x%X\n        DW 0x%X\n", i * 65536 + (i % 7) * 512, i > f
        for (i = n - 1; i >= 0; i -= 3) printf "        ORG 0x%X\n        DW 0x%X\n", i * 65536 + 2, i > f
        print "        END" > f
    }'
}

# fixed: small sources written out as they stand.
fixed() {
    local hi
    for hi in 0x8000 0x10000; do
        cat >"$src/alone_$hi.asm" <<EOF
; a byte alone at the start of a range, the range left and entered again
        DW 1
        ORG 0x10
        DW 2
        ORG $hi
        DW 3
        ORG 0x4
        DW 5
        ORG 0x0
        DW 6
        END
EOF
        cat >"$src/overlap_$hi.asm" <<EOF
; bytes written twice, in one visit and after the range was left
        ORG 0x10
        DW 1, 2
        ORG 0x12
        DW 3
        ORG $hi
        DW 4
        ORG 0x10
        DW 5
        END
EOF
    done
    cat >"$src/config_rusk.asm" <<'EOF'
; configuration bytes at 0x300000 stored alone, then code, then more of them
        __CONFIG 0x300000, 0xFF
        ORG 0
start   NOP
        GOTO start
        __CONFIG 0x300002, 0x11
        __CONFIG 0x300003, 0x22
        ORG 0xF00000
        DE 1, 2, 3, "text"
        ORG 0x40
        DW 0xAAAA
        END
EOF
    cat >"$src/config_dir.asm" <<'EOF'
; the CONFIG directive and code
        CONFIG OSC = HS, WDT = OFF
        ORG 0
        NOP
        CONFIG LVP = OFF
        DW 0x1234
        END
EOF
    cat >"$src/config_old.asm" <<'EOF'
; __CONFIG and __IDLOCS without addresses
        NOP
        __CONFIG 0x3FF1
        __IDLOCS 0x1234
        DW 0x3FFF
        END
EOF
    cat >"$src/listopts.asm" <<'EOF'
; the hex format and the listing's options set in the source
        LIST F=INHX8M, ST=ON, MM=ON, N=20, C=80, R=DEC
        TITLE "the title"
        SUBTITLE "the subtitle"
        NOP
        PAGE
        SPACE 3
        NOLIST
        NOP
        LIST
        DW 0x10, 0x20
        FILL 0x1FF, 5
        ORG 0x200
        DT 1, 2, 3
        END
EOF
    cat >"$src/symbols.asm" <<'EOF'
; symbols of every kind, long names, variables, a macro and a #define
#define TEXT 1 + 2
v1      SET 5
v1      SET v1 + 1
lbl_with_a_name_of_thirty_one_x NOP
c1      EQU 0x1234
        CBLOCK 0x20
        r1, r2, r3:2
        ENDC
m1      MACRO a
        DW a
        ENDM
        m1 TEXT
        m1 c1
        END
EOF
    printf '        END\n' >"$src/empty.asm"
    printf '; no END\n        NOP\n' >"$src/noend.asm"
    printf '        NOP\n        NOTANOP 1\n        END\n' >"$src/error.asm"
}

# bench LINES MODE: the bench's generated program (scripts/asm-source.awk).
bench() {
    awk -v n="$1" -v mode="$2" -v prefix=s -f "$root/scripts/asm-source.awk" >"$src/bench_${2}_$1.asm"
}

for fam in L M N R D; do mixed $fam; done
fragments 0x8000
fragments 0x10000
regions 40
regions 70
fixed
bench 10000 abs
bench 100000 abs
bench 10000 obj

# ---------------------------------------------------------------- runs

processors="9L025 HV9L101 9M02B 9M84A 9N021 9N022 9R6416 9R1287 RUSK 9D8 9D16"
formats="default inhx32 inhx8m inhx8s inhx16 s1 ascii object"
{
    # The tree's sources and the generated ones of every family, for every
    # processor and format.
    for s in "$root"/e2e/*.asm "$root"/e2e/programs/*.asm "$root"/src/cod/testdata/*.asm \
        "$root"/src/hex/testdata/*.asm "$src"/fragments_*.asm "$src"/fit_*.asm "$src"/alone_*.asm "$src"/overlap_*.asm \
        "$src"/config_*.asm "$src"/listopts.asm "$src"/symbols.asm "$src"/empty.asm "$src"/noend.asm \
        "$src"/error.asm; do
        for p in $processors; do
            for f in $formats; do printf '%s\t%s\t%s\n' "$s" "$p" "$f"; done
        done
    done
    # The mixed programs for the processors of their family; the ranges and
    # the bench's programs for the Rusk parts.
    for p in $processors; do
        case $p in
        *L*) fam=L ;; *M*) fam=M ;; *N*) fam=N ;; *D*) fam=D ;; *) fam=R ;;
        esac
        for f in $formats; do printf '%s\t%s\t%s\n' "$src/mixed_$fam.asm" "$p" "$f"; done
    done
    for s in "$src"/regions_*.asm "$src"/bench_abs_*.asm; do
        for p in 9R6416 9R2M16D; do
            for f in $formats; do printf '%s\t%s\t%s\n' "$s" "$p" "$f"; done
        done
    done
    for p in 9R6416 9R2M16D; do printf '%s\t%s\t%s\n' "$src/bench_obj_10000.asm" "$p" object; done
} >"$work/runs"

# assemble SOURCE PROCESSOR FORMAT: one run into $out/<source>/<processor>_<format>/.
assemble_one() {
    local s=$1 p=$2 f=$3 name stem dir status=0
    name=$(basename "$s")
    stem=${name%.asm}
    dir="$work/run/$stem/${p}_$f"
    rm -rf "$dir" && mkdir -p "$dir"
    cp "$s" "$dir/"
    cp "$(dirname "$s")"/*.inc "$dir/" 2>/dev/null || true
    local args=("$name" "/p$p" /x+ /l+ /e+)
    case $f in
    default) ;;
    object) args+=("/o$stem.o") ;;
    *) args+=("/a=$f") ;;
    esac
    (cd "$dir" && LD_PRELOAD="$shim" timeout 300 "$bin/kvasmwin" "${args[@]}") >"$dir/output" 2>&1 || status=$?
    echo "$status" >"$dir/status"
    rm -f "$dir/$name" "$dir"/*.inc
    mkdir -p "$out/$stem"
    cp -a "$dir" "$out/$stem/"
    rm -rf "$dir"
}
export -f assemble_one
export bin out work shim

xargs -P "$jobs" -d '\n' -n 1 bash -c 'IFS=$'"'"'\t'"'"' read -r s p f <<<"$0"; assemble_one "$s" "$p" "$f"' <"$work/runs"
runs=$(wc -l <"$work/runs")
lines=$(cat "$root"/e2e/*.asm "$root"/e2e/programs/*.asm "$root"/src/cod/testdata/*.asm "$root"/src/hex/testdata/*.asm \
    "$src"/*.asm "$src"/*.inc | wc -l)
sources=$(ls "$root"/e2e/*.asm "$root"/e2e/programs/*.asm "$root"/src/cod/testdata/*.asm "$root"/src/hex/testdata/*.asm \
    "$src"/*.asm "$src"/*.inc | wc -l)
rm -rf "$work"
echo "asm-corpus: $sources sources of $lines lines, $runs runs, $(find "$out" -type f | wc -l) files in $out"
