#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages as `make deb` makes them from this source tree, in a
# scratch directory: their control fields, files, directory modes and
# lintian's verdict; two builds at once in two directories, under two umasks,
# time zones and locales, give the same bytes; the programs are hardened.
# Both are installed with dpkg into a scratch root (no container, no root
# needed) and the installed programs run: --version and --help, a check of
# the installed demo catalogue, the bash completions (and, where tmux and
# bash-completion are there, in a real bash), and, where tmux is there, a
# browse of the demo's read-only files. Then two `make install`s and one
# `make uninstall`, into staging directories, leave nothing behind. The
# programs of the build that runs this test are checked for the same
# hardening when that build is hardened (any CMake call but a Debug,
# sanitizer or fuzzing build).
# Usage: deb_test.sh SOURCE_DIR VERSION BUILD_DIR HARDENED
set -u
source_dir=$(cd "$1" && pwd)
version=$2
this_build=$3
this_hardened=$4
here=$(cd "$(dirname "$0")" && pwd)

. "$here/package_test_lib.sh"
require make:make cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev \
  file:file readelf:binutils

if command -v tmux >/dev/null 2>&1; then
  . "$here/../e2e/tmux_harness.sh"
  have_tmux=1
else
  have_tmux=0
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb.XXXXXX")
# Checks that take a while run in the background, each writing its verdict
# to a file, while the others go on; they end with the test.
cleanup() {
  kill $(jobs -p) 2>/dev/null
  wait 2>/dev/null
  chmod -R u+w "$scratch"
  rm -rf "$scratch"
}
trap cleanup EXIT
# Run from `make test`: the outer make's job server is not for these.
unset MAKEFLAGS MFLAGS MAKELEVEL SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)

# make deb, as a packager runs it: BUILD names the build, the packages land
# in BUILD-deb/package. The two builds run at once, each with half the
# processors.
jobs=$((($(nproc) + 1) / 2))
make_deb() {
  make -C "$source_dir" --no-print-directory deb BUILD="$1" JOBS="$jobs" >"$1.log" 2>&1 ||
    fail "make deb: $(tail -n 20 "$1.log")"
}
# Reproducible: the other build, in another directory, with another umask,
# time zone and locale, gives the same bytes.
mkdir -p "$scratch/again"
make_deb "$scratch/first" &
first=$!
(umask 077 && TZ=Pacific/Kiritimati LC_ALL=C.UTF-8 make_deb "$scratch/again/second") &
second=$!
wait "$first" || exit 1
wait "$second" || exit 1
out=$scratch/first-deb/package
[ "$(cd "$out" && ls ./*.deb | tr '\n' ' ')" = "./velmora-catalogue_${version}_$arch.deb ./velmora_${version}_$arch.deb " ] ||
  fail "not the two packages: $(ls "$out")"
browser=$out/velmora_${version}_$arch.deb
tool=$out/velmora-catalogue_${version}_$arch.deb

for deb in "$browser" "$tool"; do
  cmp -s "$deb" "$scratch/again/second-deb/package/$(basename "$deb")" ||
    fail "$(basename "$deb") differs between two builds"
done
# Every file's time is the last commit's, in a checkout of this tree.
if [ "$(git -C "$source_dir" rev-parse --show-toplevel 2>/dev/null)" = "$(cd "$source_dir" && pwd -P)" ] &&
  epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
  when=$(date -u -d "@$epoch" '+%Y-%m-%d %H:%M')
  times=$(dpkg-deb -c "$browser" | awk '{print $4" "$5}' | sort -u)
  [ "$times" = "$when" ] || fail "file times are not the last commit's ($when): $times"
fi

# Hardened as Debian builds: a position-independent executable, read-only
# relocations bound at start, the stack protector and fortified calls, and
# no .comment section.
check_hardened() {
  local binary=$1 name=$2 symbols
  readelf -SW "$binary" | grep -q '\.comment' && fail "$name keeps its .comment section"
  readelf -hW "$binary" | grep -q 'Type: *DYN' || fail "$name is not position-independent"
  readelf -lW "$binary" | grep -q GNU_RELRO || fail "$name has no RELRO"
  readelf -dW "$binary" | grep -Eq 'BIND_NOW|FLAGS_1.* NOW' || fail "$name is not bound now"
  symbols=$(readelf --dyn-syms -W "$binary")
  grep -q __stack_chk_fail <<<"$symbols" || fail "$name has no stack protector"
  grep -Eq '__[a-z]+_chk(@| )' <<<"$symbols" || fail "$name calls no fortified function"
}
if [ "$this_hardened" = ON ]; then
  check_hardened "$this_build/src/app/velmora" "velmora of $this_build"
  check_hardened "$this_build/src/tools/velmora-catalogue" "velmora-catalogue of $this_build"
fi

field() { dpkg-deb --field "$1" "$2"; }
for deb in "$browser" "$tool"; do
  [ "$(field "$deb" Version)" = "$version" ] || fail "Version: $(field "$deb" Version)"
  [ -z "$(field "$deb" Homepage)" ] || fail "a Homepage: $(field "$deb" Homepage)"
  [ "$(field "$deb" Maintainer)" != "" ] || fail "no Maintainer"
done
[ "$(field "$browser" Package)" = velmora ] && [ "$(field "$tool" Package)" = velmora-catalogue ] ||
  fail "packages named $(field "$browser" Package) and $(field "$tool" Package)"
# Worked out from the shared libraries: the browser needs the C library and
# the terminal's, never ICU; the tool needs ICU.
depends=$(field "$browser" Depends)
grep -q 'libc6 (>=' <<<"$depends" && grep -Eq 'libtinfo[0-9]|libncursesw?[0-9]' <<<"$depends" ||
  fail "velmora Depends: $depends"
grep -q libicu <<<"$depends" && fail "velmora depends on ICU: $depends"
grep -Eq 'libc6 \(>=.*libicu[0-9]+' <<<"$(field "$tool" Depends)" ||
  fail "velmora-catalogue Depends: $(field "$tool" Depends)"

# Each package holds its own program, page, completion and documents.
contents() { dpkg-deb --fsys-tarfile "$1" | tar -t | grep -v '/$' | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' '; }
demo_files="DESCPT.DAT DIRECTOR.DAT DIRECTOR.IDX SHOWS.DAT STARS.DAT STARS.IDX TITLES.DAT TITLES.IDX"
expected="usr/bin/velmora usr/share/bash-completion/completions/velmora "
expected+="usr/share/doc/velmora/README.md.gz usr/share/doc/velmora/changelog.gz usr/share/doc/velmora/copyright "
expected+="usr/share/man/man1/velmora.1.gz usr/share/velmora/demo.json "
for f in $demo_files; do expected+="usr/share/velmora/demo/$f "; done
[ "$(contents "$browser")" = "$expected" ] || fail "velmora holds: $(contents "$browser")"
expected="usr/bin/velmora-catalogue usr/share/bash-completion/completions/velmora-catalogue "
expected+="usr/share/doc/velmora-catalogue/README.md.gz usr/share/doc/velmora-catalogue/changelog.gz "
expected+="usr/share/doc/velmora-catalogue/copyright usr/share/man/man1/velmora-catalogue.1.gz "
[ "$(contents "$tool")" = "$expected" ] || fail "velmora-catalogue holds: $(contents "$tool")"
# Every directory rwxr-xr-x, the umask of the build whatever it was.
for deb in "$browser" "$tool"; do
  modes=$(dpkg-deb -c "$deb" | awk '/^d/ && $1 != "drwxr-xr-x" {print $1" "$6}')
  [ -z "$modes" ] || fail "$(basename "$deb") has directories $modes"
done

if command -v lintian >/dev/null 2>&1; then
  # Not a tag of any level, hardening's among them.
  lintian --pedantic --display-info --display-experimental "$browser" "$tool" >"$scratch/lintian" 2>/dev/null &
  lintian=$!
else
  echo "NOTE: lintian is not installed; its check is left out"
fi

# Two make installs, then one make uninstall: one into a staging directory
# that already holds files of others, one into a directory that does not
# exist yet. What the installs put there goes, the second's record not
# hiding the first's; theirs stays, and the directories the installs made
# go, the new DESTDIR and its new parent among them.
stage=$scratch/stage
installed() {
  make -C "$source_dir" --no-print-directory "$1" DIST_BUILD="$scratch/first-deb" PREFIX=/usr \
    DESTDIR="${2:-}" JOBS=4 >"$scratch/$1.log" 2>&1 || fail "make $1: $(tail -n 20 "$scratch/$1.log")"
}
installs() {
  mkdir -p "$stage/usr/bin" "$stage/usr/share/doc/other"
  : >"$stage/usr/bin/other"
  : >"$stage/usr/share/doc/other/copyright"
  find "$scratch" -path "$scratch/stage*" | sort >"$scratch/installs.before"
  for destdir in "$stage" "$scratch/stage-new/root"; do
    installed install "$destdir"
    for f in bin/velmora bin/velmora-catalogue share/velmora/demo/SHOWS.DAT share/doc/velmora/copyright \
             share/bash-completion/completions/velmora-catalogue share/man/man1/velmora.1.gz; do
      [ -f "$destdir/usr/$f" ] || fail "make install put no /usr/$f into $destdir"
    done
  done
  installed uninstall
  find "$scratch" -path "$scratch/stage*" | sort | diff "$scratch/installs.before" - >"$scratch/installs.diff" ||
    fail "make uninstall left: $(cat "$scratch/installs.diff")"
}
installs >"$scratch/installs" 2>&1 &
installs=$!

# Installed against this machine's package list, so that every dependency
# must name a package that is really installed here.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --log=/dev/null -i "$browser" "$tool" >"$scratch/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(grep -v 'files list file for package' "$scratch/dpkg.log")"

usr=$root/usr
for program in velmora velmora-catalogue; do
  binary=$usr/bin/$program
  [ -x "$binary" ] || fail "no $program in /usr/bin"
  sections=$(readelf -SW "$binary")
  grep -Eq '\.symtab|\.debug_' <<<"$sections" && fail "$program is not stripped"
  check_hardened "$binary" "$program"
  page=$usr/share/man/man1/$program.1.gz
  gzip -t "$page" 2>/dev/null || fail "no compressed manual page $program.1.gz"
  zcat "$page" | grep -m1 "^\.TH" | grep -qi "^\.TH $program 1" || fail "$program.1.gz is not its page"
  # The installed page tells of the installed program, not the source tree.
  zcat "$page" | grep -n 'build/' && fail "$program.1.gz names source-tree paths"
  docs=$usr/share/doc/$program
  zcat "$docs/README.md.gz" 2>/dev/null | cmp -s - "$source_dir/README.md" ||
    fail "$program: README.md.gz is not the README"
  # The copyright file in the machine-readable format, with the whole
  # licence; the changelog's top entry is this version.
  copyright=$docs/copyright
  [ "$(head -n 1 "$copyright")" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "$program: copyright: $(head -n 1 "$copyright")"
  for line in "Upstream-Name: Velmora" "Files: *" "Copyright: 2026-2027 The Velmora developers" "License: Expat"; do
    grep -qxF "$line" "$copyright" || fail "$program: copyright has no '$line'"
  done
  # The text is the last paragraph, after its own License line.
  tac "$copyright" | sed '/^License: Expat$/q' | tac | tail -n +2 | sed 's/^ //; s/^\.$//' >"$scratch/terms"
  tail -n +5 "$source_dir/LICENSE" | cmp -s - "$scratch/terms" || fail "$program: copyright lacks the licence text"
  zcat "$docs/changelog.gz" >"$scratch/changelog" || fail "$program: no changelog.gz"
  [ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version 2>&1)" = "$version" ] ||
    fail "$program: changelog: $(dpkg-parsechangelog -l "$scratch/changelog" 2>&1 | head -n 5)"
done
[ -z "$(find "$usr/share/man" -name '*.1')" ] || fail "uncompressed manual pages installed"

[ "$("$usr/bin/velmora" --version)" = "velmora $version" ] || fail "velmora --version: $("$usr/bin/velmora" --version)"
# Where someone who starts velmora in an empty directory finds a catalogue.
"$usr/bin/velmora" --help | grep -qx "A demo catalogue is installed: velmora /usr/share/velmora/demo" ||
  fail "velmora --help names no installed demo: $("$usr/bin/velmora" --help)"
zcat "$usr/share/man/man1/velmora.1.gz" | grep -q '^\.I /usr/share/velmora/demo$' ||
  fail "velmora.1 names no installed demo"

demo=$usr/share/velmora/demo
[ -f "$usr/share/velmora/demo.json" ] || fail "the demo's JSON source is not installed"
out=$("$usr/bin/velmora-catalogue" check "$demo" 2>&1)
code=$?
[ "$code" = 0 ] && [ -z "$out" ] || fail "check of the installed demo: exit $code: $out"

# The completions' function called as bash calls it, with bash-completion's
# own functions loaded (its BASH_COMPLETION file) or, without them, alone:
# each case is the words typed (the last one being completed) and the
# completions offered.
bash_completion=/usr/share/bash-completion/bash_completion
complete_words() {
  (cd "$scratch/cwd" && bash --norc --noprofile -c '
    [ "$1" = plain ] || . "$1"; . "$2"; shift 2
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
    spec=$(complete -p "$1"); func=${spec#* -F }; func=${func%% *}
    "$func"; [ ${#COMPREPLY[@]} = 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
    completion "$loaded" "$usr/share/bash-completion/completions/$1" "$@")
}
mkdir -p "$scratch/cwd/films" "$scratch/cwd/fonts"
: >"$scratch/cwd/films.json"
loaders=(plain)
if [ -f "$bash_completion" ]; then
  loaders+=("$bash_completion")
else
  echo "NOTE: bash-completion is not installed; the completions are tried without it"
fi
for loaded in "${loaders[@]}"; do
while IFS='|' read -r words offered; do
  # shellcheck disable=SC2086
  got=$(complete_words $words "")
  [ "$got" = "$offered" ] || fail "completion ($loaded) of '$words ': '$got', not '$offered'"
done <<'CASES'
velmora|films fonts 
velmora --no-mouse|films fonts 
velmora -- |films fonts 
velmora-catalogue|--help --version -h build check dump search 
velmora-catalogue build|films films.json fonts 
velmora-catalogue build films.json|films fonts 
velmora-catalogue build --transliterate films.json|films fonts 
velmora-catalogue build --from|csv json 
velmora-catalogue build --from csv films.json|films fonts 
velmora-catalogue check|films fonts 
velmora-catalogue search|films fonts 
velmora-catalogue search films|
velmora-catalogue dump films|
velmora >|films films.json fonts 
velmora-catalogue dump films >|films films.json fonts 
CASES
while IFS='|' read -r words offered; do
  # shellcheck disable=SC2086
  got=$(complete_words $words)
  [ "$got" = "$offered" ] || fail "completion ($loaded) of '$words': '$got', not '$offered'"
done <<'CASES'
velmora --|-- --help --no-mouse --version 
velmora f|films fonts 
velmora-catalogue s|search 
velmora-catalogue build --|--encoding --from --help --transliterate 
velmora-catalogue dump --|--bom --csv --help 
velmora-catalogue check -|--help -h 
velmora-catalogue build films.json f|films fonts 
velmora-catalogue dump films > fi|films films.json 
CASES
done

if [ "$have_tmux" = 1 ]; then
  # As an installed package holds them: read-only files in a read-only folder.
  chmod -R a-w "$demo"
  (cd "$demo" && sha256sum ./*) >"$scratch/demo.sha256"
  e2e_init "$usr/bin/velmora"
  trap 'e2e_cleanup; cleanup' EXIT
  e2e_start -- "$demo"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  e2e_wait_for "[Title]"
  e2e_screen | sed -n 2p | grep -q '^║ [^ ]' || e2e_fail "the title list of the demo is empty"
  e2e_send q
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "exit code $(cat "$E2E_RUN/rc")"
  (cd "$demo" && sha256sum ./*) | cmp -s - "$scratch/demo.sha256" || fail "the installed demo changed"
  [ "$(ls "$demo" | wc -l)" = 8 ] || fail "files added to the installed demo"

  # Tab in a real interactive bash that loads the installed completions the
  # way bash-completion loads them: each case is the line typed and the line
  # after Tab (where a fonts.json beside fonts/ leaves plain file completion
  # at "fonts").
  if [ -f "$bash_completion" ]; then
    : >"$scratch/cwd/out.json"
    : >"$scratch/cwd/fonts.json"
    e2e_start_shell -s 120x25
    e2e_type ". $bash_completion && BASH_COMPLETION_USER_DIR=$usr/share/bash-completion"
    e2e_type " && PATH=$usr/bin:\$PATH && cd $scratch/cwd && clear"
    e2e_send Enter
    e2e_wait_gone "bash_completion"
    while IFS='|' read -r typed completed; do
      e2e_type "$typed"
      e2e_send Tab
      e2e_wait_for "\$ $completed"
      e2e_send C-u
      e2e_wait_gone "\$ $completed"
    done <<'CASES'
velmora-catalogue se|velmora-catalogue search
velmora-catalogue dump films > ou|velmora-catalogue dump films > out.json
velmora-catalogue dump films 2>ou|velmora-catalogue dump films 2>out.json
velmora-catalogue dump > out.json fo|velmora-catalogue dump > out.json fonts/
velmora-catalogue build films.json fo|velmora-catalogue build films.json fonts/
velmora --no|velmora --no-mouse
velmora fo|velmora fonts/
CASES
  else
    echo "NOTE: bash-completion is not installed; Tab in a real bash is left out"
  fi
fi

wait "$installs" || { cat "$scratch/installs"; exit 1; }
if [ -n "${lintian:-}" ]; then
  wait "$lintian"
  [ ! -s "$scratch/lintian" ] || fail "lintian: $(cat "$scratch/lintian")"
fi
echo "PASS: $(basename "$browser") $(basename "$tool")"
