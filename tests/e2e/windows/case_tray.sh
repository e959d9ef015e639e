# shellcheck shell=bash
# The tray icon as a Windows user meets it (sourced by install_and_run.sh,
# which has the installed pet running): a left click shows the window, a
# right click opens the menu, whose Hide, Show, Reset Pet and Quit work, Quit
# with exactly one save; an attention call's notification is a balloon from
# the icon, with the pet's own beep when the sound is on and no sound at all
# when it is off. (That the balloon asks Windows for no sound of its own is
# checked by the plain test of the data it is sent with: Wine shows no sign
# of it.)

# Wine docks its tray icons as windows of its desktop process (explorer.exe)
# in the tray host's panel; the program's is the last one docked. A click on
# it reaches the program as version 4 callbacks: a left click as the button's
# release and NIN_SELECT, a right click as the release and WM_CONTEXTMENU.
wine_tray_icon() {
    local tray w found=
    tray=$(tray_window) || return 1
    for w in $(xwininfo -tree -id "$tray" 2>/dev/null | grep '"explorer.exe"' | grep -o '0x[0-9a-f]*'); do
        window_viewable "$w" || continue
        window_geometry "$w"
        ((WIDTH >= 8 && HEIGHT >= 8)) && found=$w
    done
    [[ -n $found ]] && echo "$found"
}
click_wine_tray_icon() {  # click_wine_tray_icon BUTTON
    local icon
    wait_until 30 wine_tray_icon >/dev/null || fail "the tray icon is not docked"
    icon=$(wine_tray_icon)
    window_geometry "$icon"
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2)) click "$1"
}
# The program's pop-up menu: a small window the window manager leaves alone.
wine_tray_menu() {
    local w
    for w in $(xdotool search --onlyvisible --class '^pomvee\.exe$' 2>/dev/null); do
        [[ "$w" == "${MAIN_WINDOW:-}" ]] && continue
        xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' || continue
        window_geometry "$w"
        ((HEIGHT > 40 && WIDTH > 40 && HEIGHT < 200)) && { echo "$w"; return 0; }
    done
    return 1
}
# Chooses item INDEX (0 Show, 1 Hide, 2 Reset Pet, 3 Quit) of the tray menu,
# opened with the right button.
choose_wine_tray_item() {
    local menu
    wait_until 10 eval '! wine_tray_menu >/dev/null' || fail "a menu of the program is still open"
    click_wine_tray_icon 3
    wait_until 10 wine_tray_menu >/dev/null || fail "a right click on the tray icon opened no menu"
    menu=$(wine_tray_menu)
    window_geometry "$menu"
    # Four items of equal height fill the menu between its thin borders.
    xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT * (2 * $1 + 1) / 8))
    CHOSEN_AT=$(now_ms)
    xdotool click 1
    wait_until 10 eval '! wine_tray_menu >/dev/null' || fail "the tray menu stayed open"
}

MAIN_WINDOW=$(main_window) || fail "the pet's window is not shown"
"$E2E_CLOSE" "$MAIN_WINDOW" || fail "could not ask the window to close"
wait_until 10 eval '! window_viewable "$MAIN_WINDOW"' || fail "closing did not hide the window"
click_wine_tray_icon 1
wait_until 10 window_viewable "$MAIN_WINDOW" || fail "a left click on the tray icon did not show the window"
wine_tray_menu >/dev/null && fail "a left click opened the tray menu"
pass "a left click on the tray icon shows the hidden window"

choose_wine_tray_item 1
wait_until 10 eval '! window_viewable "$MAIN_WINDOW"' || fail "the tray's Hide did not hide the window"
kill -0 "$POMVEE_PID" 2>/dev/null || fail "Hide ended the program"
choose_wine_tray_item 0
wait_until 10 window_viewable "$MAIN_WINDOW" || fail "the tray's Show did not show the window"
pass "a right click on the tray icon opens its menu; Hide and Show work"

# Reset Pet: the save goes and a new egg comes, saved as the user starts it.
old_born=$(field bornAt)
choose_wine_tray_item 2
wait_until 20 eval '[[ ! -s "$SAVE" || "$(field bornAt)" != "$old_born" ]]' ||
    fail "Reset Pet kept the old save"
wait_until 10 window_viewable "$MAIN_WINDOW" || fail "Reset Pet did not show the window"
press Return
wait_until 20 eval '[[ "$(field stage) $(field clockState)" == "egg running" ]] && (($(field bornAt) > old_born))' ||
    fail "no new egg after Reset Pet: $(save_text)"
pass "the tray's Reset Pet gives a new egg"

# Quit: the program saves once and ends. The saves are counted from outside,
# as each one lands in the save folder, with the moment each landed: the pet's
# own 30-second tick saves too, and may land while the menu is open, so only
# those from the click on Quit on are Quit's.
watch_saves="$E2E_WORK/watch_saves"
cc -O2 -o "$watch_saves" "$(dirname "$0")/watch_saves.c" || fail "could not build the save watcher"
"$watch_saves" "$SAVE_DIR" >"$E2E_WORK/saves.log" 2>&1 &
watcher=$!
e2e_pids+=("$watcher")
wait_until 10 grep -qs watching "$E2E_WORK/saves.log" || fail "the save watcher did not start"
choose_wine_tray_item 3
asked=$CHOSEN_AT
wait_until 20 eval '! kill -0 "$POMVEE_PID" 2>/dev/null' || fail "the tray's Quit did not end the program"
sleep 1  # a late save would land now
kill "$watcher"
wait "$watcher" 2>/dev/null || true
saves=$(awk -v from="$asked" '$1 == "saved" && $2 >= from' "$E2E_WORK/saves.log" | wc -l)
((saves == 1)) || fail "the tray's Quit saved $saves times: $(cat "$E2E_WORK/saves.log")"
(($(field savedAt) >= asked)) || fail "the tray's Quit did not save the present pet: $(save_text)"
wait_until 10 eval '! wine_tray_icon >/dev/null' || fail "the tray icon stayed after Quit"
pass "the tray's Quit saves the pet, ends the program and takes its icon away"

# An attention call, as the program is started with a pet whose hunger call
# opens at once; the sound as the save has it.
attention_call() {  # attention_call true|false
    wait_until 30 eval '[[ "$(balloons)" == 0 ]]' || fail "a balloon from before is still shown"
    write_hunger_due_save 1000
    sed -i "s/\"soundEnabled\":[a-z]*/\"soundEnabled\":$1/" "$SAVE"
    [[ "$(field soundEnabled)" == "$1" ]] || fail "the sound is not set in the save: $(save_text)"
    sleep 1  # the last heart but one runs out before the program loads the pet
    start_installed
    wait_for_window 60
    wait_until 60 eval '[[ "$(field kind)" == hunger ]]' || fail "the hunger call did not open: $(save_text)"
    wait_until 20 eval '[[ "$(balloons)" == 1 ]]' || fail "no balloon for the call (sound $1)"
}
end_pet() {
    "$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
    wait "$POMVEE_PID" 2>/dev/null || true
    wait_until 20 eval '[[ "$(balloons)" == 0 ]]' || fail "the balloon stayed after the pet ended"
}

attention_call false
sleep 2  # a beep would come with the balloon
! beeped || fail "a muted pet opened the audio device for its call"
end_pet
pass "a muted pet's call shows its balloon and opens no audio device"

attention_call true
wait_until 10 beeped || fail "the pet with its sound on did not beep with its balloon"
end_pet
pass "a pet with its sound on beeps with its call's balloon"

start_installed
wait_for_window 60
