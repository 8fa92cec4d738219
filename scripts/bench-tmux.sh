# SPDX-License-Identifier: MIT
# The tmux helpers of the terminal benchmarks, sourced by bench-output.sh and
# bench-responsiveness.sh: a tmux server of the script's own, removed at
# exit, and the waits and counts both take their figures with.
#
# bench_tmux_init NAME WORK SESSION sets up the server: NAME prefixes the
# messages and the socket, WORK holds tmux.conf, SESSION is the session that
# fail shows. A script that needs more at exit defines bench_tmux_cleanup_more.

bench_tmux_init() {
  bench_name=$1
  bench_work=$2
  bench_session=$3
  unset TMUX
  bench_socket="velmora-$bench_name-$$"
  # exit-empty off: the server stays up between one session and the next.
  printf 'set -g default-terminal tmux-256color\nset -g status off\nset -g exit-empty off\n' \
    >"$bench_work/tmux.conf"
  trap bench_tmux_cleanup EXIT
  trap 'exit 1' INT TERM HUP
}

bench_tmux_cleanup() {
  if declare -F bench_tmux_cleanup_more >/dev/null; then bench_tmux_cleanup_more; fi
  tmux -L "$bench_socket" kill-server >/dev/null 2>&1 || true
  rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$bench_socket"
}

tm() { tmux -L "$bench_socket" -f "$bench_work/tmux.conf" "$@"; }

# fail MESSAGE: says what failed, shows the session's screen, and stops.
fail() {
  echo "$bench_name: $*" >&2
  tm capture-pane -p -t "$bench_session" >&2 2>/dev/null || true
  exit 1
}

# wait_until CONDITION [SECONDS]: polls the shell condition, 60 s at most.
wait_until() {
  local deadline=$((SECONDS + ${2:-60}))
  until eval "$1"; do
    [[ $SECONDS -lt $deadline ]] || fail "timed out waiting for: $1"
    sleep 0.01
  done
}

# count FILE: its lines, 0 while it does not exist.
count() { if [[ -f $1 ]]; then wc -l <"$1"; else echo 0; fi; }
