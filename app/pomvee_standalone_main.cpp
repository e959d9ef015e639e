// pomvee-standalone: the companion interface alone, for desktops without a
// tray: the save lives in the local settings store, window operations answer
// false (the device moves inside its window), and closing the window ends it.

#include <QApplication>

#include <string>

#include "app/identity.h"
#include "app/later_start.h"
#include "desktop/app_icon.h"
#include "desktop/instance_answers.h"
#include "desktop/main_window.h"
#include "persist/pet_storage.h"
#include "ui/app/interface_wiring.h"
#include "ui/app/settings_store.h"
#include "ui/controller/app_controller.h"
#include "ui/controller/host_events.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    QApplication app(argc, argv);
    app::applyIdentity(app);
    // Its own place: its store is its own.
    const std::string appId = std::string(identity::kAppIdentifier) + "-standalone";
    const auto request = desktop::requestFromArguments(app.arguments());
    auto instance = desktop::claimInstance(appId, request);
    if (const auto code = app::endOfLaterStart(instance, request)) return *code;
    desktop::applyProcessAppIdentity(appId);

    ui::SettingsStore store;
    persist::LocalStoreStorage storage(store);
    ui::LocalWindowShell shell;
    ui::NoHostEvents events;
    desktop::MainWindow window;
    window.setHidesOnClose(false);
    window.setWindowIcon(desktop::appIcon());
    ui::InterfaceWiring wiring({storage, store, shell, events, nullptr});
    window.setContent(wiring.device());
    const auto saveNow = [&] { wiring.controller().tick(); };  // the store writes at once
    if (instance.guard) {
        desktop::answerLaterStarts(*instance.guard, window, [&] {
            saveNow();
            QCoreApplication::exit(0);
        });
    }
    desktop::saveWhenSessionEnds(saveNow);
    request == desktop::InstanceRequest::ShowInBackground ? desktop::showInBackground(window)
                                                          : window.showMainWindow();
    wiring.controller().start();
    return app.exec();
}
