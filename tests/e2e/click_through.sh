#!/usr/bin/env bash
# The device stands alone: a window of another program lies under the pet
# (pomvee-e2e-click-recorder, a window kept below the others that records
# every pointer event it gets). Presses, moves and the wheel where nothing is drawn (the
# window's corners, the margin around the shell, the box beside the oval)
# reach that window; those on the shell reach the pet, and dragging the shell
# still moves it. First without a window manager, where the shell moves inside
# its window, so the region follows the drag; then under openbox, where the
# window itself moves, the shell menu opens and closes, a click on the shell
# gives the window the keyboard, and a window made anew (always on top, hidden,
# shown by a second start) keeps the region; last at a display scale of 200 %.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
E2E_RECORDER=$5
e2e_require_tools openbox
e2e_start_desktop

RECORDS="$E2E_WORK/recorder.log"
"$E2E_RECORDER" >"$RECORDS" 2>"$E2E_WORK/recorder-x.err" &
e2e_pids+=($!)
wait_until 30 grep -qs '^ready' "$RECORDS" || fail "the recorder did not start: $(cat "$E2E_WORK/recorder-x.err")"
RECORDER=$(($(sed -n 's/^ready //p' "$RECORDS" | head -n 1)))

# A pet whose clock runs, so that keys move along its icons rather than name
# it, and whose next call is hours away.
write_hunger_due_save $((3 * 3600 * 1000))

# Points of the window in window coordinates at a scale of 1. The shell is
# 310 x 403, centred in the 340 x 450 window: its box starts at (15, 23).
CORNER="4 4"               # the window's top-left corner
FAR_CORNER="335 445"       # its bottom-right corner
MARGIN="8 225"             # left of the oval, at its widest
BESIDE_OVAL="30 40"        # inside the shell's box, outside the oval
BARE_SHELL="35 223"        # the shell left of the screen
SCREEN="170 200"           # the pixel screen
ICON_ROW="83 117"          # the top left of the screen's top icon row
MENU_CARD="118 172"        # the shell menu's card, left of its title
SWATCH_PINK="123 198"      # the menu's first swatch
ALWAYS_ON_TOP="135 222"    # its tick box
SCALE=1

# A point of the window on the screen.
at() {
    local px py
    read -r px py <<<"$1"
    window_geometry "$MAIN_WINDOW"
    echo $((X + px * SCALE)) $((Y + py * SCALE))
}
position() { window_geometry "$MAIN_WINDOW"; echo "$X $Y"; }
records() { wc -l <"$RECORDS"; }
# The recorder's lines after line N.
records_after() { tail -n +$(($1 + 1)) "$RECORDS"; }

# reaches_below BUTTON POINT: a click (the wheel: one notch) at the point, and
# the recorder below gets the press where it was made.
reaches_below() {
    local button=$1 sx sy from
    read -r sx sy <<<"$(at "$2")"
    from=$(records)
    xdotool mousemove "$sx" "$sy" click "$button"
    wait_until 10 eval 'records_after "$from" | grep -qx "press $button $sx $sy"'
}

# stays_above BUTTON POINT: a click at the point, then one at the window's
# corner; the recorder gets the corner's press, and the first before it never:
# one window's events arrive in order, so the corner's press closes the wait.
stays_above() {
    local button=$1 sx sy cx cy from
    read -r sx sy <<<"$(at "$2")"
    read -r cx cy <<<"$(at "$CORNER")"
    from=$(records)
    xdotool mousemove "$sx" "$sy" click "$button"
    sleep 0.3
    xdotool mousemove "$cx" "$cy" click 1
    wait_until 10 eval 'records_after "$from" | grep -qx "press 1 $cx $cy"' ||
        fail "the click at the window's corner did not reach the window below"
    ! records_after "$from" | grep -q "^press $button $sx $sy\$"
}

# The pointer moved over a point reaches the recorder.
pointer_reaches_below() {
    local sx sy from
    read -r sx sy <<<"$(at "$1")"
    from=$(records)
    xdotool mousemove "$sx" "$sy"
    wait_until 10 eval 'records_after "$from" | grep -qx "motion $sx $sy"'
}

# Red, green and blue of the screen at a point of the window.
window_rgb() {
    local sx sy
    read -r sx sy <<<"$(at "$1")"
    import -window root -crop "1x1+$sx+$sy" -depth 8 txt:- 2>/dev/null |
        sed -n 's/^0,0: *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p'
}
menu_open() {
    local r g b
    read -r r g b <<<"$(window_rgb "$MENU_CARD")"
    ((r > 230 && g > 230 && b > 230))
}

# What each state must show: the transparent parts let the pointer through,
# the device takes it.
expect_stands_alone() {
    local what=$1
    reaches_below 1 "$CORNER" || fail "$what: a click at the window's corner did not reach the window below"
    reaches_below 3 "$MARGIN" || fail "$what: a secondary click in the margin did not reach the window below"
    reaches_below 4 "$BESIDE_OVAL" || fail "$what: the wheel beside the oval did not reach the window below"
    reaches_below 1 "$FAR_CORNER" || fail "$what: a click at the far corner did not reach the window below"
    pointer_reaches_below "$BESIDE_OVAL" || fail "$what: a move beside the oval did not reach the window below"
    stays_above 1 "$SCREEN" || fail "$what: a click on the device's screen reached the window below"
    stays_above 4 "$BARE_SHELL" || fail "$what: the wheel on the shell reached the window below"
    pass "$what: the pointer beside the oval reaches the window below, on the shell the pet"
}

# --- Without a window manager: the shell moves inside its window -------------
start_pomvee
wait_for_window
wait_for_field clockState running
expect_stands_alone "at rest"

start=$(position)
read -r sx sy <<<"$(at "$BARE_SHELL")"
xdotool mousemove "$sx" "$sy" mousedown 1
for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- 10 5; sleep 0.05; done
xdotool mouseup 1
[[ "$(position)" == "$start" ]] || fail "without a window manager the window itself moved"
# The oval now begins 80 px further right: where the shell was is bare, and the
# right margin is shell.
reaches_below 1 "$BARE_SHELL" || fail "after a drag inside the window, the old place of the shell still takes the pointer"
stays_above 1 "330 300" || fail "after a drag inside the window, the shell's new place lets the pointer through"
pass "dragged inside its window, the shell takes the pointer where it now is, and only there"

kill "$POMVEE_PID"
wait "$POMVEE_PID" 2>/dev/null || true

# --- Under openbox -------------------------------------------------------------
openbox --sm-disable >"$E2E_WORK/openbox.out" 2>&1 &
e2e_pids+=($!)
wait_until 30 wm_running || fail "openbox did not start: $(cat "$E2E_WORK/openbox.out")"
start_pomvee
wait_for_window
expect_stands_alone "under openbox"

# The keyboard: with the focus elsewhere, a click on the shell gives the
# window the keys, and A moves the selection along the icon row.
icon_row() {
    local sx sy
    read -r sx sy <<<"$(at "$ICON_ROW")"
    import -window root -crop "174x22+$sx+$sy" -depth 8 rgb:- 2>/dev/null | md5sum
}
xdotool windowfocus --sync "$RECORDER" 2>/dev/null || true
wait_until 10 eval '[[ "$(xdotool getwindowfocus)" != "$MAIN_WINDOW" ]]' || fail "could not take the focus away"
xdotool mousemove $(at "$SCREEN") click 1
wait_until 10 eval '[[ "$(xdotool getwindowfocus)" == "$MAIN_WINDOW" ]]' ||
    fail "a click on the device did not give the window the keyboard"
row=$(icon_row)
xdotool key a
wait_until 10 eval '[[ "$(icon_row)" != "$row" ]]' || fail "A did not move the selection after the click"
pass "a click on the device gives the window the keyboard"

# Dragging the shell moves the window, which takes the pointer where it went.
start=$(position)
read -r x0 y0 <<<"$start"
xdotool mousemove $(at "$BARE_SHELL") mousedown 1
# The window manager follows the pointer from where it is when the program
# asks it to: the hand moves once the press has been taken, as a hand does.
sleep 0.3
for _ in 1 2 3 4 5 6 7 8 9 10; do xdotool mousemove_relative -- 12 8; sleep 0.02; done
dropped="$((x0 + 120)) $((y0 + 80))"
wait_until 30 eval 'xdotool mousemove_relative -- 1 0 mousemove_relative -- -1 0; [[ "$(position)" == "$dropped" ]]' ||
    fail "dragging the shell moved the window to $(position), not $dropped"
xdotool mouseup 1
pass "dragging the shell moves the window to $dropped"
expect_stands_alone "moved"

# The shell menu: open, then closed by a choice.
xdotool mousemove $(at "$BARE_SHELL") click 3
wait_until 20 menu_open || fail "a secondary click on the shell did not open the shell menu"
reaches_below 1 "$CORNER" || fail "with the shell menu open, a click at the corner did not reach the window below"
stays_above 3 "$MENU_CARD" || fail "a secondary click on the shell menu reached the window below"
xdotool mousemove $(at "$SWATCH_PINK") click 1
wait_until 20 eval '! menu_open' || fail "the shell menu stayed open after its choice"
expect_stands_alone "after the shell menu opened and closed"

# Always on top, hidden, and shown again by a second start: Qt may make the
# native window anew, and the new one takes the pointer as the old one did.
xdotool mousemove $(at "$BARE_SHELL") click 3
wait_until 20 menu_open || fail "the shell menu did not open"
xdotool mousemove $(at "$ALWAYS_ON_TOP") click 1
wait_until 20 eval 'grep -rqs "alwaysOnTop=true" "$XDG_CONFIG_HOME"' || fail "always on top was not chosen"
xdotool windowactivate --sync "$MAIN_WINDOW" 2>/dev/null || xdotool windowfocus --sync "$MAIN_WINDOW"
xdotool key --clearmodifiers alt+F4
wait_until 20 main_window_hidden || fail "Alt+F4 did not hide the window"
"$POMVEE" >"$E2E_WORK/later.out" 2>&1 || fail "the second start failed: $(cat "$E2E_WORK/later.out")"
wait_for_window
expect_stands_alone "always on top, hidden and shown again"

kill "$POMVEE_PID"
wait "$POMVEE_PID" 2>/dev/null || true

# --- At 200 % ------------------------------------------------------------------
SCALE=2
QT_SCALE_FACTOR=2 start_pomvee
wait_for_window
window_geometry "$MAIN_WINDOW"
((WIDTH == 680 && HEIGHT == 900)) || fail "at 200 % the window is ${WIDTH}x$HEIGHT"
expect_stands_alone "at 200 %"
