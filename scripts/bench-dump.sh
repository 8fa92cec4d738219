#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue dump` against `jq .` on the dump's own output, in
# one hyperfine run, on two catalogues of the same shape made by
# make_cast_catalogue: 8,192 films and eight times as many (65,534, the most
# the title positions hold), with casts scattered over STARS.DAT. Prints
# each figure beside its goal and exits 1 when one is missed:
#   - the dump of the large catalogue at most 1.0 times jq's time;
#   - the dump's time linear in its output: its seconds per megabyte on the
#     two catalogues within 1.2 times of each other.
# With strace installed it also counts the dump's pread calls, for the
# record.
#
#   scripts/bench-dump.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-10}
tool="$build/src/tools/velmora-catalogue"
generator="$build/bench/tools/make_cast_catalogue"
work="$build/bench-dump"
jqGoal=1.0
linearGoal=1.2

for program in "$tool" "$generator"; do
  if [[ ! -x $program ]]; then
    echo "bench-dump: $program is not built" >&2
    exit 2
  fi
done
for command in hyperfine jq; do
  if ! command -v "$command" >/dev/null; then
    echo "bench-dump: $command is not installed" >&2
    exit 2
  fi
done

mkdir -p "$work"
for films in 8192 65534; do
  dir="$work/films-$films"
  if [[ ! -f $dir/SHOWS.DAT || $generator -nt $dir/SHOWS.DAT ]]; then
    rm -rf "$dir"
    "$generator" "$dir" "$films" >/dev/null
  fi
  "$tool" dump "$dir" >"$work/films-$films.json"
done

hyperfine -N --warmup 2 --runs "$runs" --export-json "$work/times.json" \
  -n "dump 1x" "$tool dump $work/films-8192" \
  -n "dump 8x" "$tool dump $work/films-65534" \
  -n "jq 1x" "jq . $work/films-8192.json" \
  -n "jq 8x" "jq . $work/films-65534.json" >"$work/hyperfine.txt"

median() {
  jq -r --arg name "$1" '.results[] | select(.command == $name) | .median' "$work/times.json"
}
small=$(stat -c %s "$work/films-8192.json")
large=$(stat -c %s "$work/films-65534.json")
reads() {
  if command -v strace >/dev/null; then
    strace -f -c -e trace=pread64 -o "$work/strace.txt" "$tool" dump "$1" >/dev/null
    awk '$NF == "pread64" { print $4 }' "$work/strace.txt"
  else
    echo "-"
  fi
}

echo "dump against jq . on its output, medians of $runs runs:"
awk -v d1="$(median "dump 1x")" -v d8="$(median "dump 8x")" \
    -v j1="$(median "jq 1x")" -v j8="$(median "jq 8x")" \
    -v s1="$small" -v s8="$large" -v r1="$(reads "$work/films-8192")" \
    -v r8="$(reads "$work/films-65534")" -v jqGoal="$jqGoal" -v linearGoal="$linearGoal" '
  BEGIN {
    printf "  %-26s %10s %10s %12s %10s\n", "", "dump", "jq .", "output", "preads"
    printf "  %-26s %8.3f s %8.3f s %9.1f MB %10s\n", "8,192 films", d1, j1, s1 / 1e6, r1
    printf "  %-26s %8.3f s %8.3f s %9.1f MB %10s\n", "65,534 films", d8, j8, s8 / 1e6, r8
    ratio = d8 / j8
    per1 = d1 / (s1 / 1e6); per8 = d8 / (s8 / 1e6)
    linear = per8 > per1 ? per8 / per1 : per1 / per8
    missed = 0
    printf "  dump / jq, 65,534 films    %6.2f (goal at most %.1f): %s\n", ratio, jqGoal,
           ratio <= jqGoal ? "met" : "missed"
    if (ratio > jqGoal) missed = 1
    printf "  ms per MB, 1x against 8x   %.1f, %.1f: %.2f apart (goal at most %.1f): %s\n",
           per1 * 1000, per8 * 1000, linear, linearGoal, linear <= linearGoal ? "met" : "missed"
    if (linear > linearGoal) missed = 1
    exit missed
  }'
