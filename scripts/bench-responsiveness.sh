#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Measures what a user waits for in a real terminal (tmux), on the demo
# catalogue and on one at the format's limits: the bytes sent to the terminal
# for a highlight move within a title page (Down), a page change (PgDn) and a
# show's detail screen, and the milliseconds from Enter on a search until the
# result page (a text with hits) or the no-match box (a text without) is
# sent. The goal for a move is under 200 bytes.
#
# Bytes come from the front end's trace (VELMORA_TRACE_OUTPUT, one line per
# screen update). Times are taken by a reader that follows the trace without
# pausing and stamps each line as it arrives; they run from just before tmux
# is told to send Enter, so they include tmux's delivery of the key, which
# the "key" column shows on its own (from Down to its update); the "(box)"
# columns leave it out, timing a search from its "Searching..." box.
#
# Then, on the title list at the format's limits (45,590 titles), the go-to
# by first letters against a page change: the milliseconds from sending PgDn
# on page 1, and from sending the Enter of a go-to from the first entry to
# the first entry of the last page (a walk through nearly the whole list),
# until the page is sent. The goal for the go-to is at most twice the PgDn.
#
# Last, the catalogue at the browser's real limits (bench-limits.sh: each
# list as long as its budget holds, 1.96 million titles): the same row and
# the same go-to, where every key, the go-to through the whole list among
# them, has the goal of one 60 Hz frame (16.7 ms): Down, and PgDn and the
# go-to (see measure for what the list there cannot do).
#
#   scripts/bench-responsiveness.sh [BUILD_DIR] [RUNS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=bench-tmux.sh
. "$root/scripts/bench-tmux.sh"
build=$(cd "${1:-build}" && pwd)
runs=${2:-5}
program="$build/src/app/velmora"
tool="$build/src/tools/velmora-catalogue"
generator="$build/bench/tools/make_big_catalogue"
titlesGenerator="$build/bench/tools/make_title_catalogue"
limitsGenerator="$build/bench/tools/make_limits_catalogue"
work="$build/bench-responsiveness"
goal=200

if ! command -v tmux >/dev/null; then
  echo "bench-responsiveness: tmux is not installed; skipped"
  exit 0
fi
for p in "$program" "$tool" "$generator" "$titlesGenerator" "$limitsGenerator"; do
  if [[ ! -x $p ]]; then
    echo "bench-responsiveness: $p is not built" >&2
    exit 2
  fi
done

mkdir -p "$work"
if [[ ! -f $work/demo/SHOWS.DAT || $root/data/demo.json -nt $work/demo/SHOWS.DAT ||
      $tool -nt $work/demo/SHOWS.DAT ]]; then
  rm -rf "$work/demo"
  "$tool" build "$root/data/demo.json" "$work/demo" >/dev/null
fi
if [[ ! -f $work/big/SHOWS.DAT || $generator -nt $work/big/SHOWS.DAT ]]; then
  rm -rf "$work/big"
  "$generator" "$work/big" "$work/big-descriptions.txt" >/dev/null
fi
if [[ ! -f $work/titles/SHOWS.DAT || $titlesGenerator -nt $work/titles/SHOWS.DAT ]]; then
  rm -rf "$work/titles"
  "$titlesGenerator" "$work/titles" >/dev/null
fi

if [[ ! -f $work/limits/SHOWS.DAT || $limitsGenerator -nt $work/limits/SHOWS.DAT ]]; then
  rm -rf "$work/limits"
  "$limitsGenerator" "$work/limits" "$work/limits-titles.txt" >/dev/null
fi
frame=16700  # microseconds

export LC_ALL=C.UTF-8
reader=""
bench_tmux_cleanup_more() { if [[ -n $reader ]]; then kill "$reader" 2>/dev/null || true; fi; }
bench_tmux_init bench-responsiveness "$work" bench
now() { echo "${EPOCHREALTIME/./}"; }

on_screen() { tm capture-pane -p -t bench | grep -qF -- "$1"; }
wait_screen() { WANT=$1 wait_until 'on_screen "$WANT"'; }

# Follows the trace and writes each line to the log with the time it came.
follow_trace() {
  local chunk partial=""
  exec 9<"$1"
  while :; do
    if IFS= read -r chunk <&9; then
      echo "$partial$chunk $(now)" >>"$2"
      partial=""
    else
      partial+=$chunk
    fi
  done
}

# settle: waits until the log holds every traced update and none has come
# for 200 ms.
settle() {
  local seen last
  seen=$(count "$log")
  last=$(now)
  while :; do
    sleep 0.02
    local n
    n=$(count "$log")
    if [[ $n != "$seen" ]]; then
      seen=$n
      last=$(now)
    elif [[ $n == "$(count "$trace")" && $(($(now) - last)) -ge 200000 ]]; then
      return
    fi
  done
}

# step KEYS...: sends the keys after the log's line MARK and leaves in BYTES
# the bytes sent since, in FIRST and LAST the microseconds from the sending
# to the first and the last update. The caller waits for the screen first.
mark() { MARK=$(count "$log"); SENT_AT=$(now); }
step() { mark; tm send-keys -t bench "$@"; }
measured() {
  wait_until '[[ $(count "$log") -gt $MARK ]]'
  settle
  read -r BYTES FIRST LAST < <(tail -n +"$((MARK + 1))" "$log" | awk -v t0="$SENT_AT" '
    { bytes += $1; if (NR == 1) first = $2; last = $2 }
    END { printf "%d %d %d\n", bytes, first - t0, last - t0 }')
}

# The median of the numbers given.
median() { printf '%s\n' "$@" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
ms() { awk -v us="$1" 'BEGIN { printf "%.1f", us / 1000 }'; }
# The median in milliseconds, or "-" for none.
median_ms() { if (($# == 0)); then echo -; else ms "$(median "$@")"; fi; }

# search TEXT SCREEN KEY: types TEXT at the search prompt, measures the Enter
# that starts the search until SCREEN shows (FIRST, LAST as for step), then
# leaves with KEY and waits for the title list again.
search() {
  tm send-keys -t bench s
  wait_screen "Enter text to search for:"
  tm send-keys -t bench -l "$1"
  wait_screen "$1"
  settle
  step Enter
  wait_screen "$2"
  measured
  tm send-keys -t bench "$3"
  wait_screen "[Title]"
  settle
}

# start_session NAME DIR: the program on the catalogue in DIR, its trace
# followed into NAME.log, with the first title page shown.
start_session() {
  trace="$work/$1.trace"
  log="$work/$1.log"
  rm -f "$trace" "$log"
  : >"$trace"
  follow_trace "$trace" "$log" &
  reader=$!
  tm new-session -d -s bench -x 80 -y 25 -c "$2" \
    "env -u NO_COLOR VELMORA_TRACE_OUTPUT=$(printf '%q' "$trace") $(printf '%q' "$program")"
  wait_screen "HIT ANY KEY TO CONTINUE"
  tm send-keys -t bench x
  # The frame's label shows before the list stands: at the real limits the
  # "Reading Title List" box is up for half a second, with no output meanwhile.
  wait_screen "[Title]"
  wait_until '! on_screen "Reading Title List"'
  settle
}

end_session() {
  tm send-keys -t bench q
  wait_until '! tm has-session -t bench 2>/dev/null'
  kill "$reader" 2>/dev/null || true
  wait "$reader" 2>/dev/null || true
  reader=""
}

# measure NAME DIR HIT_TEXT MISS_TEXT [ALL]: one row of the table; with ALL
# "no", the keys on the list alone. At the real limits the title list takes
# the whole budget: a search, which keeps it, ends with "Not enough memory",
# and the second page holds titles of no show, which open nothing.
measure() {
  local name=$1 dir=$2 hit=$3 miss=$4 all=${5:-yes} i
  start_session "$name" "$dir"

  local downBytes=0 keyTimes=()
  for ((i = 0; i < runs; ++i)); do
    step Down
    measured
    [[ $BYTES -gt $downBytes ]] && downBytes=$BYTES
    keyTimes+=("$FIRST")
  done
  step PgDn
  measured
  local pgdnBytes=$BYTES
  local detailBytes=-
  if [[ $all == yes ]]; then
    step Enter
    wait_screen " Title    : "
    measured
    detailBytes=$BYTES
    tm send-keys -t bench x
    wait_screen "[Title]"
    settle
  fi

  local hitTimes=() missTimes=() hitWork=() missWork=()
  for ((i = 0; i < runs; ++i)); do
    [[ $all == yes ]] || break
    search "$hit" "<RETURN TO PREVIOUS LIST>" Enter
    hitTimes+=("$LAST")
    hitWork+=($((LAST - FIRST)))
    search "$miss" "No matching text found in descriptions" x
    missTimes+=("$LAST")
    missWork+=($((LAST - FIRST)))
  done
  end_session

  printf '%-6s %6d %6d %6d %7s %7s %7s %6s %7s %6s\n' "$name" $(($(stat -c %s "$dir/SHOWS.DAT") / 18)) \
    "$downBytes" "$pgdnBytes" "$detailBytes" "$(median_ms "${keyTimes[@]}")" \
    "$(median_ms "${hitTimes[@]}")" "$(median_ms "${hitWork[@]}")" \
    "$(median_ms "${missTimes[@]}")" "$(median_ms "${missWork[@]}")"
  [[ $downBytes -lt $goal ]] || DOWN_MISSED=1
  if [[ $name == limits && $(median "${keyTimes[@]}") -gt $frame ]]; then FRAME_MISSED=1; fi
  [[ $downBytes -le $DOWN_MOST ]] || DOWN_MOST=$downBytes
}

# The text of the first cell of the page on screen, as typed at a prompt
# (at most 30 characters).
first_cell() {
  local line
  line=$(tm capture-pane -p -t bench | sed -n 2p)
  line=${line:2:30}
  echo "${line%"${line##*[! ]}"}"
}

# measure_goto NAME DIR [frame]: the go-to against PgDn on the title list;
# with "frame", each against one frame instead.
measure_goto() {
  local name=$1 dir=$2 goalKind=${3:-} i text
  start_session "$name" "$dir"
  tm send-keys -t bench PgUp
  settle
  text=$(first_cell)
  [[ -n $text ]] || fail "no entry on the last page"
  tm send-keys -t bench PgDn
  settle
  local pgdnTimes=() gotoTimes=() pgdnBytes=0 gotoBytes=0
  for ((i = 0; i < runs; ++i)); do
    step PgDn
    measured
    pgdnTimes+=("$LAST")
    pgdnBytes=$BYTES
    tm send-keys -t bench PgUp
    settle
    tm send-keys -t bench /
    wait_screen "Go to:"
    tm send-keys -t bench -l "$text"
    wait_screen "$text"
    settle
    step Enter
    measured
    gotoTimes+=("$LAST")
    gotoBytes=$BYTES
    [[ $(first_cell) == "$text" ]] || fail "the go-to to '$text' did not reach the last page"
    tm send-keys -t bench PgDn
    settle
  done
  end_session
  local pgdn goto
  pgdn=$(median "${pgdnTimes[@]}")
  goto=$(median "${gotoTimes[@]}")
  echo "go-to '$text' on the title list at the limits ($name), median of $runs:"
  if [[ $goalKind == frame ]]; then
    awk -v p="$pgdn" -v g="$goto" -v f="$frame" 'BEGIN {
      printf "PgDn %.1f ms, go-to %.1f ms: goal at most %.1f ms each (%s)\n", p / 1000, g / 1000,
             f / 1000, p <= f && g <= f ? "met" : "missed" }'
    [[ $pgdn -le $frame && $goto -le $frame ]] || FRAME_MISSED=1
    return
  fi
  awk -v p="$pgdn" -v g="$goto" -v pb="$pgdnBytes" -v gb="$gotoBytes" 'BEGIN {
    printf "PgDn %.1f ms (%d bytes), go-to %.1f ms (%d bytes): %.2fx, goal at most 2x (%s)\n",
           p / 1000, pb, g / 1000, gb, g / p, g <= 2 * p ? "met" : "missed" }'
  [[ $goto -le $((2 * pgdn)) ]] || GOTO_MISSED=1
}

DOWN_MISSED=0
DOWN_MOST=0
GOTO_MISSED=0
FRAME_MISSED=0
echo "responsiveness in tmux 80x25: bytes sent; milliseconds, median of $runs:"
printf '%-6s %6s %6s %6s %7s %7s %7s %6s %7s %6s\n' "" shows Down PgDn detail "key ms" "hit ms" "(box)" "miss ms" "(box)"
measure demo "$work/demo" "robot" "xylophone quartet"
measure big "$work/big" "robot" "xylophone quartet"
measure limits "$work/limits" "robot" "xylophone quartet" no
measure_goto titles "$work/titles"
measure_goto limits "$work/limits" frame
if [[ $DOWN_MISSED == 0 ]]; then
  echo "a highlight move: at most $DOWN_MOST bytes (goal under $goal): met"
else
  echo "a highlight move: up to $DOWN_MOST bytes (goal under $goal): missed"
fi
if [[ $FRAME_MISSED == 0 ]]; then
  echo "every key at the real limits within $(ms "$frame") ms (goal met)"
else
  echo "a key at the real limits took more than $(ms "$frame") ms (goal missed)"
fi
[[ $DOWN_MISSED == 0 && $GOTO_MISSED == 0 && $FRAME_MISSED == 0 ]]
