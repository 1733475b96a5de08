#!/bin/bash
# Runs every command the user's guide shows, as a user would, and checks
# what each one prints and its exit status; then runs the example programs
# those commands built on the bench's model of the core and checks that
# they compute what C says.
#
#   doc/guide_test.sh BUILD_DIR [GUIDE]
#   doc/guide_test.sh --prefix PREFIX [--ruskrun PROGRAM] [GUIDE]
#
# With a build directory the tree is installed into a scratch directory
# (cmake --install BUILD_DIR --prefix SCRATCH/usr) and the programs are run
# from there, with the build's tools/ruskrun for the runs; with --prefix an
# installed toolchain is taken as it is (and the runs are made only when
# --ruskrun names the runner). The scratch directory lies under /tmp, with
# a short path: a COD file keeps source paths of at most 62 characters.
#
# The guide's tested blocks are the fenced blocks marked "console". In
# them a line that starts with "$ " is a command (a command line that ends
# in a backslash, or one that opens a here-document, goes on in the lines
# that follow, which start with "> "); the lines after it, up to the next
# command or the end of the block, are what it prints, standard output and
# standard error together. Every such line must appear in the output, in
# that order; other lines may come between them. In an expected line "..."
# stands for any text, a line that is only "..." for any lines; blank
# lines and trailing blanks are not compared, and a run of blanks and tabs
# matches any other. A line "[N]" at the end of a command's output is the
# exit status it must end with; without one it must end with 0.
#
# All commands of the guide run in order in one shell, in the scratch
# directory's home directory (HOME), with an environment that holds only
# PATH (the installed bin/, then /usr/bin and /bin), HOME, LC_ALL=C and
# the sanitizers' settings of the test run. A failing command ends the run
# with its line in the guide, the command, what was expected and what it
# printed.
set -u

usage() {
    echo "usage: $0 BUILD_DIR [GUIDE] | $0 --prefix PREFIX [--ruskrun PROGRAM] [GUIDE]" >&2
    exit 2
}

here="$(cd "$(dirname "$0")" && pwd)"
build="" prefix="" ruskrun=""
case "${1:-}" in
--prefix)
    [ $# -ge 2 ] || usage
    prefix="$(cd "$2" && pwd)" || exit 2
    shift 2
    if [ "${1:-}" = --ruskrun ]; then
        [ $# -ge 2 ] || usage
        ruskrun="$2"
        shift 2
    fi
    ;;
"" | -*) usage ;;
*)
    build="$(cd "$1" && pwd)" || exit 2
    ruskrun="$build/tools/ruskrun"
    shift
    ;;
esac
guide="${1:-$here/guide.md}"
[ -f "$guide" ] || { echo "no guide at $guide" >&2; exit 2; }
guide="$(cd "$(dirname "$guide")" && pwd)/$(basename "$guide")"

scratch="$(mktemp -d /tmp/guide.XXXXXX)" || exit 2
trap 'rm -rf "$scratch"' EXIT
if [ -n "$build" ]; then
    prefix="$scratch/usr"
    if ! cmake --install "$build" --prefix "$prefix" >"$scratch/install.log" 2>&1; then
        cat "$scratch/install.log"
        echo "FAILED: cmake --install $build --prefix $prefix"
        exit 1
    fi
fi
[ -x "$prefix/bin/kvcc" ] || { echo "FAILED: no kvcc in $prefix/bin"; exit 1; }
home="$scratch/home"
mkdir -p "$home"

# The commands of the guide as one script: each command runs in the
# script's shell (so that cd and variables carry over to the next one),
# its output goes to a file, and _guide_check compares it with the
# expected lines that follow it in a here-document.
cat >"$scratch/extract.awk" <<'EOF'
function flush(   i) {
    if (cmd == "")
        return
    printf "_guide_line=%d\n", cmdline
    printf "{\n%s\n} </dev/null >\"$_guide_out\" 2>&1\n", cmd
    printf "_guide_check $? %d <<%s__GUIDE_EXPECTED__%s\n", status, q, q
    for (i = 1; i <= n; i++)
        print expected[i]
    print "__GUIDE_EXPECTED__"
    cmd = ""
    n = 0
}
BEGIN { inblock = 0; cmd = ""; n = 0 }
/^```/ {
    if (!inblock && $0 ~ /^```console[ \t]*$/) {
        inblock = 1
        blocks++
        next
    }
    if (inblock) {
        flush()
        inblock = 0
        next
    }
}
!inblock { next }
/^\$ / {
    flush()
    cmd = substr($0, 3)
    cmdline = NR
    status = 0
    continuing = (cmd ~ /\\$/)
    # A here-document goes on up to its delimiter.
    heredoc = ""
    if (match(cmd, /<<-?[ \t]*['"]?[A-Za-z_][A-Za-z_0-9]*/)) {
        heredoc = substr(cmd, RSTART, RLENGTH)
        sub(/^<<-?[ \t]*['"]?/, "", heredoc)
    }
    next
}
(continuing || heredoc != "") && /^> / {
    cmd = cmd "\n" substr($0, 3)
    if (heredoc != "" && substr($0, 3) == heredoc)
        heredoc = ""
    else if (heredoc == "")
        continuing = ($0 ~ /\\$/)
    next
}
{
    continuing = 0
    if (cmd == "") {
        printf "%s:%d: output without a command\n", guide, NR > "/dev/stderr"
        bad = 1
        next
    }
    if ($0 ~ /^\[[0-9]+\][ \t]*$/) {
        status = substr($0, 2) + 0
        next
    }
    expected[++n] = $0
}
END {
    if (inblock) {
        printf "%s: a console block is not closed\n", guide > "/dev/stderr"
        bad = 1
    }
    if (blocks == 0) {
        printf "%s: no console block\n", guide > "/dev/stderr"
        bad = 1
    }
    exit bad
}
EOF
awk -v guide="$guide" -v q="'" -f "$scratch/extract.awk" "$guide" >"$scratch/commands.sh" ||
    { echo "FAILED: cannot read the guide's blocks"; exit 1; }

cat >"$scratch/run.sh" <<'EOF'
_guide_out="$GUIDE_SCRATCH/output"
_guide_done=0
# _guide_check STATUS EXPECTED_STATUS, the expected lines on standard input.
_guide_check() {
    local status=$1 want=$2
    cat >"$GUIDE_SCRATCH/expected"
    if [ "$status" -eq "$want" ] &&
        awk -f "$GUIDE_MATCH" "$GUIDE_SCRATCH/expected" "$_guide_out" >"$GUIDE_SCRATCH/missing"; then
        _guide_done=$((_guide_done + 1))
        return 0
    fi
    echo "FAILED: $GUIDE_FILE:$_guide_line:"
    sed -n "${_guide_line}p" "$GUIDE_FILE" | sed 's/^/    /'
    [ "$status" -eq "$want" ] || echo "exit status $status, the guide says $want"
    [ -s "$GUIDE_SCRATCH/missing" ] && { echo "not printed:"; sed 's/^/    /' "$GUIDE_SCRATCH/missing"; }
    echo "printed:"
    sed 's/^/    /' "$_guide_out"
    exit 1
}
cd "$HOME" || exit 1
. "$GUIDE_SCRATCH/commands.sh"
echo "$_guide_done commands of $GUIDE_FILE ran as it says"
EOF

# Matches the expected lines (first file) against the output (second) in
# order; prints the first expected line that is missing and fails.
cat >"$scratch/match.awk" <<'EOF'
function trim(s) { sub(/[ \t\r]+$/, "", s); gsub(/[ \t]+/, " ", s); return s }
# Whether s matches p, in which "..." stands for any text.
function matches(p, s,   k, i, piece, at, pos) {
    k = split(p, piece, /\.\.\./)
    if (k == 1)
        return s == p
    if (substr(s, 1, length(piece[1])) != piece[1])
        return 0
    pos = length(piece[1]) + 1
    for (i = 2; i < k; i++) {
        at = index(substr(s, pos), piece[i])
        if (at == 0)
            return 0
        pos += at - 1 + length(piece[i])
    }
    return length(s) - pos + 1 >= length(piece[k]) &&
        substr(s, length(s) - length(piece[k]) + 1) == piece[k]
}
FILENAME == ARGV[1] {
    line = trim($0)
    if (line != "" && line != "...")
        want[++n] = line
    next
}
next_want <= n && matches(want[next_want], trim($0)) { next_want++ }
BEGIN { next_want = 1 }
END {
    if (next_want <= n) {
        print want[next_want]
        exit 1
    }
}
EOF

env -i PATH="$prefix/bin:/usr/bin:/bin" HOME="$home" LC_ALL=C \
    ${ASAN_OPTIONS+ASAN_OPTIONS="$ASAN_OPTIONS"} \
    ${UBSAN_OPTIONS+UBSAN_OPTIONS="$UBSAN_OPTIONS"} \
    ${LSAN_OPTIONS+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    GUIDE_SCRATCH="$scratch" GUIDE_FILE="$guide" GUIDE_MATCH="$scratch/match.awk" \
    bash "$scratch/run.sh" || exit 1

# The example programs the guide's commands built, run from reset to the
# start-up's _stop on the core model; NAME[:SIZE]=VALUE is a global's value
# in decimal as C computes it (the values are written in each program's
# opening comment), NAME[:SIZE]>0 one that must not be 0.
if [ -z "$ruskrun" ]; then
    echo "no runs on the core model (no --ruskrun)"
    exit 0
fi
runs=0
check_run() {
    local hex="$home/$1" checks="$2" out c name want got
    local cod="${hex%.hex}.cod"
    if ! out="$("$ruskrun" "$hex" "$cod" $(for c in $checks; do echo "${c%%[=>]*}"; done) 2>&1)"; then
        printf 'FAILED: the run of %s\n%s\n' "$1" "$out"
        exit 1
    fi
    for c in $checks; do
        name="${c%%[=>]*}"
        name="${name%%:*}"
        got="$(printf '%s\n' "$out" | sed -n "s/^  $name *= 0x[0-9A-F]* = \([0-9]*\) .*/\1/p")"
        case "$c" in
        *'>0') want="not 0"; [ -n "$got" ] && [ "$got" != 0 ] ;;
        *) want="${c#*=}"; [ "$got" = "$want" ] ;;
        esac || {
            printf 'FAILED: %s: %s is %s, C says %s\n%s\n' "$1" "$name" "${got:-missing}" "$want" "$out"
            exit 1
        }
    done
    runs=$((runs + 1))
}
# (ruskrun prints values unsigned: -56 as 65480, -31072 as 34464.)
for b in ext trad; do
    check_run "tavo/$b/thermo.hex" \
        "temps:2=1869 groups=4 lowest:2=1869 highest:2=2137 heater=0 switches=2 display=32 seconds:2>0"
done
check_run tavo/big/logger.hex "count=200 median:2=1055 mean:2=1072 lowest:2=601 highest:2=1575"
same="int_product:2=34464 long_product:4=100000 int_shift:2=16380 char_size=1 dec_size=2 hex_size=1"
same="$same ram_length=0 rom_length=5 plain_signed=1"
check_run tavo/ext/dialect.hex "char_sum:2=44 char_product:2=88 const_sum:2=65480 const_shift:2=0 $same"
check_run tavo/ext/dialect_oi.hex "char_sum:2=300 char_product:2=600 const_sum:2=200 const_shift:2=256 $same"
echo "$runs example programs computed what C says"
