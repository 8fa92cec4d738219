#!/bin/bash
# SPDX-License-Identifier: MIT
# velmora-catalogue under a sweep of address-space limits, from the smallest
# at which it loads upward in steps, for every command: each run ends either
# as it would with memory to spare or with "out of memory" and exit status 2,
# never with an abort or any other signal.
#   out_of_memory_test.sh TOOL SOURCE.json
set -u
TOOL=$1
SOURCE=$2
. "$(dirname "$0")/../support/memory_limits.sh"

STEP_KB=16
MAX_STEPS=400
# This many runs in a row that end as with memory to spare close a sweep.
ENOUGH=8

TMP=$(mktemp -d "${TMPDIR:-/tmp}/velmora-oom.XXXXXX")
trap 'rm -rf "$TMP"' EXIT
"$TOOL" build "$SOURCE" "$TMP/catalogue" >/dev/null 2>&1 || { echo "FAIL: the catalogue was not built"; exit 1; }

fail() {
  echo "FAIL: $*"
  exit 1
}

# sweep NAME ARG...: runs the tool with the ARGs under rising limits.
sweep() {
  local name=$1
  shift
  local kb ok=0 steps=0 ends=0 code err
  kb=$(lowest_loading_limit "$TOOL" "$@") || fail "$name: the tool does not load under 4 GB"
  while [ "$ok" -lt "$ENOUGH" ]; do
    [ "$steps" -lt "$MAX_STEPS" ] || fail "$name: still short of memory at $kb KB"
    err=$( (ulimit -v "$kb" && exec "$TOOL" "$@") 2>&1 >/dev/null </dev/null)
    code=$?
    if [ "$code" = 0 ]; then
      ok=$((ok + 1))
    elif [ "$code" = 2 ] && [ "$err" = "velmora-catalogue: out of memory" ]; then
      ok=0
      ends=$((ends + 1))
    else
      fail "$name at $kb KB: exit status $code, '$err'"
    fi
    kb=$((kb + STEP_KB))
    steps=$((steps + 1))
  done
  # A sweep that never saw memory run out proved nothing.
  [ "$ends" -gt 0 ] || fail "$name: memory never ran out from the lowest limit up"
  echo "$name: $ends out-of-memory ends in $steps limits up to $kb KB"
}

sweep check check "$TMP/catalogue"
sweep dump dump "$TMP/catalogue"
sweep search search "$TMP/catalogue" a
sweep build build "$SOURCE" "$TMP/target"
echo PASS
