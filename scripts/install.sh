#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs a build of the programs under PREFIX (inside DESTDIR when that is
# set) and adds what it put in place to the build's record, for
# scripts/uninstall.sh, so that every install since the last uninstall is
# undone: the files of cmake's install manifest (which names them without
# DESTDIR) where they really are, in BUILD_DIR/installed_files.txt, and the
# directories the install made, DESTDIR and its parents among them, in
# BUILD_DIR/installed_directories.txt.
#
#   DESTDIR=... scripts/install.sh BUILD_DIR PREFIX
set -euo pipefail
build=$1
prefix=$2
destdir=${DESTDIR:-}
# A relative DESTDIR is taken from here, as cmake takes it.
case $destdir in
  "" | /*) ;;
  *) destdir=$PWD/$destdir ;;
esac

# The directories the install needs, from a trial install into a scratch
# root; those missing now are the ones it will make, and so are DESTDIR and
# those of its parents that are missing.
trial=$(mktemp -d "${TMPDIR:-/tmp}/velmora-install.XXXXXX")
trap 'rm -rf "$trial"' EXIT
DESTDIR=$trial cmake --install "$build" --prefix "$prefix" >/dev/null
made=()
while IFS= read -r dir; do
  [ -e "$destdir/$dir" ] || made+=("$destdir/$dir")
done < <(cd "$trial" && find . -mindepth 1 -type d | sed 's|^\./||')
dir=${destdir%/}
while [ -n "$dir" ] && [ ! -e "$dir" ]; do
  made+=("$dir")
  dir=$(dirname "$dir")
done

DESTDIR=$destdir cmake --install "$build" --prefix "$prefix" --strip
# Added to what earlier installs recorded (cmake ends the manifest's last
# line without a newline).
files=$build/installed_files.txt
directories=$build/installed_directories.txt
touch "$files" "$directories"
{ cat "$files"; awk -v root="$destdir" '{ print root $0 }' "$build/install_manifest.txt"; } |
  LC_ALL=C sort -u -o "$files"
{ cat "$directories"; [ ${#made[@]} -eq 0 ] || printf '%s\n' "${made[@]}"; } |
  LC_ALL=C sort -u -o "$directories"
