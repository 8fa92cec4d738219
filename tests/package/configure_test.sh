#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What a packager's own CMake calls get, from builds of a copy of this source
# tree that compile one object at most: the packages' file time is the
# changelog's outside a checkout of the tree, even inside another git work
# tree; two RelWithDebInfo builds in two directories compile the same bytes,
# debugging information included; the static opt-in links a static
# position-independent program where the toolchain makes one; and cpack
# refuses a Debian package of a build for a prefix other than /usr.
# Usage: configure_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd)
. "$(dirname "$0")/package_test_lib.sh"
require cmake:cmake cpack:cmake ninja:ninja-build git:git dpkg-parsechangelog:dpkg-dev
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-configure.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset SOURCE_DATE_EPOCH MAKEFLAGS
export GIT_CONFIG_NOSYSTEM=1 HOME=$scratch

configure() {
  cmake -S "$copy" -B "$1" -G Ninja -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF "${@:2}" \
    >"$1.log" 2>&1 || fail "configure $1: $(tail -n 20 "$1.log")"
}
# The time cpack gives the packages' files when SOURCE_DATE_EPOCH is unset.
package_time() {
  sed -n 's/^ *set(ENV{SOURCE_DATE_EPOCH} "\([0-9]*\)")$/\1/p' "$1/CPackProjectConfig.cmake"
}
commit_dated() {
  git -C "$1" init -q && git -C "$1" add -A &&
    GIT_COMMITTER_DATE="$2" GIT_AUTHOR_DATE="$2" git -C "$1" -c user.name=t -c user.email=t@t.invalid \
      commit -q -m "a commit" || fail "git commit in $1"
}

# The tree unpacked inside an unrelated git work tree, as from a tarball.
outer=$scratch/outer
copy=$outer/velmora-1.0
mkdir -p "$copy"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$copy" -xf - ||
  fail "copying the source tree"
commit_dated "$outer" "2020-05-05T12:00:00Z"
changelog_time=$(dpkg-parsechangelog -l "$copy/packaging/changelog" -S Timestamp)
configure "$scratch/inside-other"
[ "$(package_time "$scratch/inside-other")" = "$changelog_time" ] ||
  fail "inside another work tree the files' time is $(package_time "$scratch/inside-other"), not the changelog's $changelog_time"
# The tree's own checkout: its last commit's time.
commit_dated "$copy" "2021-02-03T04:05:06Z"
configure "$scratch/own"
[ "$(package_time "$scratch/own")" = "$(date -d 2021-02-03T04:05:06Z +%s)" ] ||
  fail "in its own checkout the files' time is $(package_time "$scratch/own"), not its commit's"

# Two RelWithDebInfo builds, one inside the source tree and one beside it,
# compile an object to the same bytes, with neither build directory in it.
object=src/app/CMakeFiles/velmora.dir/main.cpp.o
for build in "$copy/build" "$scratch/beside"; do
  configure "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  ninja -C "$build" "$object" >"$build.log" 2>&1 || fail "compiling $object: $(tail -n 20 "$build.log")"
  grep -qaF "$build" "$build/$object" && fail "$build/$object names its build directory"
done
cmp -s "$copy/build/$object" "$scratch/beside/$object" ||
  fail "$object differs between two build directories"

# The static opt-in: the last of the link modes in the program's link.
if echo 'int main() { return 0; }' | g++ -x c++ -fPIE -static-pie -o "$scratch/probe" - 2>/dev/null; then
  static=-static-pie
else
  static=-static
fi
configure "$scratch/static" -DVELMORA_STATIC=ON -DCMAKE_BUILD_TYPE=Release
mode=$(ninja -C "$scratch/static" -t commands src/tools/velmora-catalogue | tail -n 1 | tr ' ' '\n' |
  grep -Ex -- '-(no-)?pie|-static(-pie)?' | tail -n 1)
[ "$mode" = "$static" ] || fail "VELMORA_STATIC links velmora-catalogue with $mode, not $static"

# cpack of a build for /usr/local makes no package and says how to make one.
out=$(cd "$scratch" && cpack --config "$scratch/own/CPackConfig.cmake" -B "$scratch/packed" 2>&1) &&
  fail "cpack packed a build for /usr/local"
grep -q 'CMAKE_INSTALL_PREFIX=/usr' <<<"$out" || fail "cpack's refusal does not say how: $out"
[ -z "$(find "$scratch/packed" -name '*.deb' 2>/dev/null)" ] || fail "cpack left a package behind"
echo "PASS"
