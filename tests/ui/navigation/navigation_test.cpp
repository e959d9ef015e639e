#include "ui/navigation/navigation.h"

#include <gtest/gtest.h>

#include <QtCore/qnamespace.h>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "sim/pet.h"
#include "ui/kit/shell_colors.h"
#include "ui/navigation/action_menu.h"

namespace pomvee::ui {
namespace {

using sim::AttentionKind;
using sim::ClockState;
using sim::Pet;

constexpr sim::Timestamp kT = 1'700'000'000'000;

using CallLog = std::vector<std::string>;

class RecordingActions final : public NavigationActions {
  public:
    explicit RecordingActions(CallLog& log) : log_(log) {}
    void onAction(sim::CareAction action) override {
        log_.push_back("action:" + std::string(sim::toWord(action)));
    }
    void onSetClock() override { log_.push_back("setClock"); }
    void onTogglePause() override { log_.push_back("togglePause"); }
    void onReset() override { log_.push_back("reset"); }

  private:
    CallLog& log_;
};

// A game whose phase the test sets; it records what it is asked.
class FakeGame final : public GameControl {
  public:
    explicit FakeGame(CallLog& log) : log_(log) {}
    bool isOn() const override { return on; }
    GamePhase phase() const override { return currentPhase; }
    int round() const override { return currentRound; }
    void start() override {
        log_.push_back("game:start");
        on = true;
        currentPhase = GamePhase::Choosing;
        currentRound = 0;
    }
    void guessLeft() override { log_.push_back("game:left"); }
    void guessRight() override { log_.push_back("game:right"); }
    void giveUp() override {
        log_.push_back("game:giveUp");
        on = false;
    }

    bool on = false;
    GamePhase currentPhase = GamePhase::Choosing;
    int currentRound = 0;

  private:
    CallLog& log_;
};

// Virtual milliseconds; timers fire in due order as the test moves time on.
class FakeTimeline {
  public:
    class Timer final : public RestartableTimer {
      public:
        explicit Timer(FakeTimeline& line) : line_(line) { line_.timers_.push_back(this); }
        void start(int delayMs, std::function<void()> fire) override {
            due_ = line_.now_ + delayMs;
            fire_ = std::move(fire);
        }
        void stop() override {
            due_.reset();
            fire_ = nullptr;
        }

      private:
        friend class FakeTimeline;
        FakeTimeline& line_;
        std::optional<std::int64_t> due_;
        std::function<void()> fire_;
    };

    void advanceTo(std::int64_t target) {
        while (Timer* next = nextDue(target)) {
            now_ = *next->due_;
            auto fire = std::move(next->fire_);
            next->stop();
            fire();
        }
        now_ = target;
    }

  private:
    Timer* nextDue(std::int64_t target) {
        Timer* next = nullptr;
        for (Timer* timer : timers_) {
            if (timer->due_ && *timer->due_ <= target && (!next || *timer->due_ < *next->due_)) {
                next = timer;
            }
        }
        return next;
    }

    std::int64_t now_ = 0;
    std::vector<Timer*> timers_;
};

enum class PetKind { None, FreshEgg, Running, Paused, PausedMute, Attention, Dead, DeadByMood };

Pet runningPet() {
    Pet pet = sim::createPet(kT);
    pet.stage = sim::Stage::Baby;
    pet.mood = sim::Mood::Neutral;
    pet.og.clockState = ClockState::Running;
    pet.og.clockSetAt = kT;
    return pet;
}

Pet pausedPet() {
    Pet pet = runningPet();
    pet.og.clockState = ClockState::Paused;
    pet.og.isPaused = true;
    return pet;
}

std::optional<Pet> makePet(PetKind kind) {
    switch (kind) {
        case PetKind::None:
            return std::nullopt;
        case PetKind::FreshEgg:
            return sim::createPet(kT);
        case PetKind::Running:
            return runningPet();
        case PetKind::Paused:
            return pausedPet();
        case PetKind::PausedMute: {
            Pet pet = pausedPet();
            pet.og.soundEnabled = false;
            return pet;
        }
        case PetKind::Attention: {
            Pet pet = runningPet();
            pet.og.soundEnabled = false;
            pet.og.attentionCall = {AttentionKind::Hunger, kT};
            return pet;
        }
        case PetKind::Dead: {
            Pet pet = runningPet();
            pet.mood = sim::Mood::Dead;
            pet.og.death = {true, sim::DeathCause::Neglect, kT};
            return pet;
        }
        case PetKind::DeadByMood: {
            // Only the mood says so, and the clock is paused: still dead.
            Pet pet = pausedPet();
            pet.mood = sim::Mood::Dead;
            return pet;
        }
    }
    return std::nullopt;
}

struct Rig {
    Rig() {
        nav.setChangeListener([this] { ++changes; });
    }

    // Letters as the keyboard gives them (Qt::Key_A is 'A'), through the key mapping.
    void keys(std::string_view sequence) {
        for (char key : sequence) {
            const std::optional<DeviceButton> button = buttonForKey(key, false);
            ASSERT_TRUE(button) << key;
            nav.press(*button);
        }
    }

    CallLog calls;
    RecordingActions actions{calls};
    FakeGame game{calls};
    FakeTimeline line;
    FakeTimeline::Timer careTimer{line};
    FakeTimeline::Timer gameTimer{line};
    Navigation nav{{actions, game, careTimer, gameTimer}};
    int changes = 0;
};

std::string repeat(char key, int times) {
    return std::string(static_cast<std::size_t>(times), key);
}

const std::string kToStats = repeat('A', 10);  // from Meal
const std::string kToClock = repeat('A', 9);   // from Meal

struct KeyCase {
    const char* name;
    PetKind pet;
    std::string keys;
    int selected;
    int statusPage;
    std::optional<ScreenView> view;    // none: not drawn without a pet
    std::optional<Readouts> readouts;  // likewise
    CallLog calls;
};

class KeySequenceTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeySequenceTest, EndsInTheExpectedState) {
    const KeyCase& c = GetParam();
    Rig rig;
    rig.nav.onPetChanged(makePet(c.pet));
    rig.keys(c.keys);
    EXPECT_EQ(rig.nav.selectedActionIndex(), c.selected);
    EXPECT_EQ(rig.nav.statusPage(), c.statusPage);
    if (c.view) {
        EXPECT_EQ(rig.nav.view(), *c.view);
    }
    if (c.readouts) {
        const Readouts r = rig.nav.readouts();
        EXPECT_EQ(r.attention, c.readouts->attention);
        EXPECT_EQ(r.selection, c.readouts->selection);
        EXPECT_EQ(r.caption, c.readouts->caption);
        EXPECT_EQ(r.attentionActive, c.readouts->attentionActive);
    }
    EXPECT_EQ(rig.calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Navigation, KeySequenceTest,
    ::testing::Values(
        // clang-format off
        KeyCase{"BeforeLoadAMoves", PetKind::None, "AA", 2, 0, {}, {}, {}},
        KeyCase{"BeforeLoadCReturnsToMeal", PetKind::None, "AAAC", 0, 0, {}, {}, {}},
        KeyCase{"BeforeLoadBDoesNothing", PetKind::None, "B", 0, 0, {}, {}, {}},
        KeyCase{"BeforeLoadBOnStatsTurnsNoPage", PetKind::None, kToStats + "B", 10, 0, {}, {}, {}},
        KeyCase{"FreshEggOffersClock", PetKind::FreshEgg, "", 9, 0, ScreenView::Pet, Readouts{"quiet", "Clock", "press B"}, {}},
        KeyCase{"FreshEggBSetsTheClock", PetKind::FreshEgg, "B", 9, 0, ScreenView::Pet, Readouts{"quiet", "Clock", "press B"}, {"setClock"}},
        KeyCase{"FreshEggSoundSwitches", PetKind::FreshEgg, "AAAAAAAAAB", 7, 0, ScreenView::Pet, Readouts{"quiet", "Sound", "press B"}, {"action:sound"}},
        KeyCase{"FreshEggMealIsLocked", PetKind::FreshEgg, "AAB", 0, 0, ScreenView::Pet, Readouts{"quiet", "Meal", "press B"}, {}},
        KeyCase{"RunningMeal", PetKind::Running, "B", 0, 0, ScreenView::Pet, Readouts{"quiet", "Meal", "neutral"}, {"action:meal"}},
        KeyCase{"RunningNap", PetKind::Running, "AAAAB", 4, 0, ScreenView::Pet, Readouts{"quiet", "Nap", "neutral"}, {"action:rest"}},
        KeyCase{"RunningClockPauses", PetKind::Running, kToClock + "B", 9, 0, ScreenView::Pet, Readouts{"quiet", "Clock", "neutral"}, {"togglePause"}},
        KeyCase{"StatsOpensWithoutB", PetKind::Running, kToStats, 10, 0, ScreenView::Status, Readouts{"quiet", "Age", "1/7"}, {}},
        KeyCase{"StatsPagesWrap", PetKind::Running, kToStats + repeat('B', 8), 10, 1, ScreenView::Status, Readouts{"quiet", "Discipline", "2/7"}, {}},
        KeyCase{"StatsLastPage", PetKind::Running, kToStats + repeat('B', 6), 10, 6, ScreenView::Status, Readouts{"quiet", "Rest", "7/7"}, {}},
        KeyCase{"AFromStatsWrapsToMealAndResetsPage", PetKind::Running, kToStats + "BBA", 0, 0, ScreenView::Pet, Readouts{"quiet", "Meal", "neutral"}, {}},
        KeyCase{"StatsReopenOnFirstPageAfterA", PetKind::Running, kToStats + "BBA" + kToStats, 10, 0, ScreenView::Status, Readouts{"quiet", "Age", "1/7"}, {}},
        KeyCase{"StatsReopenOnFirstPageAfterC", PetKind::Running, kToStats + "BBBC" + kToStats, 10, 0, ScreenView::Status, Readouts{"quiet", "Age", "1/7"}, {}},
        KeyCase{"PausedClockResumes", PetKind::Paused, kToClock + "B", 9, 0, ScreenView::Pet, Readouts{"quiet", "Clock", "neutral"}, {"togglePause"}},
        // B on Meal, Candy, Game, Toilet, Nap, Meds, Light, then skip Sound, then Scold.
        KeyCase{"PausedCareItemsDoNothing", PetKind::Paused, "BABABABABABABAAB", 8, 0, ScreenView::Pet, Readouts{"quiet", "Scold", "neutral"}, {}},
        KeyCase{"PausedSoundSwitches", PetKind::Paused, "AAAAAAAB", 7, 0, ScreenView::Pet, Readouts{"quiet", "Sound", "neutral"}, {"action:sound"}},
        KeyCase{"PausedMuteReadsMute", PetKind::PausedMute, "AAAAAAA", 7, 0, ScreenView::Pet, Readouts{"mute", "Sound", "neutral"}, {}},
        KeyCase{"PausedStatsStillPage", PetKind::Paused, kToStats + "B", 10, 1, ScreenView::Status, Readouts{"quiet", "Discipline", "2/7"}, {}},
        KeyCase{"OpenCallShowsItsKindHighlighted", PetKind::Attention, "", 0, 0, ScreenView::Pet, Readouts{"hunger", "Meal", "neutral", true}, {}},
        KeyCase{"OpenCallOnStats", PetKind::Attention, kToStats, 10, 0, ScreenView::Status, Readouts{"hunger", "Age", "1/7", true}, {}},
        KeyCase{"GameStarts", PetKind::Running, "AAB", 2, 0, ScreenView::Game, Readouts{"quiet", "Guess", "1/5"}, {"game:start"}},
        KeyCase{"GameAGuessesLeftBRight", PetKind::Running, "AABABA", 2, 0, ScreenView::Game, Readouts{"quiet", "Guess", "1/5"}, {"game:start", "game:left", "game:right", "game:left"}},
        KeyCase{"GameCGivesUpAndKeepsSelection", PetKind::Running, "AABC", 2, 0, ScreenView::Pet, Readouts{"quiet", "Game", "neutral"}, {"game:start", "game:giveUp"}},
        KeyCase{"DeadShowsMemorial", PetKind::Dead, "", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Memorial", "1/3"}, {}},
        KeyCase{"DeadATurnsPage", PetKind::Dead, "A", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Cause", "2/3"}, {}},
        KeyCase{"DeadBTurnsPage", PetKind::Dead, "AB", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Care log", "3/3"}, {}},
        KeyCase{"DeadPagesWrap", PetKind::Dead, "ABB", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Memorial", "1/3"}, {}},
        KeyCase{"DeadCResets", PetKind::Dead, "C", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Memorial", "1/3"}, {"reset"}},
        KeyCase{"DeadByMoodAloneShowsMemorial", PetKind::DeadByMood, "B", 0, 0, ScreenView::Memorial, Readouts{"RIP", "Cause", "2/3"}, {}}  // clang-format on
        ),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

struct ButtonCase {
    const char* name;
    PetKind pet;
    std::string keys;
    bool nameEntry;
    std::optional<GamePhase> game;
    ButtonFace a, b, c;
};

class ButtonFaceTest : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonFaceTest, LabelsAndDisabledFlags) {
    const ButtonCase& c = GetParam();
    Rig rig;
    rig.nav.onPetChanged(makePet(c.pet));
    rig.nav.setNameEntryShown(c.nameEntry);
    rig.keys(c.keys);
    if (c.game) {
        rig.game.on = true;
        rig.game.currentPhase = *c.game;
    }
    EXPECT_EQ(rig.nav.button(DeviceButton::A), c.a);
    EXPECT_EQ(rig.nav.button(DeviceButton::B), c.b);
    EXPECT_EQ(rig.nav.button(DeviceButton::C), c.c);
}

const ButtonFace kA{"A", false}, kB{"B", false}, kC{"C", false};
const ButtonFace kAOff{"A", true}, kBOff{"B", true}, kCOff{"C", true};

INSTANTIATE_TEST_SUITE_P(
    Navigation, ButtonFaceTest,
    ::testing::Values(
        // clang-format off
        ButtonCase{"NoPet", PetKind::None, "", false, {}, kAOff, kBOff, kCOff},
        ButtonCase{"NameEntry", PetKind::FreshEgg, "", true, {}, kAOff, kBOff, kCOff},
        ButtonCase{"FreshEggClockNeverDisabled", PetKind::FreshEgg, "", false, {}, kA, kB, kC},
        ButtonCase{"FreshEggMealLocked", PetKind::FreshEgg, "AA", false, {}, kA, kBOff, kC},
        ButtonCase{"RunningMeal", PetKind::Running, "", false, {}, kA, kB, kC},
        ButtonCase{"PausedMeal", PetKind::Paused, "", false, {}, kA, kBOff, kC},
        ButtonCase{"PausedGame", PetKind::Paused, "AA", false, {}, kA, kBOff, kC},
        ButtonCase{"PausedSound", PetKind::Paused, "AAAAAAA", false, {}, kA, kB, kC},
        ButtonCase{"PausedClock", PetKind::Paused, kToClock, false, {}, kA, kB, kC},
        ButtonCase{"PausedStats", PetKind::Paused, kToStats, false, {}, kA, kB, kC},
        ButtonCase{"DeadSaysNew", PetKind::Dead, "", false, {}, kA, kB, {"New", false}},
        ButtonCase{"DeadPausedMealStillTurnsPages", PetKind::DeadByMood, "", false, {}, kA, kB, {"New", false}},
        ButtonCase{"GameChoosing", PetKind::Running, "", false, GamePhase::Choosing, kA, kB, kC},
        ButtonCase{"GameFeedback", PetKind::Running, "", false, GamePhase::Feedback, kAOff, kBOff, kCOff},
        ButtonCase{"GameComplete", PetKind::Running, "", false, GamePhase::Complete, kAOff, kBOff, kCOff}  // clang-format on
        ),
    [](const ::testing::TestParamInfo<ButtonCase>& info) { return std::string(info.param.name); });

TEST(NavigationTest, KeysBypassTheDisabledButtonsButClicksDoNot) {
    // A fresh egg behind the name entry: every on-screen button is disabled.
    Rig rig;
    rig.nav.onPetChanged(sim::createPet(kT));
    rig.nav.setNameEntryShown(true);
    for (DeviceButton button : {DeviceButton::A, DeviceButton::B, DeviceButton::C}) {
        rig.nav.click(button);
    }
    EXPECT_EQ(rig.nav.selectedActionIndex(), kClockIndex);
    EXPECT_TRUE(rig.calls.empty());

    rig.keys("B");  // the egg starts under its stored name
    EXPECT_EQ(rig.calls, CallLog{"setClock"});
    rig.nav.press(*buttonForKey(Qt::Key_Return, false));
    EXPECT_EQ(rig.calls, (CallLog{"setClock", "setClock"}));
    rig.keys("A");
    EXPECT_EQ(rig.nav.selectedActionIndex(), kStatusIndex);
    rig.keys("C");
    EXPECT_EQ(rig.nav.selectedActionIndex(), kMealIndex);
}

TEST(NavigationTest, ClickOnAnEnabledButtonPresses) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.nav.click(DeviceButton::B);
    rig.nav.click(DeviceButton::A);
    EXPECT_EQ(rig.calls, CallLog{"action:meal"});
    EXPECT_EQ(rig.nav.selectedActionIndex(), 1);
}

TEST(NavigationTest, GamePausesShowRoundsThenFinalAndIgnoreEveryKey) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.keys("AAB");
    rig.game.currentPhase = GamePhase::Feedback;
    rig.game.currentRound = 2;
    rig.keys("ABC");
    EXPECT_EQ(rig.calls, CallLog{"game:start"});
    EXPECT_EQ(rig.nav.readouts().caption, "3/5");

    rig.game.currentPhase = GamePhase::Complete;
    rig.game.currentRound = 4;
    rig.keys("ABC");
    EXPECT_EQ(rig.calls, CallLog{"game:start"});
    EXPECT_EQ(rig.nav.readouts().selection, "Guess");
    EXPECT_EQ(rig.nav.readouts().caption, "Final");
}

TEST(NavigationTest, IconRowsFollowTheView) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    EXPECT_TRUE(rig.nav.topRowShown());
    EXPECT_TRUE(rig.nav.bottomRowShown());

    rig.keys(kToStats);
    EXPECT_TRUE(rig.nav.topRowShown());
    EXPECT_FALSE(rig.nav.bottomRowShown());

    rig.keys("C");
    rig.keys("AAB");
    ASSERT_EQ(rig.nav.view(), ScreenView::Game);
    EXPECT_TRUE(rig.nav.topRowShown());
    EXPECT_FALSE(rig.nav.bottomRowShown());

    rig.nav.onPetChanged(makePet(PetKind::Dead));
    EXPECT_FALSE(rig.nav.topRowShown());
    EXPECT_FALSE(rig.nav.bottomRowShown());
}

TEST(NavigationTest, IconClicksDuringAGameOrOnStatsChangeTheSelection) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.keys("AAB");
    rig.nav.select(5);
    EXPECT_EQ(rig.nav.view(), ScreenView::Game);
    rig.game.on = false;  // the game ends on its own
    EXPECT_EQ(rig.nav.readouts().selection, "Meds");

    rig.nav.select(kStatusIndex);
    rig.keys("BB");
    ASSERT_EQ(rig.nav.statusPage(), 2);
    rig.nav.select(kStatusIndex);  // a click on Stats itself keeps the page
    EXPECT_EQ(rig.nav.statusPage(), 2);
    rig.nav.select(3);
    EXPECT_EQ(rig.nav.view(), ScreenView::Pet);
    EXPECT_EQ(rig.nav.statusPage(), 0);
}

TEST(NavigationTest, RepeatedCarePressRestartsTheReactionWithARisingKey) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.keys("B");
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::Meal, 1}));

    rig.line.advanceTo(1000);
    rig.keys("B");
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::Meal, 2}));

    rig.line.advanceTo(2399);  // would have ended at 1400 without the second press
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::Meal, 2}));

    const int changesBefore = rig.changes;
    rig.line.advanceTo(2400);
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::None, 0}));
    EXPECT_FALSE(rig.nav.careReaction());
    EXPECT_GT(rig.changes, changesBefore);  // the device repaints when it ends

    rig.keys("A");
    rig.keys("B");  // Candy: a new reaction counts from 1 again
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::Candy, 1}));
}

TEST(NavigationTest, OnlyFiveCareActionsReact) {
    const std::set<int> reacting{0, 1, 3, 5, 8};  // meal, candy, toilet, medicine, discipline
    for (int index = 0; index < static_cast<int>(kActionMenuSize); ++index) {
        if (index == kGameIndex || index == kClockIndex || index == kStatusIndex) continue;
        Rig rig;
        rig.nav.onPetChanged(runningPet());
        rig.nav.select(index);
        rig.keys("B");
        EXPECT_EQ(rig.nav.careReaction().has_value(), reacting.count(index) == 1) << index;
        ASSERT_EQ(rig.calls.size(), 1u) << index;
    }
}

TEST(NavigationTest, CareReactionShowsOverTheGameReaction) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.nav.setGameReaction(Reaction::GameWin);
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::GameWin, 0}));

    rig.line.advanceTo(200);
    rig.keys("B");
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::Meal, 1}));

    rig.line.advanceTo(1600);  // the care reaction ends; the rest of the game's shows
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::GameWin, 0}));

    rig.line.advanceTo(1800);
    EXPECT_EQ(rig.nav.stageReaction(), (StageReaction{Reaction::None, 0}));
}

TEST(NavigationTest, SettingTheGameReactionAgainRestartsIt) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.nav.setGameReaction(Reaction::GameWin);
    rig.line.advanceTo(1000);
    rig.nav.setGameReaction(Reaction::GameLoss);
    rig.line.advanceTo(2799);
    EXPECT_EQ(rig.nav.gameReaction(), Reaction::GameLoss);
    rig.line.advanceTo(2800);
    EXPECT_EQ(rig.nav.gameReaction(), Reaction::None);
}

TEST(NavigationTest, DyingDuringAGameLeavesItUnseenUntilCGivesItUp) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.keys("AAB");
    rig.nav.onPetChanged(makePet(PetKind::Dead));
    EXPECT_EQ(rig.nav.view(), ScreenView::Memorial);
    EXPECT_EQ(rig.nav.button(DeviceButton::C).label, "New");

    rig.keys("AB");
    EXPECT_EQ(rig.nav.memorialPage(), 2);
    EXPECT_EQ(rig.calls, CallLog{"game:start"});

    rig.keys("C");
    EXPECT_EQ(rig.calls, (CallLog{"game:start", "game:giveUp"}));
    EXPECT_EQ(rig.nav.view(), ScreenView::Memorial);
    rig.keys("C");
    EXPECT_EQ(rig.calls, (CallLog{"game:start", "game:giveUp", "reset"}));
}

TEST(NavigationTest, ANewEggSelectsClockOnlyWhenTheClockBecomesUnset) {
    Rig rig;
    rig.nav.onPetChanged(runningPet());
    rig.nav.select(3);
    rig.nav.onPetChanged(runningPet());
    EXPECT_EQ(rig.nav.selectedActionIndex(), 3);

    rig.nav.onPetChanged(sim::createPet(kT + 1));  // a reset brought a new egg
    EXPECT_EQ(rig.nav.selectedActionIndex(), kClockIndex);

    rig.nav.select(kMealIndex);
    rig.nav.onPetChanged(sim::createPet(kT + 2));  // still unset: no change of clock state
    EXPECT_EQ(rig.nav.selectedActionIndex(), kMealIndex);
}

TEST(NavigationTest, MemorialPageReturnsToFirstWhenTheMomentOfDeathChanges) {
    Rig rig;
    Pet dead = *makePet(PetKind::Dead);
    rig.nav.onPetChanged(dead);
    rig.keys("AA");
    dead.lastUpdatedAt += 30'000;  // a tick of the same dead pet
    rig.nav.onPetChanged(dead);
    EXPECT_EQ(rig.nav.memorialPage(), 2);

    rig.nav.onPetChanged(sim::createPet(kT));  // a new egg replaces it
    EXPECT_EQ(rig.nav.memorialPage(), 0);

    rig.keys("AA");  // alive, A only moves the selection
    Pet second = *makePet(PetKind::Dead);
    rig.nav.onPetChanged(second);
    rig.keys("A");
    second.og.death.diedAt = kT + 5;
    rig.nav.onPetChanged(second);
    EXPECT_EQ(rig.nav.memorialPage(), 0);
}

struct KeyMapCase {
    int key;
    bool inputHasFocus;
    std::optional<DeviceButton> button;
};

TEST(NavigationTest, KeyMapping) {
    const KeyMapCase cases[] = {
        {Qt::Key_A, false, DeviceButton::A},
        {'a', false, DeviceButton::A},
        {Qt::Key_Left, false, DeviceButton::A},
        {Qt::Key_B, false, DeviceButton::B},
        {'b', false, DeviceButton::B},
        {Qt::Key_Enter, false, DeviceButton::B},
        {Qt::Key_Return, false, DeviceButton::B},
        {Qt::Key_C, false, DeviceButton::C},
        {'c', false, DeviceButton::C},
        {Qt::Key_Escape, false, DeviceButton::C},
        {Qt::Key_Right, false, std::nullopt},
        {Qt::Key_D, false, std::nullopt},
        {Qt::Key_Space, false, std::nullopt},
        {Qt::Key_A, true, std::nullopt},
        {Qt::Key_Return, true, std::nullopt},
        {Qt::Key_Escape, true, std::nullopt},
    };
    for (const KeyMapCase& c : cases) {
        EXPECT_EQ(buttonForKey(c.key, c.inputHasFocus), c.button)
            << "key " << c.key << " focus " << c.inputHasFocus;
    }
}

TEST(ActionMenuTest, KeysAreUniqueAndFindTheirItems) {
    for (std::size_t i = 0; i < actionMenu.size(); ++i) {
        EXPECT_EQ(actionMenuIndex(actionMenu[i].key), static_cast<int>(i)) << actionMenu[i].key;
    }
    EXPECT_EQ(actionMenuIndex("nothing"), std::nullopt);
}

TEST(ActionMenuTest, LabelsAreUniqueAndCareItemsCarryTheirAction) {
    std::set<std::string_view> labels;
    for (const MenuItem& item : actionMenu) {
        EXPECT_TRUE(labels.insert(item.label).second) << item.label;
        // B carries out the care action; without one the item would do nothing.
        if (item.behaviour == MenuBehaviour::Care) {
            EXPECT_TRUE(item.action) << item.key;
        }
        // Only a care action shows a care reaction.
        if (item.behaviour != MenuBehaviour::Care) {
            EXPECT_EQ(item.reaction, Reaction::None);
        }
    }
}

TEST(ActionMenuTest, UnknownShellColourFallsBackToPink) {
    EXPECT_EQ(shellColorPreset("green").mid, 0x66c96du);
    EXPECT_EQ(shellColorPreset("orange").key, kDefaultShellColor);
    EXPECT_EQ(shellColorPreset("").key, kDefaultShellColor);
}

}  // namespace
}  // namespace pomvee::ui
