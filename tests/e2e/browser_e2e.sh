#!/usr/bin/env bash
# Browsing a catalogue in a real terminal: the first title page, paging, the
# show screen, an actor and a year drill-down with their returns, searches
# with and without hits and cancelled, Q, and Ctrl-C; the catalogue files are
# byte for byte the same afterwards, and the terminal's cursor stands on the
# highlighted entry or the typed text. The tour runs in colour and monochrome.
# Usage: browser_e2e.sh PROGRAM CATALOGUE_TOOL SCENARIO
set -u
. "$(dirname "$0")/tmux_harness.sh"
e2e_init "$1"
TOOL=$2
[ -x "$TOOL" ] || e2e_fail "no catalogue tool at $TOOL"

# 60 shows "Film 00" to "Film 59" (two title pages, 46 and 14): show i is of
# the year 1950 + i mod 30, stars "Actor <i div 2>" and is directed by
# "Director <i mod 3>"; only 07 and 41 have "robot" in their descriptions.
make_catalogue() {
  local i n desc sep
  {
    echo '{"shows": ['
    for i in $(seq 0 59); do
      n=$(printf %02d "$i")
      desc="A plain story."
      if [ "$i" = 7 ] || [ "$i" = 41 ]; then desc="A robot walks home."; fi
      sep=","
      [ "$i" = 59 ] && sep=""
      printf '{"title": "Film %s", "altTitles": [], "year": %d, "genre": "Fantasy", "rating": "PG", "stars": 3.5, "runtime": 90, "director": "Director %d", "cast": ["Actor %02d"], "description": "%s"}%s\n' \
        "$n" $((1950 + i % 30)) $((i % 3)) $((i / 2)) "$desc" "$sep"
    done
    echo ']}'
  } >"$E2E_TMP/catalogue.json"
  "$TOOL" build "$E2E_TMP/catalogue.json" "$E2E_TMP/catalogue" >/dev/null || e2e_fail "the catalogue was not built"
  CATALOGUE=$E2E_TMP/catalogue
  (cd "$CATALOGUE" && sha256sum ./*) >"$E2E_TMP/catalogue.sha256"
}

files_unchanged() {
  (cd "$E2E_WORK" && sha256sum ./*) | cmp -s - "$E2E_TMP/catalogue.sha256" ||
    e2e_fail "the catalogue files changed: $(cd "$E2E_WORK" && sha256sum ./* | diff "$E2E_TMP/catalogue.sha256" -)"
}

# The texts drawn in the highlight colours, one per line: white on red in
# colour, reverse video in monochrome.
HL_SGR='41'
highlighted() {
  e2e_screen_sgr | perl -ne 'while (/\e\[(?:[0-9;]*;)?'"$HL_SGR"'m(?:\e\[[0-9;]*m)*([^\e]*)/g) { (my $t = $1) =~ s/\s+$//; print "$t\n" if length $t }'
}

wait_highlight() {
  E2E_HL=$1
  e2e_poll '[ "$(highlighted)" = "$E2E_HL" ]' "$E2E_TIMEOUT" ||
    e2e_fail "highlighted '$(highlighted)', not '$1'"
}

# Row n of the screen.
row() { e2e_screen | sed -n "$1p"; }

expect_row() {
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || e2e_fail "row $1 is '$got', not '$2'"
}

# The terminal's cursor, hidden or not, at COLUMN ROW of the screen (from 1):
# where a screen reader finds the highlighted entry or the typed text.
cursor_at() {
  E2E_CURSOR="$(($1 - 1)),$(($2 - 1))"
  e2e_poll '[ "$(e2e_tmux display-message -p -t "$E2E_SESSION" "#{cursor_x},#{cursor_y}")" = "$E2E_CURSOR" ]' \
    "$E2E_TIMEOUT" || e2e_fail "the cursor is at $(e2e_tmux display-message -p -t "$E2E_SESSION" \
    "#{cursor_x},#{cursor_y}"), not on column $1, row $2"
}

# Two-column list row: frame, cell at column 3, cell at column 41, frame.
list_row() { printf '║ %-36s  %-36s   ║' "$1" "$2"; }

browse_start() {
  e2e_start -c "$CATALOGUE" "$@"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  e2e_wait_for "Film 00"
  wait_highlight "Film 00"
}

tour() {
  browse_start "$@"
  # The first title page: Film 00 to 45 in two columns, the label below.
  expect_row 2 "$(list_row "Film 00" "Film 23")"
  expect_row 24 "$(list_row "Film 22" "Film 45")"
  row 25 | grep -q '^╚═\[Title\]═══' || e2e_fail "no [Title] label on row 25"

  # Paging: PgDn to the short page 2, PgDn wraps to page 1, Up from its cell
  # 1 to the last entry.
  e2e_send PgDn
  wait_highlight "Film 46"
  expect_row 2 "$(list_row "Film 46" "")"
  expect_row 16 "$(list_row "" "")"
  e2e_send PgDn
  wait_highlight "Film 00"
  e2e_send Up
  wait_highlight "Film 59"
  e2e_send Down
  wait_highlight "Film 00"

  # The show screen, then the page again.
  e2e_send Down Down
  wait_highlight "Film 02"
  cursor_at 3 4
  e2e_send Enter
  e2e_wait_for " Title    : Film 02"
  e2e_screen | grep -q " Year     : 1952 .*Type  : Fantasy .*Rating: PG" || e2e_fail "no year, genre and rating line"
  e2e_send x
  wait_highlight "Film 02"

  # Actor drill-down from cell 6 moved right to cell 29, and the return to it.
  e2e_send a
  e2e_wait_for "[Actors]══"
  e2e_send Down Down Down Down Down Right
  wait_highlight "Actor 28"
  cursor_at 41 7
  e2e_send Enter
  e2e_wait_for "<RETURN TO ACTOR LIST>"
  expect_row 3 "$(list_row "Film 56" "")"
  expect_row 4 "$(list_row "Film 57" "")"
  wait_highlight "<RETURN TO ACTOR LIST>"
  e2e_send Enter
  wait_highlight "Actor 28"
  e2e_screen | grep -q "Actor 00" || e2e_fail "the actor list is not back"

  # The year list in five columns, a year's titles in two, and back.
  e2e_send y
  e2e_wait_for "[Year]════"
  expect_row 2 "$(printf '║ %-77s║' "1950      1972")"
  e2e_send Down Down Enter
  e2e_wait_for "<RETURN TO YEAR LIST>"
  expect_row 3 "$(list_row "Film 02" "")"
  expect_row 4 "$(list_row "Film 32" "")"
  e2e_send Enter
  wait_highlight "1952"
  e2e_wait_for "[Year]════"

  # Searches from the title list: hits and back, no hit, cancelled.
  e2e_send t
  wait_highlight "Film 00"
  e2e_send PgDn
  wait_highlight "Film 46"
  e2e_send s
  e2e_wait_for "Enter text to search for:"
  e2e_type "robot"
  e2e_wait_for "robot"
  cursor_at 45 15
  e2e_send Enter
  e2e_wait_for "[Synopsis]═"
  expect_row 2 "$(list_row "<RETURN TO PREVIOUS LIST>" "")"
  expect_row 3 "$(list_row "Film 07" "")"
  expect_row 4 "$(list_row "Film 41" "")"
  e2e_send Enter
  wait_highlight "Film 46"
  e2e_send s
  e2e_wait_for "Enter text to search for:"
  e2e_type "zebra"
  e2e_send Enter
  e2e_wait_for "No matching text found in descriptions"
  e2e_send x
  e2e_wait_gone "No matching text found in descriptions"
  wait_highlight "Film 46"
  row 25 | grep -q '^╚═\[Title\]════' || e2e_fail "the label is not back to [Title]"
  e2e_send s
  e2e_wait_for "Enter text to search for:"
  e2e_type "rob"
  e2e_send Escape
  e2e_wait_gone "Enter text to search for:"
  wait_highlight "Film 46"
  e2e_screen | grep -q "Synopsis\]" && e2e_fail "a search ran after Esc"

  # Q: the exit screen, code 0, the terminal and the files as they were.
  e2e_send q
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
  [ -z "$(row 1)" ] || e2e_fail "row 1 is not empty on the exit screen"
  e2e_screen | grep -q '[╔║]' && e2e_fail "the frame is still on the terminal"
  e2e_stty_unchanged
  files_unchanged
}

scenario_colour() {
  make_catalogue
  tour
}

scenario_mono() {
  make_catalogue
  HL_SGR='7'
  tour NO_COLOR=1
  e2e_start -c "$CATALOGUE" NO_COLOR=1
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  wait_highlight "Film 00"
  e2e_screen_sgr | grep -q $'\e\\[[0-9;]*\\(3[0-7]\\|4[0-7]\\|9[0-7]\\)m' && e2e_fail "colours shown with NO_COLOR"
  e2e_send q
  e2e_wait_exit >/dev/null
}

scenario_break() {
  make_catalogue
  browse_start
  # Ctrl-C with a list set aside.
  e2e_send a Enter
  e2e_wait_for "<RETURN TO ACTOR LIST>"
  e2e_send C-c
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 255 ] || e2e_fail "exit code $rc, not 255"
  e2e_screen | grep -q '\^C' || e2e_fail "no ^C left on the screen"
  e2e_screen | grep -qF "<RETURN TO ACTOR LIST>" || e2e_fail "the list is gone from the screen"
  e2e_stty_unchanged
  files_unchanged
}

"scenario_$3"
echo "PASS: $3"
