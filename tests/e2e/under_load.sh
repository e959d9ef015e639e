#!/usr/bin/env bash
# Runs the end-to-end group several times while every core is kept busy by a
# loop of its own, as on a CI machine that something else is using; by hand,
# not in CI. Prints each round's result and the count of rounds that passed.
# Usage: tests/e2e/under_load.sh [BUILD-DIR] [ROUNDS] [CTEST-REGEX]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
rounds=${2:-3}
regex=${3:-^e2e\\.}

busy=()
stop_load() { ((${#busy[@]})) && kill "${busy[@]}" 2>/dev/null; wait 2>/dev/null || true; }
trap stop_load EXIT
for ((core = 0; core < $(nproc); core++)); do
    bash -c 'while :; do :; done' &
    busy+=($!)
done
echo "busy loops: ${busy[*]} on $(nproc) cores"

passed=0
for ((round = 1; round <= rounds; round++)); do
    log="$build/Testing/under-load-$round.log"
    mkdir -p "$build/Testing"
    if ctest --test-dir "$build" -R "$regex" --output-on-failure -j2 >"$log" 2>&1; then
        passed=$((passed + 1))
        echo "round $round: passed ($(grep -o 'Total Test time (real) = *[0-9.]* sec' "$log" | tr -s ' '))"
    else
        echo "round $round: FAILED, see $log"
        grep -E '^ *[0-9]+/[0-9]+ Test .*(Failed|Timeout)|^FAIL' "$log" || true
    fi
done
echo "$passed of $rounds rounds passed under load"
((passed == rounds))
