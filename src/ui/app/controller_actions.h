#pragma once

// The device driven by the controller: the device's model answered from the
// controller's state, its requests forwarded to the controller, and every
// change of the controller shown on the device. The navigation, the guessing
// game and their timers are made here and handed to the device.

#include <functional>
#include <memory>

#include "ui/device/device_view.h"

namespace pomvee::ui {

class AppController;

// What a device may be given instead of its defaults (tests and tools).
struct DeviceOptions {
    RestartableTimer* careReactionTimer = nullptr;  // default: a QTimer
    RestartableTimer* gameReactionTimer = nullptr;  // default: a QTimer
    std::function<double()> stageClock;             // default: real time
    // The game's pauses and its source of uniform numbers in [0, 1).
    RestartableTimer* gamePauseTimer = nullptr;  // default: a QTimer
    std::function<double()> gameRandom = {};     // default: seeded from the system
};

// A device without a parent unless one is given; it owns the forwarding, the
// navigation and the game, and the controller must outlive it.
std::unique_ptr<DeviceView> createControlledDevice(AppController& controller,
                                                   QWidget* parent = nullptr,
                                                   DeviceOptions options = {});

}  // namespace pomvee::ui
