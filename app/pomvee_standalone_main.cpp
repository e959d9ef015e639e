// pomvee-standalone: the companion interface alone, for desktops without a
// tray: the save lives in the local settings store, window operations answer
// false (the device moves inside its window), and closing the window ends it
// (wired in desktop/standalone_wiring).

#include <QApplication>

#include <string>

#include "app/identity.h"
#include "app/later_start.h"
#include "desktop/instance_answers.h"
#include "desktop/one_heap.h"
#include "desktop/standalone_wiring.h"
#include "ui/kit/background_job.h"
#include "ui/kit/device_style.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    desktop::shareOneHeap();
    QApplication app(argc, argv);
    ui::keepWorkerPoolSmall();
    const auto systemFonts = ui::readSystemFontsInBackground();
    app::applyIdentity(app);
    // Its own place: its store is its own.
    const std::string appId = std::string(identity::kAppIdentifier) + "-standalone";
    const auto request = desktop::requestFromArguments(app.arguments());
    auto instance = desktop::claimInstance(appId, request);
    if (const auto code = app::endOfLaterStart(instance, request)) return *code;
    desktop::applyProcessAppIdentity(appId);

    desktop::StandaloneWiring wiring;
    wiring.start(request, instance.guard.get());
    return app.exec();
}
