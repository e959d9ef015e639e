#pragma once

// Whether the user is busy with something that fills a monitor (a game, a
// film, a slide show), learned from the window system's own events or
// gathered by refresh() at the moment it matters; the questions answer from
// what is known and ask the system nothing. Nothing here wakes the program at
// idle.

#include <functional>
#include <map>
#include <memory>

#include "ui/notify/attention_hold.h"

class QWindow;

namespace pomvee::desktop {

class BusyWatch : public ui::UserBusy {
  public:
    // True while a full-screen window is in front on the monitor that holds
    // `window` (the window's own place is read now; the desktop's is what is known).
    virtual bool fullScreenInFrontOf(const QWindow& window) = 0;
    // Puts `window`, just taken out of the top band, under the full-screen
    // window in front. Where the window manager keeps full-screen windows in
    // a layer of their own (X11), there is nothing to do.
    virtual void stackBelowFullScreen(const QWindow& window) { (void)window; }

    std::function<void()> watch(std::function<void()> changed) override;

  protected:
    // Called by the platform's watch, from the event loop, whenever what it
    // knows has changed.
    void announceChange();

  private:
    std::map<int, std::function<void()>> watchers_;
    int nextWatcher_ = 0;
};

// Where the window system cannot tell (no window manager, offscreen): never busy.
class NeverBusy final : public BusyWatch {
  public:
    bool userBusy() override { return false; }
    bool fullScreenInFrontOf(const QWindow&) override { return false; }
    void refresh() override {}
};

// The platform's watch: X11 under a window manager, Windows; else NeverBusy.
// Made after the QGuiApplication, and gone before it.
std::unique_ptr<BusyWatch> createBusyWatch();

}  // namespace pomvee::desktop
