# SPDX-License-Identifier: MIT
# What the package tests share; sourced by each of them.
#
#   require TOOL:PACKAGE...   skips the test (exit 77) when a tool is missing,
#                             naming the Debian package that has it
#   fail MESSAGE...           reports and ends the test with failure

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
