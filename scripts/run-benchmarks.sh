#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs every benchmark of a build: each Google Benchmark program in
# BUILD/bench, then the description search against grep, the lists at the
# browser's real limits, the build and the dump beside jq, the
# responsiveness and the output sent to the terminal. Exits 1 when any of
# them misses a goal.
#
#   scripts/run-benchmarks.sh [BUILD_DIR]
set -euo pipefail
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
status=0
for program in "$build"/bench/*; do
  [[ -f $program && -x $program ]] || continue
  echo "== $(basename "$program")"
  "$program" || status=1
done
echo "== title list against the sequential pass"
"$here/bench-title-list.sh" "$build" || status=1
echo "== description search"
"$here/bench-search.sh" "$build" || status=1
echo "== the lists at the real limits"
"$here/bench-limits.sh" "$build" || status=1
echo "== build beside jq"; "$here/bench-build.sh" "$build" || status=1
echo "== dump"; "$here/bench-dump.sh" "$build" || status=1
echo "== responsiveness"; "$here/bench-responsiveness.sh" "$build" || status=1
echo "== output to the terminal"; "$here/bench-output.sh" "$build" || status=1
exit "$status"
