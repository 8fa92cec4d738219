#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets with clang into BUILD_DIR and runs each for
# FUZZ_SECONDS (default 60) from a seed corpus of its own (catalogues made by
# the catalogue builder for the store; the same catalogues as JSON, and the
# hand-written sources in fuzz/seeds/build, for build's source; the same as
# CSV, and tables of each dialect, for the CSV source; key and mouse bytes
# for the key decoder). FUZZ_TARGETS picks some of them (default all).
# Crashes are left in BUILD_DIR/fuzz-artifacts.
set -euo pipefail

if [ $# -ne 1 ]; then
  echo "usage: $0 BUILD_DIR" >&2
  exit 2
fi
build=$1
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${FUZZ_SECONDS:-60}
read -r -a targets <<<"${FUZZ_TARGETS:-fuzz_store fuzz_build fuzz_csv fuzz_keys}"

"$root/scripts/ensure-deps.sh" check fuzz

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMORA_FUZZ=ON -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF
cmake --build "$build" --target "${targets[@]}" fuzz_make_seeds -j"${JOBS:-$(nproc)}"

seeds="$build/fuzz-seeds"
artifacts="$build/fuzz-artifacts"
rm -rf "$seeds"
mkdir -p "$artifacts"
"$build/fuzz/fuzz_make_seeds" "$seeds"
cp "$root"/fuzz/seeds/build/* "$seeds/fuzz_build/"

for target in "${targets[@]}"; do
  # A JSON source takes more bytes than a catalogue to reach its deeper
  # checks, and the dictionary gives the fuzzer its keys and odd values.
  case $target in
    fuzz_build) options=(-max_len=16384 -dict="$root/fuzz/json.dict") ;;
    fuzz_csv) options=(-max_len=16384 -dict="$root/fuzz/csv.dict") ;;
    *) options=(-max_len=8192) ;;
  esac
  corpus="$build/fuzz-corpus/$target"
  mkdir -p "$corpus"
  echo "== $target for ${seconds}s"
  "$build/fuzz/$target" -max_total_time="$seconds" "${options[@]}" -timeout=10 \
    -artifact_prefix="$artifacts/$target-" -print_final_stats=1 "$corpus" "$seeds/$target"
done
