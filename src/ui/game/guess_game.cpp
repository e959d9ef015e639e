/*
 * Keeps the game in one optional state and moves it from phase to phase: a guess opens Feedback,
 * the end of that pause leads back to Choosing or, after the last round, to Complete, and the end
 * of the summary clears the state. guess(), giveUp() and the two timer callbacks check the phase
 * first, so a call at the wrong time changes nothing. The changed hook runs last in each step.
 */
#include "ui/game/guess_game.h"

#include <memory>
#include <random>
#include <utility>

namespace pomvee::ui {

namespace {

// 53 random bits over 2^53: exactly uniform on [0, 1), never 1.
UniformSource fromEngine(std::uint64_t seed) {
    // Copies of the returned source share this engine, so they go on with one sequence instead of
    // each repeating it.
    auto engine = std::make_shared<std::mt19937_64>(seed);
    return [engine] { return static_cast<double>((*engine)() >> 11) * 0x1.0p-53; };
}

}  // namespace

GameDirection stageDirection(const GuessGameState& state) {
    // lastTarget stays set after the last round, so the phase check is what ends the lean during
    // the summary.
    if (state.phase != GamePhase::Feedback || !state.lastTarget) return GameDirection::None;
    return *state.lastTarget == Direction::Left ? GameDirection::Left : GameDirection::Right;
}

UniformSource seededUniformSource(std::uint64_t seed) {
    return fromEngine(seed);
}

UniformSource systemUniformSource() {
    std::random_device entropy;
    const std::uint64_t seed = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    return fromEngine(seed);
}

GuessGame::GuessGame(RestartableTimer& pauses, UniformSource random)
    : pauses_(pauses), random_(std::move(random)) {}

GuessGame::~GuessGame() {
    // A pending pause would call back into a game that is gone.
    pauses_.stop();
}

void GuessGame::setHooks(GuessGameHooks hooks) {
    hooks_ = std::move(hooks);
}

void GuessGame::changed() {
    if (hooks_.changed) hooks_.changed();
}

GamePhase GuessGame::phase() const {
    return state_ ? state_->phase : GamePhase::Choosing;
}

int GuessGame::round() const {
    return state_ ? state_->round : 0;
}

void GuessGame::start() {
    pauses_.stop();
    GuessGameState fresh;
    for (Direction& target : fresh.targets) {
        target = random_() < 0.5 ? Direction::Left : Direction::Right;
    }
    state_ = fresh;
    changed();
}

void GuessGame::guess(Direction direction) {
    if (!state_ || state_->phase != GamePhase::Choosing) return;
    GuessGameState& s = *state_;
    // The index stays inside the array: endFeedback() raises round only while the next one is
    // below kGameRounds.
    const Direction target = s.targets[static_cast<std::size_t>(s.round)];
    const bool correct = direction == target;
    if (correct) ++s.correctGuesses;
    s.phase = GamePhase::Feedback;
    s.lastGuess = direction;
    s.lastTarget = target;
    s.lastCorrect = correct;
    // Timed once from here; nothing else restarts it.
    pauses_.start(kFeedbackPauseMs, [this] { endFeedback(); });
    changed();
}

void GuessGame::endFeedback() {
    if (!state_ || state_->phase != GamePhase::Feedback) return;
    GuessGameState& s = *state_;
    const int next = s.round + 1;
    // With five rounds, round 3 goes on to 4; after round 4, next is 5 and the summary follows.
    if (next < sim::kGameRounds) {
        s.round = next;
        s.phase = GamePhase::Choosing;
        s.lastGuess.reset();
        s.lastTarget.reset();
        s.lastCorrect.reset();
        changed();
        return;
    }
    // The last round: the result goes to the pet before the summary shows;
    // the round and the last result stay as they were.
    s.outcome = sim::outcomeForGuesses(s.correctGuesses);
    const int correct = s.correctGuesses;
    // The phase is still Feedback here, so a guess() or giveUp() from the hook does nothing.
    if (hooks_.completed) hooks_.completed(correct);
    state_->phase = GamePhase::Complete;
    pauses_.start(kSummaryPauseMs, [this] { endSummary(); });
    changed();
}

void GuessGame::endSummary() {
    if (!state_ || state_->phase != GamePhase::Complete || !state_->outcome) return;
    // Copied out first, since the reset destroys it; the hook then finds no game on.
    const sim::GameOutcome outcome = *state_->outcome;
    state_.reset();
    if (hooks_.finished) hooks_.finished(outcome);
    changed();
}

void GuessGame::giveUp() {
    if (!state_ || state_->phase != GamePhase::Choosing) return;
    state_.reset();
    changed();
}

}  // namespace pomvee::ui
