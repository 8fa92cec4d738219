#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a reader faces, folder by folder: the lines of code and build files
# git tracks in each (and in each room of src/platform/), then the longest
# functions under src/ (from signature to closing brace, as universal-ctags
# finds them; Debian's universal-ctags).
#
#   scripts/code-size.sh [TREE] [FUNCTIONS]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
longest=${2:-20}

echo "lines  files  folder"
for dir in src/* src/platform/* tests/* bench fuzz scripts; do
  [[ -d $dir ]] || continue
  mapfile -t files < <(git ls-files "$dir" | grep -E '\.(cpp|h|sh|cmake|txt)$' || true)
  [[ ${#files[@]} -gt 0 ]] || continue
  printf '%5d  %5d  %s\n' "$(cat "${files[@]}" | wc -l)" "${#files[@]}" "$dir"
done

if ! command -v ctags >/dev/null; then
  echo "code-size: ctags (universal-ctags) is not installed; no function lengths" >&2
  exit 0
fi
echo
echo "lines  function"
ctags -R --kinds-c++=f --fields=+ne --output-format=u-ctags -f - src |
  awk -F'\t' '{
    line = ""; end = ""
    for (i = 4; i <= NF; i++) {
      if ($i ~ /^line:/) line = substr($i, 6)
      if ($i ~ /^end:/) end = substr($i, 5)
    }
    if (line != "" && end != "") printf "%5d  %s:%s %s\n", end - line + 1, $2, line, $1
  }' | sort -rn | head -n "$longest"
