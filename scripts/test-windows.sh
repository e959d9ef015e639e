#!/usr/bin/env bash
# Cross-builds everything for 64-bit Windows and runs every test program under
# Wine, in a throwaway Wine prefix (so the host's save folder is that prefix's
# real roaming AppData). Exits non-zero on any failure.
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

wine=/usr/lib/wine/wine64
WINEPREFIX=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-wine.XXXXXX")
export WINEPREFIX WINEDEBUG=-all
# The tests may write into this prefix's real AppData: it is thrown away.
export POMVEE_TEST_REAL_APPDATA=1
cleanup() {
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
}
trap cleanup EXIT

# Every test program but the save's crash check, which is no GoogleTest
# program and runs on its own below.
crash_check=pomvee_save_crash_check.exe
mapfile -t programs < <(find "$build_dir/tests" -name '*.exe' ! -name "$crash_check" -type f | sort)
if ((${#programs[@]} == 0)); then
  echo "no test programs found under $build_dir/tests" >&2
  exit 1
fi

passed=0
failed=0
skipped=0
broken=()
for program in "${programs[@]}"; do
  echo "=== $program"
  log=$(mktemp)
  status=0
  "$wine" "$program" --gtest_color=no 2>&1 | tee "$log" || status=${PIPESTATUS[0]}
  # Wine writes the program's CRLF line ends through unchanged.
  p=$(tr -d '\r' <"$log" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\?\.$/\1/p' | tail -1)
  f=$(tr -d '\r' <"$log" | sed -n 's/^\[  FAILED  \] \([0-9]*\) tests\?, listed below:$/\1/p' | tail -1)
  s=$(tr -d '\r' <"$log" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\?, listed below:$/\1/p' | tail -1)
  rm -f "$log"
  passed=$((passed + ${p:-0}))
  failed=$((failed + ${f:-0}))
  skipped=$((skipped + ${s:-0}))
  if ((status != 0)); then
    broken+=("$program (exit $status)")
    # A program that died before its summary still counts as a failure.
    [[ -z "$f" ]] && failed=$((failed + 1))
  fi
done

# A writer ended at random moments during saves (TerminateProcess), with the
# save held open now and then so that the busy-file retry is on the path:
# every save must stay readable.
crash_program=$(find "$build_dir/tests" -name "$crash_check" -type f | head -1)
if [[ -z "$crash_program" ]]; then
  broken+=("$crash_check (not built)")
  failed=$((failed + 1))
else
  echo "=== $crash_program"
  crash_started=$SECONDS
  if "$wine" "$crash_program" --rounds 200; then
    passed=$((passed + 1))
  else
    broken+=("$crash_program")
    failed=$((failed + 1))
  fi
  echo "the save's crash check took $((SECONDS - crash_started)) s under Wine"
fi

echo "Windows build and tests took $((SECONDS - started)) s"
((build_failed)) && echo "failed: the cross build (see the FAILED lines above)"
for b in "${broken[@]}"; do echo "failed: $b"; done
echo "windows: $passed passed, $failed failed, $skipped skipped"
((build_failed == 0 && ${#broken[@]} == 0))
