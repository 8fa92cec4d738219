#!/usr/bin/env bash
# Starts Velmora in a scratch directory under the build tree.
set -euo pipefail
build=${1:-build}
dir="$build/demo"
mkdir -p "$dir"
cd "$dir"
exec "$OLDPWD/$build/src/app/velmora"
