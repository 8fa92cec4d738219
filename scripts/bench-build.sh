#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue build` and measures its peak memory beside `jq .`
# on the same sources, in one run, and exits 1 when a goal is missed.
#
# The sources, made here with awk:
#   big      65,534 films of about 30 MB as dump writes them (empty titles,
#            casts of 4 to 11 names from a pool of 200,000 actors)
#   short1   2,000 films of 3,000 one-letter cast names each, compact
#   short2   the same with two-letter names
#   short16  the same with 16-character names from a pool of 100,000
#   onefilm  one film of 6,000,000 one-letter cast names, which build
#            refuses (a film holds at most 65,535): the refusal's memory is
#            held to the same bound
# Goals:
#   big      build at most 1.0 times `jq .`, peak memory at most 3 times
#            the source; dump and build again at most 2 times `jq .` on
#            the dump
#   others   peak memory at most 4 times the source plus 50 MB
# Then the same films built from the CSV that `dump --csv` writes beside
# the JSON that `dump` writes, on the demo (50 builds a run, as one is too
# quick to time), big, and castmax, one film with the largest cast a film
# holds (65,535 names of 16 characters, 20 builds a run):
#   CSV      build at most 1.5 times the JSON's build, peak memory at most 4
#            times the CSV plus 50 MB, the same eight files
#   big      `dump --csv` at most 1.5 times `dump`
# Each figure is the fastest of RUNS runs (memory: the highest). With
# BEFORE set to another velmora-catalogue (an earlier build), its build of
# each source is measured in the same run and shown beside, for the record.
#
# PART=csv measures the CSV part alone.
#
#   [BEFORE=OTHER_TOOL] [PART=csv] scripts/bench-build.sh [BUILD_DIR] [RUNS]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
runs=${2:-3}
tool="$build/src/tools/velmora-catalogue"
work="$build/bench-build"

[[ -x $tool ]] || { echo "bench-build: $tool is not built" >&2; exit 2; }
for program in jq /usr/bin/time awk; do
  command -v "$program" >/dev/null ||
    { echo "bench-build: $program is not installed" >&2; exit 2; }
done
mkdir -p "$work"

# The 30 MB source, written as dump writes a catalogue.
make_big() {
  awk 'BEGIN {
    srand(26); films = 65534; pool = 200000; directors = 3000
    split("Alan Beth Carl Dora Eric Fay Gus Hana Ivan June Kurt Lena Milo Nina Omar " \
          "Pia Raul Sara Tom Una Vic Wren Yuri Zoe", first, " ")
    n = split("A lost robot.|Alien city.|War on Mars.|Time ship.|Strange sea.", sentence, "|")
    printf "{\n  \"shows\": ["
    for (f = 0; f < films; f++) {
      printf "%s\n    {\n      \"title\": \"\",\n      \"altTitles\": [],\n", f ? "," : ""
      printf "      \"year\": %d,\n      \"genre\": %d,\n      \"rating\": %d,\n", \
             1930 + f % 90, f % 12, f % 5
      printf "      \"stars\": %.1f,\n      \"runtime\": %d,\n", (f % 40) / 10, 60 + f % 120
      printf "      \"director\": \"%s Director %d\",\n", first[1 + f % 24], f % directors
      printf "      \"cast\": ["
      cast = 4 + int(rand() * 8)
      for (c = 0; c < cast; c++) {
        a = int(rand() * pool)
        printf "%s\n        \"%s Actorson %d\"", c ? "," : "", first[1 + a % 24], a
      }
      printf "\n      ],\n      \"description\": \"%s\"\n    }", sentence[1 + f % n]
    }
    printf "\n  ],\n  \"unlinkedTitles\": [],\n  \"unlinkedActors\": [],\n"
    printf "  \"unlinkedDirectors\": []\n}\n"
  }'
}

# `films` films of `names` cast names of `width` characters each, compact;
# the names cycle through a pool of `pool` names.
make_short() {
  awk -v width="$1" -v pool="$2" -v films="${3:-2000}" -v cast="${4:-3000}" 'BEGIN {
    letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
    for (i = 0; i < pool; i++) {
      name = ""; v = i
      for (k = 0; k < width; k++) { name = name substr(letters, 1 + v % 52, 1); v = int(v / 52) }
      names[i] = "\"" name "\""
    }
    printf "{\"shows\":["
    for (f = 0; f < films; f++) {
      printf "%s{\"title\":\"F%d\",\"year\":1970,\"genre\":0,\"rating\":0,\"cast\":[", f ? "," : "", f
      printf "%s", names[(f * cast) % pool]
      for (c = 1; c < cast; c++) printf ",%s", names[(f * cast + c) % pool]
      printf "]}"
    }
    printf "]}\n"
  }'
}

source_of() {
  local name=$1 file="$work/$1.json"
  if [[ ! -s $file ]]; then
    case $name in
      big) make_big >"$file" ;;
      short1) make_short 1 52 >"$file" ;;
      short2) make_short 2 2704 >"$file" ;;
      short16) make_short 16 100000 >"$file" ;;
      onefilm) make_short 1 52 1 6000000 >"$file" ;;
      castmax) make_short 16 100000 1 65535 >"$file" ;;
    esac
  fi
  echo "$file"
}

# measure COMMAND...: "seconds kilobytes", the fastest time and the highest
# peak of RUNS runs; the command's output goes to $work/out. The command
# must exit with EXPECT (0 unless set).
measure() {
  local best="" peak=0 t kb status
  for ((r = 0; r < runs; r++)); do
    status=0
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || status=$?
    [[ $status == "${EXPECT:-0}" ]] ||
      { echo "bench-build: exit status $status: $*" >&2; cat "$work/err" >&2; exit 2; }
    # GNU time puts "Command exited with non-zero status N" first.
    read -r t kb < <(tail -n 1 "$work/time")
    if [[ -z $best ]] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
    ((kb > peak)) && peak=$kb
  done
  echo "$best $peak"
}

missed=0
# verdict WHAT FIGURE GOAL: prints both and notes a miss (figure above goal).
verdict() {
  local mark=ok
  if awk -v f="$2" -v g="$3" 'BEGIN { exit !(f > g) }'; then mark=MISSED; missed=1; fi
  printf '  %-44s %8s  goal %8s  %s\n' "$1" "$2" "$3" "$mark"
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }'; }
megabytes() { awk -v k="$1" 'BEGIN { printf "%.1f", k / 1024 }'; }

echo "== build beside jq . (fastest of $runs; memory the highest)"
[[ ${PART:-} == csv ]] && echo "(left out: PART=csv)"
for name in big short1 short2 short16 onefilm; do
  [[ ${PART:-} == csv ]] && break
  file=$(source_of "$name")
  size_kb=$(( $(stat -c %s "$file") / 1024 ))
  rm -rf "$work/cat-$name"; mkdir -p "$work/cat-$name"
  expect=0
  [[ $name == onefilm ]] && expect=1
  read -r build_s build_kb < <(EXPECT=$expect measure "$tool" build "$file" "$work/cat-$name")
  read -r jq_s jq_kb < <(measure jq . "$file")
  printf '%s: source %s MB; build %s s, %s MB; jq . %s s, %s MB\n' "$name" \
    "$(megabytes "$size_kb")" "$build_s" "$(megabytes "$build_kb")" "$jq_s" "$(megabytes "$jq_kb")"
  if [[ -n ${BEFORE:-} ]]; then
    read -r before_s before_kb < <(EXPECT=0 measure "$BEFORE" build "$file" "$work/cat-$name")
    printf '  before (%s): build %s s, %s MB\n' "$BEFORE" "$before_s" "$(megabytes "$before_kb")"
  fi
  if [[ $name == big ]]; then
    verdict "build time / jq . time" "$(ratio "$build_s" "$jq_s")" 1.0
    verdict "build peak memory / source" "$(ratio "$build_kb" "$size_kb")" 3.0
    # The round trip: dump the catalogue, build the dump.
    read -r dump_s _ < <(measure "$tool" dump "$work/cat-$name")
    cp "$work/out" "$work/big-dump.json"
    rm -rf "$work/cat-dump"; mkdir -p "$work/cat-dump"
    read -r rebuild_s _ < <(measure "$tool" build "$work/big-dump.json" "$work/cat-dump")
    read -r jqd_s _ < <(measure jq . "$work/big-dump.json")
    printf 'big round trip: dump %s s + build %s s; jq . on the dump %s s\n' \
      "$dump_s" "$rebuild_s" "$jqd_s"
    verdict "(dump + build) time / jq . on the dump" \
      "$(ratio "$(awk -v a="$dump_s" -v b="$rebuild_s" 'BEGIN { print a + b }')" "$jqd_s")" 2.0
  else
    verdict "build peak MB (4 x source + 50 MB)" "$(megabytes "$build_kb")" \
      "$(awk -v k="$size_kb" 'BEGIN { printf "%.1f", 4 * k / 1024 + 50 }')"
  fi
done

# csv_beside_json NAME SOURCE REPEAT: the catalogue built from SOURCE,
# dumped as JSON and as CSV, and each dump built REPEAT times a run.
csv_beside_json() {
  local name=$1 source=$2 repeat=$3 cat="$work/csv-$1"
  rm -rf "$cat" "$cat-json" "$cat-csv"
  "$tool" build "$source" "$cat" 2>/dev/null
  read -r dump_s _ < <(measure "$tool" dump "$cat")
  mv "$work/out" "$work/$name-dump.json"
  read -r dumpcsv_s _ < <(measure "$tool" dump --csv "$cat")
  mv "$work/out" "$work/$name-dump.csv"
  local builds='for ((i = 0; i < $1; i++)); do "$2" build "$3" "$4" || exit 1; done'
  read -r json_s json_kb < <(measure bash -c "$builds" - "$repeat" "$tool" \
    "$work/$name-dump.json" "$cat-json")
  read -r csv_s csv_kb < <(measure bash -c "$builds" - "$repeat" "$tool" \
    "$work/$name-dump.csv" "$cat-csv")
  local csv_size_kb=$(( $(stat -c %s "$work/$name-dump.csv") / 1024 ))
  printf '%s: CSV %s MB, JSON %s MB; %d builds from CSV %s s, %s MB; from JSON %s s, %s MB\n' \
    "$name" "$(megabytes "$csv_size_kb")" \
    "$(megabytes $(( $(stat -c %s "$work/$name-dump.json") / 1024 )))" "$repeat" \
    "$csv_s" "$(megabytes "$csv_kb")" "$json_s" "$(megabytes "$json_kb")"
  verdict "CSV build time / JSON build time" "$(ratio "$csv_s" "$json_s")" 1.5
  verdict "CSV build peak MB (4 x CSV + 50 MB)" "$(megabytes "$csv_kb")" \
    "$(awk -v k="$csv_size_kb" 'BEGIN { printf "%.1f", 4 * k / 1024 + 50 }')"
  local file same=0
  for file in "$cat-json"/*; do cmp -s "$file" "$cat-csv/${file##*/}" || same=1; done
  verdict "files that differ between the two builds" "$same" 0
  if [[ $name == big ]]; then
    printf 'big: dump --csv %s s; dump %s s\n' "$dumpcsv_s" "$dump_s"
    verdict "dump --csv time / dump time" "$(ratio "$dumpcsv_s" "$dump_s")" 1.5
  fi
}

echo "== build from CSV beside JSON, the same films (fastest of $runs; memory the highest)"
csv_beside_json demo "$(cd "$(dirname "$0")/.." && pwd)/data/demo.json" 50
csv_beside_json big "$(source_of big)" 1
csv_beside_json castmax "$(source_of castmax)" 20
exit $missed
