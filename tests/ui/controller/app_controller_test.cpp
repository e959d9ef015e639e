/*
 * Drives the app controller through its services, all replaced by doubles: storage whose requests
 * wait until a test completes them, a hand-fired timer, a window, sounds and a clock that reads a
 * plain variable. Storage, window and sounds write into one shared log, so a test can compare the
 * order of effects across them as a list of strings. Most tests begin with started, which leaves
 * the first load open, or running, which answers it with a pet and empties the log. From there
 * they change the time, trigger actions, ticks or events, and complete the waiting requests with
 * success or failure.
 */
#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "doubles.h"
#include "persist/memory_store.h"
#include "sim/care_actions.h"
#include "sim/health.h"
#include "sim/live_pet.h"
#include "ui/controller/app_controller.h"

namespace pomvee::ui {
namespace {

using sim::Pet;
using sim::Timestamp;

// The log prints times relative to this moment, which is the storage double's origin: a save made
// at kT + 1000 appears as save@1000.
constexpr Timestamp kT = 1'700'000'000'000;

TestWindow hostThatMoves(Log& log) {
    TestWindow window(log);
    window.hostMoves = true;
    return window;
}

// Members are destroyed in reverse order, so the controller, declared last, goes before the
// doubles it was given. Its clock reads now through the fixture, which lets a test move time by
// changing that variable between calls.
class ControllerTest : public ::testing::Test {
  protected:
    Log log;
    TestStorage storage{{.log = &log, .origin = kT}};
    persist::MemoryStore preferences;
    TestWindow window = hostThatMoves(log);
    TestEvents events;
    TestSounds sounds{log};
    TestAttention attention;
    ManualRepeatingTimer timer;
    Timestamp now = kT;
    std::unique_ptr<AppController> controller;

    AppController& make() {
        controller =
            std::make_unique<AppController>(ControllerServices{.storage = storage,
                                                               .preferences = preferences,
                                                               .window = window,
                                                               .events = events,
                                                               .sounds = sounds,
                                                               .attention = attention,
                                                               .tickTimer = timer,
                                                               .clock = [this] { return now; }});
        return *controller;
    }
    AppController& started() {
        make().start();
        return *controller;
    }
    // Started, with the first load answered by a running pet.
    AppController& running() {
        // The pet is dated one millisecond before the clock, so its record already lies in the
        // past when the controller first handles it at kT.
        storage.nextLoad = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
        started();
        storage.complete();
        // Drops the entries of the start itself, so a test's expected log begins with its own
        // first step.
        log.clear();
        return *controller;
    }
    std::string error() const { return controller->state().error.value_or(""); }
};

TEST_F(ControllerTest, StartsLoadingAndDoesNothingUntilThePetArrives) {
    AppController& c = started();
    // The three fields are the pet, the loading flag and the error text: no pet yet, loading, no
    // error.
    EXPECT_EQ(c.state(), (AppState{std::nullopt, true, std::nullopt}));
    EXPECT_EQ(log, (Log{"load@0", "alwaysOnTop=false"}));
    EXPECT_EQ(preferences.values,
              (std::map<std::string, std::string>{{"pomvee.alwaysOnTop", "false"},
                                                  {"pomvee.shellColor", "pink"}}));
    EXPECT_EQ(timer.intervalMs, 30000);

    timer.fire();
    window.onRefresh();
    EXPECT_EQ(log.size(), 2u);  // neither tick saved anything

    storage.complete();
    EXPECT_FALSE(c.state().isLoading);
    ASSERT_TRUE(c.state().pet);
    // With no nextLoad set, the storage double answers with a new pet created at the time of the
    // load.
    EXPECT_EQ(*c.state().pet, sim::createPet(kT));
}

TEST_F(ControllerTest, AFailedFirstLoadLeavesNoPetUntilAResetSucceeds) {
    AppController& c = started();
    storage.complete(false);
    EXPECT_EQ(c.state(), (AppState{std::nullopt, false, "Pet save could not be loaded."}));
    timer.fire();
    c.act(sim::CareAction::Meal);
    // Without a pet neither the tick nor the meal has anything to save, and neither may clear the
    // load error.
    EXPECT_TRUE(storage.pending.empty());
    EXPECT_EQ(error(), "Pet save could not be loaded.");

    events.handlers.at("pet-save-reset")();
    // The reset clears the old message and shows loading before storage has answered.
    EXPECT_EQ(c.state(), (AppState{std::nullopt, true, std::nullopt}));
    storage.completeAll();
    EXPECT_FALSE(c.state().isLoading);
    EXPECT_TRUE(c.state().pet);
}

TEST_F(ControllerTest, EveryActionAndTickSavesEvenAnUnchangedRecord) {
    AppController& c = running();
    c.tick();
    c.tick();  // same millisecond: the record comes back unchanged
    now += 1000;
    c.act(sim::CareAction::Meal);
    // Two ticks at the same millisecond give two saves even though the records are equal; the meal
    // one second later gives the third.
    EXPECT_EQ(log, (Log{"save@0", "save@0", "save@1000"}));
    EXPECT_EQ(storage.saved[0], storage.saved[1]);
    EXPECT_EQ(c.state().pet, storage.saved.back());
    EXPECT_EQ(c.state().pet->og.careHistory.mealsFed, 1);
}

TEST_F(ControllerTest, AFailedSaveKeepsTheNewPetAndTheNextGoodSaveClearsTheMessage) {
    AppController& c = running();
    c.act(sim::CareAction::Meal);
    storage.complete(false);
    EXPECT_EQ(error(), "Pet save could not be written.");
    // The meal counts although its save failed: the state on screen runs ahead of the disk until a
    // later save succeeds.
    EXPECT_EQ(c.state().pet->og.careHistory.mealsFed, 1);
    now += 30000;
    timer.fire();
    storage.complete(true);
    EXPECT_FALSE(c.state().error);
}

// A reset takes two storage requests, the reset and then a load of the new pet. Failure of either
// one must end the loading state, keep the pet as it was and show the same message.
TEST_F(ControllerTest, AFailedResetKeepsThePreviousPet) {
    AppController& c = running();
    const Pet before = *c.state().pet;
    c.reset();
    EXPECT_TRUE(c.state().isLoading);
    storage.complete(false);
    EXPECT_EQ(c.state(), (AppState{before, false, "Pet save could not be reset."}));

    c.reset();
    storage.complete(true);   // the reset
    storage.complete(false);  // its load
    EXPECT_EQ(c.state(), (AppState{before, false, "Pet save could not be reset."}));
}

TEST_F(ControllerTest, NoSaveOfThePreviousPetReachesTheBackendWhileAResetIsUnderWay) {
    AppController& c = running();
    events.handlers.at("pet-save-reset")();  // the tray's reset...
    window.onRefresh();                      // ...and the focus tick right after it
    c.act(sim::CareAction::Meal);
    // Time moves between the request and its completion, so load@5 proves that the load takes the
    // moment the reset finished, not the moment it was asked for.
    now += 5;
    storage.complete();  // reset done; the load starts now
    window.onRefresh();
    // The two refreshes and the meal left no save here. One that slipped in after the reset would
    // write the previous pet over the new one.
    EXPECT_EQ(log, (Log{"reset", "load@5"}));
    storage.complete();
    EXPECT_EQ(*c.state().pet, sim::createPet(kT + 5));
    window.onRefresh();
    EXPECT_EQ(log.back(), "save@5");
    // The id carries the creation time, so this one shows that the saved record is the new pet,
    // created at kT + 5, and not Pip.
    EXPECT_EQ(storage.saved.back().id, "pet-" + std::to_string(kT + 5));
}

TEST_F(ControllerTest, AResetEventOnADeadPetGivesANewEgg) {
    Pet dead = sim::setDeviceClock(sim::createPet(kT - 1), kT - 1);
    dead.stats.health = 0;
    // Health is set to zero first and applyDeath then settles the record as dead, so the
    // controller starts from a pet that has already died.
    storage.nextLoad = sim::applyDeath(dead, kT - 1);
    AppController& c = started();
    storage.complete();
    events.handlers.at("pet-save-reset")();
    storage.completeAll();
    EXPECT_EQ(c.state().pet->mood, sim::Mood::Neutral);
    EXPECT_EQ(c.state().pet->stage, sim::Stage::Egg);
}

TEST_F(ControllerTest, TheCuePlaysBeforeTheActionWithTheSoundSettingOfThatMoment) {
    AppController& c = running();
    c.actWithCue(sim::CareAction::Sound);
    c.actWithCue(sim::CareAction::Sound);
    c.completeGameWithJingle(3);
    c.completeGameWithJingle(2);
    // Sound is on at the first cue, and the action then switches it off; the second cue is
    // therefore silent, and its action switches sound on again for the jingles. A result of 3
    // plays the winning jingle and 2 the losing one.
    EXPECT_EQ(log, (Log{"cue:sound:on", "save@0", "cue:sound:off", "save@0", "jingle:win:on",
                        "save@0", "jingle:loss:on", "save@0"}));
}

TEST_F(ControllerTest, CuesAreSilentWhileThereIsNoPet) {
    AppController& c = started();
    log.clear();
    c.actWithCue(sim::CareAction::Meal);
    c.completeGameWithJingle(5);
    // With no pet there is no sound setting to read, so the cues are passed on as off, and no save
    // follows them.
    EXPECT_EQ(log, (Log{"cue:meal:off", "jingle:win:off"}));
}

TEST_F(ControllerTest, PreferencesAreReadStrictlyAndWrittenBackAfterEveryChange) {
    // Names match exactly, case included; an empty or unknown value falls back to pink.
    const std::pair<const char*, const char*> colors[] = {{"blue", "blue"}, {"yellow", "yellow"},
                                                          {"pink", "pink"}, {"Blue", "pink"},
                                                          {"", "pink"},     {"teal", "pink"}};
    for (const auto& [stored, read] : colors) {
        preferences.values["pomvee.shellColor"] = stored;
        EXPECT_EQ(readShellColor(preferences), read) << stored;
    }
    // Only the exact text true turns the setting on; other spellings of yes count as off.
    for (const char* onTop : {"TRUE", "True", "1", "yes", "", "false"}) {
        preferences.values["pomvee.alwaysOnTop"] = onTop;
        EXPECT_FALSE(readAlwaysOnTop(preferences)) << onTop;
    }
    preferences.values["pomvee.alwaysOnTop"] = "true";
    preferences.values["pomvee.shellColor"] = "purple";
    AppController& c = started();
    EXPECT_TRUE(c.alwaysOnTop());
    EXPECT_EQ(c.shellColor(), "purple");
    EXPECT_EQ(log.back(), "alwaysOnTop=true");  // applied at start, on included

    c.onShellColorChange("green");
    c.onAlwaysOnTopChange(false);
    EXPECT_EQ(preferences.values["pomvee.shellColor"], "green");
    EXPECT_EQ(preferences.values["pomvee.alwaysOnTop"], "false");
    EXPECT_EQ(log.back(), "alwaysOnTop=false");
}

TEST_F(ControllerTest, TheNotifierLooksOnlyWhenTheWatchedValuesChange) {
    Pet hungry = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    hungry.og.attentionCall = {sim::AttentionKind::Hunger, kT - 1};
    // The hearts are empty to match the open hunger call, so the pet is in a state that still
    // needs the meal given at the end.
    hungry.og.hungerHearts = 0;
    storage.nextLoad = hungry;
    AppController& c = started();
    EXPECT_TRUE(attention.decisions.empty());  // no pet yet: nothing to decide
    storage.complete();
    ASSERT_EQ(attention.decisions.size(), 1u);
    EXPECT_TRUE(attention.decisions[0].shouldNotify);
    EXPECT_EQ(attention.decisions[0].title, "Pip needs attention");

    now += 30000;
    c.tick();  // nothing watched changed
    EXPECT_EQ(attention.decisions.size(), 1u);
    c.act(sim::CareAction::Sound);  // same call, sound switched: looked at, not notified
    ASSERT_EQ(attention.decisions.size(), 2u);
    EXPECT_FALSE(attention.decisions[1].shouldNotify);
    c.act(sim::CareAction::Meal);  // the call closes
    ASSERT_EQ(attention.decisions.size(), 3u);
    // A decision without a key means that no call is open any more.
    EXPECT_FALSE(attention.decisions[2].key);
}

TEST_F(ControllerTest, TicksStepFromTheLastSettledPetSoTheMetersDrift) {
    AppController& c = running();
    // A second live pet is stepped beside the controller with the same times, so the comparison
    // after the loop covers two hours of accumulated steps: 240 ticks of 30 seconds are 7200
    // seconds.
    sim::LivePet expected = sim::settledLivePet(*c.state().pet);
    for (int i = 0; i < 240; ++i) {  // two hours of ticks
        now += 30000;
        timer.fire();
        expected = sim::tickLivePet(expected, now);
        storage.completeAll();
    }
    EXPECT_EQ(c.state().pet, expected.current);
    EXPECT_EQ(storage.saved.back(), expected.current);
    const Pet start = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    // Cleanliness must have dropped by more than 5 points. If the small change of each step were
    // lost between ticks, the meter would stay near its start and this would fail.
    EXPECT_LT(c.state().pet->stats.cleanliness, start.stats.cleanliness - 5);

    // An action steps from the same settled pet to its own moment.
    now += 1000;
    c.act(sim::CareAction::Sound);
    expected = sim::changeLivePet(expected, now, [](const Pet& pet, Timestamp at) {
        return sim::applyPetAction(pet, sim::CareAction::Sound, at);
    });
    EXPECT_EQ(c.state().pet, expected.current);
}

TEST_F(ControllerTest, ACallOpenedByATickIsDecidedOnceAcrossTheTicksThatFollow) {
    running();
    // At 30 seconds a tick, 120 ticks make an hour and 720 make the six hours.
    for (int i = 0; i < 6 * 120; ++i) {  // six hours of a pet left alone
        now += 30000;
        timer.fire();
        storage.completeAll();
    }
    std::set<std::string> keys;
    int withKey = 0;
    for (const AttentionDecision& d : attention.decisions) {
        if (!d.key) continue;
        ++withKey;
        keys.insert(*d.key);
    }
    // At least two calls have to open, or the comparison of keys below would hold without testing
    // anything.
    EXPECT_GE(withKey, 2);
    // The set drops repeats, so its size equals the count just when each key came up once.
    EXPECT_EQ(keys.size(), static_cast<std::size_t>(withKey));  // no call decided twice
}

TEST_F(ControllerTest, RefreshTriggersTickAtOnceAndTheWatchEndsWithTheController) {
    running();
    now += 7;
    window.onRefresh();
    EXPECT_EQ(log, (Log{"save@7"}));
    EXPECT_TRUE(timer.running);
    controller.reset();
    EXPECT_FALSE(timer.running);
    EXPECT_TRUE(window.watchEnded);
    // The save at kT + 7 is still waiting, so its callback runs after the controller is destroyed
    // and must not touch it.
    storage.completeAll();  // late completions find no controller and do nothing
}

}  // namespace
}  // namespace pomvee::ui
