#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What goes to the terminal when the highlight moves within a title page: a
# few bytes that redraw the two entries concerned, never the page. Each move
# is read back twice, as the byte count the front end traces and as the bytes
# the terminal received (tmux pipe-pane); a page change read the same way
# shows that a repaint would be seen.
# Usage: responsiveness_test.sh PROGRAM CATALOGUE_TOOL
set -u
. "$(dirname "$0")/tmux_harness.sh"
e2e_init "$1"
TOOL=$2
[ -x "$TOOL" ] || e2e_fail "no catalogue tool at $TOOL"

# 60 shows: the first title page holds "Ape 00" to "Ape 22" in its left
# column and "Ape 23" to "Ape 45" in its right one, the second page "Zebra 46"
# to "Zebra 59", which differ from the first page's entries in every cell.
{
  echo '{"shows": ['
  for i in $(seq 0 59); do
    sep=","
    [ "$i" = 59 ] && sep=""
    name=Ape
    [ "$i" -ge 46 ] && name=Zebra
    printf '{"title": "%s %02d", "altTitles": [], "year": 1960, "genre": "Fantasy", "rating": "PG", "stars": 3.0, "runtime": 90, "director": "Director", "cast": ["Actor"], "description": "A plain story."}%s\n' \
      "$name" "$i" "$sep"
  done
  echo ']}'
} >"$E2E_TMP/catalogue.json"
"$TOOL" build "$E2E_TMP/catalogue.json" "$E2E_TMP/catalogue" >/dev/null || e2e_fail "the catalogue was not built"

TRACE=$E2E_TMP/trace
PIPED=$E2E_TMP/piped
e2e_start -c "$E2E_TMP/catalogue" VELMORA_TRACE_OUTPUT="$TRACE"
e2e_tmux pipe-pane -O -t "$E2E_SESSION" "cat >>'$PIPED'" || e2e_fail "pipe-pane did not start"
e2e_wait_for "HIT ANY KEY TO CONTINUE"
e2e_send x
e2e_wait_for "Ape 45"

lines() { if [ -f "$TRACE" ]; then wc -l <"$TRACE"; else echo 0; fi; }
size() { if [ -f "$PIPED" ]; then stat -c %s "$PIPED"; else echo 0; fi; }

# The text drawn white on red: the highlighted entry.
highlighted() {
  e2e_screen_sgr | perl -ne 'while (/\e\[(?:[0-9;]*;)?41m(?:\e\[[0-9;]*m)*([^\e]*)/g) { (my $t = $1) =~ s/\s+$//; print "$t\n" if length $t }'
}

# update KEY ENTRY: sends the key, waits until ENTRY is highlighted and the
# terminal has received every byte traced since, and leaves the count in
# SENT and the bytes in $E2E_TMP/update.
update() {
  local line0 size0
  line0=$(lines)
  size0=$(size)
  e2e_send "$1"
  e2e_poll '[ "$(lines)" -gt "$line0" ]' "$E2E_TIMEOUT" || e2e_fail "no screen update after $1"
  E2E_HL=$2
  e2e_poll '[ "$(highlighted)" = "$E2E_HL" ]' "$E2E_TIMEOUT" || e2e_fail "highlighted '$(highlighted)' after $1, not '$2'"
  SENT=$(tail -n +"$((line0 + 1))" "$TRACE" | awk '{ n += $1 } END { print n + 0 }')
  e2e_poll '[ "$(size)" -ge $((size0 + SENT)) ]' "$E2E_TIMEOUT" ||
    e2e_fail "the terminal received $(($(size) - size0)) of the $SENT bytes traced after $1"
  tail -c +"$((size0 + 1))" "$PIPED" | head -c "$SENT" >"$E2E_TMP/update"
}

# The entries whose texts the last update sent, in order, one a line.
titles_sent() { grep -aoE '(Ape|Zebra) [0-9][0-9]' "$E2E_TMP/update" | sort -u; }

E2E_HL="Ape 00"
e2e_poll '[ "$(highlighted)" = "$E2E_HL" ]' "$E2E_TIMEOUT" || e2e_fail "highlighted '$(highlighted)' at the start"

# Key | the entry highlighted after it | the entries whose texts are sent.
MOVE_MAX=0
while IFS='|' read -r -u 3 key to texts; do
  update "$key" "$to"
  [ "$SENT" -gt "$MOVE_MAX" ] && MOVE_MAX=$SENT
  [ "$SENT" -lt 200 ] || e2e_fail "$key to $to sent $SENT bytes, not under 200"
  grep -qa $'\e\\[2J' "$E2E_TMP/update" && e2e_fail "$key to $to cleared the screen"
  got=$(titles_sent | paste -sd,)
  [ "$got" = "$texts" ] || e2e_fail "$key to $to sent the texts of '$got', not '$texts'"
done 3<<'MOVES'
Down|Ape 01|Ape 00,Ape 01
Down|Ape 02|Ape 01,Ape 02
Right|Ape 25|Ape 02,Ape 25
Up|Ape 24|Ape 24,Ape 25
Left|Ape 01|Ape 01,Ape 24
MOVES

# A page change repaints: page 2's entries arrive in one update, in several
# times the bytes of any move.
update PgDn "Zebra 46"
[ "$SENT" -gt $((4 * MOVE_MAX)) ] || e2e_fail "PgDn sent $SENT bytes, a move up to $MOVE_MAX"
[ "$(titles_sent | paste -sd,)" = "$(seq -f 'Zebra %02g' 46 59 | paste -sd,)" ] ||
  e2e_fail "PgDn sent the texts of '$(titles_sent | paste -sd,)'"

e2e_send q
e2e_wait_exit >/dev/null
echo "PASS: highlight moves within a page at most $MOVE_MAX bytes, a page change $SENT"
