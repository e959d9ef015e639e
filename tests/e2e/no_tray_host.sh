#!/usr/bin/env bash
# Without a tray host the program does not run: it says "failed to run
# pomvee" on standard error and in a dialog box, which a user who started it
# from the applications menu can see; Enter or Escape closes the dialog and
# the program then ends with status 1, leaving no window behind.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop no-tray

# The program's only visible window once it has given up: the dialog.
start_failure_dialog() {
    local w
    for w in $(xdotool search --onlyvisible --pid "$POMVEE_PID" 2>/dev/null); do
        window_geometry "$w"
        ((WIDTH > 100 && HEIGHT > 50)) && { echo "$w"; return 0; }
    done
    return 1
}

for key in Return Escape; do
    start_pomvee
    wait_until 30 start_failure_dialog >/dev/null || fail "no dialog box appeared"
    dialog=$(start_failure_dialog)
    grep -q '^failed to run pomvee: no system tray is available$' "$E2E_WORK/pomvee.err" ||
        fail "no 'failed to run pomvee' message: $(cat "$E2E_WORK/pomvee.err")"
    [[ "$(xdotool getwindowname "$dialog")" == Pomvee ]] || fail "the dialog is titled '$(xdotool getwindowname "$dialog")'"
    pomvee_running || fail "the program ended before the dialog was closed"
    xdotool windowfocus --sync "$dialog" 2>/dev/null || true
    xdotool key --clearmodifiers "$key"
    wait_until 30 eval '! pomvee_running' || fail "$key did not close the dialog"
    status=0
    wait "$POMVEE_PID" || status=$?
    ((status == 1)) || fail "the program ended with status $status"
    [[ -z "$(xdotool search --onlyvisible --name '^Pomvee$' 2>/dev/null)" ]] || fail "a window remained"
    pass "without a tray host: the message on standard error and in a dialog; $key closes it, status 1"
done
