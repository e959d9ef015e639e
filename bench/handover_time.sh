#!/usr/bin/env bash
# The hand-over time: from a second start of pomvee to the running program's
# window shown again, with the running one hidden in the tray. On a private X
# display with a tray host and a session bus (the end-to-end tests' desktop),
# by hand, not in CI. Prints each run and the median, in milliseconds, and the
# second start's own time to its exit.
# Usage: bench/handover_time.sh [BUILD-DIR] [RUNS]
#   NO_BUS=1 measures the hand-over without a session bus (lock and socket).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-10}
source "$here/../tests/e2e/lib.sh"
e2e_take_programs "$build/app/pomvee" "$build/tools/pomvee-sim" \
    "$build/tests/e2e/pomvee-e2e-notifications" "$build/tests/e2e/pomvee-e2e-close"
e2e_start_desktop
[[ ${NO_BUS:-0} == 1 ]] && export DBUS_SESSION_BUS_ADDRESS=disabled:

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : int((v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

start_pomvee
wait_for_window
wait_until 10 tray_icon_docked || fail "no tray icon"
sleep 1
shown=() exited=()
for ((i = 1; i <= runs; i++)); do
    "$E2E_CLOSE" "$MAIN_WINDOW"
    wait_until 10 main_window_hidden || fail "the window did not hide"
    sleep 0.3
    t0=$(date +%s%N)
    "$POMVEE" >/dev/null 2>&1 &
    second=$!
    until main_window_shown; do :; done
    t1=$(date +%s%N)
    wait "$second" || fail "the second start exited $?"
    t2=$(date +%s%N)
    shown+=($(((t1 - t0) / 1000000)))
    exited+=($(((t2 - t0) / 1000000)))
    echo "run $i: window shown after ${shown[-1]} ms, second start ended after ${exited[-1]} ms"
done
echo "median over $runs: window shown after $(printf '%s\n' "${shown[@]}" | median) ms," \
    "second start ended after $(printf '%s\n' "${exited[@]}" | median) ms"
