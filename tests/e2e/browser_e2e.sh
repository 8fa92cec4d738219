#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browsing a catalogue in a real terminal: the first title page, paging, the
# show screen, an actor and a year drill-down with their returns, searches
# with and without hits and cancelled, Q, Ctrl-C, and Ctrl-L in each state;
# the catalogue files are byte for byte the same afterwards, and the
# terminal's cursor stands on the highlighted entry or the typed text. The
# tour runs in colour and monochrome; the go-to by first letters runs on its
# own.
# Usage: browser_e2e.sh PROGRAM CATALOGUE_TOOL SCENARIO
set -u
. "$(dirname "$0")/tmux_harness.sh"
. "$(dirname "$0")/browser_harness.sh"
e2e_init "$1"
browser_init "$2"

tour() {
  browse_start "$@"
  # The first title page: Film 00 to 45 in two columns, the label below.
  expect_row 2 "$(list_row "Film 00" "Film 23")"
  expect_row 24 "$(list_row "Film 22" "Film 45")"
  expect_row_match 25 '^╚═\[Title\]═══' "no [Title] label on row 25"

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
  e2e_expect " Year     : 1952 .*Type  : Fantasy .*Rating: PG" "no year, genre and rating line"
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
  e2e_expect "Actor 00" "the actor list is not back"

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
  expect_row_match 25 '^╚═\[Title\]════' "the label is not back to [Title]"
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
  e2e_poll '[ -z "$(row 1)" ]' "$E2E_TIMEOUT" || e2e_fail "row 1 is not empty on the exit screen"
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

# The go-to by first letters: to the next entry that begins with the text,
# on its page, again to the one after, wrapping; Esc and a text that no
# entry begins with leave the list as it was.
scenario_go_to() {
  make_catalogue
  browse_start
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "film 5"
  e2e_send Enter
  wait_highlight "Film 50"
  expect_row 2 "$(list_row "Film 46" "")"
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "FILM 5"
  e2e_send Enter
  wait_highlight "Film 51"
  e2e_send / Escape
  e2e_wait_gone "Go to:"
  wait_highlight "Film 51"
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "film 0"
  e2e_send Enter
  wait_highlight "Film 00"
  expect_row 2 "$(list_row "Film 00" "Film 23")"
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "zebra"
  e2e_send Enter
  e2e_wait_for "No entry begins with that text"
  e2e_send x
  e2e_wait_gone "No entry begins with that text"
  wait_highlight "Film 00"
  # In a drill-down, past its return entry.
  e2e_send a Enter
  wait_highlight "<RETURN TO ACTOR LIST>"
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "f"
  e2e_send Enter
  wait_highlight "Film 00"
  e2e_send q
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
  e2e_stty_unchanged
  files_unchanged
}

# The keys of a list user in a real terminal: Home and End, the help box on
# F1 and ?, Esc and Backspace back from a drill-down, n and N after a go-to;
# the label after the director list leaves nothing of "[Directors]", also
# when the screen is drawn again.
scenario_keys() {
  make_catalogue
  browse_start
  e2e_send End
  wait_highlight "Film 59"
  expect_row 2 "$(list_row "Film 46" "")"
  e2e_send Home
  wait_highlight "Film 00"
  expect_row 2 "$(list_row "Film 00" "Film 23")"
  local key
  for key in F1 '?'; do
    e2e_send -- "$key"
    e2e_wait_for "Any key or click closes this box"
    e2e_expect "Esc Backspace" "$key: the help box names no Esc"
    expect_row_match 25 '^╚═\[Title\]' "$key: the frame is not whole under the help box"
    e2e_send x
    e2e_wait_gone "Any key or click closes this box"
    wait_highlight "Film 00"
    expect_row 2 "$(list_row "Film 00" "Film 23")"
  done
  e2e_send a Down Enter
  e2e_wait_for "<RETURN TO ACTOR LIST>"
  e2e_send Escape
  e2e_wait_gone "<RETURN TO ACTOR LIST>"
  wait_highlight "Actor 01"
  e2e_send Enter
  e2e_wait_for "<RETURN TO ACTOR LIST>"
  e2e_send BSpace
  e2e_wait_gone "<RETURN TO ACTOR LIST>"
  wait_highlight "Actor 01"
  e2e_send Escape
  wait_highlight "Actor 01"
  e2e_send t
  wait_highlight "Film 00"
  e2e_send /
  e2e_wait_for "Go to:"
  e2e_type "film 1"
  e2e_send Enter
  wait_highlight "Film 10"
  e2e_send n
  wait_highlight "Film 11"
  e2e_send N N
  wait_highlight "Film 19"
  e2e_send d
  e2e_wait_for "[Directors]"
  e2e_send t
  e2e_wait_for "[Title]════"
  wait_highlight "Film 00"
  e2e_poll "row 25 | grep -q '^╚═\[Title\]══════\[Title, '" "$E2E_TIMEOUT" || e2e_fail "row 25: $(row 25)"
  e2e_repaint
  e2e_send q
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
  e2e_stty_unchanged
  files_unchanged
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
  e2e_expect '\^C' "no ^C left on the screen"
  e2e_expect "<RETURN TO ACTOR LIST>" "the list is gone from the screen"
  e2e_stty_unchanged
  files_unchanged
}

# The processor time the program has taken, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$(e2e_pid)/stat"; }

# Ctrl-C in the middle of a drill-down that scans 2 billion links (a 12 GB
# sparse STARS.IDX, every link within reach of a CastStart near 2^31): the
# program ends there as at a key wait, and the terminal is as it was.
scenario_break_in_scan() {
  make_catalogue
  local big=$E2E_TMP/big
  cp -r "$CATALOGUE" "$big"
  printf '\x00\x00\xff\x7f' | dd of="$big/SHOWS.DAT" bs=1 seek=9 conv=notrunc 2>/dev/null
  truncate -s 12G "$big/STARS.IDX"
  e2e_start -c "$big"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  e2e_wait_for "Film 00"
  e2e_send a
  e2e_wait_for "[Actors]"
  # Ctrl-C once the scan has kept the program busy for a fifth of a second
  # of processor time (sent with Enter, it would be taken before the key).
  local ticks
  ticks=$(cpu_ticks)
  e2e_send Enter
  e2e_poll '[ "$(cpu_ticks)" -ge $((ticks + 20)) ]' "$E2E_TIMEOUT" || e2e_fail "no scan under way"
  e2e_send C-c
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 255 ] || e2e_fail "exit code $rc, not 255"
  e2e_expect '\^C' "no ^C left on the screen"
  e2e_terminal_sane "Ctrl-C in a scan"
}

scenario_directory() {
  # velmora DIR from an empty folder: the catalogue in DIR, its files in lower
  # case and read-only, one missing, browses as in its own folder; only the
  # missing file is made, and in DIR.
  make_catalogue
  local dir=$E2E_TMP/elsewhere f
  mkdir "$dir"
  for f in "$CATALOGUE"/*; do
    [ "$(basename "$f")" = DIRECTOR.IDX ] && continue
    cp "$f" "$dir/$(basename "$f" | tr 'A-Z' 'a-z')"
    chmod a-w "$dir/$(basename "$f" | tr 'A-Z' 'a-z')"
  done
  (cd "$dir" && sha256sum ./*) >"$E2E_TMP/elsewhere.sha256"
  e2e_start -- "$dir"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  wait_highlight "Film 00"
  expect_row 24 "$(list_row "Film 22" "Film 45")"
  e2e_send Enter
  e2e_wait_for " Title    : Film 00"
  e2e_expect "Cast     : Actor 00" "the cast is not read from DIR"
  e2e_send x
  wait_highlight "Film 00"
  e2e_send q
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "exit code $(cat "$E2E_RUN/rc")"
  [ -z "$(ls -A "$E2E_WORK")" ] || e2e_fail "files made in the current folder: $(ls "$E2E_WORK")"
  [ -f "$dir/DIRECTOR.IDX" ] && [ ! -s "$dir/DIRECTOR.IDX" ] || e2e_fail "DIRECTOR.IDX not made empty in DIR"
  (cd "$dir" && rm DIRECTOR.IDX && sha256sum ./*) | cmp -s - "$E2E_TMP/elsewhere.sha256" ||
    e2e_fail "the files in DIR changed"
  [ "$(ls "$dir" | wc -l)" = 7 ] || e2e_fail "files in DIR: $(ls "$dir")"
}

# Ctrl-L in each state draws the screen again as it was and is no key: the
# list keeps its highlight, the show screen and a message box stay up, and
# the search prompt keeps its text and cursor.
scenario_repaint() {
  make_catalogue
  browse_start
  e2e_send Down Down
  wait_highlight "Film 02"
  e2e_repaint
  e2e_send Enter
  e2e_wait_for " Title    : Film 02"
  e2e_repaint
  e2e_send x
  wait_highlight "Film 02"
  e2e_send s
  e2e_wait_for "Enter text to search for:"
  e2e_type "rob"
  e2e_wait_for "rob"
  e2e_repaint
  e2e_type "ot"
  e2e_send Enter
  e2e_wait_for "[Synopsis]═"
  expect_row 3 "$(list_row "Film 07" "")"
  e2e_send Enter
  wait_highlight "Film 02"
  e2e_send s
  e2e_wait_for "Enter text to search for:"
  e2e_type "zebra"
  e2e_send Enter
  e2e_wait_for "No matching text found in descriptions"
  e2e_repaint
  e2e_send x
  e2e_wait_gone "No matching text found in descriptions"
  wait_highlight "Film 02"
  e2e_send q
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
  files_unchanged
}

"scenario_$3"
echo "PASS: $3"
