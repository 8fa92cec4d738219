# SPDX-License-Identifier: MIT
# Limits of the address space (ulimit -v) to run a program under, for the
# tests that sweep memory running out. Source this file.
#
#   loads_at KB PROGRAM ARG...   true when the program gets past the dynamic
#                                loader under a limit of KB (exit code not 127)
#   lowest_loading_limit PROGRAM ARG...
#                                prints the smallest such limit, to 4 KB, found
#                                by halving between 1 MB and 4 GB

loads_at() {
  local kb=$1
  shift
  (ulimit -v "$kb" && exec "$@") >/dev/null 2>&1 </dev/null
  [ $? != 127 ]
}

lowest_loading_limit() {
  local low=1024 high=4194304 mid
  loads_at "$high" "$@" || return 1
  while [ $((high - low)) -gt 4 ]; do
    mid=$(((low + high) / 2))
    if loads_at "$mid" "$@"; then high=$mid; else low=$mid; fi
  done
  echo "$high"
}
