// pomvee: the desktop host around the companion interface. One window that
// hides when closed, a tray icon that shows, hides, resets and quits, the
// save files, and desktop notifications.

#include <QApplication>
#include <QDateTime>

#include "app/identity.h"
#include "app/start_failure.h"
#include "host/command_table.h"
#include "host/desktop/app_icon.h"
#include "host/desktop/event_loop_channel.h"
#include "host/desktop/main_window.h"
#include "host/desktop/notification_sender.h"
#include "host/desktop/tray.h"
#include "host/write_hold.h"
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
    app.setQuitOnLastWindowClosed(false);  // only the tray's Quit ends the program

    host::MainWindow window;
    window.setWindowIcon(host::appIcon());
    const host::SaveFiles files;
    host::HostEventBus events;
    host::WriteHold writeHold;  // keeps saves of a pet reset from the tray off the disk

    std::string trayError;
    const auto tray = host::Tray::create(
        host::appIcon(),
        {.show = [&] { window.showMainWindow(); },
         .hide = [&] { window.hide(); },
         .resetPet =
             [&] {
                 (void)files.reset();  // a failure neither stops the rest nor reaches the user
                 writeHold.begin();
                 events.send(ui::kPetSaveResetEvent);
                 window.showMainWindow();
             },
         .quit = [] { QCoreApplication::exit(0); }},
        &trayError);
    if (!tray) return app::reportStartFailure(trayError, true);

    host::DesktopNotificationSender notifications(&tray->icon());
    host::CommandTable commands(files, notifications);
    host::HeldCommands heldCommands(commands, writeHold);
    host::EventLoopChannel channel(heldCommands);

    ui::SettingsStore preferences;
    persist::HostFileStorage storage(channel);
    host::HostWindowShell shell(window);
    const auto sounds = ui::createAudioSoundCues();
    ui::LatePermissionPrompt prompt;  // the device that asks is made below
    const auto service = ui::createSessionNotificationService();
    ui::LocalDesktopNotifications ownNotifications(preferences, prompt, *service);
    ui::NotificationDelivery delivery(*sounds, &channel, ownNotifications);
    ui::QtRepeatingTimer tickTimer;
    ui::AppController controller({storage, preferences, shell, events, *sounds, delivery, tickTimer,
                                  [] { return QDateTime::currentMSecsSinceEpoch(); }});

    auto* device = new ui::DeviceView(controller);
    prompt.setTarget(new ui::DevicePermissionPrompt(*device));
    window.setContent(device);
    window.showMainWindow();
    controller.start();
    return app.exec();
}
