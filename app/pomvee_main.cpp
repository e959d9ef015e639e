// pomvee: the desktop host around the companion interface. One window that
// hides when closed, a tray icon that shows, hides, resets and quits, the
// save files, and desktop notifications.

#include <QApplication>

#include "app/identity.h"
#include "app/start_failure.h"
#include "desktop/app_icon.h"
#include "desktop/event_loop_channel.h"
#include "desktop/host_event_bus.h"
#include "desktop/main_window.h"
#include "desktop/platform_notification_sender.h"
#include "desktop/tray.h"
#include "host/command_table.h"
#include "host/write_hold.h"
#include "persist/pet_storage.h"
#include "ui/app/interface_wiring.h"
#include "ui/app/settings_store.h"
#include "ui/controller/app_controller.h"
#include "ui/controller/host_events.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    QApplication app(argc, argv);
    app::applyIdentity(app);
    app.setQuitOnLastWindowClosed(false);  // only the tray's Quit ends the program

    desktop::MainWindow window;
    const QIcon icon = desktop::appIcon();  // shared by the window and the tray
    window.setWindowIcon(icon);
    const host::SaveFiles files;
    desktop::HostEventBus events;
    host::WriteHold writeHold;  // keeps saves of a pet reset from the tray off the disk

    std::string trayError;
    const auto tray = desktop::Tray::create(
        icon,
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

    desktop::PlatformNotificationSender notifications(&tray->icon());
    host::CommandTable commands(files, notifications);
    host::HeldCommands heldCommands(commands, writeHold);
    desktop::EventLoopChannel channel(heldCommands);

    ui::SettingsStore preferences;
    persist::HostFileStorage storage(channel);
    desktop::HostWindowShell shell(window);
    ui::InterfaceWiring wiring({storage, preferences, shell, events, &channel});
    window.setContent(wiring.device());
    window.showMainWindow();
    wiring.controller().start();
    return app.exec();
}
