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

# run NAME COMMAND...: one line of figures for the command.
run() {
  local name=$1
  shift
  set +e
  (
    [[ -n ${MEASURE_MEMORY_CAP_KB:-} ]] && ulimit -v "$MEASURE_MEMORY_CAP_KB"
    /usr/bin/time -v -o "$work/run.time" timeout "${MEASURE_TIMEOUT:-0}" "$@" 2>"$work/run.err" |
      wc -c >"$work/run.out"
    exit "${PIPESTATUS[0]}"
  )
  local status=$?
  set -e
  local seconds peak
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
              for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' "$work/run.time")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/run.time")
  printf '%-32s %9s %10s %12s %s\n' "$name" "$seconds" "$peak" "$(cat "$work/run.out")" "$status"
}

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
