#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes sure the Debian packages a make target needs are installed: installs
# the missing ones with apt-get when run as root, otherwise prints the exact
# command to run and fails.
#
#   scripts/ensure-deps.sh            make test and bench (with the benchmarks' tools)
#   scripts/ensure-deps.sh --run      make run: the programs alone
#   scripts/ensure-deps.sh --install  make install: the programs alone
#   scripts/ensure-deps.sh --deb      make deb
#   scripts/ensure-deps.sh --fuzz     make fuzz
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
# packages, and the locale sources and character maps from which the
# terminal tests make the 8-bit and multibyte locales they run in (with
# localedef, into a directory of their own).
development=(libgtest-dev libgmock-dev libbenchmark-dev tmux strace locales "${packing[@]}" lintian)
# The CSV form's tests with the programs people use: LibreOffice Calc run
# headless, whose round trip of the demo through .ods and .xlsx must build
# the same files, and Python, whose csv module writes tables to build.
spreadsheet=(libreoffice-calc-nogui python3)
# The benchmarks' anchors and gauges: jq, beside which the build is timed,
# and GNU time, which gives a process's peak memory.
benchmarking=(jq time)

case "${1:-}" in
  --run | --install) packages=("${programs[@]}") ;;
  --deb) packages=("${programs[@]}" "${packing[@]}") ;;
  --fuzz) packages=("${programs[@]}" "${development[@]}" clang libclang-rt-14-dev) ;;
  "") packages=("${programs[@]}" "${development[@]}" "${spreadsheet[@]}" "${benchmarking[@]}") ;;
  *)
    echo "usage: $0 [--run | --install | --deb | --fuzz]" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ] && command -v apt-get >/dev/null; then
  echo "Installing missing packages: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "Velmora needs these Debian packages, which are not installed:" >&2
  echo "  sudo apt-get install ${missing[*]}" >&2
  exit 1
fi
