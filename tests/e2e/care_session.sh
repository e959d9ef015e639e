#!/usr/bin/env bash
# A first session with the keyboard: name the egg, then feed it and clean up
# after it with the A and B keys; the save changes after each step and reads
# back as written.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

start_pomvee_until_saved
born=$(field bornAt)

# The name entry has the keyboard focus when it is shown.
name_pet_with_start "  Pip  "
wait_for_field name Pip
wait_for_field clockState running
[[ "$(field bornAt)" == "$born" ]] || fail "naming replaced the egg"
check_reads_back
pass "the typed name is trimmed and the egg's clock starts"

# After naming, Clock is selected: A twice wraps through Stats to Meal.
press a a b
wait_for_field mealsFed 1
[[ "$(field weightLb) $(field cleanliness)" == "6 71" ]] ||
    fail "a meal should add a pound and cost 5 cleanliness: $(save_text)"
[[ "$(field lastFedAt)" -gt "$born" ]] || fail "lastFedAt did not move"
check_reads_back
pass "A A B feeds the pet: one meal, one pound more, 5 cleanliness less"

# From Meal, A three times reaches Toilet; without poop cleaning gives 12.
cleaned_before=$(field lastCleanedAt)
press a a a b
wait_for_field cleanliness 83
[[ "$(field lastCleanedAt)" -gt "$cleaned_before" ]] || fail "lastCleanedAt did not move"
[[ "$(field mealsFed) $(field weightLb)" == "1 6" ]] || fail "cleaning changed more than it should"
check_reads_back
pass "A A A B cleans: cleanliness 71 to 83"

# C goes back to Meal from anywhere; a second meal counts again.
press c b
wait_for_field mealsFed 2
check_reads_back
pass "C B feeds again from the first item"

# The keys are case-insensitive and Escape acts as C: Escape, A, B gives Candy.
press Escape A B
wait_for_field candiesFed 1
[[ "$(field weightLb)" == 9 ]] || fail "candy should add two pounds: $(save_text)"
check_reads_back
pass "Escape A B gives candy"

pomvee_running || fail "the program ended during the session"
