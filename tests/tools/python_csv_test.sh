#!/bin/bash
# SPDX-License-Identifier: MIT
# Tables written by another writer, Python's csv module, in its "excel" and
# "excel-tab" dialects and in the semicolon form of most of Europe (with a
# decimal comma), holding what is awkward in CSV: quotes, separators and line
# breaks inside cells, the list separator inside a list's values, a
# byte-order mark, CRLF. Each builds the same eight files as the same films
# written as JSON by Python's json module.
#   python_csv_test.sh TOOL
# Exit status 77 (skipped) where Python 3 is not installed.
set -u
TOOL=$1
PYTHON=$(command -v python3) || { echo "SKIP: python3 is not installed"; exit 77; }
TMP=$(mktemp -d "${TMPDIR:-/tmp}/velmora-pycsv.XXXXXX")
trap 'rm -rf "$TMP"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

"$PYTHON" - "$TMP" <<'PY' || fail "the tables were not written"
import csv, json, sys

out = sys.argv[1]
films = [
    {"title": 'He said "Hi", twice', "altTitles": ["A, B", "C; D"], "year": 1956,
     "genre": "Science Fiction", "rating": "G", "stars": 3.5, "runtime": 98,
     "directors": ["Wilcox, Fred M.", "Lang; Fritz", "Back\\slash"],
     "cast": ["Pidgeon, Walter", "Francis, Anne", "Semi;colon", " Spaced "],
     "description": 'Quotes "inside", commas, and; semicolons.',
     "notes": "line one\r\nline two\nline three"},
    {"title": "Plain", "altTitles": [None, "Second only"], "year": 1960, "genre": "Drama",
     "rating": "PG", "stars": 0, "runtime": 0, "directors": [], "cast": [],
     "description": "", "notes": ""},
    {"title": "", "altTitles": [], "year": 1, "genre": 200, "rating": 3, "stars": 25.5,
     "runtime": 255, "directors": ["Solo, Han"], "cast": [""],
     "description": "\"", "notes": "\""},
]

def escaped(value):
    if value is None:
        return "\\-"
    value = value.replace("\\", "\\\\").replace(";", "\\;")
    if value.startswith(" "):
        value = "\\" + value
    if value.endswith(" "):
        value = value[:-1] + "\\ "
    return value

def cell(values):
    text = "; ".join(escaped(v) for v in values)
    return text + (";" if values and values[-1] == "" else "")

def row(film, decimal):
    stars = ("%.1f" % film["stars"]).replace(".", decimal)
    return [film["title"], cell(film["altTitles"]), film["year"], film["genre"],
            film["rating"], stars, film["runtime"], cell(film["directors"]),
            cell(film["cast"]), film["description"], film["notes"]]

header = ["Title", "Alt Titles", "Year", "Genre", "Certification", "Stars",
          "Running Time", "Directors", "Starring", "Plot", "Notes"]
for name, options, encoding, decimal in [
        ("excel.csv", {"dialect": "excel"}, "utf-8-sig", "."),
        ("tab.tsv", {"dialect": "excel-tab"}, "utf-8", "."),
        ("semicolon.csv", {"dialect": "excel", "delimiter": ";"}, "utf-8-sig", ",")]:
    with open(f"{out}/{name}", "w", newline="", encoding=encoding) as f:
        writer = csv.writer(f, **options)
        writer.writerow(header)
        for film in films:
            writer.writerow(row(film, decimal))
        writer.writerow([""] * len(header))  # a trailing empty row

shows = []
for film in films:
    show = {k: film[k] for k in ("title", "altTitles", "year", "genre", "rating", "stars",
                                 "runtime", "cast", "description")}
    if film["directors"]:
        show["director"] = film["directors"][0]
        show["coDirectors"] = film["directors"][1:]
    shows.append(show)
with open(f"{out}/films.json", "w", encoding="utf-8") as f:
    json.dump({"shows": shows}, f)
PY

"$TOOL" build "$TMP/films.json" "$TMP/json" 2>/dev/null || fail "the JSON was refused"
for table in excel.csv tab.tsv semicolon.csv; do
  "$TOOL" build "$TMP/$table" "$TMP/$table.cat" 2>"$TMP/err" ||
    fail "$table was refused: $(head -5 "$TMP/err")"
  grep -q 'unknown column "Notes": its cells are not read' "$TMP/err" ||
    fail "$table: no warning of the Notes column: $(head -5 "$TMP/err")"
  for file in "$TMP/json"/*; do
    cmp -s "$file" "$TMP/$table.cat/${file##*/}" || fail "$table: ${file##*/} differs"
  done
  grep -q $'\r\n' "$TMP/$table" || fail "$table: the writer wrote no CRLF"
  echo "ok: $table"
done
echo "PASS"
