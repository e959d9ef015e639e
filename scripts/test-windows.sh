#!/usr/bin/env bash
# Cross-builds everything for 64-bit Windows and runs every test under Wine
# through ctest (the toolchain file names Wine as the emulator), in a throwaway
# Wine prefix (so the host's save folder is that prefix's real roaming
# AppData). Exits non-zero on any failure.
#   POMVEE_WIN_BUILD_DIR  build folder (default: build-win)
set -euo pipefail
cd "$(dirname "$0")/.."
started=$SECONDS

POMVEE_WINDOWS=1 bash scripts/install-deps.sh

build_dir=${POMVEE_WIN_BUILD_DIR:-build-win}
cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DPOMVEE_BUILD_BENCHMARKS=OFF
# Keep going past a target that does not cross-build, so that every test
# program that does build still runs; the build failure still fails the run.
build_failed=0
cmake --build "$build_dir" -j2 -- -k 0 || build_failed=1

WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
# The tests may write into this prefix's real AppData: it is thrown away.
export POMVEE_TEST_REAL_APPDATA=1
cleanup() {
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT
# One Wine server for the whole run, and the prefix made up front: ctest
# starts every test in a process of its own, and lists each program's tests
# first, within seconds, too few for a prefix's first start.
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1 || true

# Every test but the save's unsynced crash check, which only the native run
# has. A test program that did not build, or that dies, fails its tests.
# Now and then a test's Wine process ends within milliseconds, with no output,
# before the test program runs: a failed test runs once more, and a test that
# fails in the program fails both times.
tests_failed=0
ctest --test-dir "$build_dir" --output-on-failure --no-tests=error -j2 \
  --repeat until-pass:2 -E '^host\.save_survives_kills_unsynced$' || tests_failed=1

echo "Windows build and tests took $((SECONDS - started)) s"
((build_failed)) && echo "failed: the cross build (see the FAILED lines above)"
((tests_failed)) && echo "failed: the tests under Wine (see ctest's summary above)"
((build_failed == 0 && tests_failed == 0))
