#!/usr/bin/env bash
# One companion per user and program, under a real window manager (openbox).
# A second start hands over to the running program and ends at once with 0:
# it opens no window and no tray icon and writes no save (its writes are
# recorded from inside it, save_watch.cpp), and the running one shows its
# window, raised and with the keyboard, whether it was shown or in the tray.
# Both programs have their own guard: `pomvee` on the session bus,
# `pomvee-standalone` where no session bus is reachable (a lock and a socket).
# A first program that hangs gets the second start's dialog and exit 1; one
# killed with -9 does not stop the next start; --quit ends the running one.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
SAVE_WATCH=$5
STANDALONE="$(dirname "$POMVEE")/pomvee-standalone"
e2e_require_tools openbox xmessage
e2e_start_desktop no-tray

e2e_start_window_manager

# A window of another program, to take the keyboard away from ours.
xmessage -geometry 200x80+900+40 elsewhere >/dev/null 2>&1 &
e2e_pids+=($!)
wait_until 30 eval 'xdotool search --onlyvisible --name "^xmessage$" >/dev/null' || fail "no xmessage"
OTHER=$(xdotool search --onlyvisible --name '^xmessage$' | head -n 1)
focus_elsewhere() {
    xdotool windowactivate --sync "$OTHER" 2>/dev/null || true
    wait_until 10 eval '[[ "$(xdotool getactivewindow)" == "$OTHER" ]]' || fail "could not focus another window"
}
main_window_active() { [[ "$(xdotool getactivewindow 2>/dev/null)" == "$MAIN_WINDOW" ]]; }

# Large windows named Pomvee, of any process, and docked tray icons.
pomvee_windows() { xdotool search --all --onlyvisible --name '^Pomvee$' 2>/dev/null |
    while read -r w; do window_geometry "$w"; ((WIDTH >= 200)) && echo "$w"; done | wc -l; }
docked_icons() { xwininfo -tree -id "$(tray_window)" | grep -c '^ *0x.*: ("' || true; }

# later_start PROGRAM [ARGS...]: a start while another runs, to its end, its
# saves recorded; LATER_STATUS and LATER_MS (from start to exit) are set.
later_start() {
    local program=$1 log="$E2E_WORK/later" started
    shift
    rm -rf "$log" && mkdir -p "$log" && : >"$log/log"
    started=$(now_ms)
    LATER_STATUS=0
    LD_PRELOAD=$SAVE_WATCH POMVEE_E2E_SAVE_LOG=$log timeout 20 "$program" "$@" \
        >"$E2E_WORK/later.out" 2>"$E2E_WORK/later.err" || LATER_STATUS=$?
    LATER_MS=$(($(now_ms) - started))
    [[ ! -s "$log/log" ]] || fail "the later start wrote the save: $(cat "$log/log")"
}

# expect_handed_over WHAT: the later start ended with 0 and the running
# program's window is shown and active, the only one. (How long the hand-over
# takes is measured by bench/handover_time.sh, not here.)
expect_handed_over() {
    ((LATER_STATUS == 0)) || fail "$1: the later start exited $LATER_STATUS: $(cat "$E2E_WORK/later.err")"
    wait_until 10 main_window_shown || fail "$1: the window was not shown"
    wait_until 10 main_window_active || fail "$1: the window did not get the keyboard"
    (($(pomvee_windows) == 1)) || fail "$1: there are $(pomvee_windows) windows"
    pass "$1: the later start handed over and ended with 0 in $LATER_MS ms"
}

# hung_first PROGRAM: the running one is stopped; a later start says so in a
# dialog, closed with Escape, and ends with 1 without a window of its own; a
# --quit start ends with 1 without the dialog.
hung_first() {
    local later dialog status=0
    kill -STOP "$POMVEE_PID"
    # An installer's --quit gets no dialog, only the exit code.
    later_start "$1" --quit
    ((LATER_STATUS == 1)) || fail "--quit to a hung program exited $LATER_STATUS"
    "$1" >"$E2E_WORK/hung.out" 2>"$E2E_WORK/hung.err" &
    later=$!
    wait_until 20 eval 'dialog=$(xdotool search --all --onlyvisible --pid "$later" --name "^Pomvee$" | head -n 1); [[ -n "$dialog" ]]' ||
        fail "no dialog for a running program that does not answer"
    window_geometry "$dialog"
    ((WIDTH < 340 || HEIGHT < 450)) || fail "the later start opened a main window: $(xwininfo -id "$dialog")"
    grep -q "does not answer" "$E2E_WORK/hung.err" || fail "standard error: $(cat "$E2E_WORK/hung.err")"
    xdotool windowactivate --sync "$dialog" key Escape
    wait "$later" || status=$?
    kill -CONT "$POMVEE_PID"
    ((status == 1)) || fail "the later start exited $status after the dialog"
    pomvee_running || fail "the first program ended"
    pass "a hung first program: the later start shows a dialog and exits 1, --quit exits 1"
}

# ---- pomvee, on the session bus -------------------------------------------
start_pomvee
wait_for_window
wait_until 10 tray_icon_docked || fail "no tray icon"
wait_until 30 test -s "$SAVE" || fail "no save was written after start"

focus_elsewhere
later_start "$POMVEE"
expect_handed_over "pomvee shown"
(($(docked_icons) == 1)) || fail "there are $(docked_icons) tray icons"

"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"
focus_elsewhere
later_start "$POMVEE"
expect_handed_over "pomvee hidden in the tray"

# The sign-in start: shown, but the keyboard stays where the user is.
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"
focus_elsewhere
later_start "$POMVEE" --background
((LATER_STATUS == 0)) || fail "--background exited $LATER_STATUS"
wait_until 10 main_window_shown || fail "--background did not show the window"
sleep 0.3
[[ "$(xdotool getactivewindow)" == "$OTHER" ]] || fail "--background took the keyboard"
pass "a --background start shows the window without taking the keyboard"

hung_first "$POMVEE"

kill -9 "$POMVEE_PID"
wait "$POMVEE_PID" 2>/dev/null || true
start_pomvee
wait_for_window
wait_until 10 tray_icon_docked || fail "the start after kill -9 has no tray icon"
pass "a first program killed with -9 does not stop the next start"

# --quit: the running one saves and ends; the later start waits for that.
before=$(field savedAt)
sleep 0.01
later_start "$POMVEE" --quit
((LATER_STATUS == 0)) || fail "--quit exited $LATER_STATUS: $(cat "$E2E_WORK/later.err")"
! pomvee_running || fail "--quit returned before the program ended"
wait "$POMVEE_PID" || fail "the program ended with $? on --quit"
(($(field savedAt) > before)) || fail "the program did not save on --quit"
later_start "$POMVEE" --quit
((LATER_STATUS == 0)) || fail "--quit with nothing running exited $LATER_STATUS"
(($(pomvee_windows) == 0)) || fail "--quit opened a window"
pass "--quit saves and ends the running program, and does nothing when none runs"

# ---- pomvee-standalone, without a session bus -------------------------------
export DBUS_SESSION_BUS_ADDRESS=disabled:
POMVEE=$STANDALONE
start_pomvee
wait_for_window
[[ -S "$XDG_RUNTIME_DIR/com.orvik.pomvee-standalone.socket" ]] || fail "no lock and socket without a bus"

focus_elsewhere
later_start "$STANDALONE"
expect_handed_over "pomvee-standalone shown"

xdotool windowminimize --sync "$MAIN_WINDOW"
wait_until 10 main_window_hidden || fail "the window was not minimised"
later_start "$STANDALONE"
expect_handed_over "pomvee-standalone minimised"

hung_first "$STANDALONE"
kill -9 "$POMVEE_PID"
wait "$POMVEE_PID" 2>/dev/null || true
start_pomvee
wait_for_window
pass "without a bus, a lock left by a program killed with -9 does not stop the next start"
