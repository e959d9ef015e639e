#!/usr/bin/env bash
# Nothing guards against a second instance: each start is a process of its
# own with its own window and its own tray icon, over the same save folder.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

start_pomvee
first=$POMVEE_PID
wait_for_window
first_window=$MAIN_WINDOW
wait_until 10 tray_icon_docked || fail "the first instance has no tray icon"

start_pomvee
second=$POMVEE_PID
wait_for_window
[[ "$MAIN_WINDOW" != "$first_window" ]] || fail "the second start has no window of its own"
wait_until 10 tray_icon_docked || fail "the second instance has no tray icon"
POMVEE_PID=$first
tray_icon_docked || fail "the first instance lost its tray icon"
pomvee_running || fail "the first instance ended"
pass "two starts give two processes ($first, $second), two windows and two tray icons"
