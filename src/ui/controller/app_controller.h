#pragma once

// The one owner of the running pet: loads it, keeps it current on a 30-second
// tick and whenever the window comes back (each time one step from the settled
// record, so the pet lives as it would between two loads), applies every
// action at the present moment, saves after every change, keeps the two preferences, and feeds the
// attention notifier and the sound cues.

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "persist/key_value_store.h"
#include "persist/pet_storage.h"
#include "sim/live_pet.h"
#include "sim/pet.h"
#include "ui/controller/host_events.h"
#include "ui/controller/window_shell.h"
#include "ui/notify/attention_decision.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

struct AppState {
    std::optional<sim::Pet> pet;
    bool isLoading = true;
    std::optional<std::string> error;
    bool operator==(const AppState&) const = default;
};

inline constexpr std::string_view kLoadFailedMessage = "Pet save could not be loaded.";
inline constexpr std::string_view kResetFailedMessage = "Pet save could not be reset.";
inline constexpr std::string_view kWriteFailedMessage = "Pet save could not be written.";

inline constexpr std::string_view kShellColorKey = "pomvee.shellColor";
inline constexpr std::string_view kAlwaysOnTopKey = "pomvee.alwaysOnTop";

// The five shell colours; anything else stored reads as pink.
std::string readShellColor(const persist::KeyValueStore& store);
bool readAlwaysOnTop(const persist::KeyValueStore& store);

using WallClock = std::function<sim::Timestamp()>;

// What a service is when it is not given: a window with no host around it, no
// host events, no sound, no notifications, no tick, and the system's clock.
WindowShell& windowWithoutHost();
HostEvents& noHostEvents();
SoundCues& noSounds();
AttentionDelivery& noAttentionDelivery();
RepeatingTimer& noTickTimer();
sim::Timestamp systemClock();

// Everything the controller talks to; each must outlive it. Build it with
// designated initializers, so that a service added later takes its default.
struct ControllerServices {
    persist::PetStorage& storage;
    persist::KeyValueStore& preferences;
    WindowShell& window = windowWithoutHost();
    HostEvents& events = noHostEvents();
    SoundCues& sounds = noSounds();
    AttentionDelivery& attention = noAttentionDelivery();
    RepeatingTimer& tickTimer = noTickTimer();
    WallClock clock = systemClock;
};

class AppController : public QObject {
    Q_OBJECT

  public:
    explicit AppController(ControllerServices services, QObject* parent = nullptr);
    ~AppController() override;

    // The start-up sequence: load (not awaited), preferences written back and
    // applied, the tick and refresh watch started, the reset event subscribed.
    void start();

    const AppState& state() const { return state_; }
    const std::string& shellColor() const { return shellColor_; }
    bool alwaysOnTop() const { return alwaysOnTop_; }

    // Operations on the pet, each computed from the pet and one `now` and then saved.
    void load();
    void reset();
    void act(sim::CareAction action);
    void completeGame(int correctGuesses);
    void setClock();
    void startNamedPet(const std::string& name);
    void togglePause();
    void tick(std::optional<sim::Timestamp> at = std::nullopt);
    // The same from a button: the cue or jingle first, then the operation.
    void actWithCue(sim::CareAction action);
    void completeGameWithJingle(int correctGuesses);

    // What the device view calls for the window and the shell.
    void onDragStart(std::function<void(bool accepted)> answer);
    void onShellColorChange(const std::string& colorKey);
    void onAlwaysOnTopChange(bool onTop);

  signals:
    void stateChanged();
    void shellColorChanged();
    void alwaysOnTopChanged();

  private:
    struct WatchedCall;

    void update(std::function<void(AppState&)> change);
    void finishLoading(std::optional<sim::Pet> pet, std::string_view failure);
    void commitStep(const std::function<sim::LivePet(const sim::LivePet&, sim::Timestamp)>& step,
                    std::optional<sim::Timestamp> at = std::nullopt);
    void commitPetChange(sim::PetChange change);
    void saveShellColor();
    void saveAlwaysOnTop();
    void evaluateAttention();
    bool soundEnabled() const;

    ControllerServices services_;
    AppState state_;
    // The pet the next tick or action steps from, and the one shown (state_.pet).
    std::optional<sim::LivePet> live_;
    std::string shellColor_;
    bool alwaysOnTop_ = false;
    int resetsUnderWay_ = 0;
    bool started_ = false;
    std::function<void()> stopRefreshWatch_;
    NotifierState notifier_;
    std::unique_ptr<WatchedCall> lastWatched_;
    // Completions and events that arrive after the controller is gone find
    // this expired and do nothing.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace pomvee::ui
