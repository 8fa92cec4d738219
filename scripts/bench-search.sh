#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue search` over a catalogue at the format's limits
# against `grep -c -i -F` over the same descriptions as plain text, for a
# text found nowhere, and prints both with their ratio. The goal is the
# search at most 1.5 times grep's time: the search's own work as
# bench/search_bench times it, without the start of a process (whose shared
# libraries take about as long as the search), against grep's whole process
# (-c, so that it reads the whole file). The whole-process figures stand
# beside it for the record. Exits 1 when the goal is missed.
#
#   scripts/bench-search.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-40}
tool="$build/src/tools/velmora-catalogue"
generator="$build/bench/tools/make_big_catalogue"
searchBench="$build/bench/scripted/search_bench"
work="$build/bench-search"
text="xylophone quartet"
goal=1.5

for program in "$tool" "$generator" "$searchBench"; do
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

missed=0
search_us=$(best_of "$tool" search "$work/catalogue" "$text")
grep_us=$(best_of grep -c -i -F -- "$text" "$work/descriptions.txt")
# The best of RUNS repetitions of the search's own work, in microseconds.
alone_us=$("$searchBench" "$work/catalogue" "$text" --benchmark_repetitions="$runs" \
  --benchmark_min_time=0.05 --benchmark_format=csv 2>/dev/null |
  awk -F, '$1 == "\"BM_Search\"" { t = $3 + 0; if (best == "" || t < best) best = t }
           END { if (best == "") exit 1; print best }') || {
  echo "bench-search: search_bench gave no timing" >&2
  exit 2
}

shows=$(($(stat -c %s "$work/catalogue/SHOWS.DAT") / 18))
stored=$(stat -c %s "$work/catalogue/DESCPT.DAT")
plain=$(stat -c %s "$work/descriptions.txt")
echo "description search, $shows shows, $stored bytes stored, $plain bytes of text, best of $runs:"
awk -v a="$alone_us" -v s="$search_us" -v g="$grep_us" -v goal="$goal" 'BEGIN {
  printf "  the search alone          %8.2f ms\n", a / 1000
  printf "  velmora-catalogue search  %8.2f ms  (whole process)\n", s / 1000
  printf "  grep -c -i -F             %8.2f ms  (whole process)\n", g / 1000
  printf "  whole processes: ratio %.2f, for the record\n", s / g
  printf "  the search alone against grep: ratio %.2f (goal at most %s): %s\n", a / g, goal,
         (a / g <= goal ? "met" : "missed")
  exit a / g <= goal ? 0 : 1
}' || missed=1

if command -v hyperfine >/dev/null; then
  hyperfine -N -i --warmup 5 --runs "$runs" \
    "$tool search $work/catalogue '$text'" \
    "grep -c -i -F '$text' $work/descriptions.txt" || true
fi
exit "$missed"
