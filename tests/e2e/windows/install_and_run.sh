#!/usr/bin/env bash
# The Windows program as a user meets it, under Wine on a private X display
# with a compositor and a tray host: the installer installs silently, the
# installed pomvee.exe shows the device, saves into the roaming AppData folder,
# takes keys, sets an unreadable save aside, docks its tray icon and only hides
# on a close request; a second start hands over to it; an update over the
# running pet ends it, replaces the files and starts it again; it keeps its
# size at other display scales; the session's end saves it and ends it; the
# uninstaller ends it, removes the program and keeps the save.
#
#   install_and_run.sh SETUP.EXE POMVEE-SIM REFERENCE.PNG CLOSE-REQUEST
#
# REFERENCE.PNG is the Linux rendering of a new egg's device (pomvee-snapshot),
# against which the layout of the Windows window is checked; CLOSE-REQUEST is
# the end-to-end group's pomvee-e2e-close.
source "$(dirname "$0")/../lib.sh"
SETUP=$(realpath "$1")
POMVEE_SIM=$2
REFERENCE=$3
E2E_CLOSE=$4  # asks a window to close as a window manager does
WINE=/usr/lib/wine/wine64
[[ -x $WINE ]] || { echo "skipped: wine64 is not installed"; exit "$E2E_SKIP"; }

E2E_WORK=$(mktemp -d "${TMPDIR:-/tmp}/pomvee-wine-e2e.XXXXXX")
export WINEPREFIX="$E2E_WORK/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wine_cleanup() {
    "${WINE%64}server" -k 2>/dev/null || /usr/lib/wine/wineserver -k 2>/dev/null || true
    e2e_cleanup
}
trap wine_cleanup EXIT
e2e_require_tools

fifo="$E2E_WORK/display"
mkfifo "$fifo"
Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "${E2E_SCREEN_W}x${E2E_SCREEN_H}x24" \
    3>"$fifo" 2>"$E2E_WORK/xvfb.err" &
e2e_pids+=($!)
read -r -t 20 display <"$fifo" || fail "Xvfb did not start: $(cat "$E2E_WORK/xvfb.err")"
export DISPLAY=":$display"
xcompmgr 2>"$E2E_WORK/xcompmgr.err" &
e2e_pids+=($!)
e2e_start_tray

# Wine names the profile folder after USER: a name with letters beyond ASCII
# and a space puts them in every path the program and the installer use.
# Wine reads USER in the locale's character set: without a UTF-8 locale (a
# minimal system's root often has no LANG at all) it makes no profile folder.
export LC_ALL=C.UTF-8
export USER="Zoë Ångström"
user=$USER
C="$WINEPREFIX/drive_c"
INSTDIR="$C/users/$user/AppData/Local/Programs/Pomvee"
SAVE_DIR="$C/users/$user/AppData/Roaming/com.orvik.pomvee"
SAVE="$SAVE_DIR/save-v2.json"
RUN_KEY='HKCU\Software\Microsoft\Windows\CurrentVersion\Run'

# A new prefix takes about a minute to set up; do it before anything is timed.
"$WINE" wineboot --init >"$E2E_WORK/wineboot.out" 2>&1 || fail "wineboot failed"
/usr/lib/wine/wineserver -w
[[ -d "$C/users/$user" ]] || fail "Wine did not name the profile folder after USER: $(ls "$C/users")"
pass "a new Wine prefix, its profile folder named \"$user\""

"$WINE" "$SETUP" /S >"$E2E_WORK/setup.out" 2>&1 || fail "the silent installer failed"
[[ -f "$INSTDIR/pomvee.exe" && -f "$INSTDIR/pomvee-standalone.exe" && -f "$INSTDIR/uninstall.exe" &&
    -f "$INSTDIR/platforms/qwindows.dll" ]] || fail "the programs are not installed: $(ls -R "$INSTDIR" 2>&1)"
[[ -f "$C/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pomvee.lnk" ]] ||
    fail "no Start-menu shortcut"
"$WINE" reg query "$RUN_KEY" /v Pomvee 2>/dev/null | tr -d '\r' | grep -qi 'pomvee.exe' ||
    fail "no Run entry to start at sign-in"
"$WINE" reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\com.orvik.pomvee' \
    /v DisplayVersion 2>/dev/null | tr -d '\r' | grep -q '[0-9]\.[0-9]' || fail "no installed-apps entry"
pass "the installer installs silently, with a shortcut, a Run entry and an installed-apps entry"

# The program's main window: Wine names the X window after the window title.
main_window() { big_window Pomvee; }
start_installed() {  # start_installed [ARGUMENT...]
    (cd "$INSTDIR" && exec "$WINE" "$INSTDIR/pomvee.exe" "$@") >"$E2E_WORK/pomvee.out" 2>"$E2E_WORK/pomvee.err" &
    POMVEE_PID=$!
    e2e_pids+=("$POMVEE_PID")
}
stop_installed() {
    kill "$POMVEE_PID" 2>/dev/null || true
    "$WINE" taskkill /F /IM pomvee.exe >/dev/null 2>&1 || true
    wait "$POMVEE_PID" 2>/dev/null || true
}

before=$(now_ms)
start_installed
wait_for_window 60
window_geometry "$MAIN_WINDOW"
((WIDTH == 340 && HEIGHT == 450)) || fail "the window is ${WIDTH}x$HEIGHT, not 340x450"
wait_until 20 test -s "$SAVE" || fail "no save in the roaming AppData folder"
[[ "$(field stage) $(field clockState) $(field mealsFed)" == "egg unset 0" ]] ||
    fail "the first save is not a new egg: $(save_text)"
pass "pomvee.exe shows a 340x450 window and saves a new egg in AppData\\Roaming"

# The layout matches the Linux rendering: compare the two pictures at a tenth
# of their size (so fonts may differ but nothing may move), the reference laid
# over the same desktop colour that shows through the window's corners. A
# shift of the device by 20 px scores about 0.12; the same layout about 0.015.
sleep 1
screenshot "$E2E_WORK/root.png"
desktop=$(pixel "$E2E_WORK/root.png" $((E2E_SCREEN_W - 10)) $((E2E_SCREEN_H - 10)))
convert "$E2E_WORK/root.png" -crop "340x450+$X+$Y" +repage "$E2E_WORK/window.png"
[[ -z "${E2E_SHOT_OUT:-}" ]] || cp "$E2E_WORK/window.png" "$E2E_SHOT_OUT"
convert "$E2E_WORK/window.png" -alpha off -scale 34x45 "$E2E_WORK/window-small.png"
convert "$REFERENCE" -background "$desktop" -alpha remove -alpha off -scale 34x45 \
    "$E2E_WORK/reference-small.png"
difference=$( (compare -metric RMSE "$E2E_WORK/window-small.png" "$E2E_WORK/reference-small.png" \
    null: 2>&1 || true) | sed -n 's/.*(\([0-9.e-]*\)).*/\1/p')
awk -v d="$difference" 'BEGIN { exit !(d != "" && d < 0.05) }' ||
    fail "the window does not look like the Linux rendering (normalised RMSE ${difference:-?})"
pass "the device looks as on Linux (normalised RMSE $difference at 1:10)"

# Enter starts the pet; A A B feeds it (the same keys as on Linux).
press Return
wait_for_field clockState running 20
press a a b
wait_for_field mealsFed 1 20
pass "Enter starts the pet and A A B feeds it; the save follows"

# A save that meets a busy file: another program holds the save open without
# delete sharing for a moment (as a scanner or a sync tool does) while the pet
# is fed again; the replace is retried and the save lands once it is free,
# well before the next tick would write it.
hold_file="$E2E_WORK/hold_file.exe"
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$hold_file" "$(dirname "$0")/hold_file.c" ||
    fail "could not build the file holder"
save_path=$("$WINE" winepath -w "$SAVE" 2>/dev/null | tr -d '\r')
"$WINE" "$hold_file" "$save_path" 600 >"$E2E_WORK/hold.out" 2>&1 &
holder=$!
wait_until 10 grep -qs held "$E2E_WORK/hold.out" || fail "could not hold the save open"
press c b
wait "$holder" || fail "the file holder failed"
wait_for_field mealsFed 2 20
pass "a save that meets a file held open by another program lands once it is free"

stop_installed
printf 'not a save' >"$SAVE"
start_installed
wait_for_window 60
wait_until 20 eval 'compgen -G "$SAVE_DIR/save-v2.corrupt.*.json" >/dev/null' ||
    fail "the unreadable save was not set aside: $(ls "$SAVE_DIR")"
wait_until 20 eval '[[ "$(field stage)" == egg && "$(field mealsFed)" == 0 ]]' ||
    fail "no new egg after the unreadable save: $(save_text)"
pass "an unreadable save is set aside and a new egg appears"

# The tray icon docks in the X tray host; Quit from its menu ends the program.
# Wine docks its tray icons as windows of its desktop process (explorer.exe)
# inside the tray host's panel.
tray_icon_docked() {
    local tray
    tray=$(tray_window) || return 1
    xwininfo -tree -id "$tray" 2>/dev/null | grep -q '"explorer.exe"'
}
wait_until 30 tray_icon_docked || fail "the tray icon did not dock"
pass "the tray icon docks"

# Closing the window (as Alt+F4 or the title bar would) only hides it: the
# process and its tray icon stay. (The tray's menu: case_tray.sh.)
"$E2E_CLOSE" "$MAIN_WINDOW" || fail "could not ask the window to close"
wait_until 10 eval '! window_viewable "$MAIN_WINDOW"' || fail "closing did not hide the window"
sleep 1
kill -0 "$POMVEE_PID" 2>/dev/null || fail "closing the window ended the program"
tray_icon_docked || fail "closing the window removed the tray icon"
pass "closing the window hides it; the program and its tray icon stay"

# A second start hands over to the running program and ends: the hidden
# window comes back, and there is still one window.
big_windows() { local n=0 w; for w in $(xdotool search --all --onlyvisible --name '^Pomvee$' 2>/dev/null); do window_geometry "$w"; ((WIDTH >= 200 && HEIGHT >= 200)) && n=$((n + 1)); done; echo "$n"; }
second_start() {
    timeout 20 "$WINE" "$INSTDIR/pomvee.exe" >"$E2E_WORK/second.out" 2>&1
}
second_start || fail "a second start while hidden did not end with 0"
wait_until 10 window_viewable "$MAIN_WINDOW" || fail "a second start did not show the hidden window"
kill -0 "$POMVEE_PID" 2>/dev/null || fail "a second start ended the running program"
second_start || fail "a second start while shown did not end with 0"
sleep 1
[[ "$(big_windows)" == 1 ]] || fail "two starts left $(big_windows) windows"
pass "a second start, hidden and shown, hands over to the running program and ends"

# An update over the running pet: it is asked to quit, every file is
# replaced, and the pet starts again. (A byte added to the installed program
# tells whether the update wrote it again.)
original=$(md5sum <"$INSTDIR/pomvee.exe")
printf x >>"$INSTDIR/pomvee.exe"
"$WINE" "$SETUP" /S >"$E2E_WORK/update.out" 2>&1 || fail "the update failed"
[[ "$(md5sum <"$INSTDIR/pomvee.exe")" == "$original" ]] || fail "the update did not replace pomvee.exe"
wait_until 20 eval '! kill -0 "$POMVEE_PID" 2>/dev/null' || fail "the update left the old program running"
wait_until 60 eval '[[ "$(big_windows)" == 1 ]]' || fail "the pet did not start again after the update"
pass "an update over the running pet ends it, replaces the files and starts it again"

# Display scales: the window is 340 x 450 logical pixels times the scale,
# and the device is drawn whole (its middle is painted, its corners are not).
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the running pet"
for scale in 125 150 200; do
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d $((96 * scale / 100)) /f \
        >/dev/null 2>&1 || fail "could not set the display scale"
    start_installed
    wait_for_window 60
    window_geometry "$MAIN_WINDOW"
    ((WIDTH == (340 * scale + 50) / 100 && HEIGHT == (450 * scale + 50) / 100)) ||
        fail "at $scale % the window is ${WIDTH}x$HEIGHT"
    painted() {
        screenshot "$E2E_WORK/scaled.png"
        [[ "$(pixel "$E2E_WORK/scaled.png" $((X + WIDTH / 2)) $((Y + HEIGHT * 380 / 450)))" != "$desktop" &&
            "$(pixel "$E2E_WORK/scaled.png" $((X + WIDTH / 2)) $((Y + HEIGHT / 2)))" != "$desktop" &&
            "$(pixel "$E2E_WORK/scaled.png" $((X + 2)) $((Y + 2)))" == "$desktop" ]]
    }
    wait_until 20 painted || fail "at $scale % the device is not drawn whole (see $E2E_WORK/scaled.png)"
    "$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet at $scale %"
    wait "$POMVEE_PID" 2>/dev/null || true
done
"$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1
pass "at 125, 150 and 200 % the window is 340 x 450 times the scale and the device is drawn in it"

# Other programs on the desktop, and what the pet's window is among them,
# seen from inside Windows (tests/e2e/windows/busy_desktop.c).
# It gathers a window's facts with the program's own code, so it is built with it.
busy_desktop="$E2E_WORK/busy_desktop.exe"
build_busy_desktop() {
    local here src
    here=$(dirname "$0") src="$(dirname "$0")/../../../src"
    x86_64-w64-mingw32-gcc-posix -municode -O2 -c -o "$E2E_WORK/busy_desktop.o" "$here/busy_desktop.c" &&
        x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -I"$src" -o "$busy_desktop" -municode -static \
            "$E2E_WORK/busy_desktop.o" "$here/busy_desktop_facts.cpp" "$src/desktop/busy_facts.cpp" \
            "$src/desktop/window_facts_windows.cpp" -lgdi32 -ldwmapi
}
build_busy_desktop || fail "could not build the busy desktop"
state() { "$WINE" "$busy_desktop" state Pomvee 2>/dev/null | tr -d '\r'; }
balloons() { "$WINE" "$busy_desktop" balloons 2>/dev/null | tr -d '\r'; }
# open_window cover|window: opens one in front, until close_window.
open_window() {
    local input="$E2E_WORK/$1.in"
    rm -f "$input" "$E2E_WORK/$1.out"
    mkfifo "$input"
    "$WINE" "$busy_desktop" "$1" <"$input" >"$E2E_WORK/$1.out" 2>&1 &
    OPENED_PID=$!
    # The pipe's only writer, so that no program started meanwhile keeps it open.
    sleep 600 >"$input" &
    OPENED_HOLDER=$!
    e2e_pids+=("$OPENED_PID" "$OPENED_HOLDER")
    wait_until 20 grep -qs shown "$E2E_WORK/$1.out" || fail "the $1 did not open"
}
close_window() { kill "$OPENED_HOLDER"; wait "$OPENED_PID" 2>/dev/null || true; }
# The beep opens Wine's audio devices, which nothing else loads.
beeped() { grep -q mmdevapi.dll "/proc/$POMVEE_PID/maps"; }

# The sign-in entry's start, while the user types in another program: the
# pet is shown, but does not take the keyboard. (Wine's tray hands the
# keyboard to the tray icon as it docks, so the other program does not keep
# it here.)
open_window window
window_facts=$("$WINE" "$busy_desktop" facts "Busy Desktop Window" 2>/dev/null | tr -d '\r')
[[ $window_facts == *" caption=1 "*" fills=0" ]] ||
    fail "the pet's own facts of an ordinary window make it full screen: $window_facts"
start_installed --background
wait_for_window 60
sleep 1
[[ "$(state)" == *" front=0 "* ]] || fail "started as at sign-in, the pet took the keyboard: $(state)"
close_window
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
pass "started as at sign-in, the pet is shown without taking the keyboard"

# A full-screen program in front (a game, a film): the pet, kept always on
# top, leaves the top band, and the attention call that opens meanwhile sends
# no notification and plays no beep. A baby whose second hunger heart runs
# out 20 s from now, chosen always on top before.
write_hunger_due_save 20000
printf '[General]\r\npomvee.alwaysOnTop=true\r\n' >"$SAVE_DIR/pomvee.ini"
start_installed
wait_for_window 60
wait_until 20 eval '[[ "$(state)" == "topmost=1 front=1 "* ]]' ||
    fail "a start of the user's own did not activate the pet, or it is not on top: $(state)"
open_window cover
# What the pet's busy watch gathers about the cover under Wine, and its verdict.
cover_facts=$("$WINE" "$busy_desktop" facts "Busy Desktop Cover" 2>/dev/null | tr -d '\r')
[[ $cover_facts == *" fills=1" ]] || fail "the pet's own facts of the cover do not make it full screen: $cover_facts"
wait_until 70 eval '[[ "$(field kind)" == hunger ]]' || fail "the hunger call did not open: $(save_text)"
sleep 2  # a notification and its beep would come with the call
[[ "$(balloons)" == 0 ]] || fail "a notification was shown while a full-screen program was in front"
! beeped || fail "the pet beeped while a full-screen program was in front"
wait_until 10 eval '[[ "$(state)" == "topmost=0 front=0 over-cover=0 "* ]]' ||
    fail "the pet is not below the full-screen program, or took the keyboard: $(state)"
grep -q 'alwaysOnTop=true' "$SAVE_DIR/pomvee.ini" || fail "the stored always-on-top choice changed"
pass "under a full-screen program the pet leaves the top band and its call sends no notification and plays no beep"
echo "  the cover as the pet sees it: $cover_facts"

# The full-screen program ends. Wine tells no program that the foreground
# moved, so the pet learns it when the user comes back to it (here by
# starting it again); the held notification comes then, with its beep.
close_window
second_start || fail "a second start after the full-screen program did not end with 0"
wait_until 10 eval '[[ "$(balloons)" == 1 ]]' || fail "the held notification was not shown"
wait_until 10 beeped || fail "the held notification came without its beep"
wait_until 10 eval '[[ "$(state)" == "topmost=1 "* ]]' || fail "the pet did not go back on top: $(state)"
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
rm -f "$SAVE_DIR/pomvee.ini"  # the cases after this one start from the defaults
pass "once the user is back, the held notification comes with its beep and the pet is on top again"
start_installed
wait_for_window 60

# Further cases, one file each (tests/e2e/windows/case_*.sh, in name order),
# sourced here so that they share this prefix and the functions above. Each
# starts with the installed pet running (POMVEE_PID) with the default
# preferences, and leaves it so.
for case_file in "$(dirname "$0")"/case_*.sh; do
    [[ -e $case_file ]] || continue
    # shellcheck source=/dev/null
    source "$case_file"
done

# The end of the session (sign-out, restart, shutdown), as Windows sends it:
# the program saves the pet and ends, with no dialog. First a round another
# program cancelled (the pet saves and lives on), then the real one, which
# saves again.
end_session="$E2E_WORK/end_session.exe"
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$end_session" "$(dirname "$0")/end_session.c" ||
    fail "could not build the session's end"
wait_until 20 test -s "$SAVE" || fail "no save before the session's end"
asked=$(now_ms)
"$WINE" "$end_session" Pomvee cancel || fail "the program did not agree to end the session (exit $?)"
(($(field savedAt) >= asked)) || fail "the program did not save at the cancelled session's end"
sleep 1
kill -0 "$POMVEE_PID" 2>/dev/null || fail "the program ended with a cancelled session's end"
asked=$(now_ms)
"$WINE" "$end_session" Pomvee || fail "the program did not agree to end the session (exit $?)"
wait_until 10 eval '! kill -0 "$POMVEE_PID" 2>/dev/null' || fail "the program did not end with the session"
(($(field savedAt) >= asked)) || fail "the program did not save at the real session's end after a cancelled one"
[[ "$(big_windows)" == 0 ]] || fail "a window was left at the session's end"
pass "a cancelled session's end saves and the pet lives on; the real one saves again and ends the program without a dialog"
start_installed
wait_for_window 60

born=$(field bornAt)
"$WINE" "$INSTDIR/uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstaller failed"
# The uninstaller runs from a copy of itself and returns at once.
wait_until 60 eval '[[ ! -e "$INSTDIR/pomvee.exe" ]]' || fail "the program is still installed"
/usr/lib/wine/wineserver -w
[[ ! -e "$INSTDIR" ]] || fail "the program folder is left: $(ls -R "$INSTDIR")"
[[ ! -e "$C/users/$user/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/Pomvee.lnk" ]] ||
    fail "the shortcut is left"
! "$WINE" reg query "$RUN_KEY" /v Pomvee >/dev/null 2>&1 || fail "the Run entry is left"
# The running pet saved once as it was asked to quit; the save is still its own.
[[ "$(field bornAt)" == "$born" ]] && "$POMVEE_SIM" repair --now "$(now_ms)" <"$SAVE" >/dev/null ||
    fail "the save did not survive the uninstall: $(save_text)"
pass "the uninstaller ends the running pet, removes the program, the shortcut and the Run entry and keeps the save"

# A folder of the user's picked for the program: one not ending in \Pomvee
# gets it appended, and the uninstaller removes only what the installer
# wrote, so the user's files beside the program folder and in it stay.
mine="$C/Games"
mkdir -p "$mine"
printf 'mine' >"$mine/notes.txt"
"$WINE" "$SETUP" /S '/D=C:\Games' >"$E2E_WORK/setup-mine.out" 2>&1 || fail "the install into a folder of the user's failed"
[[ -f "$mine/Pomvee/pomvee.exe" && -f "$mine/Pomvee/platforms/qwindows.dll" ]] ||
    fail "the program is not in the picked folder's Pomvee folder: $(ls -R "$mine")"
[[ ! -e "$mine/pomvee.exe" ]] || fail "the program landed loose in the picked folder"
printf 'mine too' >"$mine/Pomvee/my notes.txt"
"$WINE" "$mine/Pomvee/uninstall.exe" /S >/dev/null 2>&1 || fail "the silent uninstaller failed"
wait_until 60 eval '[[ ! -e "$mine/Pomvee/pomvee.exe" ]]' || fail "the program is still installed in the picked folder"
/usr/lib/wine/wineserver -w
[[ "$(cat "$mine/notes.txt" 2>/dev/null)" == mine && "$(cat "$mine/Pomvee/my notes.txt" 2>/dev/null)" == "mine too" ]] ||
    fail "the uninstaller removed a file of the user's: $(ls -R "$mine")"
[[ "$(cd "$mine/Pomvee" && find . -mindepth 1 | sort | tr '\n' ' ')" == "./my notes.txt " ]] ||
    fail "the uninstaller left files of its own: $(ls -R "$mine/Pomvee")"
pass "installed into a folder of the user's, the program goes into its Pomvee folder, and the uninstaller leaves the user's files"
