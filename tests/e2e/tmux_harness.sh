# SPDX-License-Identifier: MIT
# Drives velmora in a real terminal: a detached tmux session on a server of
# its own, whose socket lives in a temporary folder removed at exit. Source this file, call
# e2e_init with the program's path, then e2e_start for each run.
#
#   e2e_start [-s COLSxROWS] [-c DIR] [VAR=VALUE...] [-- ARG...]
#                            starts the program in a new folder, empty or with
#                            a copy of the files in DIR (a catalogue), with the
#                            ARGs after "--" as its arguments; with
#                            E2E_IGNORE_HUP=1 it starts with hang-ups ignored,
#                            with E2E_MEMORY_KB=N under `ulimit -v N`
#   e2e_start_shell [-s COLSxROWS] [-c DIR]  an interactive shell there instead
#                            (prompt "$ ")
#   e2e_send KEY...          keys by tmux name (Enter, Escape, Up, C-c, ...)
#   e2e_type TEXT            the text as typed
#   e2e_wait_for TEXT [SEC]  waits until the screen shows the text
#   e2e_wait_gone TEXT [SEC] waits until it no longer does
#   e2e_wait_match RE [SEC]  waits until a line matches the extended regex
#   e2e_expect RE MESSAGE [SEC]  the same, failing with MESSAGE
#   e2e_screen               the screen as text; e2e_screen_sgr with colours
#   e2e_wait_exit [SEC]      waits for the end, prints the exit code
#   e2e_pid                  the program's process id
#   e2e_resize COLS ROWS     resizes the terminal
#   e2e_click COL ROW        a mouse click there; e2e_wheel up|down COL ROW
#   e2e_mouse_modes          "11" while the pane has the mouse reported, else "00"
#   e2e_stty_unchanged       the terminal's settings after equal those before
#   e2e_terminal_sane WHAT   after the end: the settings as before, the cursor
#                            shown, and a typed line echoed in default colours
#   e2e_repaint              once the screen has settled, scribbles on the
#                            terminal behind the program's back, presses Ctrl-L
#                            and waits for the screen (its colours and a shown
#                            cursor too) to be as before
#   e2e_fail MESSAGE         reports and ends the test with failure
#
# After e2e_start, E2E_WORK is the program's folder and E2E_RUN the folder of
# the run's records. Waits poll the screen; they never sleep a fixed time.

E2E_TIMEOUT=${E2E_TIMEOUT:-10}

e2e_init() {
  E2E_PROGRAM=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
  if ! command -v tmux >/dev/null 2>&1; then
    echo "SKIP: tmux is not installed"
    exit 77
  fi
  [ -x "$E2E_PROGRAM" ] || { echo "FAIL: no program at $E2E_PROGRAM"; exit 1; }
  # Screens are matched as UTF-8 text, and tmux passes UTF-8 on only in a
  # UTF-8 locale.
  export LC_ALL=C.UTF-8
  unset TMUX
  E2E_TMP=$(mktemp -d "${TMPDIR:-/tmp}/velmora-e2e.XXXXXX")
  E2E_SOCKET=$E2E_TMP/tmux.socket
  E2E_RUNS=0
  # exit-empty off: the server stays up between one run's session and the next
  # one's, instead of exiting while the next is being started.
  printf 'set -g default-terminal tmux-256color\nset -g status off\nset -g history-limit 100\nset -g exit-empty off\n' \
    >"$E2E_TMP/tmux.conf"
  trap e2e_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

e2e_cleanup() {
  tmux -S "$E2E_SOCKET" kill-server >/dev/null 2>&1
  rm -rf "$E2E_TMP"
}

e2e_tmux() { tmux -S "$E2E_SOCKET" -f "$E2E_TMP/tmux.conf" "$@"; }

e2e_fail() {
  echo "FAIL: $*"
  if [ -n "${E2E_SESSION:-}" ]; then
    echo "--- screen ---"
    e2e_screen
    echo "--------------"
  fi
  exit 1
}

# Takes the options -s SIZE and -c DIR (a catalogue to copy in), makes a
# fresh run directory and session name, and ends the previous session.
# E2E_SIZE is the window size; E2E_SHIFT how many arguments the options took.
e2e_new_run() {
  E2E_SIZE=80x25
  E2E_SHIFT=0
  local from=""
  while [ $# -ge 2 ]; do
    case $1 in
      -s) E2E_SIZE=$2 ;;
      -c) from=$2 ;;
      *) break ;;
    esac
    shift 2
    E2E_SHIFT=$((E2E_SHIFT + 2))
  done
  E2E_RUNS=$((E2E_RUNS + 1))
  E2E_RUN=$E2E_TMP/run$E2E_RUNS
  E2E_WORK=$E2E_RUN/work
  mkdir -p "$E2E_WORK"
  if [ -n "$from" ]; then
    cp "$from"/* "$E2E_WORK"/ || e2e_fail "cannot copy $from"
  fi
  [ -n "${E2E_SESSION:-}" ] && e2e_tmux kill-session -t "$E2E_SESSION" >/dev/null 2>&1
  E2E_SESSION=run$E2E_RUNS
}

e2e_start() {
  e2e_new_run "$@"
  shift "$E2E_SHIFT"
  local size=$E2E_SIZE
  # The pane records the terminal's settings, runs the program, records its
  # exit code and then waits, so that what it left on the screen can be read.
  local quoted="" args="" arg
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    quoted="$quoted $(printf '%q' "$1")"
    shift
  done
  [ $# -gt 0 ] && shift
  for arg in "$@"; do args="$args $(printf '%q' "$arg")"; done
  local ignoreHup=""
  [ "${E2E_IGNORE_HUP:-}" = 1 ] && ignoreHup="trap '' HUP"
  local limit=""
  [ -n "${E2E_MEMORY_KB:-}" ] && limit="ulimit -v $E2E_MEMORY_KB; "
  cat >"$E2E_RUN/pane.sh" <<PANE
$ignoreHup
cd $(printf '%q' "$E2E_WORK") || exit 1
stty -g >../stty.before
sh -c '${limit}echo \$\$ >../pid; exec env -u NO_COLOR -u VELMORA_TRACE_OUTPUT LC_ALL=C.UTF-8$quoted "\$0" "\$@"' $(printf '%q' "$E2E_PROGRAM")$args
code=\$?
stty -g >../stty.after
echo \$code >../rc.tmp && mv ../rc.tmp ../rc
[ -t 0 ] && exec sleep 3600
PANE
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "${size%x*}" -y "${size#*x}" "bash --norc --noprofile $E2E_RUN/pane.sh" ||
    e2e_fail "tmux did not start"
  e2e_poll "[ -s $E2E_RUN/pid ]" "$E2E_TIMEOUT" || e2e_fail "the program did not start"
}

e2e_start_shell() {
  e2e_new_run "$@"
  shift "$E2E_SHIFT"
  local size=$E2E_SIZE
  e2e_tmux new-session -d -s "$E2E_SESSION" -x "${size%x*}" -y "${size#*x}" -c "$E2E_WORK" \
    "env -u NO_COLOR -u VELMORA_TRACE_OUTPUT LC_ALL=C.UTF-8 PS1='$ ' bash --norc --noprofile -i" ||
    e2e_fail "tmux did not start"
  e2e_wait_match '^\$'
}

# e2e_poll CONDITION SECONDS: true as soon as the shell condition holds.
e2e_poll() {
  local deadline=$((SECONDS + $2 + 1))
  while [ $SECONDS -lt $deadline ]; do
    eval "$1" && return 0
    sleep 0.05
  done
  eval "$1"
}

e2e_send() { e2e_tmux send-keys -t "$E2E_SESSION" "$@"; }
e2e_type() { e2e_tmux send-keys -t "$E2E_SESSION" -l "$1"; }
e2e_screen() { e2e_tmux capture-pane -p -t "$E2E_SESSION"; }
e2e_screen_sgr() { e2e_tmux capture-pane -p -e -t "$E2E_SESSION"; }
e2e_pid() { cat "$E2E_RUN/pid"; }
e2e_resize() { e2e_tmux resize-window -t "$E2E_SESSION" -x "$1" -y "$2"; }
# The mouse reports the pane has asked for: "11" for presses and releases in
# the SGR form, "00" for none.
e2e_mouse_modes() { e2e_tmux display -p -t "$E2E_SESSION" '#{mouse_standard_flag}#{mouse_sgr_flag}'; }
# e2e_click COLUMN ROW: a press and release of the first button, as SGR reports.
e2e_click() { e2e_type $'\e'"[<0;$1;$2M"$'\e'"[<0;$1;$2m"; }
# e2e_wheel up|down COLUMN ROW: one step of the wheel.
e2e_wheel() {
  local button=64
  [ "$1" = down ] && button=65
  e2e_type $'\e'"[<$button;$2;$3M"
}

e2e_wait_for() {
  E2E_WANT=$1
  e2e_poll 'e2e_screen | grep -qF -- "$E2E_WANT"' "${2:-$E2E_TIMEOUT}" || e2e_fail "the screen never showed '$1'"
}

e2e_wait_match() { e2e_expect "$1" "no line matched '$1'" "${2:-}"; }

# What a test looks at may still be on its way when the text it waited for has
# come, even after the program's end: it is waited for too.
e2e_expect() {
  E2E_WANT=$1
  e2e_poll 'e2e_screen | grep -qE -- "$E2E_WANT"' "${3:-$E2E_TIMEOUT}" || e2e_fail "$2"
}

e2e_wait_gone() {
  E2E_WANT=$1
  e2e_poll '! e2e_screen | grep -qF -- "$E2E_WANT"' "${2:-$E2E_TIMEOUT}" || e2e_fail "the screen still shows '$1'"
}

e2e_wait_exit() {
  e2e_poll "[ -s $E2E_RUN/rc ]" "${1:-$E2E_TIMEOUT}" || e2e_fail "the program did not end"
  cat "$E2E_RUN/rc"
}

e2e_stty_unchanged() {
  cmp -s "$E2E_RUN/stty.before" "$E2E_RUN/stty.after" ||
    e2e_fail "terminal settings changed: $(cat "$E2E_RUN/stty.before") -> $(cat "$E2E_RUN/stty.after")"
}

# The cursor's place when it is shown, or "hidden".
e2e_cursor() { e2e_tmux display -p -t "$E2E_SESSION" '#{?cursor_flag,#{cursor_x}:#{cursor_y},hidden}'; }

e2e_terminal_sane() {
  e2e_stty_unchanged
  [ "$(e2e_cursor)" != hidden ] || e2e_fail "$1: the cursor is hidden"
  # What is typed now is echoed by the terminal in its current colours.
  e2e_type zz
  e2e_poll 'e2e_screen | grep -q "^zz"' "$E2E_TIMEOUT" || e2e_fail "$1: typing is not echoed"
  # That line alone, so that its colours are given in full; a mark of the
  # default colours is no colour left set.
  local row line
  row=$(($(e2e_screen | grep -n '^zz' | tail -1 | cut -d: -f1) - 1))
  line=$(e2e_tmux capture-pane -p -e -t "$E2E_SESSION" -S "$row" -E "$row")
  sed -E 's/\x1b\[((0|39|49);?)*m//g' <<<"$line" | grep -q '^zz' ||
    e2e_fail "$1: colours left set: $(cat -v <<<"$line")"
}

# E2E_SETTLED: the screen and cursor once two looks in a row agree. A key just
# sent may still be on its way, and a screen half drawn is no picture to
# restore.
e2e_settle() {
  local last deadline=$((SECONDS + E2E_TIMEOUT + 1))
  E2E_SETTLED=$(e2e_screen_sgr; e2e_cursor)
  until [ "${last-}" = "$E2E_SETTLED" ]; do
    [ $SECONDS -lt $deadline ] || e2e_fail "the screen never settled"
    last=$E2E_SETTLED
    sleep 0.05
    E2E_SETTLED=$(e2e_screen_sgr; e2e_cursor)
  done
}

e2e_repaint() {
  e2e_settle
  E2E_BEFORE=$E2E_SETTLED
  printf '\033[HSCRIBBLE' >"$(e2e_tmux display -p -t "$E2E_SESSION" '#{pane_tty}')"
  e2e_wait_for SCRIBBLE
  e2e_send C-l
  e2e_poll '[ "$(e2e_screen_sgr; e2e_cursor)" = "$E2E_BEFORE" ]' "$E2E_TIMEOUT" ||
    e2e_fail "Ctrl-L did not bring the screen back"
}
