#!/usr/bin/env bash
# Where the time from exec to the first frame on the screen goes, step by step,
# pomvee against the floor program (bench/floor/floor_main.cpp). Both write the
# moments of their start to the file POMVEE_START_TRACE names; the frame on the
# screen is read by pomvee-first-frame-probe, as bench/floor_compare.sh does.
# On one private X display (Xvfb, a compositor, a tray host, a session bus),
# one program at a time, RUNS starts each. pomvee starts as a user's day begins:
# a named pet last saved a day ago, so its load reads, repairs and advances a
# day; the floor with FLOOR_ARGS (default --text: it writes a line of text).
# Prints, for each moment, the median time from exec (ms), the step before it,
# and the process's CPU time in that step (which a busy machine stretches far
# less than the wall clock); then exec to the frame on the screen and the ratio
# pomvee / floor.
# Usage: bench/start_breakdown.sh [BUILD-DIR] [RUNS]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:-$here/../build}" && pwd)
runs=${2:-15}
floor=${FLOOR:-$build/bench/floor/pomvee-floor}
probe=$build/bench/floor/pomvee-first-frame-probe
floor_args=${FLOOR_ARGS---text}
source "$here/../tests/e2e/lib.sh"
e2e_take_programs "${POMVEE:-$build/app/pomvee}" "$build/tools/pomvee-sim" \
    "$build/tests/e2e/pomvee-e2e-notifications" "$build/tests/e2e/pomvee-e2e-close"
for program in "$POMVEE" "$floor" "$probe" "$POMVEE_SIM"; do
    [[ -x "$program" ]] || { echo "not built: $program" >&2; exit 2; }
done
e2e_start_desktop

day=86400000
yesterdays_pet() {
    local now
    now=$(now_ms)
    rm -rf "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" && mkdir -p "$SAVE_DIR" "$XDG_CONFIG_HOME"
    "$POMVEE_SIM" new --now $((now - 2 * day)) --name Gauge |
        "$POMVEE_SIM" set-clock --now $((now - 2 * day)) |
        "$POMVEE_SIM" advance --now $((now - day)) >"$SAVE"
}

# The device's body below the screen area differs from the empty desktop once painted.
probe_x=$(((E2E_SCREEN_W - 340) / 2 + 170)) probe_y=$(((E2E_SCREEN_H - 450) / 2 + 380))
declare -A at       # at[which/moment]: the runs' times from exec, in microseconds
declare -A cpu      # cpu[which/moment]: the process's CPU time then, in microseconds
declare -A order    # order[which]: the moments in the order they came
for which in floor pomvee; do
    for ((run = 1; run <= runs; run++)); do
        trace=$E2E_WORK/$which.trace
        rm -f "$trace"
        program=$floor args=($floor_args)
        if [[ $which == pomvee ]]; then
            yesterdays_pet
            program=$POMVEE args=()
        fi
        start=$(date +%s%N)
        POMVEE_START_TRACE=$trace "$program" "${args[@]}" >"$E2E_WORK/$which.out" 2>&1 &
        pid=$!
        e2e_pids+=("$pid")
        shown=$("$probe" "$probe_x" "$probe_y" "$start" 60) || fail "$which painted nothing"
        sleep 0.5  # what comes after the first frame is marked too
        kill "$pid" && wait "$pid" 2>/dev/null || true
        names=()
        while IFS=$'\t' read -r name ns used; do
            at[$which/$name]+=" $(((ns - start) / 1000)) "
            cpu[$which/$name]+=" $((used / 1000)) "
            names+=("$name")
        done < <(awk '{ used = $NF; ns = $(NF - 1); NF -= 2; print $0 "\t" ns "\t" used }' "$trace")
        at[$which/on screen]+=" $((shown * 1000)) "
        names+=("on screen")
        order[$which]=$(printf '%s\n' "${names[@]}")
    done
done

median_ms() {  # the median of microsecond values, in ms with one decimal
    printf '%s\n' $1 | sort -n | awk '{v[NR] = $1} END {m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%.1f", m / 1000}'
}
row() { printf '| %s | %s | %s | %s |\n' "$@"; }
for which in floor pomvee; do
    echo
    echo "$which, $runs starts (medians in ms):"
    row "moment" "from exec" "step" "CPU in the step"
    row "---" "---" "---" "---"
    previous=0 previous_cpu=0
    while IFS= read -r name; do
        now=$(median_ms "${at[$which/$name]}")
        step_cpu=
        if [[ -n ${cpu[$which/$name]:-} ]]; then
            now_cpu=$(median_ms "${cpu[$which/$name]}")
            step_cpu=$(awk -v a="$now_cpu" -v b="$previous_cpu" 'BEGIN { printf "%.1f", a - b }')
            previous_cpu=$now_cpu
        fi
        row "$name" "$now" "$(awk -v a="$now" -v b="$previous" 'BEGIN { printf "%.1f", a - b }')" "$step_cpu"
        previous=$now
    done <<<"${order[$which]}"
done
floor_ms=$(median_ms "${at[floor/on screen]}") pomvee_ms=$(median_ms "${at[pomvee/on screen]}")
echo
echo "exec to the first frame on the screen (median): floor $floor_ms ms, pomvee $pomvee_ms ms," \
    "ratio $(awk -v a="$pomvee_ms" -v b="$floor_ms" 'BEGIN { printf "%.2f", a / b }')"
