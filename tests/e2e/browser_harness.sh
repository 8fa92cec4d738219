# SPDX-License-Identifier: MIT
# What the browsing tests share, on top of tmux_harness.sh (source that
# first): a catalogue of 60 films built with the catalogue tool, what the
# screen highlights, its rows, the terminal's cursor, and the check that the
# catalogue files are unchanged.
#
#   browser_init TOOL        after e2e_init: the catalogue tool to build with
#   make_catalogue           builds the catalogue into $CATALOGUE
#   browse_start [ARG...]    e2e_start on a copy of it, past the title screen
#   highlighted              the highlighted texts; wait_highlight TEXT
#   row N, expect_row N TEXT, expect_row_match N PATTERN MESSAGE,
#   list_row LEFT RIGHT, cursor_at COLUMN ROW
#   files_unchanged          the program's copy is byte for byte the catalogue

browser_init() {
  TOOL=$1
  [ -x "$TOOL" ] || e2e_fail "no catalogue tool at $TOOL"
}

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

# Waits for row N to read TEXT: the rest of a screen may still be on its way
# when the line waited for has come.
expect_row() {
  E2E_ROW=$1 E2E_ROW_TEXT=$2
  e2e_poll '[ "$(row "$E2E_ROW")" = "$E2E_ROW_TEXT" ]' "$E2E_TIMEOUT" ||
    e2e_fail "row $1 is '$(row "$1")', not '$2'"
}

# expect_row_match N PATTERN MESSAGE: waits for row N to match the basic
# regular expression, else fails with MESSAGE.
expect_row_match() {
  E2E_ROW=$1 E2E_ROW_PATTERN=$2
  e2e_poll 'row "$E2E_ROW" | grep -q -- "$E2E_ROW_PATTERN"' "$E2E_TIMEOUT" || e2e_fail "$3"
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
