# Sourced by install_and_run.sh with the installed pet running. The device
# stands alone on Windows too: another program's window lies under the pet
# (click_catcher.c, at the bottom of the stacking order, never activated by a
# click). Qt draws the translucent frameless window as a layered window with
# per-pixel alpha, and Windows lets the pointer through where that alpha is
# zero: presses at the window's corners, in the margin and beside the oval reach
# the window below; those on the device reach the pet.
catcher="$E2E_WORK/click_catcher.exe"
x86_64-w64-mingw32-gcc-posix -O2 -o "$catcher" "$(dirname "$0")/click_catcher.c" -lgdi32 ||
    fail "could not build the click catcher"
MAIN_WINDOW=$(main_window) || fail "the pet's window is not shown"
window_geometry "$MAIN_WINDOW"
catches="$E2E_WORK/catches.log"
catcher_input="$E2E_WORK/catcher.in"
rm -f "$catcher_input" && mkfifo "$catcher_input"
# Larger than the pet's window on every side.
"$WINE" "$catcher" $((X - 40)) $((Y - 40)) $((WIDTH + 80)) $((HEIGHT + 80)) \
    <"$catcher_input" >"$catches" 2>"$E2E_WORK/catcher.err" &
catcher_pid=$!
exec 7>"$catcher_input"  # held open: the catcher closes when it ends
wait_until 30 grep -qs ready "$catches" || fail "the click catcher did not start: $(cat "$E2E_WORK/catcher.err")"
# Without a window manager the newer window lies on top: the pet is raised
# over the catcher as the user's last click would have left it.
xdotool windowraise "$MAIN_WINDOW"

# The catcher's lines after line N (a Windows program ends its lines with CR LF).
catches_after() { tail -n +$(($1 + 1)) "$catches" | tr -d '\r'; }
# Points of the window (window coordinates), as on Linux.
at_point() { read -r px py <<<"$1"; window_geometry "$MAIN_WINDOW"; echo $((X + px)) $((Y + py)); }
# caught BUTTON-WORD XDOTOOL-BUTTON POINT: a press there reaches the catcher.
caught() {
    local word=$1 button=$2 sx sy from
    read -r sx sy <<<"$(at_point "$3")"
    from=$(wc -l <"$catches")
    xdotool mousemove "$sx" "$sy" click "$button"
    wait_until 10 eval 'catches_after "$from" | grep -qx "press $word $sx $sy"'
}
# kept BUTTON-WORD XDOTOOL-BUTTON POINT: a press there, then one at the
# corner; the catcher gets the corner's, and the first before it never.
kept() {
    local word=$1 button=$2 sx sy cx cy from
    read -r sx sy <<<"$(at_point "$3")"
    read -r cx cy <<<"$(at_point "4 4")"
    from=$(wc -l <"$catches")
    xdotool mousemove "$sx" "$sy" click "$button"
    sleep 0.5
    xdotool mousemove "$cx" "$cy" click 1
    wait_until 10 eval 'catches_after "$from" | grep -qx "press left $cx $cy"' ||
        fail "a click at the corner did not reach the window below"
    ! catches_after "$from" | grep -q "^press $word $sx $sy\$"
}
# Under Wine a press on the shell's body (the name plate) leaves the program
# deaf to the next click and even to --quit (seen on Wine 8, cause not known),
# so only the screen stands for the device here.
caught left 1 "4 4" || fail "a click at the window's corner did not reach the window below"
caught right 3 "8 225" || fail "a secondary click in the margin did not reach the window below"
caught left 1 "30 40" || fail "a click beside the oval did not reach the window below"
caught left 1 "335 445" || fail "a click at the far corner did not reach the window below"
kept left 1 "170 200" || fail "a click on the device's screen reached the window below"
pass "under Wine the pointer beside the oval reaches the window below, on the screen the pet"

exec 7>&-
wait "$catcher_pid" 2>/dev/null || true
