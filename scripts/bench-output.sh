#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures what the terminal is sent, in tmux on the demo catalogue, and
# shows what each kind of terminal gets.
#
# First the bytes (from the front end's trace, VELMORA_TRACE_OUTPUT) for the
# title screen, the first title page, a highlight move (Down), a page change
# (PgDn) and a repaint of the whole page (Ctrl-L), in an 80 x 25 window, for
# TERM=xterm-256color in a UTF-8 locale, in an ISO-8859-1 locale (made with
# localedef in a folder of the script's own) and in the C locale, and for
# TERM=vt100 in the C locale (line drawing whose switches carry padding).
#
# Then, for each TERM of the list, in C.UTF-8 and in C: how the frame was
# drawn (Unicode lines, the terminal's alternate character set, or ASCII),
# whether colours were set, how many rows of the first title page's text
# differ from what xterm-256color showed in that locale, any kind of line
# counting alike (stray text), and
# the padding marks ("$<") and NUL bytes in all that the program wrote
# (tmux's pipe-pane); the goal is 0 for all three, and the script exits 1
# when a terminal misses it.
#
#   scripts/bench-output.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench-tmux.sh
. "$root/scripts/bench-tmux.sh"
build=$(cd "${1:-build}" && pwd)
program="$build/src/app/velmora"
tool="$build/src/tools/velmora-catalogue"
work="$build/bench-output"
terms=(vt100 vt102 vt220 linux screen tmux xterm xterm-256color ansi rxvt)

if ! command -v tmux >/dev/null; then
  echo "bench-output: tmux is not installed; skipped"
  exit 0
fi
for p in "$program" "$tool"; do
  [[ -x $p ]] || { echo "bench-output: $p is not built" >&2; exit 2; }
done
mkdir -p "$work"
rm -rf "$work/demo"
"$tool" build "$root/data/demo.json" "$work/demo" >/dev/null
latin1=""
if [[ -d $work/locales/en_US.ISO-8859-1 ]] ||
   { mkdir -p "$work/locales" && localedef -i en_US -f ISO-8859-1 "$work/locales/en_US.ISO-8859-1" >/dev/null 2>&1; }; then
  latin1=en_US.ISO-8859-1
fi

bench_tmux_init bench-output "$work" out

# Waits until the trace has had no new line for 200 ms.
settle() {
  local seen n quiet=0
  seen=$(count "$trace")
  while [[ $quiet -lt 10 ]]; do
    sleep 0.02
    n=$(count "$trace")
    if [[ $n == "$seen" ]]; then quiet=$((quiet + 1)); else seen=$n; quiet=0; fi
  done
}
# sent KEY: the bytes of the updates that follow the key.
sent() {
  local mark
  mark=$(count "$trace")
  tm send-keys -t out "$1"
  wait_until '[[ $(count "$trace") -gt $mark ]]' 30
  settle
  tail -n +"$((mark + 1))" "$trace" | awk '{ s += $1 } END { print s }'
}

# start TERM LOCALE: the program in a fresh 80 x 25 session, its output
# traced and piped to out.raw, the title screen shown.
start() {
  trace="$work/out.trace"
  rm -f "$trace" "$work/out.raw"
  local env="env -u NO_COLOR TERM=$1 LC_ALL=$2 VELMORA_TRACE_OUTPUT=$(printf %q "$trace")"
  [[ $2 == "$latin1" ]] && env+=" LOCPATH=$(printf %q "$work/locales")"
  # The program waits for a line until the pipe is in place.
  tm new-session -d -s out -x 80 -y 25 -c "$work/demo" "read -r _; $env $(printf %q "$program"); sleep 3600"
  tm pipe-pane -o -t out "cat >$(printf %q "$work/out.raw")"
  tm send-keys -t out Enter
  wait_until 'tm capture-pane -p -t out | grep -q "HIT ANY KEY"' 30
  settle
}
stop() { tm kill-session -t out; }

echo "Bytes sent (80 x 25, demo catalogue)"
printf '%-16s %-18s %7s %7s %6s %6s %7s\n' TERM locale title page Down PgDn Ctrl-L
for run in "xterm-256color C.UTF-8" "xterm-256color $latin1" "xterm-256color C" "vt100 C"; do
  read -r term locale <<<"$run"
  [[ -n $locale ]] || continue
  start "$term" "$locale"
  title=$(awk '{ s += $1 } END { print s }' "$trace")
  page=$(sent x)
  tm capture-pane -p -t out | grep -qF "[Title]" || fail "no title list"
  down=$(sent Down)
  pgdn=$(sent PgDn)
  repaint=$(sent C-l)
  stop
  printf '%-16s %-18s %7d %7d %6d %6d %7d\n' "$term" "$locale" "$title" "$page" "$down" "$pgdn" "$repaint"
done

declare -A shown
echo
echo "What each terminal showed (title screen, then the first title page)"
missed=()
printf '%-16s %-8s %-22s %-8s %5s %5s %5s\n' TERM locale frame colours stray '$<' NUL
for term in xterm-256color "${terms[@]}"; do
  for locale in C.UTF-8 C; do
    if ! infocmp "$term" >/dev/null 2>&1; then
      printf '%-16s %-8s %s\n' "$term" "$locale" "no terminfo entry here"
      continue
    fi
    start "$term" "$locale"
    sent x >/dev/null
    row1=$(tm capture-pane -p -e -t out | head -1)
    screen=$(tm capture-pane -p -e -t out)
    # Lines of any kind count alike: those of the alternate set (between
    # SO and SI, as tmux gives them), Unicode ones and ASCII stand-ins.
    perl -CS -pe 'BEGIN { $acs = 0 }
      s/(\x0e|\x0f|\e\(0|\e\(B|\e\[[0-9;]*m)|([^\n])/
        defined $1 ? (($acs = ($1 eq "\x0e" || $1 eq "\e(0") ? 1 : ($1 eq "\x0f" || $1 eq "\e(B") ? 0 : $acs), "")[1]
                   : $acs ? "#" : $2/ge;
      tr/─│┌┐└┘├┤┬┴┼═║╔╗╚╝+=|\-/#/' <<<"$screen" >"$work/text.$locale.$term"
    stop
    if [[ $row1 == *╔* ]]; then frame="Unicode double lines"
    elif [[ $row1 == *$'\016'* || $row1 == *$'\e(0'* ]]; then frame="alternate set, single"
    elif [[ $row1 == *+==* ]]; then frame="ASCII + = |"
    else frame="other: $(LC_ALL=C cat -v <<<"${row1:0:20}")"
    fi
    colours=no
    grep -q $'\e\\[[0-9;]*\\(3[0-7]\\|4[0-7]\\|9[0-7]\\)m' <<<"$screen" && colours=yes
    pads=$({ grep -oa '\$<' "$work/out.raw" || true; } | wc -l)
    nuls=$(tr -cd '\000' <"$work/out.raw" | wc -c)
    stray=$({ diff "$work/text.$locale.xterm-256color" "$work/text.$locale.$term" || true; } | grep -c '^>' || true)
    [[ $term == xterm-256color && -n ${shown[$locale]:-} ]] && continue
    shown[$locale]=1
    printf '%-16s %-8s %-22s %-8s %5d %5d %5d\n' "$term" "$locale" "$frame" "$colours" "$stray" "$pads" "$nuls"
    if [[ $stray != 0 || $pads != 0 || $nuls != 0 ]]; then missed+=("$term in $locale"); fi
  done
done
if [[ ${#missed[@]} == 0 ]]; then
  echo "stray, \$< and NUL: 0 on every terminal (goal 0): met"
else
  echo "stray, \$< and NUL: not 0 on ${missed[*]} (goal 0): missed"
  exit 1
fi
