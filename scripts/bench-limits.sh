#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The browser at its real limits: a catalogue whose title, actor and director
# lists each fill the 64 MB list budget (bench/make_limits_catalogue). Each
# list is opened for the first time in a fresh process (limits_list_open:
# the loader the browser runs, on a cold heap), and the title list is timed
# beside GNU sort -f --parallel=1 on the same titles (LC_ALL=C), the runs
# interleaved. The page cache is warm for both: the catalogue's files and the
# titles are read once before the runs, so that the disk times neither. For
# the record, the title list is then opened once more with the catalogue's
# own files dropped from the page cache (dd iflag=nocache; no other file's
# pages are touched).
#
# Goals, each printed beside its figure: the title list opens in at most
# 0.35 times sort's time (medians), and each list's peak resident memory
# above the process's base is at most twice what the budget counts for it.
# Exits 1 when a goal is missed.
#
#   scripts/bench-limits.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
generator="$build/bench/tools/make_limits_catalogue"
open="$build/bench/tools/limits_list_open"
work="$build/bench-limits"
timeGoal=0.35

for p in "$generator" "$open"; do
  if [[ ! -x $p ]]; then
    echo "bench-limits: $p is not built" >&2
    exit 2
  fi
done
mkdir -p "$work"
if [[ ! -f $work/catalogue/SHOWS.DAT || $generator -nt $work/catalogue/SHOWS.DAT ]]; then
  rm -rf "$work/catalogue"
  "$generator" "$work/catalogue" "$work/titles.txt"
fi
cat "$work"/catalogue/* "$work/titles.txt" >/dev/null

now() { echo "${EPOCHREALTIME/./}"; }
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
# The median of the numbers in one string, apart by spaces.
median_of() {
  local values
  read -ra values <<<"$1"
  median "${values[@]}"
}

declare -A took entries counted base peak
sortTimes=()
for ((i = 0; i < runs; ++i)); do
  start=$(now)
  LC_ALL=C sort -f --parallel=1 "$work/titles.txt" -o /dev/null
  sortTimes+=($(($(now) - start)))
  for list in titles actors directors; do
    read -r us n bytes before after < <("$open" "$work/catalogue" "$list")
    took[$list]+="$us "
    entries[$list]=$n
    counted[$list]=$bytes
    base[$list]+="$before "
    peak[$list]+="$after "
  done
done

missed=0
sortUs=$(median "${sortTimes[@]}")
printf 'catalogue at the real limits, medians of %d fresh processes each\n' "$runs"
printf '%-10s %9s %10s %10s %10s %10s %8s\n' list entries "open ms" "counted MB" "base MB" "peak MB" "goal MB"
for list in titles actors directors; do
  us=$(median_of "${took[$list]}")
  b=$(median_of "${base[$list]}")
  p=$(median_of "${peak[$list]}")
  line=$(awk -v n="${entries[$list]}" -v us="$us" -v c="${counted[$list]}" -v b="$b" -v p="$p" \
    -v l="$list" 'BEGIN {
    goal = 2 * c / 1048576 + b / 1024
    printf "%-10s %9d %10.1f %10.1f %10.1f %10.1f %8.1f %s\n", l, n, us / 1000, c / 1048576, \
           b / 1024, p / 1024, goal, (p / 1024 <= goal ? "met" : "missed") }')
  echo "$line"
  [[ $line == *met ]] || missed=1
  [[ $list == titles ]] && titleUs=$us
done
for f in "$work"/catalogue/*; do dd if="$f" iflag=nocache count=0 status=none; done
read -r coldUs _ < <("$open" "$work/catalogue" titles)
echo "title list with the catalogue out of the page cache: $(awk -v us="$coldUs" 'BEGIN {
  printf "%.1f", us / 1000 }') ms (no goal)"
awk -v t="$titleUs" -v s="$sortUs" -v g="$timeGoal" 'BEGIN {
  printf "title list %.1f ms, sort -f %.1f ms: %.2fx, goal at most %.2fx (%s)\n", t / 1000, s / 1000,
         t / s, g, t / s <= g ? "met" : "missed"
  exit !(t / s <= g) }' || missed=1
exit "$missed"
