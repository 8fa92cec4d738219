#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The layers as the sources include them: a file under src/ includes only its
# own folder and those before it (the rooms of platform/ counted as folders
# of their own), the terminal only from the terminal room and the program's
# entry in app/, and nothing of the tests' support.
#
#   layers_test.sh SOURCE_DIR
set -uo pipefail
source "$(dirname "$0")/package_test_lib.sh"
enter_work_tree "$1"

order=(platform/text platform/files platform/host platform/pc platform/terminal
       shell store picklist showview browser app tools)
declare -A rank
for i in "${!order[@]}"; do rank[${order[$i]}]=$i; done

# The folder of a path below src/ (or of an include's path): a room of
# platform/ by its room, anything else by its first folder.
folder_of() {
  local path=$1
  if [[ $path == platform/* ]]; then
    path=${path#platform/}
    echo "platform/${path%%/*}"
  else
    echo "${path%%/*}"
  fi
}

faults=()
while IFS= read -r file; do
  from=$(folder_of "${file#src/}")
  [[ -n ${rank[$from]+x} ]] || { faults+=("$file: folder $from is in no layer"); continue; }
  while IFS= read -r included; do
    [[ $included == */* ]] || continue
    to=$(folder_of "$included")
    if [[ -z ${rank[$to]+x} ]]; then
      faults+=("$file includes $included, of no layer")
    elif (( rank[$to] > rank[$from] )); then
      faults+=("$file includes $included, of a later layer")
    elif [[ $to == platform/terminal && $from != platform/terminal && $from != app ]]; then
      faults+=("$file includes $included: only app/ starts the terminal")
    fi
  done < <(sed -n 's/^#include "\([^"]*\)".*/\1/p' "$file")
done < <(git ls-files 'src/*.h' 'src/*.cpp')

if [[ ${#faults[@]} -gt 0 ]]; then
  printf '%s\n' "${faults[@]}"
  fail "${#faults[@]} includes cross the layers"
fi
echo "PASS: every include under src/ stays within its layer or below it"
