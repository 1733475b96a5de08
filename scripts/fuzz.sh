#!/bin/bash
# Builds the fuzz targets with clang's libFuzzer (installing clang and its
# fuzzer runtime when missing): every program in process (the assembler,
# both builds of the compiler, the preprocessor, the linker's whole run, the
# librarian's writing commands, both converters) and the readers of COFF,
# archive, command and COD files. Seeds each target's corpus from the tests
# and the bench, runs every target for FUZZ_SECONDS seconds (FUZZ_TARGETS
# names a subset; FUZZ_PARALLEL targets at a time, 2 by default) and
# reports how many inputs each ran. Exits with a failing status when a
# target found an input that crashes it; such inputs are left in
# FUZZ_DIR/findings/ and belong in the ordinary tests as regression cases.
# Usage: fuzz.sh [FUZZ_SECONDS] (default 60). Not part of the CI run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
FUZZ_DIR="${FUZZ_DIR:-$ROOT/build-fuzz}"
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
# files), as far as the toolchain in build/ gets (scripts/fuzz-seeds.py).
SEEDS="$FUZZ_DIR/seeds"
if ! command -v python3 > /dev/null; then
  $SUDO apt-get install -y -qq python3
fi
python3 scripts/fuzz-seeds.py "$SEEDS" "$ROOT/build/bin"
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
# fuzz_one TARGET: runs it, niced, for SECONDS_EACH seconds; its log and
# its exit status stay in FUZZ_DIR.
fuzz_one() {
  local t="$1" corpus="$FUZZ_DIR/corpus/$1" log="$FUZZ_DIR/$1.log" rc
  mkdir -p "$corpus"
  set +e
  nice -n 10 "$FUZZ_DIR/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2560 \
    -max_len=65536 -print_final_stats=1 -detect_leaks=0 -artifact_prefix="$FINDINGS/$t-" \
    "$corpus" "$SEEDS/$(seeds_of "$t")" > "$log" 2>&1 &
  local pid=$!
  wait "$pid"
  rc=$?
  set -e
  echo "$rc" > "$FUZZ_DIR/$t.rc"
  # The target's scratch files, named after its process.
  rm -rf /tmp/kvfuzz-"$pid".* /tmp/kvfuzz-"$pid"-* /tmp/kvfuzz-*-"$pid"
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
status=0
summary=""
for t in $TARGETS; do
  log="$FUZZ_DIR/$t.log"
  rc="$(cat "$FUZZ_DIR/$t.rc" 2>/dev/null || echo 1)"
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{print $2}' | tail -n 1 || true)"
  if [ "$rc" -ne 0 ]; then
    status=1
    summary="$summary$(printf '%-22s %10s runs  FINDING, see %s' "$t" "${runs:-?}" "$log")\n"
  else
    summary="$summary$(printf '%-22s %10s runs  no finding' "$t" "${runs:-?}")\n"
  fi
done
printf '\n%b' "$summary"
exit $status
