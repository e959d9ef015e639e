#!/usr/bin/env bash
# A day in the tray under a clock that runs 600 times fast: a pet that has just
# hatched is left alone in the running program, hidden. Its last save shows
# the fate that one load after the same absence gives, and the program's
# memory stays flat over the run.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
command -v faketime >/dev/null || { echo "skipped: faketime is not installed"; exit "$E2E_SKIP"; }
libfaketime=$(dpkg -L libfaketime 2>/dev/null | grep '/libfaketime\.so\.1$' | head -n 1)
[[ -n "$libfaketime" ]] || { echo "skipped: libfaketime is not installed"; exit "$E2E_SKIP"; }
e2e_start_desktop

speed=600
day_ms=86400000

# Hatched five minutes ago, named, its clock running.
born=$(($(now_ms) - 300000))
mkdir -p "$SAVE_DIR"
"$POMVEE_SIM" new --now "$born" --name Day | "$POMVEE_SIM" set-clock --now "$born" |
    "$POMVEE_SIM" advance --now $((born + 300000)) >"$E2E_WORK/start.json"
cp "$E2E_WORK/start.json" "$SAVE"

FAKETIME="+0 x$speed" LD_PRELOAD="$libfaketime" "$POMVEE" \
    >"$E2E_WORK/pomvee.out" 2>"$E2E_WORK/pomvee.err" &
POMVEE_PID=$!
e2e_pids+=("$POMVEE_PID")
wait_for_window
started=$(field savedAt)
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 10 main_window_hidden || fail "a close request did not hide the window"

rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$POMVEE_PID/status"; }
saved_at() { field savedAt; }

# An hour of the pet's life (6 s here) lets the program settle into its loop.
wait_until 60 eval '(( $(saved_at) >= started + 3600000 ))' || fail "the program did not tick on"
early_rss=$(rss_kib)
wait_until $((day_ms / speed / 1000 * 3)) eval '(( $(saved_at) >= started + day_ms ))' ||
    fail "a faked day did not pass: the last save is $(( ($(saved_at) - started) / 60000 )) min in"
late_rss=$(rss_kib)
pomvee_running || fail "the program ended during the day"
last=$(save_text)
pass "a faked day in the tray: $(( ($(field savedAt "$last") - started) / 60000 )) min"

# One load of the starting save after the same absence.
loaded=$("$POMVEE_SIM" advance --now "$(field savedAt "$last")" <"$E2E_WORK/start.json")
fate() {
    if [[ "$(field mood "$1")" == dead ]]; then echo "dead of $(field cause "$1")"; else echo alive; fi
}
[[ "$(fate "$last")" == "$(fate "$loaded")" ]] ||
    fail "the running program gave '$(fate "$last")', one load gives '$(fate "$loaded")': $last"
pass "the running program and one load agree: $(fate "$last")"

# A day of ticks and saves leaves no trail in memory.
((late_rss - early_rss < 2048)) || fail "resident memory grew from $early_rss KiB to $late_rss KiB"
pass "memory stays flat: $early_rss KiB after an hour, $late_rss KiB after a day"
