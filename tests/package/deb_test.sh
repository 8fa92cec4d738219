#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Debian packages as `make deb` makes them from this source tree, in a
# scratch directory: their control fields, files and lintian's verdict; two
# builds in two directories give the same bytes; the programs are hardened.
# Both are installed with dpkg into a scratch root (no container, no root
# needed) and the installed programs run: --version and --help, a check of
# the installed demo catalogue, the bash completions, and, where tmux is
# there, a browse of the demo's read-only files. Then `make install` and
# `make uninstall` into a staging directory leave nothing behind. The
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

for tool in make:make cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev dpkg-parsechangelog:dpkg-dev \
            file:file readelf:binutils; do
  if ! command -v "${tool%:*}" >/dev/null 2>&1; then
    echo "SKIP: ${tool%:*} is missing (apt-get install ${tool#*:})"
    exit 77
  fi
done

fail() {
  echo "FAIL: $*"
  exit 1
}

if command -v tmux >/dev/null 2>&1; then
  . "$here/../e2e/tmux_harness.sh"
  have_tmux=1
else
  have_tmux=0
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-deb.XXXXXX")
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
# Run from `make test`: the outer make's job server is not for these.
unset MAKEFLAGS MFLAGS MAKELEVEL SOURCE_DATE_EPOCH
arch=$(dpkg --print-architecture)

# make deb, as a packager runs it: BUILD names the build, the packages land
# in BUILD-deb/package.
make_deb() {
  make -C "$source_dir" --no-print-directory deb BUILD="$1" JOBS=4 >"$1.log" 2>&1 ||
    fail "make deb: $(tail -n 20 "$1.log")"
}
make_deb "$scratch/first"
out=$scratch/first-deb/package
[ "$(cd "$out" && ls ./*.deb | tr '\n' ' ')" = "./velmora-catalogue_${version}_$arch.deb ./velmora_${version}_$arch.deb " ] ||
  fail "not the two packages: $(ls "$out")"
browser=$out/velmora_${version}_$arch.deb
tool=$out/velmora-catalogue_${version}_$arch.deb

# Reproducible: another build from the same tree, in another directory,
# later and with another umask, gives the same bytes; every file's time is
# the last commit's.
mkdir -p "$scratch/again"
(umask 077 && make_deb "$scratch/again/second")
for deb in "$browser" "$tool"; do
  cmp -s "$deb" "$scratch/again/second-deb/package/$(basename "$deb")" ||
    fail "$(basename "$deb") differs between two builds"
done
if epoch=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null) && [ -n "$epoch" ]; then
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
expected+="usr/share/doc/velmora/README.md usr/share/doc/velmora/changelog.gz usr/share/doc/velmora/copyright "
expected+="usr/share/man/man1/velmora.1.gz usr/share/velmora/demo.json "
for f in $demo_files; do expected+="usr/share/velmora/demo/$f "; done
[ "$(contents "$browser")" = "$expected" ] || fail "velmora holds: $(contents "$browser")"
expected="usr/bin/velmora-catalogue usr/share/bash-completion/completions/velmora-catalogue "
expected+="usr/share/doc/velmora-catalogue/README.md usr/share/doc/velmora-catalogue/changelog.gz "
expected+="usr/share/doc/velmora-catalogue/copyright usr/share/man/man1/velmora-catalogue.1.gz "
[ "$(contents "$tool")" = "$expected" ] || fail "velmora-catalogue holds: $(contents "$tool")"

if command -v lintian >/dev/null 2>&1; then
  # Not a tag of any level, hardening's among them.
  tags=$(lintian --pedantic --display-info --display-experimental "$browser" "$tool" 2>/dev/null)
  [ -z "$tags" ] || fail "lintian: $tags"
else
  echo "NOTE: lintian is not installed; its check is left out"
fi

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
  cmp -s "$docs/README.md" "$source_dir/README.md" || fail "$program: README.md is not the README"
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

# The completions, as bash-completion loads them: each case is the words
# typed (the last one being completed) and the completions offered.
complete_words() {
  (cd "$scratch/cwd" && bash --norc --noprofile -c '
    . "$1"; shift
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1))
    spec=$(complete -p "$1"); func=${spec#* -F }; func=${func%% *}
    "$func"; [ ${#COMPREPLY[@]} = 0 ] || printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort | tr "\n" " "' \
    completion "$usr/share/bash-completion/completions/$1" "$@")
}
mkdir -p "$scratch/cwd/films" "$scratch/cwd/fonts"
: >"$scratch/cwd/films.json"
while IFS='|' read -r words offered; do
  # shellcheck disable=SC2086
  got=$(complete_words $words "")
  [ "$got" = "$offered" ] || fail "completion of '$words ': '$got', not '$offered'"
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
CASES
while IFS='|' read -r words offered; do
  # shellcheck disable=SC2086
  got=$(complete_words $words)
  [ "$got" = "$offered" ] || fail "completion of '$words': '$got', not '$offered'"
done <<'CASES'
velmora --|-- --help --no-mouse --version 
velmora f|films fonts 
velmora-catalogue s|search 
velmora-catalogue build --|--encoding --from --help --transliterate 
velmora-catalogue dump --|--bom --csv --help 
velmora-catalogue check -|--help -h 
velmora-catalogue build films.json f|films fonts 
CASES

if [ "$have_tmux" = 1 ]; then
  # As an installed package holds them: read-only files in a read-only folder.
  chmod -R a-w "$demo"
  (cd "$demo" && sha256sum ./*) >"$scratch/demo.sha256"
  e2e_init "$usr/bin/velmora"
  trap 'e2e_cleanup; chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
  e2e_start -- "$demo"
  e2e_wait_for "HIT ANY KEY TO CONTINUE"
  e2e_send x
  e2e_wait_for "[Title]"
  e2e_screen | sed -n 2p | grep -q '^║ [^ ]' || e2e_fail "the title list of the demo is empty"
  e2e_send q
  [ "$(e2e_wait_exit)" = 0 ] || e2e_fail "exit code $(cat "$E2E_RUN/rc")"
  (cd "$demo" && sha256sum ./*) | cmp -s - "$scratch/demo.sha256" || fail "the installed demo changed"
  [ "$(ls "$demo" | wc -l)" = 8 ] || fail "files added to the installed demo"
fi

# make install, then make uninstall, into a staging directory that already
# holds files of others: what the install put there goes, theirs stays.
stage=$scratch/stage
mkdir -p "$stage/usr/bin" "$stage/usr/share/doc/other"
: >"$stage/usr/bin/other"
: >"$stage/usr/share/doc/other/copyright"
find "$stage" | sort >"$scratch/stage.before"
installed() {
  make -C "$source_dir" --no-print-directory "$1" DIST_BUILD="$scratch/first-deb" PREFIX=/usr \
    DESTDIR="$stage" JOBS=4 >"$scratch/$1.log" 2>&1 || fail "make $1: $(tail -n 20 "$scratch/$1.log")"
}
installed install
for f in bin/velmora bin/velmora-catalogue share/velmora/demo/SHOWS.DAT share/doc/velmora/copyright \
         share/bash-completion/completions/velmora-catalogue share/man/man1/velmora.1.gz; do
  [ -f "$stage/usr/$f" ] || fail "make install put no /usr/$f"
done
installed uninstall
find "$stage" | sort | diff "$scratch/stage.before" - >"$scratch/stage.diff" ||
  fail "make uninstall left: $(cat "$scratch/stage.diff")"
echo "PASS: $(basename "$browser") $(basename "$tool")"
