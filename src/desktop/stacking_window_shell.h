#pragma once

// Always on top, but never over a full-screen window: while one is in front
// on the monitor that holds the pet, the window leaves the top band, and the
// user's choice comes back when it goes. The choice itself is only the
// controller's to store.

#include <functional>
#include <optional>

#include "desktop/busy_watch.h"
#include "ui/controller/window_shell.h"

class QWidget;

namespace pomvee::desktop {

class StackingWindowShell final : public ui::WindowShell {
  public:
    // All three must outlive this object.
    StackingWindowShell(ui::WindowShell& shell, QWidget& window, BusyWatch& busy);
    ~StackingWindowShell() override;
    StackingWindowShell(const StackingWindowShell&) = delete;
    StackingWindowShell& operator=(const StackingWindowShell&) = delete;

    void startWindowDrag(ui::Answer answer) override;
    void applyAlwaysOnTop(bool onTop, ui::Answer answer) override;
    std::function<void()> watchRefreshTriggers(std::function<void()> onRefresh) override;

  private:
    void apply(ui::Answer answer);

    ui::WindowShell& shell_;
    QWidget& window_;
    BusyWatch& busy_;
    bool chosen_ = false;
    std::optional<bool> applied_;
    std::function<void()> stopWatch_;
};

}  // namespace pomvee::desktop
