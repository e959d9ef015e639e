#!/usr/bin/env bash
# Reset Pet from the tray while the window is hidden: from the moment of the
# choice, every write and deletion of the save is recorded inside the program
# (save_watch.cpp). After the tray deletes the save, the first write is a new
# egg, and no write at all holds the old pet again: a stale write would bring
# the old pet back if the program ended before the reset's own deletion.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
SAVE_WATCH=$5
e2e_start_desktop

SAVE_LOG="$E2E_WORK/saves"
mkdir -p "$SAVE_LOG"
: >"$SAVE_LOG/log"
LD_PRELOAD=$SAVE_WATCH POMVEE_E2E_SAVE_LOG=$SAVE_LOG start_pomvee
wait_for_window
wait_until 30 test -s "$SAVE" || fail "no save was written after start"
grep -q '^write ' "$SAVE_LOG/log" || fail "the saves are not being recorded"

# A pet with a name and a meal, clearly not a new egg.
name_pet_with_start Bean
wait_for_field name Bean
press a a b
wait_for_field mealsFed 1
old_id=$(field id)
[[ -n "$old_id" ]] || fail "the save has no id: $(save_text)"

"$E2E_CLOSE" "$MAIN_WINDOW"
wait_until 20 main_window_hidden || fail "a close request did not hide the window"

# Everything from here on is the reset's doing.
echo choice >>"$SAVE_LOG/log"
choose_tray_item 2
wait_until 30 main_window_shown || fail "Reset Pet did not show the window"

# The events after the choice, and the text of a write by its line.
after_choice() { sed -n '/^choice$/,$p' "$SAVE_LOG/log" | tail -n +2; }
written() { cat "$SAVE_LOG/${1#write }.json"; }
wait_until 30 eval 'after_choice | grep -q "^delete$"' || fail "Reset Pet did not delete the save"

# The new egg's name entry is shown; naming it saves the egg, with the
# window's refreshes on the way.
name_pet_with_start Nova
wait_for_field name Nova

events=$(after_choice)
[[ "$(grep -m 1 -v '^write ' <<<"$events")" == delete ]] || fail "the tray did not delete the save: $events"
first_write=$(sed -n '/^delete$/,$p' <<<"$events" | grep -m 1 '^write ') || fail "nothing was written after the deletion"
text=$(written "$first_write")
[[ "$(field id "$text")" != "$old_id" && "$(field stage "$text") $(field mealsFed "$text")" == "egg 0" ]] ||
    fail "the first write after the deletion is not a new egg: $text"
pass "the first write after the tray's deletion is a new egg"

while read -r line; do
    text=$(written "$line")
    [[ "$(field id "$text")" != "$old_id" ]] || fail "a write after the deletion holds the old pet ($line of: $(tr '\n' ' ' <<<"$events")): $text"
done < <(sed -n '/^delete$/,$p' <<<"$events" | grep '^write ')
pass "no write after the deletion holds the old pet ($(grep -c '^write ' <<<"$events") writes after the choice)"
