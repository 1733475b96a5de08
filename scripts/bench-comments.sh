#!/bin/bash
# Times kvcpp over sources holding one long block comment and one long line
# comment, doubling the length each time: reading is linear when each time
# is about twice the one before. Usage: bench-comments.sh [BUILD_DIR]
set -euo pipefail
bin="${1:-build}/bin/kvcpp"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
for mb in 1 2 4 8 16; do
  python3 - "$dir/c.c" "$mb" <<'PY'
import sys
n = int(sys.argv[2]) << 20
with open(sys.argv[1], "w") as f:
    f.write("/*" + ("x" * 79 + "\n") * (n // 80) + "*/ a\n// " + "/" * n + "\nb\n")
PY
  start=$EPOCHREALTIME
  "$bin" -e "$dir/e.txt" -o "$dir/c.i" "$dir/c.c"
  end=$EPOCHREALTIME
  awk -v mb="$mb" -v s="$start" -v e="$end" 'BEGIN { printf "%3d MB of each comment: %.3f s\n", mb, e - s }'
done
