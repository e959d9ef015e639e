#include "ui/navigation/navigation.h"

#include <QtCore/qnamespace.h>
#include <array>
#include <string_view>
#include <utility>

#include "sim/care_actions.h"
#include "sim/pet_facts.h"
#include "ui/navigation/action_menu.h"

namespace pomvee::ui {

namespace {

constexpr std::array<std::string_view, kStatusPageCount> kStatusPageTitles{
    "Age", "Discipline", "Hungry", "Happy", "Clean", "Health", "Rest"};
constexpr std::array<std::string_view, kMemorialPageCount> kMemorialPageTitles{"Memorial", "Cause",
                                                                               "Care log"};

std::string pageOf(int index, int count) {
    return std::to_string(index + 1) + "/" + std::to_string(count);
}

bool clockUnsetIn(const std::optional<sim::Pet>& pet) {
    return pet && sim::isClockUnset(pet->og);
}

const std::optional<sim::Timestamp>& diedAtOf(const std::optional<sim::Pet>& pet) {
    static const std::optional<sim::Timestamp> kNoPet;
    return pet ? pet->og.death.diedAt : kNoPet;
}

const MenuItem& itemAt(int index) {
    return actionMenu[static_cast<std::size_t>(index)];
}

}  // namespace

Navigation::Navigation(NavigationServices services) : services_(services) {}

Navigation::~Navigation() {
    // Pending ends would call back into a navigation that is gone.
    services_.careReactionTimer.stop();
    services_.gameReactionTimer.stop();
}

void Navigation::setChangeListener(std::function<void()> listener) {
    listener_ = std::move(listener);
}

void Navigation::changed() {
    if (listener_) listener_();
}

void Navigation::onPetChanged(const std::optional<sim::Pet>& pet) {
    // No pet counts as a clock state of its own, so the first load of a fresh egg is a change.
    const bool clockBecameUnset = clockUnsetIn(pet) && !clockUnsetIn(pet_);
    const bool diedAtChanged = diedAtOf(pet) != diedAtOf(pet_);
    pet_ = pet;
    // A fresh egg waits for its clock: offer Clock.
    if (clockBecameUnset) select(kClockIndex);
    if (diedAtChanged) memorialPage_ = 0;
    changed();
}

void Navigation::setNameEntryShown(bool shown) {
    if (shown == nameEntryShown_) return;
    nameEntryShown_ = shown;
    changed();
}

void Navigation::setGameReaction(Reaction reaction) {
    gameReaction_ = reaction;
    if (reaction == Reaction::None) {
        services_.gameReactionTimer.stop();
    } else {
        services_.gameReactionTimer.start(kGameReactionMs, [this] { endGameReaction(); });
    }
    changed();
}

void Navigation::onGameChanged() {
    changed();
}

void Navigation::endGameReaction() {
    gameReaction_ = Reaction::None;
    changed();
}

void Navigation::setCareReaction(Reaction kind) {
    const int key = (careReaction_ ? careReaction_->key : 0) + 1;
    careReaction_ = CareReaction{kind, key};
    services_.careReactionTimer.start(kCareReactionMs, [this] { endCareReaction(); });
}

void Navigation::endCareReaction() {
    careReaction_.reset();
    changed();
}

void Navigation::select(int index) {
    if (index < 0 || index >= static_cast<int>(kActionMenuSize)) return;
    if (statusSelected() && itemAt(index).behaviour != MenuBehaviour::Status) statusPage_ = 0;
    selected_ = index;
    changed();
}

void Navigation::turnMemorialPage() {
    memorialPage_ = (memorialPage_ + 1) % kMemorialPageCount;
    changed();
}

void Navigation::pressA() {
    if (isDead()) {
        turnMemorialPage();
    } else if (gameOn()) {
        if (choosing()) services_.game.guessLeft();
    } else {
        select((selected_ + 1) % static_cast<int>(kActionMenuSize));
    }
}

void Navigation::pressB() {
    if (isDead()) {
        turnMemorialPage();
        return;
    }
    if (gameOn()) {
        if (choosing()) services_.game.guessRight();
        return;
    }
    if (statusSelected() && pet_) {
        statusPage_ = (statusPage_ + 1) % kStatusPageCount;
        changed();
        return;
    }
    if (selectedItemDisabled()) return;
    const MenuItem& item = itemAt(selected_);
    switch (item.behaviour) {
        case MenuBehaviour::Clock:
            if (clockUnset()) {
                services_.actions.onSetClock();
            } else {
                services_.actions.onTogglePause();
            }
            return;
        case MenuBehaviour::Game:
            services_.game.start();
            changed();
            return;
        case MenuBehaviour::Care:
            if (!item.action) return;
            if (item.reaction != Reaction::None) {
                setCareReaction(item.reaction);
                changed();
            }
            services_.actions.onAction(*item.action);
            return;
        case MenuBehaviour::Status:
            return;  // its pages turn above; without a pet it is disabled
    }
}

void Navigation::pressC() {
    if (gameOn()) {
        if (choosing()) {
            services_.game.giveUp();
            changed();
        }
    } else if (isDead()) {
        services_.actions.onReset();
    } else {
        select(kMealIndex);
    }
}

void Navigation::press(DeviceButton button) {
    switch (button) {
        case DeviceButton::A:
            pressA();
            break;
        case DeviceButton::B:
            pressB();
            break;
        case DeviceButton::C:
            pressC();
            break;
    }
}

void Navigation::click(DeviceButton button) {
    if (!this->button(button).disabled) press(button);
}

bool Navigation::gameOn() const {
    return services_.game.isOn();
}

bool Navigation::choosing() const {
    return gameOn() && services_.game.phase() == GamePhase::Choosing;
}

bool Navigation::statusSelected() const {
    return itemAt(selected_).behaviour == MenuBehaviour::Status;
}

bool Navigation::clockUnset() const {
    return clockUnsetIn(pet_);
}

bool Navigation::isDead() const {
    return pet_ && sim::isDead(*pet_);
}

bool Navigation::actionsLocked() const {
    return !pet_ || !sim::isClockRunning(*pet_);
}

bool Navigation::selectedItemDisabled() const {
    if (!pet_) return true;
    const MenuItem& item = itemAt(selected_);
    if (item.behaviour == MenuBehaviour::Status) return true;
    return item.needsRunningClock && actionsLocked();
}

ScreenView Navigation::view() const {
    if (isDead()) return ScreenView::Memorial;
    if (gameOn()) return ScreenView::Game;
    if (statusSelected()) return ScreenView::Status;
    return ScreenView::Pet;
}

bool Navigation::topRowShown() const {
    return view() != ScreenView::Memorial;
}

bool Navigation::bottomRowShown() const {
    return view() == ScreenView::Pet;
}

std::string Navigation::attentionText() const {
    if (!pet_) return {};
    const sim::AttentionKind kind = pet_->og.attentionCall.kind;
    if (kind != sim::AttentionKind::None) return std::string(sim::toWord(kind));
    return pet_->og.soundEnabled ? "quiet" : "mute";
}

std::string Navigation::petViewCaption() const {
    if (!pet_) return {};
    if (pet_->stage == sim::Stage::Egg && clockUnset()) return "press B";
    return std::string(sim::toWord(pet_->mood));
}

Readouts Navigation::readouts() const {
    Readouts out;
    out.attentionActive = pet_ && pet_->og.attentionCall.kind != sim::AttentionKind::None;
    switch (view()) {
        case ScreenView::Memorial:
            out.attention = "RIP";
            out.selection = kMemorialPageTitles[static_cast<std::size_t>(memorialPage_)];
            out.caption = pageOf(memorialPage_, kMemorialPageCount);
            return out;
        case ScreenView::Game:
            out.attention = attentionText();
            out.selection = "Guess";
            out.caption = services_.game.phase() == GamePhase::Complete
                              ? "Final"
                              : pageOf(services_.game.round(), sim::kGameRounds);
            return out;
        case ScreenView::Status:
            out.attention = attentionText();
            out.selection = kStatusPageTitles[static_cast<std::size_t>(statusPage_)];
            out.caption = pageOf(statusPage_, kStatusPageCount);
            return out;
        case ScreenView::Pet:
            out.attention = attentionText();
            out.selection = itemAt(selected_).label;
            out.caption = petViewCaption();
            return out;
    }
    return out;
}

ButtonFace Navigation::button(DeviceButton which) const {
    const bool common = !pet_ || nameEntryShown_ || (gameOn() && !choosing());
    switch (which) {
        case DeviceButton::A:
            return {"A", common};
        case DeviceButton::B: {
            // Stats stays pressable: B turns its pages.
            const bool lockedItem =
                !isDead() && !gameOn() && selectedItemDisabled() && !statusSelected();
            return {"B", common || lockedItem};
        }
        case DeviceButton::C:
            return {isDead() ? "New" : "C", common};
    }
    return {};
}

StageReaction Navigation::stageReaction() const {
    if (careReaction_) return {careReaction_->kind, careReaction_->key};
    return {gameReaction_, 0};
}

std::optional<DeviceButton> buttonForKey(int key, bool inputHasFocus) {
    if (inputHasFocus) return std::nullopt;
    switch (key) {
        case Qt::Key_A:
        case 'a':
        case Qt::Key_Left:
            return DeviceButton::A;
        case Qt::Key_B:
        case 'b':
        case Qt::Key_Enter:
        case Qt::Key_Return:
            return DeviceButton::B;
        case Qt::Key_C:
        case 'c':
        case Qt::Key_Escape:
            return DeviceButton::C;
        default:
            return std::nullopt;
    }
}

}  // namespace pomvee::ui
