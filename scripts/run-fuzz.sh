#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into BUILD_DIR and runs each for
# FUZZ_SECONDS (default 60) from a seed corpus of its own (catalogues made by
# the catalogue builder for the store; key and mouse bytes for the key
# decoder). Crashes are left in BUILD_DIR/fuzz-artifacts.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}

"$root/scripts/ensure-deps.sh" --fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$build" --target fuzz_store fuzz_keys fuzz_make_seeds -j"${JOBS:-$(nproc)}"

seeds="$build/fuzz-seeds"
artifacts="$build/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$seeds"

for target in fuzz_store fuzz_keys; do
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$corpus" "$seeds/$target"
done
