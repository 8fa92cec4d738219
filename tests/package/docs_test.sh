#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The documents agree with the programs and the build: every line of the
# README's prose (all but its fenced code blocks: tables and indented
# examples included) within 80 columns; its prerequisites table names every
# package that scripts/ensure-deps.sh asks for; velmora --help names every
# variable of velmora(1)'s ENVIRONMENT; velmora-catalogue's -h and its exit
# status when memory runs out are in its --help, its manual page and the
# README.
# Usage: docs_test.sh SOURCE_DIR BUILD_DIR
set -u
source_dir=$(cd "$1" && pwd)
build=$2
. "$(dirname "$0")/package_test_lib.sh"
require perl:perl-base
readme=$source_dir/README.md

wide=$(perl -CSD -ne '$code = !$code if /^```/; chomp;
  print "line $.: ", length, " columns\n" if !$code && !/^```/ && length > 80' "$readme")
[ -z "$wide" ] || fail "README prose wider than 80 columns: $wide"

# The packages, as ensure-deps.sh names them when none is installed.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-docs.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
printf '#!/bin/sh\nexit 1\n' >"$scratch/dpkg-query"
# As an ordinary user sees them: root's own check would install them.
printf '#!/bin/sh\necho 60123\n' >"$scratch/id"
chmod +x "$scratch/dpkg-query" "$scratch/id"
packages=$(PATH=$scratch:$PATH "$source_dir/scripts/ensure-deps.sh" check fuzz 2>&1 |
  sed -n 's/^.*which are not installed: //p')
[ -n "$packages" ] || fail "ensure-deps.sh named no package"
table=$(grep '^| ' "$readme")
for p in $packages; do
  grep -qF "\`$p\`" <<<"$table" || fail "the README's prerequisites table lacks $p"
done

velmora_help=$("$build/src/app/velmora" --help)
variables=$(sed -n '/^\.SH ENVIRONMENT/,/^\.SH /p' "$source_dir/man/velmora.1" |
  sed -n '/^\.TP/{n;p}' | sed 's/^\.BR* //; s/"[^"]*"//g')
[ -n "$variables" ] || fail "velmora(1) names no environment variable"
for v in $variables; do
  grep -qw "$v" <<<"$velmora_help" || fail "velmora --help does not name $v"
done

tool_help=$("$build/src/tools/velmora-catalogue" --help)
tool_page=$(sed 's/\\-/-/g' "$source_dir/man/velmora-catalogue.1")
for document in "--help" "manual page" README; do
  case $document in
    --help) text=$tool_help ;;
    "manual page") text=$tool_page ;;
    README) text=$(sed -n '/^## Making a catalogue/,/^## Installing/p' "$readme") ;;
  esac
  grep -Eq -- '(^|[^-])-h([^a-z-]|$)' <<<"$text" || fail "velmora-catalogue's $document does not name -h"
  grep -Eqi 'out of memory|memory that runs out' <<<"$text" || fail "velmora-catalogue's $document says nothing of running out of memory"
done
echo "PASS"
