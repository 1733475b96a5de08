#!/bin/bash
# Runs the toolchain's main road on the samples in examples/ as far as it exists.
set -u
BUILD_DIR="${1:-build}"
BIN="$BUILD_DIR/bin"
echo "Toolchain programs built in $BIN:"
ls "$BIN" 2>/dev/null | sed 's/^/  /'
