#include "desktop/host_wiring.h"

#include <QCoreApplication>
#include <QEvent>
#include <QIcon>

#include "desktop/app_icon.h"
#include "desktop/busy_watch.h"
#include "desktop/event_loop_channel.h"
#include "desktop/host_event_bus.h"
#include "desktop/main_window.h"
#include "desktop/platform_notification_sender.h"
#include "desktop/program_start.h"
#include "desktop/stacking_window_shell.h"
#include "desktop/tray.h"
#include "host/command_table.h"
#include "host/save_files.h"
#include "host/write_hold.h"
#include "persist/held_store.h"
#include "persist/pet_storage.h"
#include "ui/app/interface_wiring.h"
#include "ui/app/settings_store.h"
#include "ui/controller/app_controller.h"
#include "ui/controller/host_events.h"
#include "ui/kit/start_trace.h"

namespace pomvee::desktop {

// In the order they are made; they go in the reverse order.
struct HostWiring::Parts {
    MainWindow window;
    const QIcon icon = appIcon();  // shared by the window and the tray
    const host::SaveFiles files;
    HostEventBus events;
    host::WriteHold writeHold;  // keeps saves of a pet reset from the tray off the disk
    std::unique_ptr<Tray> tray;
    std::unique_ptr<PlatformNotificationSender> notifications;
    std::unique_ptr<host::CommandTable> commands;
    std::unique_ptr<host::HeldCommands> heldCommands;
    std::unique_ptr<EventLoopChannel> channel;
    std::unique_ptr<ui::SettingsStore> settings;
    // The start writes the preferences back: on a first start that creates the
    // settings file, so the writes wait until the first frame is out.
    std::unique_ptr<persist::HeldStore> preferences;
    std::unique_ptr<persist::HostFileStorage> storage;
    std::unique_ptr<HostWindowShell> shell;
    // Quiet, and not on top, while the user is busy with a full-screen window.
    std::unique_ptr<BusyWatch> busy;
    std::unique_ptr<StackingWindowShell> stacking;
    std::unique_ptr<ui::InterfaceWiring> interface;

    // The present pet on the disk before this returns.
    void saveNow() {
        interface->controller().tick();
        // The save waits in the channel's queue for the event loop; run it now.
        QCoreApplication::sendPostedEvents(channel.get(), QEvent::MetaCall);
    }

    // The tray's reset: the files go first, and saves the interface still
    // makes of the old pet are held back until its reset event is through.
    void resetPet() {
        (void)files.reset();  // a failure neither stops the rest nor reaches the user
        writeHold.begin();
        events.send(ui::kPetSaveResetEvent);
        window.showMainWindow();
    }
};

std::unique_ptr<HostWiring> HostWiring::create(std::string* error) {
    auto parts = std::make_unique<Parts>();
    Parts& p = *parts;
    ui::start_trace::mark("window and icon");
    p.window.setWindowIcon(p.icon);
    p.tray = Tray::create(p.icon,
                          {.show = [&p] { p.window.showMainWindow(); },
                           .hide = [&p] { p.window.hide(); },
                           .resetPet = [&p] { p.resetPet(); },
                           .quit =
                               [&p] {
                                   p.saveNow();
                                   QCoreApplication::exit(0);
                               }},
                          error);
    if (!p.tray) return nullptr;
    ui::start_trace::mark("tray");

    p.notifications = std::make_unique<PlatformNotificationSender>(p.tray.get());
    p.commands = std::make_unique<host::CommandTable>(p.files, *p.notifications);
    p.heldCommands = std::make_unique<host::HeldCommands>(*p.commands, p.writeHold);
    p.channel = std::make_unique<EventLoopChannel>(*p.heldCommands);
    p.settings = std::make_unique<ui::SettingsStore>();
    p.preferences = std::make_unique<persist::HeldStore>(*p.settings);
    p.storage = std::make_unique<persist::HostFileStorage>(*p.channel);
    p.shell = std::make_unique<HostWindowShell>(p.window);
    ui::start_trace::mark("notifications and storage");
    p.busy = createBusyWatch();
    ui::start_trace::mark("busy watch");
    p.stacking = std::make_unique<StackingWindowShell>(*p.shell, p.window, *p.busy);
    p.interface = std::make_unique<ui::InterfaceWiring>(ui::InterfaceServices{
        .storage = *p.storage,
        .preferences = *p.preferences,
        .window = *p.stacking,
        .events = p.events,
        .host = p.channel.get(),
        .busy = p.busy.get(),
    });
    p.window.setContent(p.interface->device());
    ui::start_trace::mark("device built");
    return std::unique_ptr<HostWiring>(new HostWiring(std::move(parts)));
}

HostWiring::HostWiring(std::unique_ptr<Parts> parts) : parts_(std::move(parts)) {}

HostWiring::~HostWiring() = default;

void HostWiring::start(InstanceRequest request, InstanceGuard* guard) {
    startProgram({.window = parts_->window,
                  .controller = parts_->interface->controller(),
                  .saveNow = [parts = parts_.get()] { parts->saveNow(); },
                  .afterFirstFrame =
                      [tray = parts_->tray.get(), preferences = parts_->preferences.get()] {
                          preferences->release();
                          tray->showIcon();
                          ui::start_trace::mark("tray icon up");
                      }},
                 request, guard);
}

MainWindow& HostWiring::window() {
    return parts_->window;
}

}  // namespace pomvee::desktop
