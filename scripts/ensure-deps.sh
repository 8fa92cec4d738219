#!/usr/bin/env bash
# Makes sure the Debian packages the build needs are installed: installs the
# missing ones with apt-get when run as root, otherwise prints the exact
# command to run and fails.
set -euo pipefail

packages=(cmake g++ ninja-build make pkg-config libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev
          nlohmann-json3-dev libicu-dev tmux)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(clang libclang-rt-14-dev)
fi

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
