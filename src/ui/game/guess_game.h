#pragma once

// The five-round guessing game as plain logic: the pet's five secret sides,
// the guesses, the two timed pauses and the result. It lives only on screen;
// nothing of it is saved. The navigation drives it through GameControl; what
// it hands out (the count of correct guesses when the summary comes up, the
// outcome when the summary has gone, and every change) goes through hooks, so
// tests and the device can each listen.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>

#include "sim/care_actions.h"
#include "ui/navigation/navigation.h"
#include "ui/screen/pet_scene.h"  // GameDirection, as the pet stage takes it

namespace pomvee::ui {

enum class Direction { Left, Right };

inline constexpr int kFeedbackPauseMs = 1200;
inline constexpr int kSummaryPauseMs = 2400;

struct GuessGameState {
    int round = 0;           // 0..4
    int correctGuesses = 0;  // 0..5
    std::array<Direction, sim::kGameRounds> targets{};
    GamePhase phase = GamePhase::Choosing;
    // The current round's result, while it shows (and after the last round).
    std::optional<Direction> lastGuess;
    std::optional<Direction> lastTarget;
    std::optional<bool> lastCorrect;
    std::optional<sim::GameOutcome> outcome;  // set on reaching Complete
    bool operator==(const GuessGameState&) const = default;
};

// The side the pet stage leans to: the target while a round's result shows.
GameDirection stageDirection(const GuessGameState& state);

// A uniform number in [0, 1) per call.
using UniformSource = std::function<double()>;
// Reproducible draws, for tools.
UniformSource seededUniformSource(std::uint64_t seed);
// Seeded afresh from the system's entropy source.
UniformSource systemUniformSource();

struct GuessGameHooks {
    // The last round's pause has ended; called once per finished game, before
    // the summary shows.
    std::function<void(int correctGuesses)> completed;
    // The summary's pause has ended and the game is gone.
    std::function<void(sim::GameOutcome outcome)> finished;
    // After every change of the state (start, guess, pause ends, give up).
    std::function<void()> changed;
};

class GuessGame final : public GameControl {
  public:
    // `pauses` times the feedback and summary pauses, one at a time; both it
    // and the source must outlive the game.
    GuessGame(RestartableTimer& pauses, UniformSource random);
    ~GuessGame() override;
    GuessGame(const GuessGame&) = delete;
    GuessGame& operator=(const GuessGame&) = delete;

    void setHooks(GuessGameHooks hooks);

    // None while no game is on.
    const std::optional<GuessGameState>& state() const { return state_; }

    bool isOn() const override { return state_.has_value(); }
    GamePhase phase() const override;
    int round() const override;
    // A new game replaces any game still on.
    void start() override;
    void guessLeft() override { guess(Direction::Left); }
    void guessRight() override { guess(Direction::Right); }
    // Only while choosing: the game ends without a result.
    void giveUp() override;
    // Ignored unless choosing.
    void guess(Direction direction);

  private:
    void endFeedback();
    void endSummary();
    void changed();

    RestartableTimer& pauses_;
    UniformSource random_;
    GuessGameHooks hooks_;
    std::optional<GuessGameState> state_;
};

}  // namespace pomvee::ui
