// pomvee-standalone: the companion interface alone, for desktops without a
// tray: the save lives in the local settings store, window operations answer
// false (the device moves inside its window), and closing the window ends it.

#include <QApplication>
#include <QDateTime>

#include "app/identity.h"
#include "host/desktop/app_icon.h"
#include "host/desktop/main_window.h"
#include "persist/pet_storage.h"
#include "ui/app_controller.h"
#include "ui/desktop_notifications.h"
#include "ui/device_view.h"
#include "ui/notification_delivery.h"
#include "ui/permission_prompt.h"
#include "ui/settings_store.h"
#include "ui/sound_player.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    QApplication app(argc, argv);
    app::applyIdentity(app);

    ui::SettingsStore store;
    persist::LocalStoreStorage storage(store);
    ui::LocalWindowShell shell;
    ui::NoHostEvents events;
    const auto sounds = ui::createAudioSoundCues();
    ui::LatePermissionPrompt prompt;  // the device that asks is made below
    const auto service = ui::createSessionNotificationService();
    ui::LocalDesktopNotifications notifications(store, prompt, *service);
    ui::NotificationDelivery delivery(*sounds, nullptr, notifications);
    ui::QtRepeatingTimer tickTimer;
    ui::AppController controller({storage, store, shell, events, *sounds, delivery, tickTimer,
                                  [] { return QDateTime::currentMSecsSinceEpoch(); }});

    host::MainWindow window;
    window.setHidesOnClose(false);
    window.setWindowIcon(host::appIcon());
    auto* device = new ui::DeviceView(controller);
    prompt.setTarget(new ui::DevicePermissionPrompt(*device));
    window.setContent(device);
    window.showMainWindow();
    controller.start();
    return app.exec();
}
