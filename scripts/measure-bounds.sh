#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue dump`, `check` and `build` and takes their peak
# memory (GNU time's maximum resident set size) on catalogues whose files
# hold far more than a record can address, and on the catalogues at the
# format's limits:
#   titles-zero-20mb    the demo catalogue with 20 MB of zero bytes appended
#                       to TITLES.DAT (twenty million empty entries)
#   titles-sparse-4gb   the demo catalogue with TITLES.DAT made 4 GB long, a
#                       sparse file of zeros behind its titles
#   limits-titles       45,590 titles: TITLES.DAT filled up to the show
#                       records' 16-bit positions, unlinked titles behind
#   limits-search       16,383 shows whose descriptions fill DESCPT.DAT up to
#                       its 16-bit record numbers
#   cast-100mb          the demo catalogue whose STARS.IDX is 100 MB of links
#                       of its first actor to its first show: one cast of
#                       17 million names, as long as the scan of the browser
#   directors-100mb     the same for DIRECTOR.IDX: 26 million co-directors
# and builds the dump of each (`build` of the dump that a TOOL given in
# DUMP_TOOL writes, when set: the old tool's dump of titles-zero-20mb holds
# every empty entry). Prints one line per run: seconds, peak kB, bytes of
# standard output, exit status. A memory cap (ulimit -v, in kB) may be given
# in MEASURE_MEMORY_CAP_KB and a time limit in seconds in MEASURE_TIMEOUT, a
# run that exceeds it showing status 124.
#
# The goal set, MEASURE_SET=files: the demo catalogue with one of its eight
# files, or all eight at once, made
#   sparse-4gb    4 GB long, a sparse file of zeros behind what it held
#   random-100mb  100 MB of random bytes
#   zeros-100mb   100 MB of zero bytes
# where `check` and `dump` each have to end within 2 s and 200 MB. Each line
# shows the figures, the goal's verdict and, when a TOOL is given in
# BEFORE_TOOL, the same run of that tool beside them. The script exits 1 when
# a run of the tool misses the goal. MEASURE_SET=limits runs only the
# catalogues above; without MEASURE_SET both sets run.
#
#   scripts/measure-bounds.sh [BUILD_DIR | TOOL] [WORK_DIR]
# BUILD_DIR must hold bench/tools (a build with the benchmarks). The
# catalogues are kept in WORK_DIR for the next run, or made in a temporary
# directory that is removed at the end. The sparse file takes 4 GB of
# address space but only its titles on disk.
set -euo pipefail
arg=${1:-build}
if [[ -d $arg ]]; then build=$arg; tool=$arg/src/tools/velmora-catalogue; else build=build; tool=$arg; fi
if [[ -n ${2:-} ]]; then
  work=$2
  mkdir -p "$work"
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
here=$(cd "$(dirname "$0")/.." && pwd)
[[ -x $tool ]] || { echo "no velmora-catalogue at $tool" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }
for gen in make_title_catalogue make_big_catalogue; do
  [[ -x $build/bench/tools/$gen ]] || { echo "no $gen in $build/bench/tools" >&2; exit 2; }
done
dump_tool=${DUMP_TOOL:-$tool}

make_catalogues() {
  local demo=$work/demo
  rm -rf "$demo" "$work"/titles-* "$work"/limits-*
  "$tool" build "$here/data/demo.json" "$demo" 2>/dev/null
  cp -r "$demo" "$work/titles-zero-20mb"
  head -c $((20 << 20)) /dev/zero >>"$work/titles-zero-20mb/TITLES.DAT"
  cp -r "$demo" "$work/titles-sparse-4gb"
  truncate -s 4G "$work/titles-sparse-4gb/TITLES.DAT"
  "$build/bench/tools/make_title_catalogue" "$work/limits-titles" >/dev/null
  "$build/bench/tools/make_big_catalogue" "$work/limits-search" "$work/limits-search.txt"
  cp -r "$demo" "$work/cast-100mb"
  cp -r "$demo" "$work/directors-100mb"
  python3 - "$work" <<'PY'
import os, struct, sys
work = sys.argv[1]
for name, file, link in (("cast-100mb", "STARS.IDX", struct.pack("<iH", 2, 0)),
                         ("directors-100mb", "DIRECTOR.IDX", struct.pack("<HH", 2, 0))):
    with open(os.path.join(work, name, file), "wb") as f:
        f.write(link * ((100 << 20) // len(link)))
PY
}

# measure COMMAND...: sets seconds, peak (kB), bytes (of standard output)
# and status for the command.
measure() {
  set +e
  (
    [[ -n ${MEASURE_MEMORY_CAP_KB:-} ]] && ulimit -v "$MEASURE_MEMORY_CAP_KB"
    /usr/bin/time -v -o "$work/run.time" timeout "${MEASURE_TIMEOUT:-0}" "$@" 2>"$work/run.err" |
      wc -c >"$work/run.out"
    exit "${PIPESTATUS[0]}"
  )
  status=$?
  set -e
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
              for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' "$work/run.time")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/run.time")
  bytes=$(cat "$work/run.out")
}

# run NAME COMMAND...: one line of figures for the command.
run() {
  local name=$1
  shift
  measure "$@"
  printf '%-32s %9s %10s %12s %s\n' "$name" "$seconds" "$peak" "$bytes" "$status"
}

readonly goal_seconds=2 goal_peak_kb=$((200 * 1024))
files_missed=0

make_file_catalogues() {
  local demo=$work/demo shape file dir f
  mkdir -p "$work/files"
  [[ -d $demo ]] || "$tool" build "$here/data/demo.json" "$demo" 2>/dev/null
  for shape in sparse-4gb random-100mb zeros-100mb; do
    for file in SHOWS.DAT STARS.DAT DESCPT.DAT TITLES.DAT DIRECTOR.DAT STARS.IDX DIRECTOR.IDX \
      TITLES.IDX all; do
      dir=$work/files/$file-$shape
      rm -rf "$dir"
      cp -r "$demo" "$dir"
      for f in "$dir"/*; do
        [[ $file == all || $(basename "$f") == "$file" ]] || continue
        case $shape in
          sparse-4gb) truncate -s 4G "$f" ;;
          random-100mb) head -c $((100 << 20)) /dev/urandom >"$f" ;;
          zeros-100mb) head -c $((100 << 20)) /dev/zero >"$f" ;;
        esac
      done
    done
  done
  touch "$work/files/.made"
}

# One line per catalogue and command of the goal set: the tool's figures and
# verdict, then the BEFORE_TOOL's figures.
run_file_set() {
  [[ -f $work/files/.made ]] || make_file_catalogues
  printf '%-36s %7s %8s %11s %2s %-4s | %7s %8s %11s %s\n' run seconds peak-kB bytes st goal \
    before peak-kB bytes st
  local dir command verdict line
  for dir in "$work"/files/*/; do
    dir=${dir%/}
    for command in check dump; do
      measure "$tool" "$command" "$dir"
      verdict=ok
      if [[ $status == 124 ]] || awk -v s="$seconds" -v p="$peak" -v gs=$goal_seconds \
        -v gp=$goal_peak_kb 'BEGIN { exit !(s > gs || p > gp) }'; then
        verdict=MISS
        files_missed=1
      fi
      line=$(printf '%-36s %7s %8s %11s %2s %-4s' "$command $(basename "$dir")" "$seconds" "$peak" \
        "$bytes" "$status" "$verdict")
      if [[ -n ${BEFORE_TOOL:-} ]]; then
        measure "$BEFORE_TOOL" "$command" "$dir"
        line+=$(printf ' | %7s %8s %11s %s' "$seconds" "$peak" "$bytes" "$status")
      fi
      echo "$line"
    done
  done
}

if [[ ${MEASURE_SET:-} == files ]]; then
  run_file_set
  exit $files_missed
fi
[[ -d $work/directors-100mb && -d $work/titles-sparse-4gb ]] || make_catalogues
printf '%-32s %9s %10s %12s %s\n' run seconds peak-kB bytes status
for name in titles-zero-20mb titles-sparse-4gb limits-titles limits-search cast-100mb \
  directors-100mb; do
  run "dump $name" "$tool" dump "$work/$name"
  run "check $name" "$tool" check "$work/$name"
  # The old tool's dump of the sparse file would be some 16 GB of JSON; the
  # builds of the long lists are refused (no show holds millions of names).
  [[ $name == titles-sparse-4gb || $name == *-100mb ]] && continue
  [[ -s $work/$name.json ]] || "$dump_tool" dump "$work/$name" >"$work/$name.json" 2>/dev/null || true
  rm -rf "$work/$name.built"
  run "build $name ($(($(stat -c %s "$work/$name.json") >> 20)) MB)" \
    "$tool" build "$work/$name.json" "$work/$name.built"
  rm -rf "$work/$name.built"
done
if [[ -z ${MEASURE_SET:-} ]]; then
  run_file_set
  exit $files_missed
fi
