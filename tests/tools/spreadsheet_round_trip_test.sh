#!/bin/bash
# SPDX-License-Identifier: MIT
# The demo catalogue through a real spreadsheet program: its CSV dump opened
# by LibreOffice Calc run headless, saved as .ods and as .xlsx, saved back as
# CSV with commas and with semicolons, each built again: the same eight
# files. Calc makes cells that look like numbers, dates or times into those
# ("12:01" a time of day, "0012" the number 12, "1e3" 1000) unless told
# otherwise: the table is opened as the import dialog offers it, with
# "detect special numbers" off, and with the text columns' type set to
# text, which alone also keeps numbers written as text.
#   spreadsheet_round_trip_test.sh TOOL DEMO.json
# Exit status 77 (skipped) where LibreOffice is not installed.
set -u
TOOL=$1
DEMO=$2
SOFFICE=$(command -v soffice || command -v libreoffice) || {
  echo "SKIP: LibreOffice (libreoffice-calc-nogui) is not installed; scripts/ensure-deps.sh installs it"
  exit 77
}
TMP=$(mktemp -d "${TMPDIR:-/tmp}/velmora-calc.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# calc ARG...: the program with a profile of its own, which a first run
# makes, and a bound on its time.
calc() {
  timeout 180 "$SOFFICE" "-env:UserInstallation=file://$TMP/profile" --headless "$@" \
    >>"$TMP/calc.log" 2>&1 || fail "soffice $*: $(tail -3 "$TMP/calc.log")"
}

# The import's columns (title, altTitles, year, genre, rating, stars,
# runtime, director, cast, description): 2 is text, 1 standard.
TEXT_COLUMNS=1/2/2/2/3/1/4/2/5/2/6/1/7/1/8/2/9/2/10/2
IMPORT_PLAIN="CSV:44,34,76,1,,0,false,false"
IMPORT_TEXT="CSV:44,34,76,1,$TEXT_COLUMNS"

# round_trip NAME CATALOGUE IMPORT FORMAT SEPARATOR: the catalogue's dump
# into FORMAT by IMPORT, back to CSV with SEPARATOR (a character code), built.
round_trip() {
  local name=$1 catalogue=$2 import=$3 format=$4 separator=$5 dir="$TMP/$1"
  mkdir -p "$dir/sheet" "$dir/back"
  "$TOOL" dump --csv "$catalogue" >"$dir/films.csv" || fail "$name: dump --csv"
  calc --infilter="$import" --convert-to "$format" --outdir "$dir/sheet" "$dir/films.csv"
  calc --convert-to "csv:Text - txt - csv (StarCalc):$separator,34,76,1" --outdir "$dir/back" \
    "$dir/sheet/films.$format"
  [[ -s $dir/back/films.csv ]] || fail "$name: no CSV came back"
  "$TOOL" build "$dir/back/films.csv" "$dir/built" 2>"$dir/err" ||
    fail "$name: the spreadsheet's CSV was refused: $(head -5 "$dir/err")"
  [[ ! -s $dir/err ]] || fail "$name: warnings: $(head -5 "$dir/err")"
  for file in "$catalogue"/*; do
    cmp -s "$file" "$dir/built/${file##*/}" || fail "$name: ${file##*/} differs"
  done
  echo "ok: $name"
}

"$TOOL" build "$DEMO" "$TMP/demo" >/dev/null || fail "the demo catalogue was not built"
round_trip ods-comma "$TMP/demo" "$IMPORT_PLAIN" ods 44
round_trip ods-semicolon "$TMP/demo" "$IMPORT_PLAIN" ods 59
round_trip xlsx-comma "$TMP/demo" "$IMPORT_TEXT" xlsx 44
round_trip xlsx-semicolon "$TMP/demo" "$IMPORT_TEXT" xlsx 59

# Texts a spreadsheet takes for numbers, dates and times, and long ones.
{
  printf 'title,altTitles,year,genre,rating,stars,runtime,director,cast,description\r\n'
  printf '0012,1e3,1999,Drama,G,3.5,90,"3/4; 1-2","12:01; TRUE; =1+1",%s\r\n' \
    "$(printf 'x%.0s' {1..2900})"
  printf '"-5",12:01,2000,7,NR,0.1,0,,"0,5; 1.50",1 Jan 2000\r\n'
} >"$TMP/awkward.csv"
"$TOOL" build "$TMP/awkward.csv" "$TMP/awkward" >/dev/null 2>&1 ||
  fail "the awkward table was not built"
round_trip awkward-xlsx "$TMP/awkward" "$IMPORT_TEXT" xlsx 59
echo "PASS"
