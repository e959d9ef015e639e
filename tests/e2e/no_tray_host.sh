#!/usr/bin/env bash
# Without a tray host the program does not run: it stops at once with
# "failed to run pomvee" and a non-zero status, leaving no window behind.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop no-tray

start_pomvee
wait_until 15 eval '! pomvee_running' || fail "the program kept running without a tray"
status=0
wait "$POMVEE_PID" || status=$?
((status != 0)) || fail "the program ended with status 0"
grep -q '^failed to run pomvee' "$E2E_WORK/pomvee.err" ||
    fail "no 'failed to run pomvee' message: $(cat "$E2E_WORK/pomvee.err")"
[[ -z "$(xdotool search --onlyvisible --name '^Pomvee$' 2>/dev/null)" ]] || fail "a window remained"
pass "without a tray host: status $status and '$(grep -m1 '^failed to run pomvee' "$E2E_WORK/pomvee.err")'"
