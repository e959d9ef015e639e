// pomvee: the desktop host around the companion interface. One window that
// hides when closed, a tray icon that shows, hides, resets and quits, the
// save files, and desktop notifications.

#include <QApplication>

#include "app/identity.h"
#include "app/later_start.h"
#include "app/start_failure.h"
#include "desktop/app_icon.h"
#include "desktop/event_loop_channel.h"
#include "desktop/instance_answers.h"
#include "desktop/main_window.h"
#include "desktop/notification_sender.h"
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
    const auto request = host::requestFromArguments(app.arguments());
    auto instance = host::claimInstance(identity::kAppIdentifier, request);
    if (const auto code = app::endOfLaterStart(instance, request)) return *code;
    host::applyProcessAppIdentity(identity::kAppIdentifier);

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
    host::HostWindowShell shell(window);
    ui::Interface interface({storage, preferences, shell, events, &channel});
    window.setContent(interface.device());
    const auto saveNow = [&] {
        interface.controller().tick();
        QCoreApplication::sendPostedEvents(&channel, QEvent::MetaCall);  // the save waits there
    };
    if (instance.guard) {
        host::answerLaterStarts(*instance.guard, window, [&] {
            saveNow();
            QCoreApplication::exit(0);
        });
    }
    host::saveOnceWhenSessionEnds(saveNow);
    request == host::InstanceRequest::ShowInBackground ? host::showInBackground(window)
                                                       : window.showMainWindow();
    interface.controller().start();
    return app.exec();
}
