#include "desktop/standalone_wiring.h"

#include "desktop/app_icon.h"
#include "desktop/main_window.h"
#include "desktop/program_start.h"
#include "persist/held_store.h"
#include "persist/pet_storage.h"
#include "ui/app/interface_wiring.h"
#include "ui/app/settings_store.h"
#include "ui/controller/app_controller.h"
#include "ui/controller/host_events.h"

namespace pomvee::desktop {

// In the order they are made; they go in the reverse order.
struct StandaloneWiring::Parts {
    ui::SettingsStore store;
    persist::LocalStoreStorage storage{store};
    // The start's preference writes wait for the first frame, as in pomvee;
    // the pet's saves do not.
    persist::HeldStore preferences{store};
    ui::LocalWindowShell shell;
    ui::NoHostEvents events;
    MainWindow window;
    ui::InterfaceWiring interface {
        { .storage = storage, .preferences = preferences, .window = shell, .events = events, }
    };
};

StandaloneWiring::StandaloneWiring() : parts_(std::make_unique<Parts>()) {
    MainWindow& window = parts_->window;
    window.setHidesOnClose(false);
    window.setWindowIcon(appIcon());
    window.setContent(parts_->interface.device());
}

StandaloneWiring::~StandaloneWiring() = default;

void StandaloneWiring::start(InstanceRequest request, InstanceGuard* guard) {
    ui::AppController& controller = parts_->interface.controller();
    startProgram({.window = parts_->window,
                  .controller = controller,
                  // The store writes at once.
                  .saveNow = [&controller] { controller.tick(); },
                  .afterFirstFrame = [parts = parts_.get()] { parts->preferences.release(); }},
                 request, guard);
}

MainWindow& StandaloneWiring::window() {
    return parts_->window;
}

}  // namespace pomvee::desktop
