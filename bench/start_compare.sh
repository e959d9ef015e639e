#!/usr/bin/env bash
# Two builds of pomvee started in turn, from exec to the first painted frame:
# what a change costs the first start. Each round starts A then B (or B then
# A, every other round), from a fresh data folder, on the end-to-end tests'
# private desktop (X display, compositor, tray host, session bus); the first
# two rounds warm the page cache and are not counted. By hand, not in CI.
# Prints each build's median and the median of the paired differences B - A.
# Usage: bench/start_compare.sh POMVEE-A POMVEE-B [ROUNDS] [BUILD-DIR]
#   BUILD-DIR holds the probe and the helpers (default: build).
#   NO_BUS=1 starts both without a session bus.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program_a=$(realpath "$1") program_b=$(realpath "$2")
rounds=${3:-21}
build=$(cd "${4:-$here/../build}" && pwd)
probe=$build/bench/floor/pomvee-first-frame-probe
source "$here/../tests/e2e/lib.sh"
e2e_take_programs "$program_a" "$build/tools/pomvee-sim" \
    "$build/tests/e2e/pomvee-e2e-notifications" "$build/tests/e2e/pomvee-e2e-close"
[[ -x $probe ]] || { echo "not built: $probe" >&2; exit 2; }
e2e_start_desktop
[[ ${NO_BUS:-0} == 1 ]] && export DBUS_SESSION_BUS_ADDRESS=disabled:

# The window opens centred; the device's body below the screen area differs
# from the empty desktop once painted.
probe_x=$(((E2E_SCREEN_W - 340) / 2 + 170)) probe_y=$(((E2E_SCREEN_H - 450) / 2 + 380))
first_frame() {  # first_frame PROGRAM: prints its exec-to-first-frame time in ms
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    local start pid took
    start=$(date +%s%N)
    "$1" >/dev/null 2>&1 &
    pid=$!
    took=$("$probe" "$probe_x" "$probe_y" "$start" 60) || fail "$1 painted nothing"
    kill "$pid" && wait "$pid" 2>/dev/null || true
    echo "$took"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

times_a=() times_b=() diffs=()
for ((round = -1; round <= rounds; round++)); do
    if ((round % 2)); then
        a=$(first_frame "$program_a") b=$(first_frame "$program_b")
    else
        b=$(first_frame "$program_b") a=$(first_frame "$program_a")
    fi
    ((round >= 1)) || continue
    times_a+=("$a") times_b+=("$b") diffs+=($((b - a)))
    echo "round $round: A $a ms, B $b ms"
done
echo "A: $program_a"
echo "B: $program_b"
echo "median over $rounds rounds: A $(printf '%s\n' "${times_a[@]}" | median) ms," \
    "B $(printf '%s\n' "${times_b[@]}" | median) ms, paired difference B - A" \
    "$(printf '%s\n' "${diffs[@]}" | median) ms"
