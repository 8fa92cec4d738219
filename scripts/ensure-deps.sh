#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages each make target needs. `make deps` (as root) installs
# the missing ones with apt-get and builds nothing. Every other target, run by
# an ordinary user, only checks, and when some are missing prints the exact
# command that installs them and fails, so that the build itself runs as the
# user who owns it; run by root, it installs them as `make deps` would.
#
#   scripts/ensure-deps.sh install [all | fuzz]   make deps, make deps-fuzz
#   scripts/ensure-deps.sh check GROUP            GROUP: run, install, deb,
#                                                 test (test and bench), fuzz
set -euo pipefail

# What building the two programs and the demo catalogue takes (ICU puts the
# catalogue tool's source text in NFC and transliterates it).
programs=(cmake g++ ninja-build make pkg-config libncurses-dev nlohmann-json3-dev libicu-dev)
# Packing them as a Debian package (dpkg-shlibdeps, and file to find the
# programs among the files).
packing=(dpkg-dev file)
# The whole build with its tests: GoogleTest, Benchmark, tmux for the
# end-to-end runs, strace to kill or fail the catalogue build at one exact
# system call, what the package test packs with, lintian, which checks the
# packages, bash-completion, with which the completions are tried in a real
# bash, clang-format, which checks the C++ files' style, and the locale
# sources and character maps from which the terminal tests make the 8-bit
# and multibyte locales they run in (with localedef, into a directory of
# their own).
development=(libgtest-dev libgmock-dev libbenchmark-dev tmux strace locales "${packing[@]}" lintian
             bash-completion clang-format)
# The CSV form's tests with the programs people use: LibreOffice Calc run
# headless, whose round trip of the demo through .ods and .xlsx must build
# the same files, and Python, whose csv module writes tables to build.
spreadsheet=(libreoffice-calc-nogui python3)
# The benchmarks' anchors and gauges: jq, beside which the build and the
# dump are timed, GNU time, which gives a process's peak memory, and
# hyperfine, which times the tool beside jq.
benchmarking=(jq time hyperfine)
fuzzing=(clang libclang-rt-14-dev)

usage() {
  echo "usage: $0 install [all | fuzz] | check run|install|deb|test|fuzz" >&2
  exit 2
}
[ $# -eq 2 ] || usage
mode=$1
case $2 in
  run | install) packages=("${programs[@]}") ;;
  deb) packages=("${programs[@]}" "${packing[@]}") ;;
  test | all) packages=("${programs[@]}" "${development[@]}" "${spreadsheet[@]}" "${benchmarking[@]}") ;;
  fuzz) packages=("${programs[@]}" "${development[@]}" "${fuzzing[@]}") ;;
  *) usage ;;
esac
# The make target that installs this group, as typed where make was run.
target=deps
[ "$2" = fuzz ] && target=deps-fuzz
source_dir=$(cd "$(dirname "$0")/.." && pwd)
command="make $target"
[ "$(pwd -P)" = "$(cd "$source_dir" && pwd -P)" ] || command="make -C $source_dir $target"
[ "$(id -u)" -eq 0 ] || command="sudo $command"

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

# Root's own targets install what they lack, as `make deps` does: a fresh
# machine set up as root (a container, CI) needs no second command.
if [ "$(id -u)" -eq 0 ]; then
  if ! command -v apt-get >/dev/null; then
    echo "Velmora needs these Debian packages, and there is no apt-get to install them: ${missing[*]}" >&2
    exit 1
  fi
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
  exit 0
fi
echo "Velmora needs these Debian packages, which are not installed: ${missing[*]}" >&2
if [ "$mode" = install ]; then
  echo "Installing them takes root:" >&2
else
  echo "Install them once, as root (this builds nothing):" >&2
fi
echo "  $command" >&2
echo "or: sudo apt-get install ${missing[*]}" >&2
exit 1
