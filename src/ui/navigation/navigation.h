#pragma once

// The device's button navigation as plain logic: the selection, the status and
// memorial pages and the short reactions, and everything derived from them and
// the pet (view, icon rows, readouts, button faces, the pet stage's reaction).
// The device draws what this says and forwards its clicks and keys here; the
// controller, the guessing game and the timers are reached through the small
// interfaces below so that tests can stand in for each.

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "sim/pet.h"
#include "ui/kit/timers.h"
#include "ui/screen/pet_scene.h"  // Reaction and its length, as the pet stage takes them

namespace pomvee::ui {

// The controller's operations that the buttons call.
class NavigationActions {
  public:
    virtual ~NavigationActions() = default;
    virtual void onAction(sim::CareAction action) = 0;
    virtual void onSetClock() = 0;
    virtual void onTogglePause() = 0;
    virtual void onReset() = 0;
};

enum class GamePhase { Choosing, Feedback, Complete };

// The guessing game as the navigation sees it. The game itself ignores
// guesses and giving up outside `Choosing`.
class GameControl {
  public:
    virtual ~GameControl() = default;
    virtual bool isOn() const = 0;        // a game exists
    virtual GamePhase phase() const = 0;  // meaningful while on
    virtual int round() const = 0;        // 0..4, meaningful while on
    virtual void start() = 0;
    virtual void guessLeft() = 0;
    virtual void guessRight() = 0;
    virtual void giveUp() = 0;
};

// Where there is no game yet: never on, and starting one does nothing.
class NoGameControl final : public GameControl {
  public:
    bool isOn() const override { return false; }
    GamePhase phase() const override { return GamePhase::Choosing; }
    int round() const override { return 0; }
    void start() override {}
    void guessLeft() override {}
    void guessRight() override {}
    void giveUp() override {}
};

inline constexpr int kGameReactionMs = 1800;
inline constexpr int kStatusPageCount = 7;
inline constexpr int kMemorialPageCount = 3;

// What the screen's view slot holds when there is a pet and no name entry.
enum class ScreenView { Pet, Status, Game, Memorial };
inline constexpr std::size_t kScreenViewCount = static_cast<std::size_t>(ScreenView::Memorial) + 1;

// The care kinds of Reaction come from presses of B, the game kinds from the end of a game.
struct CareReaction {
    Reaction kind = Reaction::None;
    int key = 0;  // 1 up; a rise restarts the pet stage's animation
    bool operator==(const CareReaction&) const = default;
};

// The three readout cells as stored text; the device draws them in capitals.
struct Readouts {
    std::string attention;
    std::string selection;
    std::string caption;
    bool attentionActive = false;  // an attention call is open: highlight the first cell
    bool operator==(const Readouts&) const = default;
};

enum class DeviceButton { A, B, C };
// Left to right, as they sit on the device.
inline constexpr std::array kDeviceButtons{DeviceButton::A, DeviceButton::B, DeviceButton::C};

struct ButtonFace {
    std::string label;
    bool disabled = false;
    bool operator==(const ButtonFace&) const = default;
};

// The pet view's `PetStage` inputs besides the pet (mode is always pet there).
struct StageReaction {
    Reaction reaction = Reaction::None;
    int reactionKey = 0;
    bool operator==(const StageReaction&) const = default;
};

struct NavigationServices {
    NavigationActions& actions;
    GameControl& game;
    RestartableTimer& careReactionTimer;
    RestartableTimer& gameReactionTimer;
};

class Navigation {
  public:
    explicit Navigation(NavigationServices services);
    ~Navigation();
    Navigation(const Navigation&) = delete;
    Navigation& operator=(const Navigation&) = delete;

    // Called after every change of the navigation state, so the device repaints.
    void setChangeListener(std::function<void()> listener);

    // Inputs from the device. Call onPetChanged with every new pet record
    // (the first load included); it applies the automatic selection and page
    // changes.
    void onPetChanged(const std::optional<sim::Pet>& pet);
    void setNameEntryShown(bool shown);
    // The game's end sets GameWin or GameLoss; it shows for kGameReactionMs.
    void setGameReaction(Reaction reaction);
    // The game changed on its own (a pause ended): tells the listener.
    void onGameChanged();

    // Operations.
    void pressA();
    void pressB();
    void pressC();
    void press(DeviceButton button);  // keys: no look at the disabled flags
    void click(DeviceButton button);  // on-screen buttons: nothing while disabled
    void select(int index);           // 0..10; others are ignored

    // Navigation state.
    int selectedActionIndex() const { return selected_; }
    int statusPage() const { return statusPage_; }
    int memorialPage() const { return memorialPage_; }
    std::optional<CareReaction> careReaction() const { return careReaction_; }
    Reaction gameReaction() const { return gameReaction_; }

    // Derived, for drawing.
    ScreenView view() const;
    bool topRowShown() const;
    bool bottomRowShown() const;
    Readouts readouts() const;
    ButtonFace button(DeviceButton button) const;
    StageReaction stageReaction() const;

    // Conditions the device may also want.
    bool isDead() const;
    bool actionsLocked() const;
    bool selectedItemDisabled() const;

  private:
    bool gameOn() const;
    bool choosing() const;
    bool statusSelected() const;
    bool clockUnset() const;
    std::string attentionText() const;
    std::string petViewCaption() const;
    void setCareReaction(Reaction kind);
    void endCareReaction();
    void endGameReaction();
    void turnMemorialPage();
    void changed();

    NavigationServices services_;
    std::function<void()> listener_;
    std::optional<sim::Pet> pet_;
    bool nameEntryShown_ = false;
    int selected_ = 0;
    int statusPage_ = 0;
    int memorialPage_ = 0;
    std::optional<CareReaction> careReaction_;
    Reaction gameReaction_ = Reaction::None;
};

// The keyboard: A or Left is A, B or Enter/Return is B, C or Escape is C, in
// either case and with any modifiers; nothing while an input control has the
// focus. `key` is a Qt::Key value (QKeyEvent::key()).
std::optional<DeviceButton> buttonForKey(int key, bool inputHasFocus);

}  // namespace pomvee::ui
