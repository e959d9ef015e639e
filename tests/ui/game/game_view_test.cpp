// The guessing game on the device: what its view shows round by round, and
// how its result reaches the controller and the pet view's reaction.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QImage>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doubles.h"
#include "persist/memory_store.h"
#include "qt_app_environment.h"
#include "sim/care_actions.h"
#include "sim/device_clock.h"
#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/game/game_view.h"
#include "ui/game/guess_game.h"
#include "ui/navigation/action_menu.h"
#include "ui/screen/pet_stage.h"

namespace pomvee::ui {
namespace {

using sim::Pet;
using sim::Timestamp;

constexpr Timestamp kT = 1'700'000'000'000;
constexpr Timestamp kMinute = 60'000;
constexpr Timestamp kHour = 60 * kMinute;
constexpr Direction L = Direction::Left;
constexpr Direction R = Direction::Right;

// A pet whose clock runs, hatched long ago (an egg would hatch meanwhile).
Pet runningPet() {
    return sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
}

// The controller and the device with a game whose targets and pauses the test holds.
struct Rig : ControllerDoubles {
    ManualTimer careTimer;
    ManualTimer reactionTimer;
    ManualTimer pauses;
    std::vector<double> draws;
    std::size_t nextDraw = 0;
    AppController controller{services()};
    std::unique_ptr<DeviceView> device;

    explicit Rig(std::vector<Direction> targets, Pet pet = runningPet(), Timestamp at = kT)
        : ControllerDoubles({.holdLoads = false, .holdSaves = false}, at) {
        for (Direction d : targets) draws.push_back(d == L ? 0.2 : 0.8);
        storage.nextLoad = std::move(pet);
        controller.start();
        device = createControlledDevice(
            controller, nullptr,
            DeviceOptions{.careReactionTimer = &careTimer,
                          .gameReactionTimer = &reactionTimer,
                          .stageClock = [] { return 0.0; },
                          .gamePauseTimer = &pauses,
                          .gameRandom = [this] { return draws.at(nextDraw++); }});
        device->show();
    }
    void startGame() {
        device->navigation().select(kGameIndex);
        device->handleKey(Qt::Key_B);
    }
    void guess(Direction d) { device->handleKey(d == L ? Qt::Key_A : Qt::Key_B); }
    // Plays the rounds: a guess, then its 1200 ms.
    void play(const std::vector<Direction>& guesses) {
        for (Direction d : guesses) {
            guess(d);
            pauses.runOut();
        }
    }
    const Pet& pet() const { return *controller.state().pet; }
    GameView* gameView() const { return device->findChild<GameView*>(); }
    // The accessible names of what the game view shows.
    QStringList shownTexts() const {
        QStringList names;
        for (QWidget* w : gameView()->findChildren<QWidget*>()) {
            if (w->isVisible() && !w->accessibleName().isEmpty()) names << w->accessibleName();
        }
        return names;
    }
    QWidget* shownNamed(const QString& name) const {
        for (QWidget* w : gameView()->findChildren<QWidget*>()) {
            if (w->isVisible() && w->accessibleName() == name) return w;
        }
        return nullptr;
    }
    // The colour a few px inside the left edge of a box, halfway down: its
    // background, clear of its border and text.
    QColor fillOf(QWidget* box, int inset) const {
        const QImage img = device->snapshot(1.0).convertToFormat(QImage::Format_ARGB32);
        return img.pixelColor(box->mapTo(device.get(), QPoint(inset, box->height() / 2)));
    }
};

bool yellow(const QColor& c) {
    return c.red() > 200 && c.green() > 180 && c.blue() < 150;
}
bool peach(const QColor& c) {
    return c.red() > 200 && c.red() > c.green() + 20 && c.blue() < 180;
}

TEST(GameOnDevice, EachRoundShowsItsTextsMarksAndLean) {
    Rig rig({L, R, L, L, L});
    rig.startGame();
    ASSERT_EQ(rig.device->navigation().view(), ScreenView::Game);
    for (const char* text :
         {"Guessing game", "Choose direction", "0 OK", "1/5", "\u2190 Left", "Right \u2192"}) {
        EXPECT_TRUE(rig.shownTexts().contains(text))
            << text << " in " << rig.shownTexts().join(", ").toStdString();
    }

    struct Round {
        Direction guess;
        const char* result;
        const char* score;
        const char* round;
        Direction target;
        bool miss;
    };
    const Round rounds[] = {
        {L, "Correct", "1 OK", "1/5", L, false},
        {L, "Wrong \u00b7 right", "1 OK", "2/5", R, true},
    };
    for (const Round& r : rounds) {
        SCOPED_TRACE(r.result);
        rig.guess(r.guess);
        const QStringList texts = rig.shownTexts();
        EXPECT_TRUE(texts.contains(r.result)) << texts.join(", ").toStdString();
        EXPECT_TRUE(texts.contains(r.score));
        EXPECT_TRUE(texts.contains(r.round));
        EXPECT_FALSE(texts.contains("Choose direction"));

        // The target's box is yellow; the other one (picked on a miss) is not.
        QWidget* target = rig.shownNamed(r.target == L ? "\u2190 Left" : "Right \u2192");
        QWidget* other = rig.shownNamed(r.target == L ? "Right \u2192" : "\u2190 Left");
        ASSERT_TRUE(target && other);
        EXPECT_TRUE(yellow(rig.fillOf(target, 7))) << rig.fillOf(target, 7).name().toStdString();
        EXPECT_FALSE(yellow(rig.fillOf(other, 7))) << rig.fillOf(other, 7).name().toStdString();
        QWidget* result = rig.shownNamed(r.result);
        ASSERT_TRUE(result);
        EXPECT_EQ(peach(rig.fillOf(result, 4)), r.miss)
            << rig.fillOf(result, 4).name().toStdString();

        const auto stage = rig.gameView()->stage()->currentInput();
        ASSERT_TRUE(stage);
        EXPECT_EQ(stage->mode, StageMode::Game);
        EXPECT_EQ(stage->direction, r.target == L ? GameDirection::Left : GameDirection::Right);
        EXPECT_EQ(rig.device->navigation().readouts().caption, r.round);
        rig.pauses.runOut();
    }
    EXPECT_EQ(rig.gameView()->stage()->currentInput()->direction, GameDirection::None);

    rig.play({L, L, L});
    EXPECT_TRUE(rig.shownTexts().contains("You win"));
    EXPECT_TRUE(rig.shownTexts().contains("4/5 correct"));
    EXPECT_FALSE(rig.shownTexts().contains("Guessing game"));
    QWidget* summary = rig.shownNamed("You win");
    ASSERT_TRUE(summary);
    QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(summary);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->role(), QAccessible::StatusBar);
    EXPECT_EQ(rig.device->navigation().readouts().caption, "Final");
}

TEST(GameOnDevice, TheResultGoesToThePetOnceAndTheReactionFollowsTheSummary) {
    struct Finish {
        const char* name;
        std::vector<Direction> guesses;  // against targets L R L R L
        sim::GameOutcome outcome;
        Reaction reaction;
        int happyHeartsGained;
    };
    const Finish finishes[] = {
        {"exactly three correct", {L, R, L, L, R}, sim::GameOutcome::Win, Reaction::GameWin, 1},
        {"two correct", {L, R, R, L, R}, sim::GameOutcome::Loss, Reaction::GameLoss, 0},
        {"all wrong", {R, L, R, L, R}, sim::GameOutcome::Loss, Reaction::GameLoss, 0},
    };
    for (const Finish& f : finishes) {
        SCOPED_TRACE(f.name);
        Pet start = runningPet();
        start.og.happyHearts = 2;
        Rig rig({L, R, L, R, L}, start);
        const Pet before = rig.pet();
        rig.startGame();

        rig.play({f.guesses.begin(), f.guesses.end() - 1});
        rig.now += 30'000;  // the game takes its time
        rig.guess(f.guesses.back());
        EXPECT_TRUE(rig.sounds.jingles.empty()) << "nothing counts before the last pause ends";
        EXPECT_EQ(rig.pet(), before);
        rig.pauses.runOut();

        // The summary is up; the result has been applied at this moment.
        EXPECT_EQ(rig.sounds.jingles, std::vector<sim::GameOutcome>{f.outcome});
        EXPECT_EQ(rig.pet().og.careHistory.gamesPlayed, before.og.careHistory.gamesPlayed + 1);
        EXPECT_EQ(rig.pet().lastPlayedAt, rig.now);
        EXPECT_EQ(rig.pet().og.happyHearts, before.og.happyHearts + f.happyHeartsGained);
        EXPECT_EQ(rig.device->navigation().view(), ScreenView::Game);
        EXPECT_EQ(rig.device->navigation().gameReaction(), Reaction::None);

        // Keys can neither cut the summary short nor hand the result over again.
        for (int key : {Qt::Key_A, Qt::Key_B, Qt::Key_C, Qt::Key_Escape}) {
            rig.device->handleKey(key);
        }
        EXPECT_EQ(rig.device->navigation().view(), ScreenView::Game);
        EXPECT_EQ(rig.pauses.pendingDelay, kSummaryPauseMs);

        rig.pauses.runOut();
        EXPECT_EQ(rig.device->navigation().view(), ScreenView::Pet);
        EXPECT_EQ(rig.device->navigation().gameReaction(), f.reaction);
        EXPECT_EQ(rig.device->navigation().stageReaction().reaction, f.reaction);
        EXPECT_EQ(rig.reactionTimer.pendingDelay, kGameReactionMs);
        EXPECT_EQ(rig.sounds.jingles.size(), 1u);
        EXPECT_EQ(rig.pet().og.careHistory.gamesPlayed, before.og.careHistory.gamesPlayed + 1);
    }
}

TEST(GameOnDevice, KeysDuringARoundsResultChangeNothingAndRightArrowNeverGuesses) {
    Rig rig({R, R, R, R, R});
    rig.startGame();
    rig.device->handleKey(Qt::Key_Right);
    EXPECT_TRUE(rig.shownTexts().contains("Choose direction"));
    EXPECT_FALSE(rig.pauses.pendingDelay);

    rig.device->handleKey(Qt::Key_Return);  // Enter guesses right
    const QStringList shown = rig.shownTexts();
    ASSERT_TRUE(shown.contains("Correct"));
    const int starts = rig.pauses.starts;
    for (int key : {Qt::Key_A, Qt::Key_Left, Qt::Key_B, Qt::Key_Return, Qt::Key_C, Qt::Key_Escape,
                    Qt::Key_Right}) {
        rig.device->handleKey(key);
    }
    EXPECT_EQ(rig.shownTexts(), shown);
    EXPECT_EQ(rig.pauses.starts, starts);
    EXPECT_EQ(rig.device->navigation().readouts().caption, "1/5");
    for (DeviceButton b : {DeviceButton::A, DeviceButton::B, DeviceButton::C}) {
        EXPECT_TRUE(rig.device->navigation().button(b).disabled);
    }
}

TEST(GameOnDevice, GivingUpInTheThirdRoundLeavesThePetAsItWas) {
    for (int key : {Qt::Key_C, Qt::Key_Escape}) {
        SCOPED_TRACE(key);
        Rig rig({L, L, L, L, L});
        const Pet before = rig.pet();
        rig.startGame();
        rig.play({L, L});
        ASSERT_EQ(rig.device->navigation().readouts().caption, "3/5");

        rig.device->handleKey(key);
        EXPECT_EQ(rig.device->navigation().view(), ScreenView::Pet);
        EXPECT_EQ(rig.pet(), before);
        EXPECT_TRUE(rig.sounds.jingles.empty());
        EXPECT_EQ(rig.device->navigation().gameReaction(), Reaction::None);
        EXPECT_FALSE(rig.reactionTimer.pendingDelay);
        EXPECT_FALSE(rig.pauses.pendingDelay);
    }
}

TEST(GameOnDevice, APetThatFallsAsleepDuringTheGameStillGetsTheResult) {
    // A child whose clock was set at kT (08:00 then), a day and a half later at 19:59.
    const Timestamp bedtime = kT + 36 * kHour;  // 20:00
    Pet child = sim::setDeviceClock(sim::createPet(kT, "Pip"), kT);
    child.stage = sim::Stage::Child;
    child.og.unpausedAgeMs = 36 * kHour - kMinute;
    child.og.pomYears = 1;
    child.og.lightsOff = true;
    child.lastUpdatedAt = bedtime - kMinute;
    child.og.hungerHeartLastChangedAt = child.lastUpdatedAt;
    child.og.happyHeartLastChangedAt = child.lastUpdatedAt;
    child.og.poopLastDroppedAt = child.lastUpdatedAt;
    Rig rig({L, L, L, L, L}, child, bedtime - kMinute);
    ASSERT_FALSE(sim::isAsleep(rig.pet().stage, rig.pet().og, rig.now));
    const int playedBefore = rig.pet().og.careHistory.gamesPlayed;

    rig.startGame();
    rig.play({L, L, L, L});
    rig.now = bedtime + kMinute;
    rig.guess(L);
    rig.pauses.runOut();

    ASSERT_TRUE(sim::isAsleep(rig.pet().stage, rig.pet().og, rig.now));
    EXPECT_EQ(rig.pet().og.careHistory.gamesPlayed, playedBefore + 1);
    EXPECT_EQ(rig.pet().lastPlayedAt, rig.now);
    EXPECT_EQ(rig.sounds.jingles, std::vector<sim::GameOutcome>{sim::GameOutcome::Win});
}

}  // namespace
}  // namespace pomvee::ui
