#!/usr/bin/env bash
# The window under a real window manager (openbox), where the window system,
# not the program, moves windows, keeps them above others and turns Alt+F4
# into a close request: dragging the shell moves the window and it stays where
# it was dropped; a secondary click opens the shell menu, and the next primary
# click on a swatch or on "Always on top" takes effect at once, with the
# window where it was; always-on-top sets and clears the window manager's
# above state without moving or remapping the window; Alt+F4 hides it while
# the program and its tray icon stay.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_require_tools openbox xev
e2e_start_desktop no-tray

e2e_start_window_manager

start_pomvee
wait_for_window
wait_until 30 tray_icon_docked || fail "the tray icon was not docked"
wait_until 30 test -s "$SAVE" || fail "no save was written after start"

# Points of the window, in window coordinates: the device's shell is 310 x 403,
# centred in the 340 x 450 window, so its top-left corner lies at (15, 23).
BARE_SHELL="35 223"     # left of the screen, inside the oval
NAME_PLATE="170 83"
MENU_CARD="118 172"     # the shell menu's card, left of its title
SWATCH_PINK="123 198"   # the menu's first swatch
SWATCH_BLUE="146 198"   # its second
ALWAYS_ON_TOP="135 222" # its tick box and text
declare -A grip_name=([BARE_SHELL]="bare shell" [NAME_PLATE]="name plate")

at() { read -r px py <<<"$1"; window_geometry "$MAIN_WINDOW"; echo $((X + px)) $((Y + py)); }
position() { window_geometry "$MAIN_WINDOW"; echo "$X $Y"; }
# True while the window stays at POSITION for a second or two: one still
# moving with the pointer has left it by then, however slow the machine.
stays_at() {
    local deadline=$((SECONDS + 2))
    while ((SECONDS < deadline)); do
        [[ "$(position)" == "$1" ]] || return 1
        sleep 0.1
    done
}
shell_color() { grep -rhs 'shellColor=' "$XDG_CONFIG_HOME" | cut -d= -f2; }
above() { xprop -id "$MAIN_WINDOW" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE; }
# Red, green and blue (0..255) of the screen now, at a point of the window.
window_rgb() {
    local sx sy
    read -r sx sy <<<"$(at "$1")"
    import -window root -crop "1x1+$sx+$sy" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
# The shell menu's card is near white, unlike any shell colour.
menu_open() {
    local r g b
    read -r r g b <<<"$(window_rgb "$MENU_CARD")"
    ((r > 230 && g > 230 && b > 230))
}

# Moves the pointer from where it is by DX, DY in small steps, as a hand does.
glide() {
    local dx=$1 dy=$2 steps=10 i
    for ((i = 1; i <= steps; i++)); do
        xdotool mousemove_relative -- $((dx / steps)) $((dy / steps))
        sleep 0.02
    done
}

# --- Dragging with the primary button ---------------------------------------
for grip in BARE_SHELL NAME_PLATE; do
    start=$(position)
    read -r sx sy <<<"$start"
    xdotool mousemove $(at "${!grip}") mousedown 1
    # The window manager follows the pointer from where it is when the program
    # asks it to: the hand moves once the press has been taken, as a hand does.
    sleep 0.3
    glide 120 80
    # The move is the window manager's: wait until it has caught up with the
    # pointer, nudging the pointer so that it sees a last motion.
    dropped="$((sx + 120)) $((sy + 80))"
    wait_until 30 eval 'xdotool mousemove_relative -- 1 0 mousemove_relative -- -1 0; [[ "$(position)" == "$dropped" ]]' ||
        fail "dragging the ${grip_name[$grip]} moved the window to $(position), not $dropped"
    xdotool mouseup 1
    glide -200 60
    stays_at "$dropped" || fail "after the drop the window went on to $(position)"
    pass "dragging the ${grip_name[$grip]} with the primary button moves the window to $dropped, and it stays"
done

# --- The shell menu: a secondary click, then one primary click --------------
menu_open && fail "the shell menu is open before the test"
[[ "$(shell_color)" == pink ]] || fail "the shell colour is '$(shell_color)' before the test"
for grip in BARE_SHELL NAME_PLATE; do
    start=$(position)
    xdotool mousemove $(at "${!grip}") click 3
    wait_until 20 menu_open || fail "a secondary click on the ${grip_name[$grip]} did not open the shell menu"
    glide 40 30
    stays_at "$start" || fail "a secondary click on the ${grip_name[$grip]} let the window follow the pointer to $(position)"
    pass "a secondary click on the ${grip_name[$grip]} opens the shell menu and leaves the window where it was"
    if [[ $grip == BARE_SHELL ]]; then
        xdotool mousemove $(at "$SWATCH_BLUE") click 1
        wait_until 20 eval '[[ "$(shell_color)" == blue ]]' || fail "the click on the blue swatch did not take: '$(shell_color)'"
        wait_until 20 eval '! menu_open' || fail "the shell menu stayed open after its choice"
        pass "the next primary click on a swatch changes the shell colour at once and closes the menu"
    else
        xdotool mousemove $(at "$SWATCH_PINK") click 1
        wait_until 20 eval '[[ "$(shell_color)" == pink ]]' || fail "the click on the pink swatch did not take: '$(shell_color)'"
        wait_until 20 eval '! menu_open' || fail "the shell menu stayed open after its choice"
    fi
    [[ "$(position)" == "$start" ]] || fail "the window moved from $start to $(position)"
done

# --- Always on top through the menu, watched for remapping -------------------
xev -id "$MAIN_WINDOW" -event structure -event property >"$E2E_WORK/xev.log" 2>&1 &
xev_pid=$!
e2e_pids+=("$xev_pid")
# xev says nothing until an event comes: a property of our own shows that it listens.
xev_listens() {
    xprop -id "$MAIN_WINDOW" -f _POMVEE_E2E_PROBE 8s -set _POMVEE_E2E_PROBE ready
    grep -q _POMVEE_E2E_PROBE "$E2E_WORK/xev.log"
}
wait_until 30 xev_listens || fail "xev did not start watching the window"
start=$(position)
above && fail "the window is above others before it was asked to be"
for want in on off; do
    xdotool mousemove $(at "$BARE_SHELL") click 3
    wait_until 20 menu_open || fail "the shell menu did not open"
    xdotool mousemove $(at "$ALWAYS_ON_TOP") click 1
    if [[ $want == on ]]; then
        wait_until 20 above || fail "'Always on top' did not set the window manager's above state: $(xprop -id "$MAIN_WINDOW" _NET_WM_STATE)"
        wait_until 20 eval 'grep -rqs "alwaysOnTop=true" "$XDG_CONFIG_HOME"' || fail "the preference was not saved"
    else
        wait_until 20 eval '! above' || fail "'Always on top' did not clear the above state"
        wait_until 20 eval 'grep -rqs "alwaysOnTop=false" "$XDG_CONFIG_HOME"' || fail "the preference was not saved"
    fi
    [[ "$(position)" == "$start" ]] || fail "turning always-on-top $want moved the window to $(position)"
    [[ "$(main_window)" == "$MAIN_WINDOW" ]] || fail "turning always-on-top $want made a new window"
    pass "always-on-top $want: the above state follows at once, the window stays at $start"
done
kill "$xev_pid" 2>/dev/null || true
! grep -Eq '^(UnmapNotify|DestroyNotify)' "$E2E_WORK/xev.log" ||
    fail "the window was unmapped on the way: $(grep -E '^(UnmapNotify|DestroyNotify)' "$E2E_WORK/xev.log" | head -n 3)"
pass "the window was never unmapped while always-on-top changed"

# --- Alt+F4 -------------------------------------------------------------------
# The window manager closes the window that has the keyboard, so the key waits
# until ours has it: on a loaded machine the activation, or the menu's closing
# before it, can lag far behind the request.
window_has_keyboard() {
    [[ "$(xdotool getactivewindow 2>/dev/null)" == "$MAIN_WINDOW" &&
        "$(xdotool getwindowfocus 2>/dev/null)" == "$MAIN_WINDOW" ]]
}
activate_main_window() {
    xdotool windowactivate "$MAIN_WINDOW" 2>/dev/null || xdotool windowfocus "$MAIN_WINDOW" 2>/dev/null
    wait_until 3 window_has_keyboard
}
wait_until 20 eval '! menu_open' || fail "the shell menu stayed open"
wait_until 30 activate_main_window ||
    fail "the window never got the keyboard: active $(xdotool getactivewindow 2>&1), focus $(xdotool getwindowfocus 2>&1), ours $MAIN_WINDOW"
xdotool key --clearmodifiers alt+F4
wait_until 20 main_window_hidden || fail "Alt+F4 did not hide the window"
sleep 0.3  # long enough for a wrongly handled close to end the process
pomvee_running || fail "Alt+F4 ended the program"
tray_icon_docked || fail "the tray icon went away"
pass "Alt+F4 hides the window; the program and its tray icon stay"
click_tray_icon 1
# Qt's X11 backend makes a window whose stays-on-top hint has changed anew
# when it is next shown, so the window may come back under another id.
wait_until 30 main_window >/dev/null || fail "a left click on the tray icon did not bring the window back"
MAIN_WINDOW=$(main_window)
[[ "$(position)" == "$start" ]] || fail "the window came back at $(position), not at $start"
pass "and the tray icon brings it back where it was"
