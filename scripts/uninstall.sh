#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Removes what scripts/install.sh put in place from BUILD_DIR, every install
# it recorded: each file, inside the DESTDIR it was installed into, then the
# directories those installs made, where they are empty again (a file
# someone else put there keeps its directory). A file it cannot remove is
# named, stays in the record for another try, and makes it fail.
#
#   scripts/uninstall.sh BUILD_DIR
set -euo pipefail
build=$1
files=$build/installed_files.txt
directories=$build/installed_directories.txt
if [ ! -f "$files" ]; then
  echo "uninstall: no install to undo ($files is missing)" >&2
  exit 1
fi
left=()
while IFS= read -r file; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    if rm -f -- "$file" 2>/dev/null; then
      echo "-- Removed: $file"
    else
      left+=("$file")
    fi
  fi
done <"$files"
if [ -f "$directories" ]; then
  # Deepest first: a directory sorts after the one that holds it.
  LC_ALL=C sort -r "$directories" | while IFS= read -r dir; do
    rmdir -- "$dir" 2>/dev/null || true
  done
fi
if [ ${#left[@]} -gt 0 ]; then
  echo "uninstall: could not remove these files (run it again with the rights to):" >&2
  printf '  %s\n' "${left[@]}" >&2
  printf '%s\n' "${left[@]}" >"$files"
  exit 1
fi
rm -f -- "$files" "$directories" "$build/install_manifest.txt"
