#pragma once

// A one-shot timer that the test runs out by hand: it remembers the delay and
// the call of the last start until stop() or runOut().

#include <functional>
#include <optional>
#include <utility>

#include "ui/navigation.h"

namespace pomvee::ui {

class ManualTimer final : public RestartableTimer {
  public:
    std::optional<int> pendingDelay;
    int starts = 0;

    void start(int delayMs, std::function<void()> fire) override {
        pendingDelay = delayMs;
        fire_ = std::move(fire);
        ++starts;
    }
    void stop() override {
        pendingDelay.reset();
        fire_ = nullptr;
    }
    // The pending call, if any, as if its delay had passed.
    void runOut() {
        auto fire = std::move(fire_);
        stop();
        if (fire) fire();
    }

  private:
    std::function<void()> fire_;
};

}  // namespace pomvee::ui
