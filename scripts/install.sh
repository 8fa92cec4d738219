#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build of the programs under PREFIX (inside DESTDIR when that is
# set) and records what it put in place, for scripts/uninstall.sh: the files
# of cmake's install manifest (BUILD_DIR/install_manifest.txt, which names
# them without DESTDIR) where they really are, in
# BUILD_DIR/installed_files.txt, and the directories the install made, which
# did not exist before, in BUILD_DIR/installed_directories.txt.
#
#   DESTDIR=... scripts/install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
destdir=${DESTDIR:-}

# The directories the install needs, from a trial install into a scratch
# root; those missing now are the ones it will make.
trial=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$trial"' EXIT
DESTDIR=$trial cmake --install "$build" --prefix "$prefix" >/dev/null
made=()
while IFS= read -r dir; do
  [ -e "$destdir/$dir" ] || made+=("$destdir/$dir")
done < <(cd "$trial" && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" --strip
# (cmake ends the manifest's last line without a newline.)
awk -v root="$destdir" '{ print root $0 }' "$build/install_manifest.txt" >"$build/installed_files.txt"
if [ ${#made[@]} -gt 0 ]; then
  printf '%s\n' "${made[@]}" >"$build/installed_directories.txt"
else
  : >"$build/installed_directories.txt"
fi
