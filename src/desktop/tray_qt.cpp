#include "desktop/tray.h"

#include <utility>

namespace pomvee::desktop {

std::unique_ptr<Tray> Tray::create(const QIcon& icon, TrayActions actions, std::string* error) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (error) *error = "no system tray is available";
        return nullptr;
    }
    return std::unique_ptr<Tray>(new Tray(icon, std::move(actions)));
}

Tray::Tray(const QIcon& icon, TrayActions actions) : actions_(std::move(actions)) {
    const auto item = [this](const QString& text, const char* id, std::function<void()>& run) {
        QAction* action = menu_.addAction(text);
        action->setObjectName(QString::fromLatin1(id));
        QObject::connect(action, &QAction::triggered, &menu_, [&run] { run(); });
    };
    item(QStringLiteral("Show"), "show", actions_.show);
    item(QStringLiteral("Hide"), "hide", actions_.hide);
    item(QStringLiteral("Reset Pet"), "reset-pet", actions_.resetPet);
    item(QStringLiteral("Quit"), "quit", actions_.quit);

    icon_.setIcon(icon);
    icon_.setToolTip(QStringLiteral("Pomvee"));
    icon_.setContextMenu(&menu_);
    // Only a plain left click shows the window; the menu opens the desktop's way.
    QObject::connect(&icon_, &QSystemTrayIcon::activated, &menu_,
                     [this](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger) actions_.show();
                     });
    icon_.show();
}

}  // namespace pomvee::desktop
