#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build of the programs under PREFIX (inside DESTDIR when that is
# set) and records what it put in place, for scripts/uninstall.sh: the files
# in BUILD_DIR/install_manifest.txt (cmake's own list) and the directories
# the install made, which did not exist before, in
# BUILD_DIR/install_directories.txt.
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
if [ ${#made[@]} -gt 0 ]; then
  printf '%s\n' "${made[@]}" >"$build/install_directories.txt"
else
  : >"$build/install_directories.txt"
fi
