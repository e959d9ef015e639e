#include "ui/app/window_shell.h"

#include <QGuiApplication>
#include <QNetworkInformation>
#include <QTimer>
#include <QWindow>

#include <memory>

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
    if (QNetworkInformation::loadDefaultBackend()) {
        QObject::connect(QNetworkInformation::instance(), &QNetworkInformation::reachabilityChanged,
                         context.get(), [fire](QNetworkInformation::Reachability r) {
                             if (r == QNetworkInformation::Reachability::Online) fire();
                         });
    }
    return [context]() mutable { context.reset(); };
}

}  // namespace pomvee::ui
