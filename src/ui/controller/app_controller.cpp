#include "ui/controller/app_controller.h"

#include <array>
#include <utility>

#include "sim/care_actions.h"
#include "ui/kit/shell_colors.h"
#include "ui/kit/start_trace.h"

namespace pomvee::ui {
namespace {

// Wraps `fn` so that it does nothing once its controller is gone: completions
// and events may arrive after the interface has ended.
template <typename Fn>
auto whileAlive(const std::shared_ptr<bool>& alive, Fn fn) {
    return [alive = std::weak_ptr<bool>(alive), fn = std::move(fn)](auto&&... args) mutable {
        if (alive.lock()) fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace

std::string readShellColor(const persist::KeyValueStore& store) {
    const auto stored = store.available() ? store.get(std::string(kShellColorKey)) : std::nullopt;
    // The presets' keys are the only stored values kept; anything else is the default.
    for (const ShellColorPreset& preset : shellColorPresets) {
        if (stored == preset.key) return *stored;
    }
    return std::string(kDefaultShellColor);
}

bool readAlwaysOnTop(const persist::KeyValueStore& store) {
    return store.available() && store.get(std::string(kAlwaysOnTopKey)) == "true";
}

// The values whose change makes the notifier look at the pet again.
struct AppController::WatchedCall {
    std::string name;
    sim::AttentionKind kind;
    std::optional<sim::Timestamp> startedAt;
    bool soundEnabled;
    bool operator==(const WatchedCall&) const = default;
};

AppController::AppController(ControllerServices services, QObject* parent)
    : QObject(parent),
      services_(std::move(services)),
      shellColor_(readShellColor(services_.preferences)),
      alwaysOnTop_(readAlwaysOnTop(services_.preferences)),
      notifier_(createNotifierState()) {}

AppController::~AppController() {
    alive_.reset();
    if (!started_) return;
    services_.tickTimer.stop();
    if (stopRefreshWatch_) stopRefreshWatch_();
}

void AppController::start() {
    started_ = true;
    load();
    saveShellColor();
    saveAlwaysOnTop();
    services_.tickTimer.start(sim::kTickIntervalMs, whileAlive(alive_, [this] { tick(); }));
    stopRefreshWatch_ =
        services_.window.watchRefreshTriggers(whileAlive(alive_, [this] { tick(); }));
    services_.events.listen(kPetSaveResetEvent, whileAlive(alive_, [this] { reset(); }),
                            [](bool) {});  // without the event the program goes on
    evaluateAttention();
}

void AppController::update(std::function<void(AppState&)> change) {
    AppState next = state_;
    change(next);
    if (next == state_) return;
    state_ = std::move(next);
    emit stateChanged();
    evaluateAttention();
}

void AppController::finishLoading(std::optional<sim::Pet> pet, std::string_view failure) {
    static bool traced = false;
    start_trace::markOnce(traced, "save loaded");
    if (pet) live_ = sim::settledLivePet(*pet);
    update([&](AppState& s) {
        s.isLoading = false;
        if (pet) {
            s.pet = std::move(pet);
            s.error.reset();
        } else {
            s.error = std::string(failure);  // the previous pet, if any, stays
        }
    });
}

void AppController::load() {
    services_.storage.load(services_.clock(),
                           whileAlive(alive_, [this](std::optional<sim::Pet> pet) {
                               finishLoading(std::move(pet), kLoadFailedMessage);
                           }));
}

void AppController::reset() {
    ++resetsUnderWay_;
    update([](AppState& s) {
        s.isLoading = true;
        s.error.reset();
    });
    const auto finish = [this](std::optional<sim::Pet> pet) {
        --resetsUnderWay_;
        finishLoading(std::move(pet), kResetFailedMessage);
    };
    services_.storage.reset(whileAlive(alive_, [this, finish](bool ok) {
        if (!ok) return finish(std::nullopt);
        // The moment is taken only now, after the save is gone.
        services_.storage.load(services_.clock(), whileAlive(alive_, finish));
    }));
}

void AppController::commitStep(
    const std::function<sim::LivePet(const sim::LivePet&, sim::Timestamp)>& step,
    std::optional<sim::Timestamp> at) {
    // While a reset is under way a save of the previous pet would undo it:
    // its load would read that pet back.
    if (!live_ || resetsUnderWay_ > 0) return;
    const sim::Timestamp now = at.value_or(services_.clock());
    live_ = step(*live_, now);
    const sim::Pet next = live_->current;
    update([&](AppState& s) { s.pet = next; });
    services_.storage.save(next, now, whileAlive(alive_, [this](bool ok) {
                               update([ok](AppState& s) {
                                   if (ok) {
                                       s.error.reset();
                                   } else {
                                       s.error = std::string(kWriteFailedMessage);
                                   }
                               });
                           }));
}

void AppController::commitPetChange(sim::PetChange change) {
    commitStep([&change](const sim::LivePet& live, sim::Timestamp now) {
        return sim::changeLivePet(live, now, change);
    });
}

void AppController::act(sim::CareAction action) {
    commitPetChange([action](const sim::Pet& pet, sim::Timestamp now) {
        return sim::applyPetAction(pet, action, now);
    });
}

void AppController::completeGame(int correctGuesses) {
    commitPetChange([correctGuesses](const sim::Pet& pet, sim::Timestamp now) {
        return sim::applyGameResult(pet, correctGuesses, now);
    });
}

void AppController::setClock() {
    commitPetChange(sim::setDeviceClock);
}

void AppController::startNamedPet(const std::string& name) {
    commitPetChange([name](const sim::Pet& pet, sim::Timestamp now) {
        return sim::startPetWithName(pet, name, now);
    });
}

void AppController::togglePause() {
    commitPetChange(sim::togglePetPause);
}

void AppController::tick(std::optional<sim::Timestamp> at) {
    commitStep(sim::tickLivePet, at);
}

bool AppController::soundEnabled() const {
    return state_.pet && state_.pet->og.soundEnabled;
}

void AppController::actWithCue(sim::CareAction action) {
    services_.sounds.playActionCue(action, soundEnabled());
    act(action);
}

void AppController::completeGameWithJingle(int correctGuesses) {
    services_.sounds.playGameJingle(sim::outcomeForGuesses(correctGuesses), soundEnabled());
    completeGame(correctGuesses);
}

void AppController::onDragStart(std::function<void(bool)> answer) {
    services_.window.startWindowDrag(std::move(answer));
}

void AppController::onShellColorChange(const std::string& colorKey) {
    shellColor_ = colorKey;
    saveShellColor();
    emit shellColorChanged();
}

void AppController::onAlwaysOnTopChange(bool onTop) {
    alwaysOnTop_ = onTop;
    saveAlwaysOnTop();
    emit alwaysOnTopChanged();
}

void AppController::saveShellColor() {
    services_.preferences.set(std::string(kShellColorKey), shellColor_);
}

void AppController::saveAlwaysOnTop() {
    services_.preferences.set(std::string(kAlwaysOnTopKey), alwaysOnTop_ ? "true" : "false");
    services_.window.applyAlwaysOnTop(alwaysOnTop_, [](bool) {});  // a refusal is not reported
}

void AppController::evaluateAttention() {
    if (!state_.pet) {
        notifier_ = createNotifierState();
        lastWatched_.reset();
        return;
    }
    const sim::Pet& pet = *state_.pet;
    WatchedCall watched{pet.name, pet.og.attentionCall.kind, pet.og.attentionCall.startedAt,
                        pet.og.soundEnabled};
    if (lastWatched_ && *lastWatched_ == watched) return;
    const AttentionDecision decision = decideAttentionNotification(
        {watched.name, watched.kind, watched.startedAt, watched.soundEnabled, services_.clock()},
        notifier_);
    lastWatched_ = std::make_unique<WatchedCall>(std::move(watched));
    notifier_ = decision.nextState;
    services_.attention.deliverAttentionNotification(decision);
}

}  // namespace pomvee::ui
