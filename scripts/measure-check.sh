#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times `velmora-catalogue check` and takes its peak memory (GNU time's
# maximum resident set size) on damaged catalogues that grow:
#   desc-1mb, desc-16mb   65,536 shows whose descriptions all lack their end,
#                         each starting one record further into a DESCPT.DAT
#                         of 1 MB or 16 MB
#   desc-codes-16mb       the same in 16 MB of codes without a word, which add
#                         nothing to a text, so that only the bound on the
#                         records read stops each description
#   stars-idx-10mb, -100mb  a STARS.IDX of random bytes beside a small sound
#                         catalogue, every link pointing nowhere
#   titles-zero-100mb     a TITLES.DAT of 100 MB of zeros beside it: a hundred
#                         million empty titles that no link names
# and prints one line per catalogue: seconds, peak kB, lines and bytes of
# output, exit status.
#
#   scripts/measure-check.sh [BUILD_DIR | TOOL] [WORK_DIR]
# The catalogues (some 270 MB) are kept in WORK_DIR for the next run, or made
# in a temporary directory that is removed at the end.
# A memory cap (ulimit -v, in kB) may be given in CHECK_MEMORY_CAP_KB, a run
# that exceeds it ending with the tool's "out of memory"; and a time limit in
# seconds in CHECK_TIMEOUT, a run that exceeds it showing status 124.
set -euo pipefail
arg=${1:-build}
if [[ -d $arg ]]; then tool=$arg/src/tools/velmora-catalogue; else tool=$arg; fi
if [[ -n ${2:-} ]]; then
  work=$2
else
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
[[ -x $tool ]] || { echo "no velmora-catalogue at $tool" >&2; exit 2; }
command -v python3 >/dev/null || { echo "python3 is needed to write the catalogues" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time (/usr/bin/time) is needed" >&2; exit 2; }

make_catalogues() {
  python3 - "$work" <<'PY'
import os, random, struct, sys
work = sys.argv[1]

def text_entry(text):
    key = 33 if len(text) == 32 else len(text)
    return bytes([len(text)]) + bytes(b ^ key for b in text)

def show(title_pos, desc_start, year=1990):
    # Rating, Stars, Runtime, TitlePos, AltTitle1, AltTitle2, CastStart, Year, Genre, DescStart
    return struct.pack("<BBBHHHiHBH", 2, 30, 90, title_pos, 0xFFFF, 0xFFFF, 0, year, 0, desc_start)

def write(dir, files):
    os.makedirs(dir, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(dir, name), "wb") as f:
            f.write(data)

def small_sound():
    # One show with its title, director and one actor, all linked.
    return {
        "SHOWS.DAT": show(2, 0),
        "TITLES.DAT": b"\0\0" + text_entry(b"Planet"),
        "TITLES.IDX": struct.pack("<iH", 2, 0),
        "STARS.DAT": b"\0\0" + text_entry(b"Doe, Jo"),
        "STARS.IDX": struct.pack("<iH", 2, 0),
        "DIRECTOR.DAT": b"\0\0" + text_entry(b"Roe, Al"),
        "DIRECTOR.IDX": struct.pack("<HH", 2, 0),
        # "Short." then the 0 that ends it, scrambled with positions 1 to 16.
        "DESCPT.DAT": bytes(b ^ (i + 1) for i, b in enumerate(b"Short.".ljust(16, b"\0"))),
    }

# Every stored byte 'a' decodes to a letter at every position (97 ^ i is never 0),
# so no description ever ends.
for name, records in (("desc-1mb", 1 << 16), ("desc-16mb", 1 << 20)):
    files = small_sound()
    files["SHOWS.DAT"] = b"".join(show(2, s) for s in range(1 << 16))
    files["DESCPT.DAT"] = b"a" * (16 * records)
    # Every show has a title that opens it, so the descriptions are the damage.
    files["TITLES.IDX"] = b"".join(struct.pack("<iH", 2, s) for s in range(1 << 16))
    write(os.path.join(work, name), files)
# Code 250 has no word: stored as 250 ^ position, it decodes to nothing.
files["DESCPT.DAT"] = bytes(250 ^ (i + 1) for i in range(16)) * (1 << 20)
write(os.path.join(work, "desc-codes-16mb"), files)

rng = random.Random(13)
for name, size in (("stars-idx-10mb", 10 << 20), ("stars-idx-100mb", 100 << 20)):
    files = small_sound()
    files["STARS.IDX"] = rng.randbytes(size - size % 6)
    write(os.path.join(work, name), files)

files = small_sound()
files["TITLES.DAT"] = bytes(100 << 20)
write(os.path.join(work, "titles-zero-100mb"), files)
PY
}

[[ -d $work/titles-zero-100mb && -d $work/desc-codes-16mb ]] || make_catalogues
printf '%-18s %9s %10s %10s %12s %s\n' catalogue seconds peak-kB lines bytes status
for name in desc-1mb desc-16mb desc-codes-16mb stars-idx-10mb stars-idx-100mb titles-zero-100mb; do
  set +e
  (
    [[ -n ${CHECK_MEMORY_CAP_KB:-} ]] && ulimit -v "$CHECK_MEMORY_CAP_KB"
    /usr/bin/time -v -o "$work/$name.time" timeout "${CHECK_TIMEOUT:-0}" "$tool" check "$work/$name" 2>"$work/$name.err" |
      wc -lc >"$work/$name.out"
    exit "${PIPESTATUS[0]}"
  )
  status=$?
  set -e
  seconds=$(awk -F': ' '/Elapsed \(wall clock\)/ {n = split($2, t, ":"); s = 0;
              for (i = 1; i <= n; ++i) s = s * 60 + t[i]; print s}' "$work/$name.time")
  peak=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$work/$name.time")
  read -r lines bytes <"$work/$name.out"
  printf '%-18s %9s %10s %10s %12s %s\n' "$name" "$seconds" "$peak" "$lines" "$bytes" "$status"
done
