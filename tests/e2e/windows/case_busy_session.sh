# Sourced by install_and_run.sh: starts and ends with the installed pet running
# with the default preferences.
#
# The user away or presenting, as Windows tells it. Wine sends neither the
# session's changes nor a settings change of its own, so busy_desktop sends
# them as Windows does: WM_WTSSESSION_CHANGE to the window the pet registered,
# WM_SETTINGCHANGE to every top-level window. Each hunger call below opens
# about 20 s after the pet starts.

# start_with_hunger_due: the pet, ended, starts again on a baby whose hunger
# call is about to open.
start_with_hunger_due() {
    "$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
    wait "$POMVEE_PID" 2>/dev/null || true
    write_hunger_due_save 20000
    start_installed
    wait_for_window 60
}

# A locked session (Win+L, another user switched in): the call opens, but no
# notification and no beep; unlocking brings them, with no other event.
start_with_hunger_due
wait_until 20 eval '"$WINE" "$busy_desktop" session lock >/dev/null 2>&1' ||
    fail "no window of the pet takes the session's changes"
wait_until 70 eval '[[ "$(field kind)" == hunger ]]' || fail "the hunger call did not open: $(save_text)"
sleep 2  # a notification and its beep would come with the call
[[ "$(balloons)" == 0 ]] || fail "a notification was shown while the session was locked"
! beeped || fail "the pet beeped while the session was locked"
"$WINE" "$busy_desktop" session unlock >/dev/null 2>&1 || fail "the unlock could not be told"
wait_until 10 eval '[[ "$(balloons)" == 1 ]]' || fail "unlocking did not bring the held notification"
wait_until 10 beeped || fail "the held notification came without its beep after unlocking"
pass "while the session is locked the call is held; unlocking brings the notification and its beep"

# A full-screen program ends without a word from Wine (Windows would tell the
# foreground's move); a settings change, as Windows sends when presentation
# settings end, is a moment to ask again, and the held call comes.
start_with_hunger_due
open_window cover
wait_until 70 eval '[[ "$(field kind)" == hunger ]]' || fail "the hunger call did not open: $(save_text)"
sleep 2
[[ "$(balloons)" == 0 ]] || fail "a notification was shown while a full-screen program was in front"
close_window
sleep 2
# Nothing tells the pet yet, unless the window system hands it the foreground.
if [[ "$(state)" == *" front=0 "* ]]; then
    [[ "$(balloons)" == 0 ]] || fail "the held call came with no event to tell the change: $(state)"
fi
"$WINE" "$busy_desktop" settings >/dev/null 2>&1
wait_until 10 eval '[[ "$(balloons)" == 1 ]]' || fail "a settings change did not bring the held notification"
wait_until 10 beeped || fail "the held notification came without its beep after a settings change"
pass "a held call comes at the next settings change once nothing fills the screen, and not before"

# As the cases after this one expect: a pet of default preferences, running.
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
start_installed
wait_for_window 60
