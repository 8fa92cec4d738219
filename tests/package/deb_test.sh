#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Packs this build as a Debian package, checks its control fields and files,
# installs it with dpkg into a scratch root (no container, no root needed),
# and runs the installed programs: --version, a check of the installed demo
# catalogue, and, where tmux is there, a browse of the demo's read-only files.
# Usage: deb_test.sh BUILD_DIR VERSION
set -u
build=$1
version=$2
here=$(cd "$(dirname "$0")" && pwd)

for tool in cpack:cmake dpkg-deb:dpkg dpkg-shlibdeps:dpkg-dev file:file readelf:binutils; do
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
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
  fail "cpack: $(cat "$scratch/cpack.log")"
debs=("$scratch"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
deb=${debs[0]}
[ "$(basename "$deb")" = "velmora_${version}_$(dpkg --print-architecture).deb" ] ||
  fail "package file named $(basename "$deb")"

field() { dpkg-deb --field "$deb" "$1"; }
[ "$(field Package)" = velmora ] || fail "Package: $(field Package)"
[ "$(field Version)" = "$version" ] || fail "Version: $(field Version)"
# Worked out from the shared libraries: the C library and the terminal's.
depends=$(field Depends)
grep -q 'libc6 (>=' <<<"$depends" && grep -Eq 'libtinfo[0-9]|libncursesw?[0-9]' <<<"$depends" ||
  fail "Depends: $depends"

# Installed against this machine's package list, so that every dependency
# must name a package that is really installed here.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/info"
cp /var/lib/dpkg/status "$root/var/lib/dpkg/status"
dpkg --root="$root" --force-not-root --log=/dev/null -i "$deb" >"$scratch/dpkg.log" 2>&1 ||
  fail "dpkg -i: $(grep -v 'files list file for package' "$scratch/dpkg.log")"

usr=$root/usr
for program in velmora velmora-catalogue; do
  [ -x "$usr/bin/$program" ] || fail "no $program in /usr/bin"
  readelf -S "$usr/bin/$program" | grep -Eq '\.symtab|\.debug_' && fail "$program is not stripped"
  page=$usr/share/man/man1/$program.1.gz
  gzip -t "$page" 2>/dev/null || fail "no compressed manual page $program.1.gz"
  zcat "$page" | grep -m1 "^\.TH" | grep -qi "^\.TH $program 1" || fail "$program.1.gz is not its page"
done
[ -z "$(find "$usr/share/man" -name '*.1')" ] || fail "uncompressed manual pages installed"

[ "$("$usr/bin/velmora" --version)" = "velmora $version" ] || fail "velmora --version: $("$usr/bin/velmora" --version)"

demo=$usr/share/velmora/demo
[ -f "$usr/share/velmora/demo.json" ] || fail "the demo's JSON source is not installed"
[ "$(ls "$demo" | tr '\n' ' ')" = "DESCPT.DAT DIRECTOR.DAT DIRECTOR.IDX SHOWS.DAT STARS.DAT STARS.IDX TITLES.DAT TITLES.IDX " ] ||
  fail "demo files: $(ls "$demo")"
out=$("$usr/bin/velmora-catalogue" check "$demo" 2>&1)
code=$?
[ "$code" = 0 ] && [ -z "$out" ] || fail "check of the installed demo: exit $code: $out"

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
chmod -R u+w "$scratch"
echo "PASS: $(basename "$deb")"
