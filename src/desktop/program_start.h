#pragma once

// The start of either program once it is put together: the same window, the
// same answers to later starts and the same save at the end of the session.

#include <functional>

#include "desktop/single_instance.h"

namespace pomvee::ui {
class AppController;
}

namespace pomvee::desktop {

class MainWindow;

struct ProgramParts {
    MainWindow& window;
    ui::AppController& controller;
    // The present pet on the disk before this returns.
    std::function<void()> saveNow;
    // What can wait until the window's first frame is out (none: nothing).
    std::function<void()> afterFirstFrame = {};
};

// Later starts handed over through `guard` (if this process holds the place)
// show the window, or save and quit; the end of the session saves; the window
// shows as `request` asks, and then the controller starts. `afterFirstFrame`
// runs once the window's first frame is painted, or at once (from the event
// loop) when the window starts hidden.
void startProgram(const ProgramParts& program, InstanceRequest request, InstanceGuard* guard);

}  // namespace pomvee::desktop
