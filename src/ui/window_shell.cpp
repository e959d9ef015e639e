#include "ui/window_shell.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "ui/network_return.h"

namespace pomvee::ui {

std::function<void()> watchApplicationRefreshTriggers(std::function<void()> onRefresh) {
    // One context object owns every connection, so ending the watch is deleting it.
    auto context = std::make_shared<QObject>();
    const auto fire = [onRefresh] { onRefresh(); };
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QObject::connect(app, &QGuiApplication::focusWindowChanged, context.get(),
                         [fire](QWindow* window) {
                             if (window) fire();
                         });
        QObject::connect(app, &QGuiApplication::applicationStateChanged, context.get(),
                         [fire](Qt::ApplicationState state) {
                             if (state == Qt::ApplicationActive) fire();
                         });
        const auto watchWindow = [context, fire](QWindow* window) {
            QObject::connect(window, &QWindow::visibilityChanged, context.get(),
                             [fire](QWindow::Visibility v) {
                                 if (v != QWindow::Hidden) fire();
                             });
        };
        for (QWindow* window : QGuiApplication::topLevelWindows()) watchWindow(window);
    }
    // Where the platform can tell, the network coming back is a refresh too.
    (void)watchNetworkReturn(*context, fire);
    return [context]() mutable { context.reset(); };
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
