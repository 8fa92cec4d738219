#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts Velmora on the demo catalogue that the build makes from
# data/demo.json in BUILD_DIR/demo.
#
#   scripts/run-demo.sh [BUILD_DIR]
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program="$build/src/app/velmora"
demo="$build/demo"

if [[ ! -x $program ]]; then
  echo "run-demo: $program is not built" >&2
  exit 1
fi
if [[ ! -f $demo/SHOWS.DAT ]]; then
  echo "run-demo: the demo catalogue $demo is not built" >&2
  exit 1
fi
exec "$program" "$demo"
