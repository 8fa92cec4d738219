#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program in a real terminal: the title screen, the ends and what they
# leave on the terminal and its settings, colour depths, line drawing and the
# ASCII stand-ins, padding, larger windows and resizing, signals, suspend and
# resume, refusals.
# Usage: VELMORA_VERSION=VERSION terminal_test.sh PROGRAM SCENARIO (the version
# that --version must give)
set -u
. "$(dirname "$0")/tmux_harness.sh"
e2e_init "$1"

# title_screen [LEFT TOP]: the screen's frame with LEFT columns and TOP rows
# of the window before it (none by default).
title_screen() {
  local left=${1:-0} top=${2:-0}
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  E2E_FRAME_TOP=$top E2E_FRAME_LEFT=$left
  e2e_poll 'e2e_screen | sed -n "$((E2E_FRAME_TOP + 1))p" | grep -q "^ \{$E2E_FRAME_LEFT\}╔══\[Velmora v1.0\]═*╗$"' \
    "$E2E_TIMEOUT" || e2e_fail "no frame with the title on row $((top + 1)) from column $((left + 1))"
  e2e_poll 'e2e_screen | sed -n "$((E2E_FRAME_TOP + 25))p" | grep -q "^ \{$E2E_FRAME_LEFT\}╚.*Quit, ENTER to select\]═╝$"' \
    "$E2E_TIMEOUT" || e2e_fail "no help line on row $((top + 25))"
}

# Leaves the title screen with a key, then quits the browser with Q once it
# shows its list (a browser that returns at once needs no Q).
leave_title() {
  e2e_send x
  e2e_poll "[ -s $E2E_RUN/rc ] || e2e_screen | grep -qF '[Title]'" "$E2E_TIMEOUT" ||
    e2e_fail "neither the browser nor the end after the title screen"
  [ -s "$E2E_RUN/rc" ] || e2e_send q
}

quit() {
  leave_title
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 0 ] || e2e_fail "exit code $rc, not 0"
}

# The exit screen: row 1 empty, the logo below, then the program gone.
exit_screen_left() {
  local screen
  # The logo's last row drawn before the end may come after it.
  e2e_poll '[ "$(e2e_screen | sed -n 2,7p | grep -c "[┌┐└┘─│┬┴├┤]")" = 6 ]' "$E2E_TIMEOUT"
  screen=$(e2e_screen)
  [ -z "$(sed -n 1p <<<"$screen")" ] || e2e_fail "row 1 is not the logo block's empty row"
  [ "$(sed -n 2,7p <<<"$screen" | grep -c '[┌┐└┘─│┬┴├┤]')" = 6 ] || e2e_fail "no six logo rows on rows 2 to 7"
  grep -q '[╔║]' <<<"$screen" && e2e_fail "the frame is still on the terminal"
  return 0
}

scenario_quit() {
  e2e_start VELMORA_TRACE_OUTPUT="$E2E_TMP/trace"
  title_screen
  # Colour: the frame in light green on blue.
  local top
  top=$(e2e_screen_sgr | head -1)
  grep -q $'\e\\[[0-9;]*92m' <<<"$top" && grep -q $'\e\\[[0-9;]*44m' <<<"$top" ||
    e2e_fail "the frame is not light green on blue"
  quit
  exit_screen_left
  e2e_screen_sgr | sed -n 2p | grep -q $'\e\\[[0-9;]*91m' || e2e_fail "the logo is not in light red"
  local files
  files=$(cd "$E2E_WORK" && ls | tr '\n' ' ')
  [ "$files" = "DESCPT.DAT DIRECTOR.DAT DIRECTOR.IDX SHOWS.DAT STARS.DAT STARS.IDX TITLES.DAT TITLES.IDX " ] ||
    e2e_fail "data files: $files"
  e2e_stty_unchanged
  # One line per screen update, the first one the whole screen.
  [ "$(head -1 "$E2E_TMP/trace")" -gt 2000 ] || e2e_fail "trace: $(head -3 "$E2E_TMP/trace")"
}

scenario_break() {
  e2e_start
  title_screen
  e2e_send C-c
  local rc
  rc=$(e2e_wait_exit)
  [ "$rc" = 255 ] || e2e_fail "exit code $rc, not 255"
  # The screen as it was, with ^C at the cursor.
  e2e_expect '^║\^C *║$' "no ^C left on the screen"
  e2e_expect "HIT ANY KEY TO CONTINUE" "the title screen is gone"
  # The rows below the cursor too: the help line in the bottom border.
  e2e_expect '^╚.*ENTER to select\]═╝$' "the rows below ^C are gone"
  e2e_stty_unchanged
}

scenario_mono() {
  e2e_start NO_COLOR=1
  title_screen
  e2e_screen_sgr | grep -q $'\e\\[[0-9;]*\\(3[0-7]\\|4[0-7]\\|9[0-7]\\)m' && e2e_fail "colours shown with NO_COLOR"
  e2e_screen_sgr | head -1 | grep -q $'\e\\[1m' || e2e_fail "the frame is not bold"
  quit
  exit_screen_left
  e2e_stty_unchanged
}

scenario_eight_colours() {
  # Bright foregrounds through bold on a terminal with 8 colours.
  e2e_start TERM=screen
  title_screen
  e2e_screen_sgr | head -1 | grep -q $'\e\\[1;32;44m\\|\e\\[1m.*32' || e2e_fail "frame not bold green"
  quit
  exit_screen_left
}

scenario_small() {
  e2e_start -s 70x20
  e2e_wait_for "Velmora needs a terminal of at least 80 x 25; this one is 70 x 20."
  e2e_resize 75 30
  e2e_wait_for "this one is 75 x 30."
  e2e_resize 90 30
  title_screen 5 2
  e2e_resize 79 30
  e2e_wait_for "this one is 79 x 30."
  e2e_resize 80 25
  title_screen
  quit
  exit_screen_left
  e2e_stty_unchanged
}

# Every signal that ends a program: the terminal as it was found, and the
# shell's 128 + n. Those that end it without a core dump (the real-time ones
# too) leave the last screen, as any end does.
scenario_terminate() {
  local sig code
  for sig in TERM HUP INT USR1 USR2 ALRM PIPE VTALRM PROF IO PWR STKFLT RTMIN RTMIN+1 RTMAX; do
    e2e_start
    title_screen
    kill -"$sig" "$(e2e_pid)"
    code=$(e2e_wait_exit)
    [ "$code" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig: exit code $code"
    e2e_expect "HIT ANY KEY TO CONTINUE" "SIG$sig: the last screen is gone"
    e2e_terminal_sane "SIG$sig"
  done
}

# Those that dump core restore the terminal before the process ends by them.
scenario_crash() {
  ulimit -c 0
  local sig code
  for sig in SEGV ABRT BUS FPE ILL TRAP SYS QUIT XCPU XFSZ; do
    e2e_start
    title_screen
    kill -"$sig" "$(e2e_pid)"
    code=$(e2e_wait_exit)
    [ "$code" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "SIG$sig: exit code $code"
    e2e_terminal_sane "SIG$sig"
  done
}

# Keys typed while the window is too small do nothing unseen; Ctrl-L draws
# the notice again; once the window is large enough the screen is back as
# it was, and keys count again. Ctrl-C still ends the program.
scenario_small_keys() {
  e2e_start -s 80x24
  e2e_wait_for "Velmora needs a terminal of at least 80 x 25; this one is 80 x 24."
  e2e_wait_for "Keys are ignored until it is larger; Ctrl-C quits."
  e2e_send q Down Enter x
  # Ctrl-L comes after those keys: once the notice is back, they have been read.
  e2e_repaint
  kill -0 "$(e2e_pid)" 2>/dev/null || e2e_fail "a key ended the program"
  e2e_resize 80 25
  title_screen
  quit
  exit_screen_left
  e2e_terminal_sane "quit"

  e2e_start -s 80x24
  e2e_wait_for "Ctrl-C quits."
  e2e_send C-c
  local code
  code=$(e2e_wait_exit)
  [ "$code" = 255 ] || e2e_fail "Ctrl-C: exit code $code, not 255"
  e2e_expect "Ctrl-C quits\." "the notice is gone"
  e2e_screen | grep -q '[╔║]' && e2e_fail "the screen was left in a window too small for it"
  e2e_terminal_sane "Ctrl-C"
}

# Ctrl-L on the title screen, and after a resize (centred in the larger window).
scenario_repaint() {
  e2e_start
  title_screen
  e2e_repaint
  e2e_resize 90 30
  title_screen 5 2
  e2e_repaint
  quit
}

scenario_no_terminal() {
  local out code
  out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" </dev/null 2>&1)
  code=$?
  [ "$code" = 1 ] || e2e_fail "without a terminal: exit code $code"
  [ "$(wc -l <<<"$out")" = 1 ] || e2e_fail "not one line: $out"
  ls "$E2E_TMP" | grep -q '\.DAT$' && e2e_fail "files created without a terminal"
  # A terminal that cannot address the cursor, one unknown, and none named.
  local term
  for term in dumb no-such-terminal ""; do
    e2e_start TERM="$term"
    code=$(e2e_wait_exit)
    [ "$code" = 1 ] || e2e_fail "TERM=$term: exit code $code"
    e2e_expect "^velmora: .*(cursor|unknown|not set)" "TERM=$term: no reason given"
    [ "$(e2e_screen | grep -c .)" = 1 ] || e2e_fail "TERM=$term: not one line"
    [ -z "$(ls "$E2E_WORK")" ] || e2e_fail "TERM=$term: files created"
    e2e_stty_unchanged
  done
}

scenario_ascii() {
  # Without UTF-8, in the C locale: the frame in the terminal's line drawing
  # (tmux keeps those cells as the VT100 letters between SO and SI), single
  # lines for the double ones.
  e2e_start LC_ALL=C
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_screen_sgr | head -1 | grep -q $'\016lqq\017\\[Velmora v1.0\\]\016q*k' ||
    e2e_fail "no line-drawing frame on row 1"
  e2e_screen_sgr | sed -n 2p | grep -q $'^x\017 *\016x$' || e2e_fail "no line-drawing sides on row 2"
  e2e_screen | LC_ALL=C grep -q '[^ -~]' && e2e_fail "non-ASCII output"
  quit
  # A terminal without usable line drawing: plain ASCII stand-ins.
  e2e_start LC_ALL=C TERM=ansi
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_screen | head -1 | grep -q '^+==\[Velmora v1.0\]=*+$' || e2e_fail "no ASCII frame on row 1"
  e2e_screen | sed -n 2p | grep -q '^| *|$' || e2e_fail "no ASCII sides on row 2"
  e2e_screen_sgr | LC_ALL=C grep -q $'\016' && e2e_fail "line drawing switched on"
  quit
}

scenario_padding() {
  # A vt100's cursor moves carry padding, which must not show as text.
  e2e_start TERM=vt100
  title_screen
  e2e_screen | grep -qF '$<' && e2e_fail "padding shown on the screen"
  quit
}

scenario_large() {
  # Centred in a larger window, the margin in the terminal's own colours;
  # centred again when the window grows.
  e2e_start -s 100x31
  title_screen 10 3
  [ -z "$(e2e_screen_sgr | head -1)" ] || e2e_fail "the margin above the screen is not blank"
  e2e_screen_sgr | sed -n 4p | grep -q $'^ \{10\}\e\\[' || e2e_fail "the margin left of the screen is coloured"
  e2e_resize 121 50
  title_screen 20 12
  quit
  # The exit screen stays where it was drawn.
  [ "$(e2e_screen | sed -n 14,19p | grep -c '^ \{20\}.*[┌┐└┘─│┬┴├┤]')" = 6 ] ||
    e2e_fail "the logo is not where the screen stood"
  # Started from a shell: the prompt comes back below what is left.
  e2e_start_shell -s 100x31
  e2e_type "clear; $(printf %q "$E2E_PROGRAM")"
  e2e_send Enter
  title_screen 10 3
  e2e_send C-c
  e2e_wait_match '^\$ *$'
  e2e_screen | sed -n 29p | grep -q '^\$' || e2e_fail "the prompt is not on the row below the screen"
  e2e_screen | sed -n 28p | grep -q '^ \{10\}╚.*ENTER to select\]═╝$' || e2e_fail "the screen did not stay"
}

scenario_terminal_gone() {
  # The terminal closes: a hang-up ends the program, and so does the end of
  # input when hang-ups are ignored; it never spins on.
  local pid
  e2e_start
  title_screen
  pid=$(e2e_pid)
  e2e_tmux kill-session -t "$E2E_SESSION"
  E2E_SESSION=
  e2e_poll "! kill -0 $pid 2>/dev/null" "$E2E_TIMEOUT" || e2e_fail "still running after the hang-up"
  E2E_IGNORE_HUP=1 e2e_start
  title_screen
  e2e_tmux kill-session -t "$E2E_SESSION"
  E2E_SESSION=
  local code
  code=$(e2e_wait_exit)
  [ "$code" = 129 ] || e2e_fail "end of input: exit code $code, not 129"
}

# The program started from an interactive shell, its settings recorded
# before, and suspended with Ctrl-Z.
start_and_suspend() {
  e2e_start_shell
  e2e_type 'stty -g >../stty.before; clear'
  e2e_send Enter
  e2e_type "$(printf %q "$E2E_PROGRAM")"
  e2e_send Enter
  title_screen
  e2e_send C-z
  e2e_wait_for "Stopped"
}

scenario_suspend() {
  # Ctrl-Z gives the shell its terminal back as it was; fg draws the screen again.
  start_and_suspend
  e2e_type 'stty -g >../stty.after; clear'
  e2e_send Enter
  e2e_wait_gone "Stopped"
  e2e_stty_unchanged
  e2e_type 'fg'
  e2e_send Enter
  title_screen
  leave_title
  e2e_wait_match '^\$ *$'
  # The settings before the exit status, which the wait below looks for: the
  # other way round the comparison could read them half written.
  e2e_type 'code=$?; stty -g >../stty.after; echo $code >../rc'
  e2e_send Enter
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "exit code $(cat "$E2E_RUN/rc")"
  e2e_stty_unchanged
}

scenario_suspend_end() {
  # Told to end while suspended (bash's kill %1: SIGCONT, then SIGTERM; or a
  # hang-up), the program ends at once, leaving the terminal as it gave it
  # back; it never stops again for the terminal it may not touch.
  local sig
  for sig in TERM HUP; do
    start_and_suspend
    # The shell may still see the job as stopped a while after kill %1 has
    # sent it SIGCONT: the process is waited for until it has ended, and the
    # shell tells of the end by the next prompt at the latest. A job that
    # stopped again would never end.
    e2e_type "set -b; clear; p=\$(jobs -p %1); kill -$sig %1; while [ -d /proc/\$p ] && ! grep -q '^State:.*zombie' /proc/\$p/status 2>/dev/null; do sleep 0.05; done; echo ended"
    e2e_send Enter
    e2e_wait_match '^ended'
    e2e_wait_match 'Exit [0-9]+'
    e2e_expect "Exit $((128 + $(kill -l "$sig"))) " "SIG$sig: $(e2e_screen | grep -E 'Exit')"
    e2e_screen | grep -qF "HIT ANY KEY" && e2e_fail "SIG$sig: the screen was drawn again"
    e2e_type 'stty -g >../stty.after'
    e2e_send Enter
    e2e_poll "[ -s $E2E_RUN/stty.after ]" "$E2E_TIMEOUT" || e2e_fail "SIG$sig: the shell did not answer"
    e2e_stty_unchanged
  done
}

scenario_crash_line() {
  # After a crash the shell's line comes at the start of the line below the
  # screen, where the prompt comes after a normal end, not inside the frame.
  local case sig text
  for case in "SEGV:Segmentation fault" "QUIT:Quit"; do
    sig=${case%%:*}
    text=${case#*:}
    e2e_start_shell -s 80x30
    e2e_type "ulimit -c 0; clear; sh -c 'echo \$\$ >../pid; exec \"\$0\"' $(printf %q "$E2E_PROGRAM")"
    e2e_send Enter
    title_screen 0 2
    kill -"$sig" "$(cat "$E2E_RUN/pid")"
    e2e_wait_match "^$text"
    # The screen stands on rows 3 to 27 of the 30.
    local row
    row=$(e2e_screen | grep -n "^$text" | head -1 | cut -d: -f1)
    [ "$row" = 28 ] || e2e_fail "SIG$sig: '$text' on row $row, not 28"
  done
}

scenario_arguments() {
  # No terminal is needed to answer these, and no file is created.
  local out code
  out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" --help 2>/dev/null </dev/null) || e2e_fail "--help failed"
  grep -q '^usage: velmora' <<<"$out" || e2e_fail "--help: $out"
  [ "$(cd "$E2E_TMP" && "$E2E_PROGRAM" -h 2>/dev/null </dev/null)" = "$out" ] || e2e_fail "-h is not --help"
  grep -qF ' / goes to the next entry' <<<"$out" || e2e_fail "--help names no go-to key: $out"
  out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" --version 2>/dev/null </dev/null) || e2e_fail "--version failed"
  [ "$out" = "velmora ${VELMORA_VERSION:?the project version}" ] || e2e_fail "--version: $out"
  # Text that cannot be written is reported, not lost without a word.
  for args in --help --version; do
    out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" $args 2>&1 >/dev/full </dev/null)
    code=$?
    [ "$code" = 2 ] && [ "$out" = "velmora: cannot write to standard output: No space left on device" ] ||
      e2e_fail "$args to a full disk: exit code $code, '$out'"
  done
  for args in "-x" "--help extra" "one two"; do
    # shellcheck disable=SC2086
    out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" $args 2>&1 >/dev/null </dev/null)
    code=$?
    [ "$code" = 2 ] || e2e_fail "'$args': exit code $code"
    # The problem, then where the help is: not the whole help.
    [ "$(sed -n 2p <<<"$out")" = "Try 'velmora --help' for more information." ] &&
      [ "$(wc -l <<<"$out")" = 2 ] && grep -q "^velmora: unexpected argument '" <<<"$out" ||
      e2e_fail "'$args': $out"
  done
  # A DIR that is no directory: one line, no usage, nothing made.
  : >"$E2E_TMP/plain"
  for args in "$E2E_TMP/missing" "$E2E_TMP/plain"; do
    out=$(cd "$E2E_TMP" && "$E2E_PROGRAM" "$args" 2>&1 >/dev/null </dev/null)
    code=$?
    [ "$code" = 2 ] || e2e_fail "'$args': exit code $code"
    [ "$(wc -l <<<"$out")" = 1 ] && grep -q "^velmora: .*directory" <<<"$out" || e2e_fail "'$args': $out"
  done
  [ -e "$E2E_TMP/missing" ] && e2e_fail "the missing DIR was made"
  ls "$E2E_TMP" | grep -q '\.DAT$' && e2e_fail "files created"
  return 0
}

scenario_mouse_ends() {
  # Every end switches the mouse reports off again: Q, Ctrl-C, a signal that
  # ends the program, a crash; a suspend switches them off and fg back on.
  mouse_on() { [ "$(e2e_mouse_modes)" = 11 ] || e2e_fail "$1: mouse reports not on: $(e2e_mouse_modes)"; }
  mouse_off() { [ "$(e2e_mouse_modes)" = 00 ] || e2e_fail "$1: mouse reports left on: $(e2e_mouse_modes)"; }
  local end code
  for end in q:0 C-c:255 TERM:143 SEGV:139; do
    e2e_start
    title_screen
    mouse_on "${end%:*}"
    case ${end%:*} in
      q) quit ;;
      C-c) e2e_send C-c ;;
      *) kill -"${end%:*}" "$(e2e_pid)" ;;
    esac
    code=$(e2e_wait_exit)
    [ "$code" = "${end#*:}" ] || e2e_fail "${end%:*}: exit code $code"
    mouse_off "${end%:*}"
  done
  e2e_start_shell
  e2e_type "$(printf %q "$E2E_PROGRAM")"
  e2e_send Enter
  title_screen
  mouse_on "start"
  e2e_send C-z
  e2e_wait_for "Stopped"
  mouse_off "suspend"
  e2e_type 'fg'
  e2e_send Enter
  title_screen
  mouse_on "resume"
  leave_title
  e2e_wait_match '^\$ *$'
  mouse_off "quit after resume"
}

scenario_unreadable() {
  # A catalogue file or directory that is there but cannot be read: one line
  # naming it and the reason, exit status 2, before the terminal is touched;
  # nothing is created. Root reads every file, so it runs without that power.
  local as_user=() dir=$E2E_TMP/catalogue out code f
  if [ "$(id -u)" = 0 ]; then
    as_user=(setpriv --inh-caps=-dac_override,-dac_read_search
             --bounding-set=-dac_override,-dac_read_search)
    "${as_user[@]}" true 2>/dev/null || { echo "SKIP: cannot give up the power to read every file"; exit 77; }
  fi
  mkdir "$dir"
  for f in SHOWS.DAT TITLES.DAT STARS.DAT; do : >"$dir/$f"; done
  chmod 000 "$dir/TITLES.DAT"
  for args in "$dir" "cd:$dir" "chmod:$dir"; do
    case $args in
      cd:*) out=$(cd "$dir" && "${as_user[@]}" "$E2E_PROGRAM" 2>&1 </dev/null); code=$? ;;
      chmod:*) chmod 644 "$dir/TITLES.DAT"; chmod 000 "$dir"
               out=$("${as_user[@]}" "$E2E_PROGRAM" "$dir" 2>&1 </dev/null); code=$?; chmod 755 "$dir" ;;
      *) out=$("${as_user[@]}" "$E2E_PROGRAM" "$dir" 2>&1 </dev/null); code=$? ;;
    esac
    [ "$code" = 2 ] || e2e_fail "'$args': exit code $code"
    case $args in
      cd:*) want="velmora: cannot read './TITLES.DAT': Permission denied" ;;
      chmod:*) want="velmora: cannot read '$dir': Permission denied" ;;
      *) want="velmora: cannot read '$dir/TITLES.DAT': Permission denied" ;;
    esac
    [ "$out" = "$want" ] || e2e_fail "'$args': '$out', not '$want'"
  done
  [ "$(ls "$dir" | wc -l)" = 3 ] || e2e_fail "files created: $(ls "$dir")"
}

"scenario_$2"
echo "PASS: $2"
