#!/usr/bin/env bash
# The window and the tray as a user meets them: the window appears centred at
# 340 x 450 with only the device visible; a close request hides it while the
# program and its tray icon stay; a left click on the icon brings it back;
# Reset Pet starts a new egg; Quit ends the program with status 0.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

screenshot "$E2E_WORK/empty.png"
start_pomvee
wait_for_window
window_geometry "$MAIN_WINDOW"
[[ "$WIDTH x $HEIGHT" == "340 x 450" ]] || fail "the window is $WIDTH x $HEIGHT"
# Centred to the pixel; an odd remainder may fall either way.
((X >= (E2E_SCREEN_W - 340) / 2 - 1 && X <= (E2E_SCREEN_W - 340) / 2 + 1)) || fail "x is $X"
((Y >= (E2E_SCREEN_H - 450) / 2 - 1 && Y <= (E2E_SCREEN_H - 450) / 2 + 1)) || fail "y is $Y"
pass "the window is mapped at 340 x 450, centred ($X, $Y)"
win_x=$X win_y=$Y
hints=$(xprop -id "$MAIN_WINDOW" WM_NORMAL_HINTS _MOTIF_WM_HINTS)
grep -q "minimum size: 340 by 450" <<<"$hints" && grep -q "maximum size: 340 by 450" <<<"$hints" ||
    fail "the window can be resized: $hints"
# Motif hints: flags with the decorations bit, then decorations none.
grep -Eq "_MOTIF_WM_HINTS\(_MOTIF_WM_HINTS\) = 0x[0-9a-f]*[2367abef], 0x[0-9a-f]+, 0x0," <<<"$hints" ||
    fail "the window asks for decorations: $hints"
icons=$(xprop -id "$MAIN_WINDOW" _NET_WM_ICON | grep -o "Icon ([0-9]* x [0-9]*)" | tr "\n" " ")
[[ "$icons" == *"(16 x 16)"*"(32 x 32)"*"(48 x 48)"* ]] || fail "the window's icons: $icons"
pass "fixed size, no decorations, the application icon"

# The first load of a first run writes a fresh egg under the default name.
wait_until 20 test -s "$SAVE" || fail "no save was written after start"
[[ "$(field name) $(field stage) $(field clockState)" == "Mochi egg unset" ]] ||
    fail "unexpected first save: $(save_text)"
check_reads_back
pass "the first run saves a fresh egg that reads back unchanged"

# Transparent around the oval: the window's corner shows the desktop as it was
# before the window came, while the middle of the device is painted.
wait_until 20 eval 'screenshot "$E2E_WORK/shown.png"; [[ "$(pixel "$E2E_WORK/shown.png" $((win_x + 170)) $((win_y + 380)))" != "$(pixel "$E2E_WORK/empty.png" $((win_x + 170)) $((win_y + 380)))" ]]' ||
    fail "the device was not painted"
for corner in "2 2" "337 2" "2 447" "337 447"; do
    read -r cx cy <<<"$corner"
    [[ "$(pixel "$E2E_WORK/shown.png" $((win_x + cx)) $((win_y + cy)))" == \
        "$(pixel "$E2E_WORK/empty.png" $((win_x + cx)) $((win_y + cy)))" ]] ||
        fail "the window's corner ($cx, $cy) is not transparent"
done
pass "only the device is drawn; the window's corners show the desktop"

# Name the pet so that a reset has something to discard.
name_pet_with_start Bean
wait_for_field name Bean
wait_for_field clockState running
old_born=$(field bornAt)

"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"
sleep 0.3  # long enough for a wrongly handled close to end the process
pomvee_running || fail "a close request ended the program"
tray_icon_docked || fail "the tray icon went away"
pass "a close request hides the window; the program and its tray icon stay"

saved_before=$(field savedAt)
click_tray_icon 1
wait_until 20 main_window_shown || fail "a left click on the tray icon did not show the window"
window_geometry "$MAIN_WINDOW"
[[ "$X $Y" == "$win_x $win_y" ]] || fail "the window came back at $X, $Y, not where it was"
tray_menu >/dev/null && fail "a left click opened the tray menu"
wait_until 20 eval '[[ "$(field savedAt)" != "$saved_before" ]]' ||
    fail "showing the window again did not bring the pet up to date"
pass "a left click on the tray icon shows the window where it was, and the pet is refreshed"
wait_until 20 eval '[[ "$(xdotool getwindowfocus)" == "$MAIN_WINDOW" ]]' || fail "the window shown again has no focus"
pass "and it has the keyboard focus"

choose_tray_item 1
wait_until 20 main_window_hidden || fail "the tray's Hide did not hide the window"
pomvee_running || fail "Hide ended the program"
choose_tray_item 0
wait_until 20 main_window_shown || fail "the tray's Show did not show the window"
window_geometry "$MAIN_WINDOW"
[[ "$X $Y" == "$win_x $win_y" ]] || fail "Show brought the window back at $X, $Y"
pass "the tray menu's Hide and Show"

# Reset Pet while hidden: the save goes, the window comes back with a new
# egg's name entry, and the first action saves that egg.
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"
choose_tray_item 2
wait_until 20 main_window_shown || fail "Reset Pet did not show the window"
wait_until 20 eval '[[ "$(field bornAt)" != "$old_born" ]]' || fail "Reset Pet kept the old save"
name_pet_with_start Nova
wait_for_field name Nova
[[ "$(field bornAt)" -gt "$old_born" && "$(field mealsFed)" == 0 ]] ||
    fail "the save after Reset Pet is not a new egg: $(save_text)"
check_reads_back
pass "Reset Pet deletes the save and the interface starts a new egg, saved on its first action"

# Quit from the tray while the window is hidden.
"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"
choose_tray_item 3
wait_until 20 eval '! pomvee_running' || fail "Quit did not end the program"
status=0
wait "$POMVEE_PID" || status=$?
((status == 0)) || fail "Quit ended the program with status $status"
pass "Quit ends the program with status 0"
