#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures how soon Ctrl-C ends velmora in a real terminal (tmux) while it is
# busy with a long scan, on a copy of the demo catalogue with a 4 GB sparse
# STARS.IDX behind a show whose CastStart is near 2^31, so that every link is
# within reach: the drill-down of the first actor scans 700 million links.
# Ctrl-C is sent half a second into the work; the figure is the milliseconds
# from sending it until the program has ended (its exit status is written),
# and the status, which is 255 for the program's own Ctrl-C end. The goal is
# at most 100 ms. With a second program given in BEFORE_PROGRAM, each run is
# made with it as well and shown beside. Exits 1 when a run of PROGRAM
# misses the goal or ends otherwise.
#
#   scripts/measure-break.sh [BUILD_DIR]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
program=$build/src/app/velmora
tool=$build/src/tools/velmora-catalogue
goal_ms=100
# shellcheck source=tests/e2e/tmux_harness.sh
. "$root/tests/e2e/tmux_harness.sh"
e2e_init "$program"
[[ -x $tool ]] || e2e_fail "no velmora-catalogue at $tool"

work=$E2E_TMP/catalogues
"$tool" build "$root/data/demo.json" "$work/demo" >/dev/null 2>&1 || e2e_fail "no demo catalogue"
cp -r "$work/demo" "$work/actor-scan"
python3 - "$work/actor-scan/SHOWS.DAT" <<'PY'
import struct, sys
with open(sys.argv[1], "r+b") as f:
    f.seek(9)  # CastStart of show 0
    f.write(struct.pack("<i", 0x7FFF0000))
PY
truncate -s 4G "$work/actor-scan/STARS.IDX"

# break_in_scan PROGRAM: one run of the program (the harness starts
# E2E_PROGRAM); sets ms and status.
break_in_scan() {
  E2E_PROGRAM=$1
  export E2E_PROGRAM
  e2e_start -c "$work/actor-scan"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send Space
  e2e_wait_for "[Title]" 30
  e2e_send a
  e2e_wait_for "[Actors]" 30
  e2e_send Enter
  sleep 0.5
  local start end
  start=$(date +%s%N)
  e2e_send C-c
  while [[ ! -s $E2E_RUN/rc ]]; do
    (($(date +%s%N) - start < 60000000000)) || break
    sleep 0.002
  done
  end=$(date +%s%N)
  ms=$(((end - start) / 1000000))
  status=$(cat "$E2E_RUN/rc" 2>/dev/null || echo -)
}

ms=0 status=-
printf '%-12s %6s %3s %-4s | %6s %3s\n' scenario ms st goal before st
break_in_scan "$program"
verdict=ok
[[ $status == 255 && $ms -le $goal_ms ]] || verdict=MISS
line=$(printf '%-12s %6s %3s %-4s' actor-scan "$ms" "$status" "$verdict")
if [[ -n ${BEFORE_PROGRAM:-} ]]; then
  break_in_scan "$BEFORE_PROGRAM"
  line+=$(printf ' | %6s %3s' "$ms" "$status")
fi
echo "$line"
[[ $verdict == ok ]]
