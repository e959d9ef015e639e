#pragma once

// The interface's timers behind small interfaces, so that tests drive them by
// hand and nothing below the interface waits on real time.

#include <functional>
#include <memory>

class QTimer;

namespace pomvee::ui {

// One pending call at a time: starting again drops the call still pending.
class RestartableTimer {
  public:
    virtual ~RestartableTimer() = default;
    virtual void start(int delayMs, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

// Calls again and again at a fixed interval until stopped.
class RepeatingTimer {
  public:
    virtual ~RepeatingTimer() = default;
    virtual void start(int intervalMs, std::function<void()> fire) = 0;
    virtual void stop() = 0;
};

// A single-shot QTimer on the interface thread.
class QtRestartableTimer final : public RestartableTimer {
  public:
    QtRestartableTimer();
    ~QtRestartableTimer() override;
    void start(int delayMs, std::function<void()> fire) override;
    void stop() override;

  private:
    std::unique_ptr<QTimer> timer_;
    std::function<void()> fire_;
};

class QtRepeatingTimer final : public RepeatingTimer {
  public:
    QtRepeatingTimer();
    ~QtRepeatingTimer() override;
    void start(int intervalMs, std::function<void()> fire) override;
    void stop() override;

  private:
    std::unique_ptr<QTimer> timer_;
};

}  // namespace pomvee::ui
