#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# What `make run` asks for and builds, in a scratch build directory: with
# dpkg-query answering for the packages it asks about (all installed) and
# cmake's builds dry runs (ninja -n), it must ask for no test or benchmark
# package, plan no test or benchmark target, and go on to start Velmora
# (which, nothing being really built, says that it is not built).
# Usage: make_run_test.sh SOURCE_DIR
set -u
source_dir=$(cd "$1" && pwd)
for tool in make cmake ninja; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIP: $tool is missing"
    exit 77
  fi
done
fail() {
  echo "FAIL: $*"
  exit 1
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/velmora-run.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
unset MAKEFLAGS MFLAGS MAKELEVEL

shims=$scratch/bin
mkdir -p "$shims"
cat >"$shims/dpkg-query" <<SHIM
#!/usr/bin/env bash
echo "\${@: -1}" >>"$scratch/asked"
echo 'install ok installed'
SHIM
cat >"$shims/cmake" <<SHIM
#!/usr/bin/env bash
if [ "\${1:-}" = --build ]; then
  echo "\$*" >>"$scratch/builds"
  exec "$(command -v cmake)" "\$@" -- -n >>"$scratch/planned"
fi
exec "$(command -v cmake)" "\$@"
SHIM
chmod +x "$shims/dpkg-query" "$shims/cmake"

PATH=$shims:$PATH make -C "$source_dir" --no-print-directory run BUILD="$scratch/build" JOBS=2 \
  </dev/null >"$scratch/out" 2>&1
code=$?

[ -s "$scratch/asked" ] || fail "make run asked for no package: $(cat "$scratch/out")"
for p in cmake g++ libncurses-dev nlohmann-json3-dev libicu-dev; do
  grep -qx "$p" "$scratch/asked" || fail "make run does not ask for $p"
done
for p in libgtest-dev libgmock-dev libbenchmark-dev tmux lintian clang; do
  grep -qx "$p" "$scratch/asked" && fail "make run asks for $p"
done
[ -s "$scratch/planned" ] || fail "make run builds nothing: $(cat "$scratch/out")"
grep -q 'Linking CXX executable src/app/velmora$' "$scratch/planned" &&
  grep -q 'Linking CXX executable src/tools/velmora-catalogue$' "$scratch/planned" &&
  grep -q 'Building the demo catalogue' "$scratch/planned" ||
  fail "make run does not build the programs and the demo: $(cat "$scratch/planned")"
others=$(grep 'Linking CXX executable' "$scratch/planned" | grep -Ev 'src/app/velmora$|src/tools/velmora-catalogue$')
[ -z "$others" ] || fail "make run builds more programs: $others"
grep -Eqi 'gtest|gmock|benchmark|tests/|bench/' "$scratch/planned" &&
  fail "make run builds tests or benchmarks: $(grep -Ei 'gtest|gmock|benchmark|tests/|bench/' "$scratch/planned")"
# And then it starts Velmora.
[ "$code" != 0 ] && grep -q "run-demo: .*/velmora is not built" "$scratch/out" ||
  fail "make run did not go on to start Velmora (exit $code): $(cat "$scratch/out")"
echo "PASS"
