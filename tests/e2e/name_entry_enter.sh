#!/usr/bin/env bash
# Enter in the name box starts the egg under the typed name and is not also
# taken as the B key: the clock runs afterwards, it is not paused.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

start_pomvee_until_saved
press ctrl+a
xdotool type --delay 40 "Kiwi"
press Return
wait_for_field name Kiwi
wait_until 10 eval '[[ "$(field clockSetAt)" =~ ^[0-9]+$ ]]' || fail "Enter did not start the clock"
sleep 0.5  # a stray second press would land within this
[[ "$(field clockState)" == running ]] || fail "after Enter the clock is $(field clockState)"
pass "Enter in the name box starts the pet, and only that"
