# Sourced by install_and_run.sh (see the comment above its loop of cases).
# A pet that runs with rights this user lacks (started by a setup run as
# administrator): its place is a mutex this user may not open. A later start
# says that another pet runs, starts none and writes no save. A helper makes
# such a mutex (tests/e2e/windows/hold_place.c).
hold_place="$E2E_WORK/hold_place.exe"
x86_64-w64-mingw32-gcc-posix -municode -O2 -o "$hold_place" "$(dirname "$0")/hold_place.c" ||
    fail "could not build the place holder"
"$WINE" "$INSTDIR/pomvee.exe" --quit >/dev/null 2>&1 || fail "--quit did not end the pet"
wait "$POMVEE_PID" 2>/dev/null || true
rm -f "$E2E_WORK/place.in" && mkfifo "$E2E_WORK/place.in"
"$WINE" "$hold_place" com.orvik.pomvee <"$E2E_WORK/place.in" >"$E2E_WORK/place.out" 2>&1 &
place_holder=$!
sleep 600 >"$E2E_WORK/place.in" &
place_writer=$!
e2e_pids+=("$place_holder" "$place_writer")
wait_until 20 grep -qs held "$E2E_WORK/place.out" || fail "could not hold the place: $(cat "$E2E_WORK/place.out")"
saved_before=$(md5sum <"$SAVE")
start_installed
# The start waits for the holder's window (it may still be starting), then says so.
dialog() { xdotool search --onlyvisible --name '^Pomvee$' 2>/dev/null | head -n 1 | grep .; }
place_dialog=$(wait_until 40 dialog) || fail "no dialog about the other pet"
grep -q 'already running, started with administrator rights' "$E2E_WORK/pomvee.err" ||
    fail "the dialog's line is not about the other pet: $(cat "$E2E_WORK/pomvee.err")"
pet_window_shown() {
    local w
    for w in $(xdotool search --onlyvisible --name '^Pomvee$' 2>/dev/null); do
        window_geometry "$w"
        ((WIDTH == 340 && HEIGHT == 450)) && return 0
    done
    return 1
}
! pet_window_shown || fail "a pet window opened beside the other pet"
"$E2E_CLOSE" "$place_dialog" || fail "could not close the dialog"
wait_until 10 eval '! kill -0 "$POMVEE_PID" 2>/dev/null' || fail "the start did not end after its dialog"
status=0
wait "$POMVEE_PID" || status=$?
((status == 1)) || fail "the start ended with $status, not 1"
[[ "$(md5sum <"$SAVE")" == "$saved_before" ]] || fail "the start wrote a save beside the other pet"
kill "$place_writer"
wait "$place_holder" 2>/dev/null || true
pass "a pet of other rights holds the place: a later start says so, starts no pet and writes no save"
start_installed
wait_for_window 60
