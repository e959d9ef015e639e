#!/usr/bin/env bash
# Measures the real program on a private X display, by hand (not in CI):
#   start-up: from exec to the window being mapped and to the first frame
#     that shows the device on the screen, over several first runs;
#   CPU share over a period with the window shown (pet screen animating)
#     and one with it hidden, from utime + stime in /proc/PID/stat;
#   peak resident memory (VmHWM) at the end of the shown period.
# Usage: tests/e2e/measure.sh [BUILD-DIR] [SECONDS-PER-PERIOD] [START-RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../../build}" && pwd)
period=${2:-60}
runs=${3:-5}
source "$here/lib.sh"
e2e_take_programs "$build/app/pomvee" "$build/tools/pomvee-sim" \
    "$build/tests/e2e/pomvee-e2e-notifications" "$build/tests/e2e/pomvee-e2e-close"
for program in "$POMVEE" "$E2E_NOTIFICATIONS" "$E2E_CLOSE"; do
    [[ -x "$program" ]] || { echo "not built: $program" >&2; exit 2; }
done
e2e_start_desktop

clock_ticks=$(getconf CLK_TCK)
ms_since() { echo $((($(date +%s%N) - $1) / 1000000)); }

# utime + stime of the program, in clock ticks.
cpu_ticks() {
    local stat
    stat=$(<"/proc/$POMVEE_PID/stat")
    stat=${stat##*) }  # the fields after the command name
    read -r -a f <<<"$stat"
    echo $((f[11] + f[12]))
}

# The device's body below the screen differs from the empty desktop once painted.
painted() {
    local x y
    window_geometry "$MAIN_WINDOW"
    x=$((X + 170)) y=$((Y + 380))
    import -window root -crop "1x1+$x+$y" "$E2E_WORK/probe.png" 2>/dev/null
    [[ "$(pixel "$E2E_WORK/probe.png" 0 0)" != "$(pixel "$E2E_WORK/empty.png" "$x" "$y")" ]]
}

screenshot "$E2E_WORK/empty.png"
mapped_ms=() painted_ms=() probe_ms=()
for ((run = 1; run <= runs; run++)); do
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
    start=$(date +%s%N)
    start_pomvee
    until MAIN_WINDOW=$(main_window); do sleep 0.005; done
    mapped_ms+=("$(ms_since "$start")")
    until probe=$(date +%s%N); painted; do :; done
    painted_ms+=("$(ms_since "$start")")
    probe_ms+=("$(ms_since "$probe")")
    kill "$POMVEE_PID" && wait "$POMVEE_PID" 2>/dev/null || true
done
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }
echo "start-up over $runs first runs (ms): mapped ${mapped_ms[*]} (median $(median "${mapped_ms[@]}"));" \
    "first painted frame ${painted_ms[*]} (median $(median "${painted_ms[@]}"); a probe takes $(median "${probe_ms[@]}") ms)"

# One long run: a named pet whose screen animates while shown.
start_pomvee
wait_for_window
wait_until 10 test -s "$SAVE" || fail "no save"
name_pet_with_start Gauge
wait_for_field clockState running
sleep 1

before=$(cpu_ticks)
sleep "$period"
shown=$(($(cpu_ticks) - before))
peak_kb=$(awk '/^VmHWM/ {print $2}' "/proc/$POMVEE_PID/status")
rss_kb=$(awk '/^VmRSS/ {print $2}' "/proc/$POMVEE_PID/status")

"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 5 main_window_hidden || fail "the window did not hide"
sleep 1
before=$(cpu_ticks)
sleep "$period"
hidden=$(($(cpu_ticks) - before))

share() { awk -v t="$1" -v hz="$clock_ticks" -v s="$period" 'BEGIN { printf "%.2f %%", 100 * t / hz / s }'; }
echo "CPU over ${period} s shown: $(share "$shown") of one core ($shown ticks at $clock_ticks Hz)"
echo "CPU over ${period} s hidden: $(share "$hidden") of one core ($hidden ticks)"
echo "resident memory after ${period} s shown: peak $((peak_kb / 1024)) MiB ($peak_kb kB), now $((rss_kb / 1024)) MiB"
