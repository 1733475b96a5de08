#!/bin/bash
# Builds the fuzz targets with clang's libFuzzer (installing clang and its
# fuzzer runtime when missing): every program in process (the assembler,
# both builds of the compiler, the preprocessor, the linker's whole run, the
# librarian's writing commands, both converters) and the readers of COFF,
# archive, command and COD files. Seeds each target's corpus from the tests
# and the bench, with what the toolchain's programs make of them (it builds
# those programs in BUILD_DIR, build/ by default, first), runs every target
# for FUZZ_SECONDS seconds (FUZZ_TARGETS names a subset; FUZZ_PARALLEL
# targets at a time, 2 by default) and reports each target's seeds and how
# many inputs it ran. Exits with a failing status when a target found an
# input that crashes it, failed or ended before its time; crashing inputs
# are left in FUZZ_DIR/findings/ and belong in the ordinary tests as
# regression cases. Each target runs under libFuzzer's memory limit of
# 2560 MB (-rss_limit_mb); the sanitizers' shadow memory rules out a cap by
# ulimit -v. Usage: fuzz.sh [FUZZ_SECONDS] (default 60). Not part of the CI
# run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
FUZZ_DIR="${FUZZ_DIR:-$ROOT/build-fuzz}"
BUILD="$(realpath -m "${BUILD_DIR:-$ROOT/build}")"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
TARGETS="${FUZZ_TARGETS:-coff_fuzz archive_fuzz lkr_fuzz cod_fuzz kvcpp_fuzz kvasm_fuzz
  kvcc_extended_fuzz kvcc_traditional_fuzz kvlink_fuzz kvlib_fuzz kv2hex_fuzz kv2cod_fuzz}"

# clang and its fuzzer runtime.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
  > "$probe/p.cpp"
SUDO=""
if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "Installing clang and its fuzzer runtime"
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq clang libclang-rt-dev
  if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p"; then
    $SUDO apt-get install -y -qq "libfuzzer-$(clang++ -dumpversion | cut -d. -f1)-dev"
  fi
fi

FLAGS="-O1 -g -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer"
FLAGS="$FLAGS -fno-sanitize-recover=all"
cmake -S . -B "$FUZZ_DIR" -DCMAKE_BUILD_TYPE=None -DKV_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_CXX_FLAGS="$FLAGS" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > "$probe/cmake.log" ||
  { cat "$probe/cmake.log"; exit 1; }
cmake --build "$FUZZ_DIR" -j"$JOBS" --target $TARGETS

# Seeds: sources from the tests and the bench, and what the ordinary
# build's programs make of them (objects, libraries, absolute objects, COD
# files; scripts/fuzz-seeds.py, which fails when a program is missing or a
# kind of seed stays empty). The toolchain's programs (the target
# kv_programs, as make install builds them) are built in BUILD_DIR, which is
# configured as make build does when it is not yet.
if [ ! -f "$BUILD/CMakeCache.txt" ]; then
  cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo > "$probe/cmake-build.log" ||
    { cat "$probe/cmake-build.log"; exit 1; }
fi
echo "Building the programs the seeds are made with in $BUILD"
cmake --build "$BUILD" -j"$JOBS" --target kv_programs > "$probe/build.log" ||
  { tail -n 40 "$probe/build.log"; echo "fuzz.sh: the programs of the seeds did not build in $BUILD"; exit 1; }
SEEDS="$FUZZ_DIR/seeds"
if ! command -v python3 > /dev/null; then
  $SUDO apt-get install -y -qq python3
fi
python3 scripts/fuzz-seeds.py "$SEEDS" "$BUILD/bin"
seeds_of() {
  case "$1" in
    coff_fuzz) echo coff ;; archive_fuzz) echo archive ;; lkr_fuzz) echo lkr ;;
    cod_fuzz) echo cod ;; kvasm_fuzz) echo asm ;; kvcpp_fuzz) echo c ;;
    kvcc_extended_fuzz) echo i-ext ;; kvcc_traditional_fuzz) echo i-trad ;;
    kvlink_fuzz) echo link ;; kvlib_fuzz) echo lib ;; kv2hex_fuzz | kv2cod_fuzz) echo out ;;
  esac
}

FINDINGS="$FUZZ_DIR/findings"
mkdir -p "$FINDINGS"
# Leaks are left to the sanitizer run of the tests: the compiler proper
# keeps its records until it exits, which in-process runs pile up.
export ASAN_OPTIONS="detect_leaks=0"
PARALLEL="${FUZZ_PARALLEL:-2}"
# The compiler proper keeps its records until its process ends, as a run
# of the compiler does; in one process the inputs' records add up (tens of
# kilobytes an input) until libFuzzer's memory limit ends the target with
# an "out-of-memory" that no input causes. Those targets run in slices of
# at most SLICE_RUNS inputs, each slice a fresh process that goes on with
# the same corpus, until the target's time is up; a single input that
# takes more than the limit is still found.
SLICE_RUNS="${FUZZ_SLICE_RUNS:-15000}"
# The inputs one process of a target runs (-1: no limit, one process).
runs_cap() {
  case "$1" in
    kvcc_extended_fuzz | kvcc_traditional_fuzz) echo "$SLICE_RUNS" ;;
    *) echo -1 ;;
  esac
}
# fuzz_one TARGET: runs it, niced, for SECONDS_EACH seconds (in slices where
# runs_cap says so); its log, its exit status, the seconds it ran and the
# inputs it ran stay in FUZZ_DIR.
fuzz_one() {
  local t="$1" corpus="$FUZZ_DIR/corpus/$1" log="$FUZZ_DIR/$1.log" rc=0 start left cap pid
  local slice="$FUZZ_DIR/$1.slice.log" runs=0 done_runs
  mkdir -p "$corpus"
  rm -f "$FUZZ_DIR/$t.rc" "$FUZZ_DIR/$t.time" "$FUZZ_DIR/$t.runs" "$log"
  start="$(date +%s)"
  cap="$(runs_cap "$t")"
  while :; do
    left=$((start + SECONDS_EACH - $(date +%s)))
    [ "$left" -gt 0 ] || break
    set +e
    nice -n 10 "$FUZZ_DIR/fuzz/$t" -max_total_time="$left" -runs="$cap" \
      -timeout=20 -rss_limit_mb=2560 -max_len=65536 -print_final_stats=1 -detect_leaks=0 \
      -artifact_prefix="$FINDINGS/$t-" "$corpus" "$SEEDS/$(seeds_of "$t")" > "$slice" 2>&1 &
    pid=$!
    wait "$pid"
    rc=$?
    set -e
    cat "$slice" >> "$log"
    # The target's scratch files, named after its process.
    rm -rf /tmp/kvfuzz-"$pid".* /tmp/kvfuzz-"$pid"-* /tmp/kvfuzz-*-"$pid"
    done_runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$slice" | awk '{print $2}' | tail -n 1)"
    runs=$((runs + ${done_runs:-0}))
    # A slice goes on only when it ended by reaching its count of inputs.
    if [ "$rc" -ne 0 ] || [ "$cap" -lt 0 ] || [ "${done_runs:-0}" -lt "$cap" ]; then
      break
    fi
  done
  rm -f "$slice"
  echo "$rc" > "$FUZZ_DIR/$t.rc"
  echo "$(($(date +%s) - start))" > "$FUZZ_DIR/$t.time"
  echo "$runs" > "$FUZZ_DIR/$t.runs"
}
running=0
for t in $TARGETS; do
  echo "== $t for $SECONDS_EACH s"
  fuzz_one "$t" &
  running=$((running + 1))
  if [ "$running" -ge "$PARALLEL" ]; then
    wait -n || true
    running=$((running - 1))
  fi
done
wait
# A target that ends before its time without a finding failed to run (an
# unreadable corpus, a start-up fault): that fails the run as well.
status=0
summary=""
for t in $TARGETS; do
  log="$FUZZ_DIR/$t.log"
  rc="$(cat "$FUZZ_DIR/$t.rc" 2>/dev/null || echo 1)"
  ran="$(cat "$FUZZ_DIR/$t.time" 2>/dev/null || echo 0)"
  seeds="$(find "$SEEDS/$(seeds_of "$t")" -type f 2>/dev/null | wc -l)"
  runs="$(cat "$FUZZ_DIR/$t.runs" 2>/dev/null || true)"
  line="$(printf '%-22s %5s seeds %10s runs %5s s' "$t" "$seeds" "${runs:-?}" "$ran")"
  if [ "$rc" -ne 0 ] && grep -q 'Test unit written to' "$log"; then
    status=1
    summary="$summary$line  FINDING, see $log and $FINDINGS\n"
  elif [ "$rc" -ne 0 ]; then
    status=1
    summary="$summary$line  FAILED (status $rc), see $log\n"
  elif [ "$ran" -lt "$SECONDS_EACH" ]; then
    status=1
    summary="$summary$line  ENDED BEFORE ITS $SECONDS_EACH s, see $log\n"
  else
    summary="$summary$line  no finding\n"
  fi
done
printf '\n%b' "$summary"
exit $status
