#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the title list load against the sequential pass over the same
# titles, at each catalogue size of title_list_bench, and prints the medians
# with their ratio; beside them the insertion alone (the load without its
# reading) against the pass. The runs are interleaved at random, so that a
# busy spell of the machine falls on all alike. The goal is a load of at most
# four times the pass up to 16 times the demo catalogue, and of at most eight
# times the pass (about one 60 Hz frame) at the format's limits. Exits 1 when
# a goal is missed.
#
#   scripts/bench-title-list.sh [BUILD_DIR] [REPETITIONS]
set -euo pipefail
build=${1:-build}
repetitions=${2:-9}
program="$build/bench/title_list_bench"
goal=4.0
limitsGoal=8.0

if [[ ! -x $program ]]; then
  echo "bench-title-list: $program is not built" >&2
  exit 2
fi

"$program" --benchmark_filter='^BM_(TitleList|SequentialPass|Insertion)/' \
  --benchmark_repetitions="$repetitions" --benchmark_enable_random_interleaving=true \
  --benchmark_format=csv 2>/dev/null |
  awk -F, -v goal="$goal" -v limitsGoal="$limitsGoal" '
    function median(list, n,    sorted, i, j, t) {
      for (i = 1; i <= n; i++) sorted[i] = list[i]
      for (i = 2; i <= n; i++)
        for (j = i; j > 1 && sorted[j - 1] > sorted[j]; j--) {
          t = sorted[j]; sorted[j] = sorted[j - 1]; sorted[j - 1] = t
        }
      return n % 2 ? sorted[(n + 1) / 2] : (sorted[n / 2] + sorted[n / 2 + 1]) / 2
    }
    function rank(scale) { return scale == 0 ? 1e9 : scale + 0 }
    # Each repetition is one row named like "BM_TitleList/4"; the rows of
    # the aggregates have a suffix and are left out.
    $1 ~ /^"BM_(TitleList|SequentialPass|Insertion)\/[0-9]+"$/ {
      name = $1; gsub(/"/, "", name)
      split(name, part, "/")
      scale = part[2]
      unit = $5
      factor = unit == "ns" ? 0.001 : unit == "us" ? 1 : unit == "ms" ? 1000 : 1000000
      if (part[1] == "BM_TitleList") list[scale, ++lists[scale]] = $3 * factor
      else if (part[1] == "BM_Insertion") insert[scale, ++inserts[scale]] = $3 * factor
      else pass[scale, ++passes[scale]] = $3 * factor
      if (!(scale in seen)) { seen[scale] = 1; order[++sizes] = scale }
    }
    END {
      if (sizes == 0) { print "bench-title-list: no timings" > "/dev/stderr"; exit 2 }
      # Smallest first; the catalogue at the limits (scale 0) last.
      for (i = 2; i <= sizes; i++)
        for (j = i; j > 1 && rank(order[j - 1]) > rank(order[j]); j--) {
          t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
        }
      printf "%-14s %14s %14s %7s %8s %14s %7s\n", "catalogue", "title list", "pass", "ratio", "", \
             "insertion", "ratio"
      for (k = 1; k <= sizes; k++) {
        s = order[k]
        for (i = 1; i <= lists[s]; i++) l[i] = list[s, i]
        for (i = 1; i <= passes[s]; i++) p[i] = pass[s, i]
        for (i = 1; i <= inserts[s]; i++) q[i] = insert[s, i]
        ml = median(l, lists[s]); mp = median(p, passes[s]); mi = median(q, inserts[s])
        label = s == 0 ? "format limits" : s "x demo"
        met = ml / mp <= (s == 0 ? limitsGoal : goal)
        if (!met) missed = 1
        printf "%-14s %11.1f us %11.1f us %6.2fx %-8s %11.1f us %6.2fx\n", label, ml, mp, ml / mp,
               met ? "met" : "missed", mi, mi / mp
      }
      printf "medians of %d repetitions each; goal at most %.1fx, %.1fx at the limits: %s\n",
             lists[order[1]], goal, limitsGoal, missed ? "missed" : "met"
      exit missed
    }'
