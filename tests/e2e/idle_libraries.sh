#!/usr/bin/env bash
# What the idle program maps: a named pet on the screen, nothing played and
# nothing notified, and no audio or network library is in the process; the
# first care cue loads the audio module, and the cue plays on as before.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

maps_hold() { grep -q -- "$1" "/proc/$POMVEE_PID/maps"; }

start_pomvee_until_saved
name_pet_with_start Idle
wait_for_field clockState running
sleep 1
for library in pomvee-audio libQt6Multimedia libpulse libsndfile libQt6Network libproxy libgssapi_krb5; do
    ! maps_hold "$library" || fail "the idle program maps $library"
done
pass "idle with a named pet: no audio or network library is mapped"

# A meal (A A B from Clock) plays its cue with the sound on, as it is by default.
press a a b
wait_for_field mealsFed 1
wait_until 10 maps_hold pomvee-audio || fail "the first cue did not load the audio module"
maps_hold libQt6Multimedia || fail "the audio module came without its audio library"
press c b
wait_for_field mealsFed 2
pomvee_running || fail "the program ended after its first sounds"
[[ ! -s "$E2E_WORK/pomvee.err" ]] || fail "the program complained: $(cat "$E2E_WORK/pomvee.err")"
pass "the first cue loads the audio module and the program plays on quietly"
