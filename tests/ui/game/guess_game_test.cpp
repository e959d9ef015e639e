#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "doubles.h"
#include "ui/game/guess_game.h"

namespace pomvee::ui {
namespace {

constexpr Direction L = Direction::Left;
constexpr Direction R = Direction::Right;

// Each draw below one half is a left target.
std::vector<double> drawsFor(const std::vector<Direction>& targets) {
    std::vector<double> draws;
    for (Direction d : targets) draws.push_back(d == L ? 0.25 : 0.75);
    return draws;
}

struct Rig {
    ManualTimer pauses;
    std::vector<double> draws;
    std::size_t nextDraw = 0;
    GuessGame game{pauses, [this] { return draws.at(nextDraw++); }};
    std::vector<int> completed;
    std::vector<sim::GameOutcome> finished;
    int changes = 0;

    explicit Rig(std::vector<double> d) : draws(std::move(d)) {
        game.setHooks({.completed = [this](int n) { completed.push_back(n); },
                       .finished = [this](sim::GameOutcome o) { finished.push_back(o); },
                       .changed = [this] { ++changes; }});
    }
    const GuessGameState& s() const { return *game.state(); }
};

TEST(GuessGame, StartDrawsFiveTargetsSplitAtOneHalfAndWaitsForAGuess) {
    Rig rig({0.0, 0.4999, 0.5, 0.9999, 0.3});
    EXPECT_FALSE(rig.game.isOn());
    rig.game.start();
    ASSERT_TRUE(rig.game.isOn());
    GuessGameState fresh;
    fresh.targets = {L, L, R, R, L};
    EXPECT_EQ(rig.s(), fresh);
    EXPECT_EQ(rig.nextDraw, 5u);
    EXPECT_FALSE(rig.pauses.pendingDelay) << "nothing is timed while waiting for a guess";
    EXPECT_TRUE(rig.completed.empty()) << "a game counts nothing until it finishes";
    EXPECT_EQ(rig.changes, 1);
}

struct Play {
    const char* name;
    std::vector<Direction> targets;
    std::vector<Direction> guesses;
    int correct;
    sim::GameOutcome outcome;
};

TEST(GuessGame, FiveRoundsThenTheResultOnceAndTheOutcomeWhenTheSummaryEnds) {
    const Play plays[] = {
        {"exactly three correct win", {L, L, R, R, L}, {L, L, R, L, R}, 3, sim::GameOutcome::Win},
        {"two correct lose", {L, L, R, R, L}, {L, R, L, R, R}, 2, sim::GameOutcome::Loss},
        {"all wrong lose with 0", {L, R, R, L, R}, {R, L, L, R, L}, 0, sim::GameOutcome::Loss},
        {"all correct win", {R, R, R, L, L}, {R, R, R, L, L}, 5, sim::GameOutcome::Win},
    };
    for (const Play& play : plays) {
        SCOPED_TRACE(play.name);
        Rig rig(drawsFor(play.targets));
        rig.game.start();
        int correctSoFar = 0;
        for (int round = 0; round < sim::kGameRounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Direction guess = play.guesses[static_cast<std::size_t>(round)];
            const Direction target = play.targets[static_cast<std::size_t>(round)];
            ASSERT_EQ(rig.game.phase(), GamePhase::Choosing);
            EXPECT_EQ(stageDirection(rig.s()), GameDirection::None);
            rig.game.guess(guess);
            if (guess == target) ++correctSoFar;

            EXPECT_EQ(rig.game.phase(), GamePhase::Feedback);
            EXPECT_EQ(rig.game.round(), round) << "the round moves only when the pause ends";
            EXPECT_EQ(rig.s().correctGuesses, correctSoFar);
            EXPECT_EQ(rig.s().lastGuess, guess);
            EXPECT_EQ(rig.s().lastTarget, target);
            EXPECT_EQ(rig.s().lastCorrect, guess == target);
            EXPECT_EQ(stageDirection(rig.s()),
                      target == L ? GameDirection::Left : GameDirection::Right);
            EXPECT_EQ(rig.pauses.pendingDelay, kFeedbackPauseMs);
            EXPECT_TRUE(rig.completed.empty());
            rig.pauses.runOut();

            if (round + 1 < sim::kGameRounds) {
                EXPECT_EQ(rig.game.phase(), GamePhase::Choosing);
                EXPECT_EQ(rig.game.round(), round + 1);
                EXPECT_FALSE(rig.s().lastGuess || rig.s().lastTarget || rig.s().lastCorrect);
                EXPECT_FALSE(rig.pauses.pendingDelay);
            }
        }
        // The summary: the result has gone out once, the last round stays.
        EXPECT_EQ(rig.game.phase(), GamePhase::Complete);
        EXPECT_EQ(rig.completed, std::vector<int>{play.correct});
        EXPECT_EQ(rig.s().outcome, play.outcome);
        EXPECT_EQ(rig.s().round, 4);
        EXPECT_EQ(rig.s().lastGuess, play.guesses.back());
        EXPECT_EQ(rig.s().lastTarget, play.targets.back());
        EXPECT_EQ(stageDirection(rig.s()), GameDirection::None);
        EXPECT_EQ(rig.pauses.pendingDelay, kSummaryPauseMs);
        EXPECT_TRUE(rig.finished.empty());

        rig.pauses.runOut();
        EXPECT_FALSE(rig.game.isOn());
        EXPECT_EQ(rig.finished, std::vector<sim::GameOutcome>{play.outcome});
        EXPECT_EQ(rig.completed.size(), 1u);
        EXPECT_FALSE(rig.pauses.pendingDelay);
    }
}

TEST(GuessGame, GuessesAndGivingUpDuringEitherPauseChangeNothingNorRestartIt) {
    Rig rig(drawsFor({L, L, L, L, L}));
    rig.game.start();
    for (int round = 0; round < sim::kGameRounds; ++round) {
        rig.game.guess(R);
        rig.pauses.runOut();
    }
    // Now in the summary; and separately in a round's feedback.
    Rig feedback(drawsFor({L, R, L, R, L}));
    feedback.game.start();
    feedback.game.guess(L);

    for (Rig* r : {&feedback, &rig}) {
        SCOPED_TRACE(r == &rig ? "summary" : "feedback");
        const GuessGameState before = r->s();
        const int starts = r->pauses.starts;
        const int changes = r->changes;
        r->game.guessLeft();
        r->game.guessRight();
        r->game.giveUp();
        EXPECT_EQ(r->s(), before);
        EXPECT_EQ(r->pauses.starts, starts) << "the pause is timed once, from entering its phase";
        EXPECT_EQ(r->changes, changes);
    }
    EXPECT_EQ(rig.completed, std::vector<int>{0});
}

TEST(GuessGame, GivingUpInTheThirdRoundEndsWithoutAResult) {
    Rig rig(drawsFor({L, R, L, R, L}));
    rig.game.start();
    rig.game.guessLeft();
    rig.pauses.runOut();
    rig.game.guessRight();
    rig.pauses.runOut();
    ASSERT_EQ(rig.game.round(), 2);

    rig.game.giveUp();
    EXPECT_FALSE(rig.game.isOn());
    EXPECT_TRUE(rig.completed.empty());
    EXPECT_TRUE(rig.finished.empty());
    EXPECT_FALSE(rig.pauses.pendingDelay);
    // Nothing is left to go off later.
    rig.pauses.runOut();
    EXPECT_TRUE(rig.completed.empty());
    EXPECT_TRUE(rig.finished.empty());
}

TEST(GuessGame, ANewGameDrawsNewTargetsAndDropsThePendingPause) {
    Rig rig(drawsFor({L, L, L, L, L, R, R, R, R, R}));
    rig.game.start();
    rig.game.guessLeft();
    rig.game.start();
    EXPECT_EQ(rig.game.phase(), GamePhase::Choosing);
    EXPECT_EQ(rig.s().targets, (std::array{R, R, R, R, R}));
    EXPECT_FALSE(rig.pauses.pendingDelay);
}

TEST(GuessGame, DestroyingTheGameCancelsItsPause) {
    ManualTimer pauses;
    {
        GuessGame game(pauses, [] { return 0.1; });
        game.start();
        game.guessLeft();
        ASSERT_TRUE(pauses.pendingDelay);
    }
    EXPECT_FALSE(pauses.pendingDelay);
}

TEST(UniformSource, SeededDrawsRepeatStayBelowOneAndSplitEvenly) {
    UniformSource a = seededUniformSource(42);
    UniformSource b = seededUniformSource(42);
    UniformSource other = seededUniformSource(43);
    int below = 0;
    bool differs = false;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const double x = a();
        ASSERT_EQ(x, b());
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        differs = differs || other() != x;
        if (x < 0.5) ++below;
    }
    EXPECT_TRUE(differs);
    // Left and right are equally likely: 10000 +- about 4.5 deviations.
    EXPECT_NEAR(below, kDraws / 2, 320);
}

}  // namespace
}  // namespace pomvee::ui
