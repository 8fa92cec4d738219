#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# How long `make test` takes on a fresh clone, and the package test alone in
# that clone afterwards, for two commits side by side: ROUNDS rounds, each
# timing BASE then HEAD, so that the load of a shared machine falls on both
# alike. Prints every run with the load average at its start, then the
# medians beside the goals (HEAD's package test at most half of BASE's, its
# `make test` at most 60 % of BASE's), and fails when a goal is missed.
#
#   scripts/bench-make-test.sh BASE [HEAD [ROUNDS]]   (HEAD: HEAD, ROUNDS: 3)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
base=$(git -C "$repo" rev-parse "$1")
head=$(git -C "$repo" rev-parse "${2:-HEAD}")
rounds=${3:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/velmora-bench-make.XXXXXX")
trap 'rm -rf "$work"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

seconds() {
  local start=$EPOCHREALTIME
  "$@" >>"$work/log" 2>&1 || { echo "failed: $* (see the end of its output)" >&2; tail -n 30 "$work/log" >&2; exit 1; }
  echo "$EPOCHREALTIME - $start" | bc
}
load() { cut -d' ' -f1 /proc/loadavg; }

declare -A runs
printf '%-5s %-4s %10s %13s %6s\n' round rev "make test" "package.deb" load
for ((round = 1; round <= rounds; round++)); do
  for rev in base head; do
    clone=$work/$rev
    rm -rf "$clone"
    git clone -q "$repo" "$clone"
    git -C "$clone" checkout -q "${!rev}"
    at=$(load)
    all=$(seconds make -C "$clone" --no-print-directory test)
    deb=$(seconds ctest --test-dir "$clone/build" -R '^package\.deb$' --output-on-failure)
    runs[$rev.test]+="$all "
    runs[$rev.deb]+="$deb "
    printf '%-5s %-4s %9.1fs %12.1fs %6s\n' "$round" "$rev" "$all" "$deb" "$at"
  done
done

median() { tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
missed=0
goal() {
  local what=$1 share=$2 b h
  b=$(median "${runs[base.$what]}")
  h=$(median "${runs[head.$what]}")
  printf '%-11s base %6.1fs  head %6.1fs  = %3.0f %%  (goal: at most %s %%)\n' \
    "$what" "$b" "$h" "$(echo "100 * $h / $b" | bc -l)" "$share"
  if [ "$(echo "$h <= $b * $share / 100" | bc -l)" != 1 ]; then missed=1; fi
}
echo "medians of $rounds rounds, $(nproc) processors:"
goal test 60
goal deb 50
exit $missed
