// The real one-shot timer behind the game's pauses and the reactions. It is
// the one piece that cannot be injected, so this test waits for it once.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include <chrono>
#include <thread>

#include "qt_app_environment.h"
#include "ui/game/guess_game.h"
#include "ui/kit/timers.h"
#include "ui/navigation/navigation.h"

namespace pomvee::ui {
namespace {

// Milliseconds into the current second of the monotonic clock, the clock
// Qt's timers run on.
int monotonicMsIntoSecond() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count() %
                            1000);
}

// A coarse timer may move its deadline by up to 5 % to meet a round moment of
// the clock. For a 1200 ms pause started when its due moment lies 60 to 95 ms
// past a multiple of 200 ms, a coarse timer fires 60 ms early. Starting the
// timer at exactly such a moment makes that early firing certain rather than
// a matter of luck.
TEST(RestartableTimerTest, APauseNeverEndsEarly) {
    const auto earlyPhase = [] {
        const int due = (monotonicMsIntoSecond() + kFeedbackPauseMs) % 1000;
        return due % 200 >= 65 && due % 200 <= 90 && due > 100 && due < 900;
    };
    while (!earlyPhase()) std::this_thread::sleep_for(std::chrono::milliseconds(1));

    QtRestartableTimer timer;
    QEventLoop loop;
    qint64 firedAfterMs = -1;
    QElapsedTimer clock;
    clock.start();
    timer.start(kFeedbackPauseMs, [&] {
        firedAfterMs = clock.elapsed();
        loop.quit();
    });
    loop.exec();
    // Only early is a fault: a loaded machine may always be late.
    EXPECT_GE(firedAfterMs, kFeedbackPauseMs);
}

}  // namespace
}  // namespace pomvee::ui
