// The tray through QSystemTrayIcon (Linux and any platform but Windows).

#include <QMenu>
#include <QSystemTrayIcon>

#include <utility>

#include "desktop/tray.h"

namespace pomvee::desktop {
namespace {

class QtTray final : public Tray {
  public:
    QtTray(const QIcon& icon, TrayActions actions) : actions_(std::move(actions)) {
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
    }

    void showIcon() override { icon_.show(); }

    // Qt's balloons here are drawn by Qt or sent as freedesktop notifications
    // with no sound asked for, so `silent` changes nothing.
    bool showMessage(const std::string& title, const std::string& body, bool,
                     std::string* error) override {
        showIcon();  // a balloon needs its icon, even before the first frame is out
        if (!QSystemTrayIcon::supportsMessages()) {
            if (error) *error = "desktop notifications are not supported here";
            return false;
        }
        icon_.showMessage(QString::fromStdString(title), QString::fromStdString(body),
                          icon_.icon());
        return true;
    }

  private:
    TrayActions actions_;
    QMenu menu_;
    QSystemTrayIcon icon_;
};

}  // namespace

std::unique_ptr<Tray> Tray::create(const QIcon& icon, TrayActions actions, std::string* error) {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) {
        if (error) *error = "no system tray is available";
        return nullptr;
    }
    return std::make_unique<QtTray>(icon, std::move(actions));
}

}  // namespace pomvee::desktop
