#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# velmora in a real terminal under a sweep of address-space limits, from the
# smallest at which it loads upward in steps, opening the title list: each
# run either browses as with memory to spare (and quits with Q) or ends for
# want of memory with exit status 100, after its own box or with "velmora:
# out of memory" below the screen, the terminal as it was; never an abort.
# Usage: out_of_memory_e2e.sh PROGRAM TOOL
set -u
. "$(dirname "$0")/tmux_harness.sh"
. "$(dirname "$0")/browser_harness.sh"
. "$(dirname "$0")/../support/memory_limits.sh"
e2e_init "$1"
browser_init "$2"
make_catalogue

STEP_KB=${OOM_STEP_KB:-32}
MAX_STEPS=200
# This many runs in a row that browse as with memory to spare close the sweep.
ENOUGH=12
E2E_TIMEOUT=5

ended() { [ -s "$E2E_RUN/rc" ]; }
list_or_box() {
  local screen
  screen=$(e2e_screen)
  grep -qF 'Not enough memory' <<<"$screen" ||
    { grep -qF '[Title]' <<<"$screen" && ! grep -qF 'Reading Title List' <<<"$screen"; }
}

# Runs the program under a limit of kb, through the title screen to the
# title list; sets OUTCOME to "browsed" or "ended" (for want of memory), or
# fails.
run_under() {
  E2E_MEMORY_KB=$1 e2e_start -c "$CATALOGUE"
  e2e_poll "ended || e2e_screen | grep -qF 'HIT ANY KEY TO CONTINUE'" "$E2E_TIMEOUT" ||
    e2e_fail "$1 KB: neither the title screen nor an end"
  ended || e2e_send x
  # The list stands once it is no longer being read; a Q typed earlier could
  # come after an end, and be echoed where the terminal's check types.
  e2e_poll "ended || list_or_box" "$E2E_TIMEOUT" ||
    e2e_fail "$1 KB: neither the list nor an end after the title screen"
  # The list's own end waits for a key after its box.
  local boxed=0
  if ! ended && e2e_screen | grep -qF 'Not enough memory'; then
    boxed=1
    e2e_send x
  elif ! ended; then
    e2e_send q
  fi
  local code
  code=$(e2e_wait_exit)
  e2e_stty_unchanged
  case $code in
    0) OUTCOME=browsed; return ;;
    100) ;;
    *) e2e_fail "$1 KB: exit status $code" ;;
  esac
  [ "$boxed" = 1 ] || e2e_expect '^velmora: out of memory$' "$1 KB: exit status 100 without its message"
  e2e_terminal_sane "$1 KB"
  OUTCOME=ended
}

kb=$(lowest_loading_limit "$E2E_PROGRAM" --version) || e2e_fail "velmora does not load under 4 GB"
ok=0
steps=0
ends=0
SEEN=""
while [ "$ok" -lt "$ENOUGH" ]; do
  [ "$steps" -lt "$MAX_STEPS" ] || e2e_fail "still short of memory at $kb KB"
  run_under "$kb"
  SEEN="$SEEN $kb:$OUTCOME"
  if [ "$OUTCOME" = browsed ]; then
    ok=$((ok + 1))
  else
    ok=0
    ends=$((ends + 1))
  fi
  kb=$((kb + STEP_KB))
  steps=$((steps + 1))
done
# A sweep that never saw memory run out proved nothing.
[ "$ends" -gt 0 ] || e2e_fail "memory never ran out from the lowest limit up"
echo "$ends out-of-memory ends in $steps limits (KB):$SEEN"
echo PASS
