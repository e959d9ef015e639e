#pragma once

// What the device shows and what it asks of whoever drives it (the controller,
// in both programs). The device knows nothing above it: its owner calls
// DeviceView::showState() after the pet changes and DeviceView::refresh()
// after a preference changes.

#include <functional>
#include <optional>
#include <string>

#include "sim/pet.h"
#include "ui/navigation/navigation.h"

namespace pomvee::ui {

// The care actions, clock, pause and reset arrive through NavigationActions.
class DeviceModel : public NavigationActions {
  public:
    // What the device shows.
    virtual const std::optional<sim::Pet>& pet() const = 0;
    virtual bool isLoading() const = 0;
    virtual const std::optional<std::string>& error() const = 0;
    virtual const std::string& shellColor() const = 0;
    virtual bool alwaysOnTop() const = 0;

    // What the device asks for.
    virtual void startNamedPet(const std::string& name) = 0;
    // A finished game, its jingle first.
    virtual void completeGame(int correctGuesses) = 0;
    virtual void changeShellColor(const std::string& colorKey) = 0;
    virtual void changeAlwaysOnTop(bool onTop) = 0;
    // Asks the window to follow the pressed pointer; the answer says whether
    // the window system moves it (else the device moves inside its window).
    virtual void startWindowDrag(std::function<void(bool hostMoves)> answer) = 0;
};

}  // namespace pomvee::ui
