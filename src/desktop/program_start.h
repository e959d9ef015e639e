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
};

// Later starts handed over through `guard` (if this process holds the place)
// show the window, or save and quit; the end of the session saves; the window
// shows as `request` asks, and then the controller starts.
void startProgram(const ProgramParts& program, InstanceRequest request, InstanceGuard* guard);

}  // namespace pomvee::desktop
