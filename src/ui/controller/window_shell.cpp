/*
 * Merges the signs that the user or the network is back into one callback. Focus, activation,
 * visibility and the network watch all hang on a single context object, whose lifetime is that of
 * the watch. One return may run the callback several times.
 */
#include "ui/controller/window_shell.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <memory>

#include "ui/controller/network_return.h"

namespace pomvee::ui {

std::function<void()> watchApplicationRefreshTriggers(std::function<void()> onRefresh) {
    // One context object owns every connection, so ending the watch is deleting it.
    auto context = std::make_shared<QObject>();
    const auto fire = [onRefresh] { onRefresh(); };
    // Without a QGuiApplication instance the cast gives null and only the network is watched.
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
        // Windows made after this call get no visibility watch; their focus still counts.
        for (QWindow* window : QGuiApplication::topLevelWindows()) watchWindow(window);
    }
    // Where the platform can tell, the network coming back is a refresh too.
    (void)watchNetworkReturn(*context, fire);
    // The closure holds the last reference, so destroying it uncalled also ends the watch.
    return [context]() mutable { context.reset(); };
}

}  // namespace pomvee::ui
