#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Removes what scripts/install.sh put in place from BUILD_DIR: every file of
# the install manifest, inside the DESTDIR it was installed into, then the
# directories the install made, where they are empty (a file someone else
# put there keeps its directory).
#
#   scripts/uninstall.sh BUILD_DIR
set -euo pipefail
build=$1
manifest=$build/installed_files.txt
made=$build/installed_directories.txt
if [ ! -f "$manifest" ]; then
  echo "uninstall: no install to undo ($manifest is missing)" >&2
  exit 1
fi
while IFS= read -r file; do
  if [ -e "$file" ] || [ -L "$file" ]; then
    rm -f -- "$file"
    echo "-- Removed: $file"
  fi
done <"$manifest"
if [ -f "$made" ]; then
  # Deepest first: a directory sorts after the one that holds it.
  LC_ALL=C sort -r "$made" | while IFS= read -r dir; do
    rmdir -- "$dir" 2>/dev/null || true
  done
fi
rm -f -- "$manifest" "$made" "$build/install_manifest.txt"
