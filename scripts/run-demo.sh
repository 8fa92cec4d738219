#!/usr/bin/env bash
# Starts Velmora on the demo catalogue: builds data/demo.json into BUILD/demo
# when the source or the tool is newer than the catalogue, then runs the
# program there.
#
#   scripts/run-demo.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
tool="$build/src/tools/velmora-catalogue"
program="$build/src/app/velmora"
source="$root/data/demo.json"
demo="$build/demo"

if [[ ! -x $tool ]]; then
  echo "run-demo: $tool is not built" >&2
  exit 1
fi
if [[ ! -x $program ]]; then
  echo "run-demo: $program is not built (it needs the terminal front end)" >&2
  exit 1
fi
if [[ ! -f $source ]]; then
  echo "run-demo: $source is missing" >&2
  exit 1
fi
if [[ ! -f $demo/SHOWS.DAT || $source -nt $demo/SHOWS.DAT || $tool -nt $demo/SHOWS.DAT ]]; then
  "$tool" build "$source" "$demo"
fi
cd "$demo"
exec "$program"
