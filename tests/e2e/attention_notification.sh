#!/usr/bin/env bash
# A pet whose hunger hearts ran out while the program was closed: the first
# load opens the hunger call and the program notifies the desktop's
# notification server once, under the pet's name.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

# A baby ten minutes old, its clock running, with no hunger hearts left.
now=$(now_ms)
mkdir -p "$SAVE_DIR"
"$POMVEE_SIM" new --now $((now - 600000)) --name Mochi |
    "$POMVEE_SIM" set-clock --now $((now - 600000)) |
    "$POMVEE_SIM" advance --now "$now" |
    sed 's/"hungerHearts":[0-9]*/"hungerHearts":0/' >"$SAVE"
[[ "$(field stage) $(field hungerHearts) $(field kind)" == "baby 0 none" ]] ||
    fail "the prepared save is not as intended: $(save_text)"

start_pomvee
wait_for_window
wait_until 15 test -s "$NOTIFY_LOG" || fail "no notification was sent"
expected=$'Pomvee\tMochi needs attention\tFood hearts are empty.'
[[ "$(head -n 1 "$NOTIFY_LOG")" == "$expected" ]] ||
    fail "unexpected notification: $(head -n 1 "$NOTIFY_LOG")"
wait_for_field kind hunger
pass "the open hunger call is notified as 'Mochi needs attention'"

# The same call is not notified again: a refresh of the window re-evaluates it.
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 5 main_window_hidden || fail "a close request did not hide the window"
saved_before=$(field savedAt)
click_tray_icon 1
wait_until 5 main_window_shown || fail "the window did not come back"
wait_until 10 eval '[[ "$(field savedAt)" != "$saved_before" ]]' || fail "no refresh after showing"
sleep 0.5  # a second notification would be sent with the refresh's save
(($(wc -l <"$NOTIFY_LOG") == 1)) || fail "the call was notified again: $(cat "$NOTIFY_LOG")"
pass "the same call is notified only once"

# A muted pet's call: the notification asks the server for no sound of its
# own, as the pet makes none either.
choose_tray_item 3
wait_until 20 eval '! pomvee_running' || fail "Quit did not end the program"
now=$(now_ms)
"$POMVEE_SIM" new --now $((now - 600000)) --name Mochi |
    "$POMVEE_SIM" set-clock --now $((now - 600000)) |
    "$POMVEE_SIM" act sound --now $((now - 600000)) |
    "$POMVEE_SIM" advance --now "$now" |
    sed 's/"hungerHearts":[0-9]*/"hungerHearts":0/' >"$SAVE"
[[ "$(field stage) $(field soundEnabled) $(field kind)" == "baby false none" ]] ||
    fail "the prepared muted save is not as intended: $(save_text)"
: >"$NOTIFY_LOG"
start_pomvee
wait_for_window
wait_until 15 test -s "$NOTIFY_LOG" || fail "no notification was sent for the muted pet"
[[ "$(head -n 1 "$NOTIFY_LOG")" == "$expected"$'\tsuppress-sound' ]] ||
    fail "the muted pet's notification does not ask for silence: $(head -n 1 "$NOTIFY_LOG")"
pass "a muted pet's notification carries the suppress-sound hint"
