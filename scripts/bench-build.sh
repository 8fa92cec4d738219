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
# Each figure is the fastest of RUNS runs (memory: the highest). With
# BEFORE set to another velmora-catalogue (an earlier build), its build of
# each source is measured in the same run and shown beside, for the record.
#
#   [BEFORE=OTHER_TOOL] scripts/bench-build.sh [BUILD_DIR] [RUNS]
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
for name in big short1 short2 short16 onefilm; do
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
exit $missed
