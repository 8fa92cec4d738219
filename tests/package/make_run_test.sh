#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The front door as a new user meets it, on a copy of the source tree owned
# by an ordinary user (a throwaway uid when this runs as root), with
# dpkg-query and apt-get stood in for and cmake's builds dry runs (ninja -n):
# with packages missing, `make run` and `make test` build nothing and name
# the exact `sudo make deps` to run, and `make deps` as root installs the
# missing packages and builds nothing (so the user's build is never root's),
# while root's own make test installs them and goes on;
# with every package there, `make run` as the user asks for no test or
# benchmark package, plans no test or benchmark target, and goes on to start
# Velmora (which, nothing being really built, says that it is not built).
# Usage: make_run_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd)
. "$(dirname "$0")/package_test_lib.sh"
require make:make cmake:cmake ninja:ninja-build
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
chmod 755 "$scratch"
unset MAKEFLAGS MFLAGS MAKELEVEL

tree=$scratch/velmora
logs=$scratch/logs
mkdir -p "$tree" "$logs" "$scratch/home"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' -cf - . | tar -C "$tree" -xf - ||
  fail "copying the source tree"
: >"$logs/missing"

# The ordinary user: this one when it is not root, else a uid no account has.
if [ "$(id -u)" -eq 0 ]; then
  require setpriv:util-linux
  user=60123
  while getent passwd "$user" >/dev/null || getent group "$user" >/dev/null; do user=$((user + 1)); done
  chown -R "$user:$user" "$tree" "$logs" "$scratch/home"
  as_user() { setpriv --reuid="$user" --regid="$user" --clear-groups -- "$@"; }
else
  as_user() { "$@"; }
fi

shims=$scratch/bin
mkdir -p "$shims"
cat >"$shims/dpkg-query" <<SHIM
#!/usr/bin/env bash
echo "\${@: -1}" >>"$logs/asked"
grep -qxF -- "\${@: -1}" "$logs/missing" || echo 'install ok installed'
SHIM
cat >"$shims/apt-get" <<SHIM
#!/usr/bin/env bash
echo "\$*" >>"$logs/apt-get"
SHIM
cat >"$shims/cmake" <<SHIM
#!/usr/bin/env bash
if [ "\${1:-}" = --build ]; then
  exec "$(command -v cmake)" "\$@" -- -n >>"$logs/planned"
fi
exec "$(command -v cmake)" "\$@"
SHIM
chmod 755 "$shims"/*

# make TARGET in the tree, as the user who owns it or (root) as root.
run_make() {
  local who=$1 target=$2
  rm -f "$logs/asked"
  (cd "$tree" && $who env PATH="$shims:$PATH" HOME="$scratch/home" make --no-print-directory "$target" JOBS=2 \
    </dev/null >"$logs/out" 2>&1)
}

# Packages missing: the user's targets stop before building, with the line
# that installs them; make deps installs them as root only.
printf '%s\n' libncurses-dev libgtest-dev >"$logs/missing"
while IFS='|' read -r target named; do
  run_make as_user "$target" && fail "make $target as the user went on with packages missing: $(cat "$logs/out")"
  grep -qx '  sudo make deps' "$logs/out" || fail "make $target does not say 'sudo make deps': $(cat "$logs/out")"
  for p in $named; do
    grep -q "not installed: .*$p" "$logs/out" || fail "make $target does not name $p: $(cat "$logs/out")"
  done
  [ ! -e "$tree/build" ] || fail "make $target made build/ with packages missing"
done <<'CASES'
run|libncurses-dev
test|libncurses-dev libgtest-dev
deps|libncurses-dev libgtest-dev
CASES
[ ! -e "$logs/apt-get" ] || fail "apt-get ran as the user: $(cat "$logs/apt-get")"
if [ "$(id -u)" -eq 0 ]; then
  run_make "" deps || fail "make deps as root: $(cat "$logs/out")"
  grep -q 'install .*libncurses-dev libgtest-dev' "$logs/apt-get" ||
    fail "make deps did not install the missing packages: $(cat "$logs/apt-get" 2>/dev/null)"
  [ ! -e "$tree/build" ] || fail "make deps made build/"
  # Root's own make test installs what it lacks, and goes on.
  rm -f "$logs/apt-get"
  (cd "$tree" && env PATH="$shims:$PATH" scripts/ensure-deps.sh check test >"$logs/out" 2>&1) ||
    fail "the check of root's make test failed with packages missing: $(cat "$logs/out")"
  grep -q 'install .*libncurses-dev libgtest-dev' "$logs/apt-get" ||
    fail "root's make test did not install the missing packages: $(cat "$logs/apt-get" 2>/dev/null)"
fi

# Every package there: make run as the user.
: >"$logs/missing"
run_make as_user run
code=$?
[ -s "$logs/asked" ] || fail "make run asked for no package: $(cat "$logs/out")"
for p in cmake g++ libncurses-dev nlohmann-json3-dev libicu-dev; do
  grep -qx "$p" "$logs/asked" || fail "make run does not ask for $p"
done
for p in libgtest-dev libgmock-dev libbenchmark-dev tmux lintian clang; do
  grep -qx "$p" "$logs/asked" && fail "make run asks for $p"
done
planned=$logs/planned
[ -s "$planned" ] || fail "make run builds nothing: $(cat "$logs/out")"
grep -q 'Linking CXX executable src/app/velmora$' "$planned" &&
  grep -q 'Linking CXX executable src/tools/velmora-catalogue$' "$planned" &&
  grep -q 'Building the demo catalogue' "$planned" ||
  fail "make run does not build the programs and the demo: $(cat "$planned")"
others=$(grep 'Linking CXX executable' "$planned" | grep -Ev 'src/app/velmora$|src/tools/velmora-catalogue$')
[ -z "$others" ] || fail "make run builds more programs: $others"
grep -Eqi 'gtest|gmock|benchmark|tests/|bench/' "$planned" &&
  fail "make run builds tests or benchmarks: $(grep -Ei 'gtest|gmock|benchmark|tests/|bench/' "$planned")"
[ -z "$(find "$tree/build" ! -user "$(as_user id -u)")" ] || fail "build/ holds files the user does not own"
# And then it starts Velmora.
[ "$code" != 0 ] && grep -q "run-demo: .*/velmora is not built" "$logs/out" ||
  fail "make run did not go on to start Velmora (exit $code): $(cat "$logs/out")"
echo "PASS"
