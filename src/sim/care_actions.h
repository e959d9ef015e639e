#pragma once

// The operations behind the device's buttons.

#include <string>
#include <string_view>

#include "sim/pet.h"

namespace pomvee::sim {

inline constexpr std::size_t kMaxNameUnits = 16;  // UTF-16 code units

// The guessing game: its rounds, and the correct guesses that earn one happy
// heart (a win) and two.
inline constexpr int kGameRounds = 5;
inline constexpr int kGuessesToWin = 3;
inline constexpr int kGuessesForTwoHearts = kGameRounds;

enum class GameOutcome { Win, Loss };
GameOutcome outcomeForGuesses(int correctGuesses);

Pet setDeviceClock(const Pet& pet, Timestamp now);
Pet startPetWithName(const Pet& pet, std::string_view name, Timestamp now);
// `text` is UTF-8; the length limit counts UTF-16 code units.
std::string normalisePetName(std::string_view text);
Pet togglePetPause(const Pet& pet, Timestamp now);
Pet applyGameResult(const Pet& pet, double correctGuesses, Timestamp now);
Pet applyPetAction(const Pet& pet, CareAction action, Timestamp now);
// A key that names no action only advances the pet and refreshes its mood.
Pet applyPetAction(const Pet& pet, std::string_view actionKey, Timestamp now);

}  // namespace pomvee::sim
