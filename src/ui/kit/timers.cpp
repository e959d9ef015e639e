#include "ui/kit/timers.h"

#include <QTimer>

namespace pomvee::ui {

QtRestartableTimer::QtRestartableTimer() : timer_(std::make_unique<QTimer>()) {
    timer_->setSingleShot(true);
    // A coarse timer may end a game pause or a reaction up to 5 % early or late.
    timer_->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer_.get(), &QTimer::timeout, [this] {
        // The call may start this timer again, which replaces fire_.
        auto fire = std::move(fire_);
        fire_ = nullptr;
        if (fire) fire();
    });
}

QtRestartableTimer::~QtRestartableTimer() = default;

void QtRestartableTimer::start(int delayMs, std::function<void()> fire) {
    fire_ = std::move(fire);
    timer_->start(delayMs);
}

void QtRestartableTimer::stop() {
    timer_->stop();
    fire_ = nullptr;
}

QtRepeatingTimer::QtRepeatingTimer() : timer_(std::make_unique<QTimer>()) {}
QtRepeatingTimer::~QtRepeatingTimer() = default;

void QtRepeatingTimer::start(int intervalMs, std::function<void()> fire) {
    timer_->disconnect();
    QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), std::move(fire));
    timer_->start(intervalMs);
}

void QtRepeatingTimer::stop() {
    timer_->stop();
}

}  // namespace pomvee::ui
