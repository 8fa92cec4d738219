# SPDX-License-Identifier: MIT
# What the package tests share; sourced by each of them.
#
#   require TOOL:PACKAGE...   skips the test (exit 77) when a tool is missing,
#                             naming the Debian package that has it
#   fail MESSAGE...           reports and ends the test with failure
#   enter_work_tree DIR       goes to the source tree DIR, skipping the test
#                             when it is not a git work tree

require() {
  local tool
  for tool in "$@"; do
    if ! command -v "${tool%:*}" >/dev/null 2>&1; then
      echo "SKIP: ${tool%:*} is missing (apt-get install ${tool#*:})"
      exit 77
    fi
  done
}

fail() {
  echo "FAIL: $*"
  exit 1
}

enter_work_tree() {
  cd "$1" || fail "no source directory $1"
  if ! git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "SKIP: $1 is not a git work tree"
    exit 77
  fi
}
