#!/usr/bin/env bash
# A save that cannot be read is set aside, exactly as it was, under a
# timestamped name, and the program offers a new egg in its place.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

mkdir -p "$SAVE_DIR"
printf '{"schemaVersion":2,"pet":{"name":"Lost"' >"$SAVE"
before=$(now_ms)
start_pomvee
wait_for_window
wait_until 10 eval 'compgen -G "$SAVE_DIR/save-v2.corrupt.*.json" >/dev/null' ||
    fail "the unreadable save was not set aside: $(ls "$SAVE_DIR")"
after=$(now_ms)
copies=("$SAVE_DIR"/save-v2.corrupt.*.json)
((${#copies[@]} == 1)) || fail "more than one copy: ${copies[*]}"
stamp=${copies[0]##*/save-v2.corrupt.}
stamp=${stamp%.json}
[[ "$stamp" =~ ^[1-9][0-9]*$ ]] && ((stamp >= before && stamp <= after)) ||
    fail "the copy's timestamp $stamp is not the load moment ($before..$after)"
[[ "$(cat "${copies[0]}")" == '{"schemaVersion":2,"pet":{"name":"Lost"' ]] ||
    fail "the copy does not hold the unreadable text"
pass "the unreadable save is kept as save-v2.corrupt.$stamp.json"

# The new egg's name entry is on the screen; starting it saves the new egg.
name_pet_with_start Fresh
wait_for_field name Fresh
[[ "$(field stage) $(field mealsFed)" == "egg 0" && "$(field bornAt)" -ge "$before" ]] ||
    fail "the save is not a new egg: $(save_text)"
check_reads_back
pass "a new egg replaces it"
