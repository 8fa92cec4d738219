#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that every tracked C++ file follows .clang-format; clang-format
# names each line that does not, and the script exits 1. `clang-format -i
# FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."
if ! command -v clang-format >/dev/null; then
  echo "check-format: clang-format is not installed (sudo make deps)" >&2
  exit 2
fi
git ls-files -z -- '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
