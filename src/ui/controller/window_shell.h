#pragma once

// What the interface asks of the window it lives in. The desktop's main window
// answers for the host's program; without a host the window operations answer
// false at once.

#include <functional>
#include <memory>
#include <utility>

#include "ui/kit/timers.h"

namespace pomvee::ui {

using Answer = std::function<void(bool)>;

class WindowShell {
  public:
    virtual ~WindowShell() = default;
    // Moves the window with the pressed pointer; true when the shell accepted.
    virtual void startWindowDrag(Answer answer) = 0;
    virtual void applyAlwaysOnTop(bool onTop, Answer answer) = 0;
    // Calls `onRefresh` whenever the window gains focus, is shown again, the
    // network comes back, or its visibility changes to anything but hidden.
    // The returned function ends the watch.
    virtual std::function<void()> watchRefreshTriggers(std::function<void()> onRefresh) = 0;
};

// Watches the application's own windows (focus, activation, visibility) and,
// where the platform can tell, the network coming back online. Shared by the
// window shells of both executables.
std::function<void()> watchApplicationRefreshTriggers(std::function<void()> onRefresh);

// The interface alone, with no host: window operations answer false; refresh
// triggers come from the application's own windows and the network state.
class LocalWindowShell final : public WindowShell {
  public:
    void startWindowDrag(Answer answer) override { answer(false); }
    void applyAlwaysOnTop(bool, Answer answer) override { answer(false); }
    std::function<void()> watchRefreshTriggers(std::function<void()> onRefresh) override {
        return watchApplicationRefreshTriggers(std::move(onRefresh));
    }
};

}  // namespace pomvee::ui
