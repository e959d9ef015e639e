#pragma once

// The interface tests' stand-ins for what the controller and the device are
// given: storage, window shell, host events, sounds, attention delivery and
// timers. Each records what it saw and lets the test decide when and how it
// answers; the defaults answer at once and quietly.

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "persist/memory_store.h"
#include "persist/pet_storage.h"
#include "sim/pet.h"
#include "ui/controller/app_controller.h"
#include "ui/controller/host_events.h"
#include "ui/controller/window_shell.h"
#include "ui/kit/timers.h"
#include "ui/notify/attention_decision.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

// One log of what the doubles saw, in order, so tests can check sequences.
using Log = std::vector<std::string>;

// Loads give `nextLoad` (or a new egg at the load's moment). Held operations
// wait, oldest first, until the test completes them; the others finish at once.
class TestStorage final : public persist::PetStorage {
  public:
    struct Options {
        Log* log = nullptr;         // entries "load@<ms after origin>", "save@...", "reset"
        sim::Timestamp origin = 0;  // subtracted from the logged moments
        bool holdLoads = true;
        bool holdSaves = true;  // saves and resets
    };
    TestStorage() = default;
    explicit TestStorage(Options options) : options_(options) {}

    std::deque<std::function<void(bool)>> pending;
    std::vector<sim::Pet> saved;
    std::optional<sim::Pet> nextLoad;

    void load(sim::Timestamp now, persist::LoadDone done) override {
        note("load@" + std::to_string(now - options_.origin));
        auto finish = [this, now, done](bool ok) {
            if (!ok) return done(std::nullopt);
            done(nextLoad.value_or(sim::createPet(now)));
        };
        if (!options_.holdLoads) return finish(true);
        pending.push_back(std::move(finish));
    }
    void save(const sim::Pet& pet, sim::Timestamp now, persist::StepDone done) override {
        note("save@" + std::to_string(now - options_.origin));
        saved.push_back(pet);
        if (!options_.holdSaves) return done(true);
        pending.push_back(std::move(done));
    }
    void reset(persist::StepDone done) override {
        note("reset");
        auto finish = [this, done](bool ok) {
            if (ok) nextLoad.reset();
            done(ok);
        };
        if (!options_.holdSaves) return finish(true);
        pending.push_back(std::move(finish));
    }
    // Finishes the oldest held operation.
    void complete(bool ok = true) {
        ASSERT_FALSE(pending.empty());
        auto next = std::move(pending.front());
        pending.pop_front();
        next(ok);
    }
    void completeAll() {
        while (!pending.empty()) complete();
    }

  private:
    void note(std::string entry) {
        if (options_.log) options_.log->push_back(std::move(entry));
    }
    Options options_;
};

// Drags answer `hostMoves` at once unless held; always-on-top is refused.
class TestWindow final : public WindowShell {
  public:
    TestWindow() = default;
    explicit TestWindow(Log& log) : log_(&log) {}

    bool answerAtOnce = true;
    bool hostMoves = false;
    std::vector<Answer> dragRequests;  // held drags
    std::function<void()> onRefresh;   // the watched refresh, to fire by hand
    bool watchEnded = false;

    void startWindowDrag(Answer answer) override {
        if (answerAtOnce) return answer(hostMoves);
        dragRequests.push_back(std::move(answer));
    }
    void applyAlwaysOnTop(bool onTop, Answer answer) override {
        if (log_) log_->push_back(std::string("alwaysOnTop=") + (onTop ? "true" : "false"));
        answer(false);
    }
    std::function<void()> watchRefreshTriggers(std::function<void()> refresh) override {
        onRefresh = std::move(refresh);
        return [this] { watchEnded = true; };
    }

  private:
    Log* log_ = nullptr;
};

// Subscriptions succeed; the handlers wait for the test to fire them.
class TestEvents final : public HostEvents {
  public:
    std::map<std::string, std::function<void()>> handlers;
    void listen(const std::string& event, std::function<void()> handler,
                Answer subscribed) override {
        handlers[event] = std::move(handler);
        subscribed(true);
    }
};

// Plays nothing; logs "cue:<action>:on|off", "jingle:win|loss:on|off", "beep".
class TestSounds final : public SoundCues {
  public:
    TestSounds() = default;
    explicit TestSounds(Log& log) : log_(&log) {}

    std::vector<sim::GameOutcome> jingles;

    void playActionCue(sim::CareAction action, bool on) override {
        note("cue:" + std::string(sim::toWord(action)) + (on ? ":on" : ":off"));
    }
    void playGameJingle(sim::GameOutcome outcome, bool on) override {
        jingles.push_back(outcome);
        note(std::string("jingle:") + (outcome == sim::GameOutcome::Win ? "win" : "loss") +
             (on ? ":on" : ":off"));
    }
    void playAttentionBeep() override { note("beep"); }

  private:
    void note(std::string entry) {
        if (log_) log_->push_back(std::move(entry));
    }
    Log* log_ = nullptr;
};

class TestAttention final : public AttentionDelivery {
  public:
    std::vector<AttentionDecision> decisions;
    void deliverAttentionNotification(const AttentionDecision& d) override {
        decisions.push_back(d);
    }
};

// A repeating timer that never fires by itself.
class ManualRepeatingTimer final : public RepeatingTimer {
  public:
    int intervalMs = 0;
    std::function<void()> fire;
    bool running = false;
    void start(int ms, std::function<void()> f) override {
        intervalMs = ms;
        fire = std::move(f);
        running = true;
    }
    void stop() override { running = false; }
};

// A one-shot timer that the test runs out by hand: it remembers the delay and
// the call of the last start until stop() or runOut().
class ManualTimer final : public RestartableTimer {
  public:
    std::optional<int> pendingDelay;
    int starts = 0;

    void start(int delayMs, std::function<void()> fire) override {
        pendingDelay = delayMs;
        fire_ = std::move(fire);
        ++starts;
    }
    void stop() override {
        pendingDelay.reset();
        fire_ = nullptr;
    }
    // The pending call, if any, as if its delay had passed.
    void runOut() {
        auto fire = std::move(fire_);
        stop();
        if (fire) fire();
    }

  private:
    std::function<void()> fire_;
};

// The controller's services as doubles with no host, for fixtures that build a
// controller (and a device) over them; the clock reads `now`.
struct ControllerDoubles {
    explicit ControllerDoubles(TestStorage::Options storageOptions, sim::Timestamp at)
        : storage(storageOptions), now(at) {}
    ControllerServices services() {
        return {.storage = storage,
                .preferences = preferences,
                .window = window,
                .events = events,
                .sounds = sounds,
                .attention = attention,
                .tickTimer = ticks,
                .clock = [this] { return now; }};
    }

    TestStorage storage;
    persist::MemoryStore preferences;
    TestWindow window;
    NoHostEvents events;
    TestSounds sounds;
    TestAttention attention;
    ManualRepeatingTimer ticks;
    sim::Timestamp now;
};

}  // namespace pomvee::ui
