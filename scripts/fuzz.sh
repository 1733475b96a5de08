#!/bin/bash
# Builds the fuzz targets of the readers with clang's libFuzzer (installing
# clang and its fuzzer runtime when missing), seeds each target's corpus
# from the samples in the tree, runs every target for FUZZ_SECONDS seconds
# and reports how many inputs each ran. Exits with a failing status when a
# target found an input that crashes it; such inputs are left in
# FUZZ_DIR/findings/ and belong in the ordinary tests as regression cases.
# Usage: fuzz.sh [FUZZ_SECONDS] (default 60). Not part of the CI run.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT="$(pwd)"
SECONDS_EACH="${1:-${FUZZ_SECONDS:-60}}"
FUZZ_DIR="${FUZZ_DIR:-$ROOT/build-fuzz}"
JOBS="${JOBS:-$(nproc 2>/dev/null || echo 2)}"
TARGETS="coff_fuzz archive_fuzz lkr_fuzz cod_fuzz kvcpp_fuzz frontend_fuzz kvasm_fuzz"

# clang and its fuzzer runtime.
probe="$(mktemp -d)"
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char *, unsigned long) { return 0; }' \
  > "$probe/p.cpp"
if ! clang++ -fsanitize=fuzzer "$probe/p.cpp" -o "$probe/p" 2>/dev/null; then
  echo "Installing clang and its fuzzer runtime"
  SUDO=""
  if [ "$(id -u)" != "0" ]; then SUDO="sudo"; fi
  export DEBIAN_FRONTEND=noninteractive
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
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" > "$FUZZ_DIR.cmake.log"
cmake --build "$FUZZ_DIR" -j"$JOBS" --target $TARGETS

# Seeds: the sample sources and command files, and what the ordinary build
# makes of them (objects, a library, an absolute object and its COD file)
# as far as the toolchain gets.
SEEDS="$FUZZ_DIR/seeds"
rm -rf "$SEEDS" && mkdir -p "$SEEDS"/{coff,archive,lkr,cod,c,i,asm}
cp examples/*.c "$SEEDS/c/"
printf '  LIST P=9R6416\nVAL EQU 0x20\n  ORG 0\nstart:\n  MOVLW VAL\n  GOTO start\n  END\n' \
  > "$SEEDS/asm/t.asm"
cp lkr/*.lkr src/linker/testdata/*.lkr "$SEEDS/lkr/"
BIN="$ROOT/build/bin"
if [ -x "$BIN/kvcc" ]; then
  work="$probe/seed"
  mkdir -p "$work" && cp examples/*.c "$work/"
  (
    cd "$work"
    for s in *.c; do
      "$BIN/kvcpp" -e seed.err -o "$SEEDS/i/${s%.c}.i" "$s" > /dev/null 2>&1 || true
      "$BIN/kvcc" --extended -p 9R6416 "$s" > /dev/null 2>&1 || true
    done
    if ls ./*.o > /dev/null 2>&1; then
      cp ./*.o "$SEEDS/coff/"
      "$BIN/kvlib" /c seed.lib ./*.o > /dev/null 2>&1 && cp seed.lib "$SEEDS/archive/"
      "$BIN/_kvlink" ./*.o "$ROOT/lkr/9r6416.lkr" /o seed.out > /dev/null 2>&1 &&
        cp seed.out "$SEEDS/coff/" &&
        "$BIN/kv2cod" seed.out > /dev/null 2>&1 && cp seed.cod "$SEEDS/cod/"
    fi
  ) || true
fi
seeds_of() {
  case "$1" in
    coff_fuzz) echo coff ;; archive_fuzz) echo archive ;; lkr_fuzz) echo lkr ;;
    cod_fuzz) echo cod ;; kvasm_fuzz) echo asm ;; frontend_fuzz) echo i ;; *) echo c ;;
  esac
}

FINDINGS="$FUZZ_DIR/findings"
mkdir -p "$FINDINGS"
# Leaks are left to the sanitizer run of the tests: the compiler proper
# keeps its records until it exits, which in-process runs pile up.
export ASAN_OPTIONS="detect_leaks=0"
status=0
summary=""
for t in $TARGETS; do
  corpus="$FUZZ_DIR/corpus/$t"
  mkdir -p "$corpus"
  log="$FUZZ_DIR/$t.log"
  echo "== $t for $SECONDS_EACH s"
  set +e
  "$FUZZ_DIR/fuzz/$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2560 \
    -max_len=65536 -print_final_stats=1 -detect_leaks=0 -artifact_prefix="$FINDINGS/$t-" \
    "$corpus" "$SEEDS/$(seeds_of "$t")" > "$log" 2>&1
  rc=$?
  set -e
  rm -rf /tmp/kvfuzz-* # the targets' scratch files
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | awk '{print $2}' | tail -n 1 || true)"
  if [ "$rc" -ne 0 ]; then
    status=1
    summary="$summary$(printf '%-15s %10s runs  FINDING, see %s' "$t" "${runs:-?}" "$log")\n"
  else
    summary="$summary$(printf '%-15s %10s runs  no finding' "$t" "${runs:-?}")\n"
  fi
done
printf '\n%b' "$summary"
exit $status
