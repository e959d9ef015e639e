#!/usr/bin/env bash
# Playing: B on Game starts the guessing game, five B guesses each wait out
# the result shown for 1200 ms, and the finished game is saved.
source "$(dirname "$0")/lib.sh"
e2e_take_programs "$@"
e2e_start_desktop

start_pomvee_until_saved
name_pet_with_start Dot
wait_for_field clockState running
played_before=$(field lastPlayedAt)

# C selects Meal, A A moves to Game, B starts it.
press c a a b
# A guess is taken only while the game waits for one, and each result stays
# 1200 ms. A press that comes while a result is still shown (a slow machine)
# is ignored, so B is pressed again, a pause apart, until the finished game
# has been saved: five taken guesses end it.
for ((presses = 1; presses <= 20; presses++)); do
    press b
    wait_until 2 eval '[[ "$(field gamesPlayed)" == 1 ]]' && break
done
wait_for_field gamesPlayed 1 10
[[ "$(field lastPlayedAt)" -gt "$played_before" ]] || fail "lastPlayedAt did not move"
[[ "$(field weightLb)" == 4 ]] || fail "a game should cost a pound: $(save_text)"
check_reads_back
pass "a game of five guesses is played and saved"
