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
#include "ui/app/app_controller.h"
#include "ui/app/interface.h"
#include "ui/app/settings_store.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    QApplication app(argc, argv);
    app::applyIdentity(app);
    // Its own place: its store is its own.
    const std::string appId = std::string(identity::kAppIdentifier) + "-standalone";
    const auto request = host::requestFromArguments(app.arguments());
    auto instance = host::claimInstance(appId, request);
    if (const auto code = app::endOfLaterStart(instance, request)) return *code;
    host::applyProcessAppIdentity(appId);

    ui::SettingsStore store;
    persist::LocalStoreStorage storage(store);
    ui::LocalWindowShell shell;
    ui::NoHostEvents events;
    host::MainWindow window;
    window.setHidesOnClose(false);
    window.setWindowIcon(host::appIcon());
    ui::Interface interface({storage, store, shell, events, nullptr});
    window.setContent(interface.device());
    const auto saveNow = [&] { interface.controller().tick(); };  // the store writes at once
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
