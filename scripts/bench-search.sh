#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue search` over a catalogue at the format's limits
# against `grep -c -i -F` over the same descriptions as plain text, for a
# text found nowhere, and prints both with their ratio. The goal is at most
# 1.5 times grep's time, whole processes included.
#
#   scripts/bench-search.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-40}
tool="$build/src/tools/velmora-catalogue"
generator="$build/bench/tools/make_big_catalogue"
work="$build/bench-search"
text="xylophone quartet"
goal=1.5

for program in "$tool" "$generator"; do
  if [[ ! -x $program ]]; then
    echo "bench-search: $program is not built" >&2
    exit 2
  fi
done

mkdir -p "$work"
if [[ ! -f $work/catalogue/SHOWS.DAT || $generator -nt $work/catalogue/SHOWS.DAT ||
      $tool -nt $work/catalogue/SHOWS.DAT ]]; then
  rm -rf "$work/catalogue"
  "$generator" "$work/catalogue" "$work/generated.txt"
fi
# grep reads the descriptions as the dump gives them, one a line.
if command -v python3 >/dev/null; then
  "$tool" dump "$work/catalogue" | python3 -c '
import json, sys
for show in json.load(sys.stdin)["shows"]:
    print(show["description"])' >"$work/descriptions.txt"
  if ! cmp -s "$work/descriptions.txt" "$work/generated.txt"; then
    echo "bench-search: the dump's descriptions differ from the generated ones" >&2
    exit 1
  fi
else
  cp "$work/generated.txt" "$work/descriptions.txt"
fi

# Both exit 1 when they find nothing.
status=0
found=$("$tool" search "$work/catalogue" "$text") || status=$?
grep_hits=$(grep -c -i -F -- "$text" "$work/descriptions.txt" || true)
if [[ $status != 1 || -n $found || $grep_hits != 0 ]]; then
  echo "bench-search: \"$text\" must be found nowhere (search status $status, grep $grep_hits)" >&2
  exit 1
fi

# The best of RUNS runs in microseconds, timed by the shell itself so that no
# helper process is counted.
best_of() {
  local best="" start end took
  for ((i = 0; i < runs; ++i)); do
    start=${EPOCHREALTIME/./}
    "$@" >/dev/null || true
    end=${EPOCHREALTIME/./}
    took=$((end - start))
    if [[ -z $best || $took -lt $best ]]; then best=$took; fi
  done
  echo "$best"
}

search_us=$(best_of "$tool" search "$work/catalogue" "$text")
grep_us=$(best_of grep -c -i -F -- "$text" "$work/descriptions.txt")

shows=$(($(stat -c %s "$work/catalogue/SHOWS.DAT") / 18))
stored=$(stat -c %s "$work/catalogue/DESCPT.DAT")
plain=$(stat -c %s "$work/descriptions.txt")
echo "description search, $shows shows, $stored bytes stored, $plain bytes of text, best of $runs:"
awk -v s="$search_us" -v g="$grep_us" -v goal="$goal" 'BEGIN {
  printf "  velmora-catalogue search  %8.2f ms\n", s / 1000
  printf "  grep -c -i -F             %8.2f ms\n", g / 1000
  printf "  ratio %.2f (goal at most %s): %s\n", s / g, goal, (s / g <= goal ? "met" : "missed")
}'

if command -v hyperfine >/dev/null; then
  hyperfine -N -i --warmup 5 --runs "$runs" \
    "$tool search $work/catalogue '$text'" \
    "grep -c -i -F '$text' $work/descriptions.txt" || true
fi
