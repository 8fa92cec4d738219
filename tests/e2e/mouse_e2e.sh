#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Browsing a catalogue by mouse in a real terminal: reports asked for at the
# start and switched off at the end; a click on the title screen, on an
# entry, beside the entries, on the frame and on the words of the help line;
# the wheel; no byte of a report typed at the search prompt; and --no-mouse,
# which asks for no reports.
# Usage: mouse_e2e.sh PROGRAM CATALOGUE_TOOL SCENARIO
set -u
. "$(dirname "$0")/tmux_harness.sh"
. "$(dirname "$0")/browser_harness.sh"
e2e_init "$1"
browser_init "$2"

# Browsing by mouse reports, as a terminal sends them once asked; the
# columns and rows are the screen's, from 1.
scenario_browse() {
  make_catalogue
  e2e_start -c "$CATALOGUE"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  [ "$(e2e_mouse_modes)" = 11 ] || e2e_fail "mouse reports not asked for: $(e2e_mouse_modes)"
  # A click on the title screen is a key press.
  e2e_click 40 10
  wait_highlight "Film 00"
  # The wheel moves the highlight as Down and Up do.
  e2e_wheel down 40 10
  e2e_wheel down 40 10
  wait_highlight "Film 02"
  e2e_wheel up 3 2
  wait_highlight "Film 01"
  # A click on an entry moves the highlight there (Film 23 heads the second
  # column); on the highlighted entry it is Enter; on the show screen a key.
  e2e_click 41 2
  wait_highlight "Film 23"
  e2e_click 60 2
  e2e_wait_for " Title    : Film 23"
  e2e_click 10 10
  wait_highlight "Film 23"
  # Beside the entries and on the frame nothing happens.
  e2e_click 2 2
  e2e_click 79 24
  e2e_click 40 1
  # At the search prompt no byte of a report is typed.
  e2e_type "s"
  e2e_wait_for "Enter text to search for:"
  e2e_click 30 10
  e2e_wheel down 30 10
  e2e_type "ro"
  e2e_wait_match '^║ Film 13 +║ +ro +║ +║$'
  e2e_send Escape
  e2e_wait_gone "Enter text to search for:"
  wait_highlight "Film 23"
  # The words of the help line are their keys: Actor, Year, ENTER on the
  # highlighted year, Title, Synopsis.
  e2e_click 26 25
  e2e_wait_for "[Actors]══"
  wait_highlight "Actor 00"
  e2e_click 42 25
  e2e_wait_for "[Year]════"
  e2e_click 65 25
  e2e_wait_for "<RETURN TO YEAR LIST>"
  e2e_click 19 25
  e2e_wait_for "[Title]═══"
  wait_highlight "Film 00"
  e2e_click 50 25
  e2e_wait_for "Enter text to search for:"
  e2e_send Escape
  e2e_wait_gone "Enter text to search for:"
  # Quit: the reports are switched off again.
  e2e_click 58 25
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
  [ "$(e2e_mouse_modes)" = 00 ] || e2e_fail "mouse reports left on: $(e2e_mouse_modes)"
  e2e_stty_unchanged
  files_unchanged
}

# --no-mouse asks for nothing, and the keys work as ever.
scenario_no_mouse() {
  make_catalogue
  e2e_start -c "$CATALOGUE" -- --no-mouse
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  [ "$(e2e_mouse_modes)" = 00 ] || e2e_fail "--no-mouse: mouse reports asked for"
  e2e_send x
  wait_highlight "Film 00"
  e2e_send Down
  wait_highlight "Film 01"
  e2e_send q
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "--no-mouse: exit code $(cat "$E2E_RUN/rc")"
}

"scenario_$3"
echo "PASS: $3"
