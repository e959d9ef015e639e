#!/usr/bin/env bash
# A user busy with a full-screen window (a game, a film) under a real window
# manager (openbox): the pet, kept always on top, drops below it; an attention
# call that opens meanwhile shows on the device but sends no notification and
# plays no beep (the audio module is not even loaded), and the window is not
# activated. When the full-screen window closes, the held notification
# arrives once, with its beep, and the pet is above again. A borderless
# window covering the screen counts as full screen too, and so does a window
# that enters the full-screen state while in front, until it leaves it.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
E2E_FULL_SCREEN=$5
e2e_require_tools openbox
e2e_start_desktop no-tray

e2e_start_window_manager

maps_hold() { grep -q -- "$1" "/proc/$POMVEE_PID/maps"; }
above() { xprop -id "$MAIN_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
active_window() { printf '0x%x\n' "$(xprop -root -f _NET_ACTIVE_WINDOW 32x ' $0' _NET_ACTIVE_WINDOW | awk '{print $2}')"; }
# Bottom to top, as the window manager stacks its clients.
stacking() { xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/,//g'; }
# True when window $1 is stacked above window $2.
stacked_above() {
    local order w seen_lower=
    order=$(stacking)
    for w in $order; do
        (($w == $2)) && seen_lower=1
        (($w == $1)) && { [[ -n $seen_lower ]]; return; }
    done
    return 1
}
# Starts the full-screen helper (its arguments are passed on); sets FULL_SCREEN
# to its window and FULL_SCREEN_PID to its process.
open_full_screen() {
    rm -f "$E2E_WORK/full_screen.out"
    "$E2E_FULL_SCREEN" "$@" >"$E2E_WORK/full_screen.out" 2>"$E2E_WORK/full_screen.err" &
    FULL_SCREEN_PID=$!
    e2e_pids+=("$FULL_SCREEN_PID")
    wait_until 20 test -s "$E2E_WORK/full_screen.out" || fail "the full-screen window did not map"
    FULL_SCREEN=$(head -n 1 "$E2E_WORK/full_screen.out")
    # Brought to the front as the user's click would, whatever openbox makes
    # of a new window while another has the focus.
    xdotool windowactivate "$FULL_SCREEN" 2>/dev/null || true
    wait_until 20 eval '(($(active_window) == FULL_SCREEN))' ||
        fail "the full-screen window is not the active one: $(active_window)"
}
close_full_screen() {
    "$E2E_CLOSE" "$FULL_SCREEN"
    wait_until 20 eval '! kill -0 "$FULL_SCREEN_PID" 2>/dev/null' || fail "the full-screen window did not close"
}

# A baby in its first hour with two hunger hearts, the second of which runs
# out half a minute from now: the hunger call opens at the tick after that,
# while the full-screen window is in front.
now=$(now_ms)
drop_in_ms=25000
write_hunger_due_save "$drop_in_ms"
# Always on top, as the user chose it before.
mkdir -p "$XDG_CONFIG_HOME/com.orvik.pomvee"
printf '[General]\npomvee.alwaysOnTop=true\n' >"$XDG_CONFIG_HOME/com.orvik.pomvee/pomvee.ini"

start_pomvee
wait_for_window
wait_until 20 above || fail "the chosen always-on-top did not set the above state: $(xprop -id "$MAIN_WINDOW" _NET_WM_STATE)"
wait_until 20 test -s "$SAVE" || fail "no save was written after start"

# --- A full-screen window comes to the front ----------------------------------
open_full_screen
xprop -id "$FULL_SCREEN" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN ||
    fail "the window manager did not make the helper full screen: $(xprop -id "$FULL_SCREEN" _NET_WM_STATE)"
wait_until 20 eval '! above' || fail "the pet stayed above the full-screen window"
stacked_above "$FULL_SCREEN" "$MAIN_WINDOW" || fail "the pet is not below the full-screen window: $(stacking)"
grep -q 'alwaysOnTop=true' "$XDG_CONFIG_HOME/com.orvik.pomvee/pomvee.ini" ||
    fail "the stored always-on-top choice changed: $(cat "$XDG_CONFIG_HOME/com.orvik.pomvee/pomvee.ini")"
(($(now_ms) < now + drop_in_ms)) || fail "too slow: the call was due before the full-screen window was in front"
pass "under a full-screen window the pet leaves the above state, and the stored choice stays"

wait_until 70 eval '[[ "$(field kind)" == hunger ]]' || fail "the hunger call did not open: $(save_text)"
sleep 1  # a notification would be sent with the call's save
[[ ! -s "$NOTIFY_LOG" ]] || fail "a notification was sent while the user was busy: $(cat "$NOTIFY_LOG")"
! maps_hold pomvee-audio || fail "the audio module was loaded for a beep while the user was busy"
(($(active_window) == FULL_SCREEN)) || fail "the call took the focus from the full-screen window: $(active_window)"
stacked_above "$FULL_SCREEN" "$MAIN_WINDOW" || fail "the call brought the pet over the full-screen window: $(stacking)"
pass "the call that opens meanwhile is saved, but sends nothing, beeps not and takes no focus"

# --- The full-screen window closes ---------------------------------------------
close_full_screen
wait_until 20 test -s "$NOTIFY_LOG" || fail "the held notification did not arrive"
expected=$'Pomvee\tMochi needs attention\tFood hearts are empty.'
[[ "$(head -n 1 "$NOTIFY_LOG")" == "$expected" ]] || fail "unexpected notification: $(head -n 1 "$NOTIFY_LOG")"
wait_until 10 maps_hold pomvee-audio || fail "the held notification came without its beep"
wait_until 20 above || fail "the pet did not go back above others"
sleep 1
(($(wc -l <"$NOTIFY_LOG") == 1)) || fail "the held call was notified more than once: $(cat "$NOTIFY_LOG")"
pass "once the full-screen window closes, the held notification arrives once with its beep, and the pet is above again"

# --- A borderless window covering the screen counts as full screen -------------
open_full_screen --covering
window_geometry "$FULL_SCREEN"
((WIDTH == E2E_SCREEN_W && HEIGHT == E2E_SCREEN_H)) || fail "the covering window is ${WIDTH}x$HEIGHT"
wait_until 20 eval '! above' || fail "the pet stayed above a window covering the screen"
close_full_screen
wait_until 20 above || fail "the pet did not go back above others after the covering window"
(($(wc -l <"$NOTIFY_LOG") == 1)) || fail "a notification came without a new call: $(cat "$NOTIFY_LOG")"
pass "a borderless window covering the screen sends the pet below it too, and it comes back after"

# --- A window in front that enters full screen and leaves it again -------------
open_full_screen --windowed
sleep 1  # time for a wrong reaction to an ordinary window in front
above || fail "an ordinary window in front sent the pet below it"
fs_state() { xprop -id "$FULL_SCREEN" _NET_WM_STATE | grep -q _NET_WM_STATE_FULLSCREEN; }
kill -USR1 "$FULL_SCREEN_PID"
wait_until 20 fs_state || fail "the window manager did not make the window full screen"
wait_until 20 eval '! above' || fail "the pet stayed above a window that went full screen in front"
kill -USR1 "$FULL_SCREEN_PID"
wait_until 20 eval '! fs_state' || fail "the window manager did not end the full screen"
wait_until 20 above || fail "the pet did not go back above a window that left full screen"
(($(wc -l <"$NOTIFY_LOG") == 1)) || fail "a notification came without a new call: $(cat "$NOTIFY_LOG")"
[[ ! -s "$E2E_WORK/pomvee.err" ]] || fail "the program complained: $(cat "$E2E_WORK/pomvee.err")"
pass "a window in front that enters full screen sends the pet below it; when it leaves full screen the pet is above again"
