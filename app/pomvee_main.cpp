// pomvee: the desktop host around the companion interface. One window that
// hides when closed, a tray icon that shows, hides, resets and quits, the
// save files, and desktop notifications.

#include <QApplication>

#include "app/identity.h"
#include "app/start_failure.h"
#include "desktop/app_icon.h"
#include "desktop/busy_watch.h"
#include "desktop/event_loop_channel.h"
#include "desktop/main_window.h"
#include "desktop/notification_sender.h"
#include "desktop/stacking_window_shell.h"
#include "desktop/tray.h"
#include "host/command_table.h"
#include "host/write_hold.h"
#include "persist/pet_storage.h"
#include "ui/app/app_controller.h"
#include "ui/app/interface.h"
#include "ui/app/settings_store.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    QApplication app(argc, argv);
    app::applyIdentity(app);
    app.setQuitOnLastWindowClosed(false);  // only the tray's Quit ends the program

    host::MainWindow window;
    const QIcon icon = host::appIcon();  // shared by the window and the tray
    window.setWindowIcon(icon);
    const host::SaveFiles files;
    host::HostEventBus events;
    host::WriteHold writeHold;  // keeps saves of a pet reset from the tray off the disk

    std::string trayError;
    const auto tray = host::Tray::create(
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

    host::DesktopNotificationSender notifications(&tray->icon());
    host::CommandTable commands(files, notifications);
    host::HeldCommands heldCommands(commands, writeHold);
    host::EventLoopChannel channel(heldCommands);

    ui::SettingsStore preferences;
    persist::HostFileStorage storage(channel);
    host::HostWindowShell windowShell(window);
    // Quiet, and not on top, while the user is busy with a full-screen window.
    const auto busy = host::createBusyWatch();
    host::StackingWindowShell shell(windowShell, window, *busy);
    ui::Interface interface({storage, preferences, shell, events, &channel, busy.get()});
    window.setContent(interface.device());
    window.showMainWindow();
    interface.controller().start();
    return app.exec();
}
