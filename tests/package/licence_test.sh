#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The licence as a distribution reads it: LICENSE holds the MIT text with the
# project's copyright, and every source, script, build and manual-page file
# git tracks names the licence by its SPDX identifier in its first lines.
#
#   licence_test.sh SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/package_test_lib.sh"
enter_work_tree "$1"

grep -qx 'MIT License' LICENSE || fail "LICENSE is not the MIT licence"
grep -qx 'Copyright (c) 2026-2027 The Velmora developers' LICENSE ||
  fail "LICENSE does not name the project's copyright"
grep -q 'THE SOFTWARE IS PROVIDED "AS IS", WITHOUT WARRANTY OF ANY KIND' LICENSE ||
  fail "LICENSE is not the whole MIT text"

# Data, prose and the changelog carry no comment; everything else does.
missing=()
while IFS= read -r file; do
  case $file in
    *.json | *.md | LICENSE | .gitignore | packaging/changelog) continue ;;
  esac
  head -n 3 -- "$file" | grep -q 'SPDX-License-Identifier: MIT' || missing+=("$file")
done < <(git ls-files)
[ ${#missing[@]} -eq 0 ] || fail "no SPDX-License-Identifier line: ${missing[*]}"
echo "PASS: LICENSE and $(git ls-files | wc -l) tracked files"
