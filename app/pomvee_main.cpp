// pomvee: the desktop host around the companion interface. One window that
// hides when closed, a tray icon that shows, hides, resets and quits, the
// save files, and desktop notifications (wired in desktop/host_wiring).

#include <QApplication>

#include <string>

#include "app/identity.h"
#include "app/later_start.h"
#include "app/start_failure.h"
#include "desktop/host_wiring.h"
#include "desktop/instance_answers.h"
#include "desktop/one_heap.h"
#include "ui/kit/background_job.h"
#include "ui/kit/device_style.h"
#include "ui/kit/start_trace.h"

int main(int argc, char** argv) {
    using namespace pomvee;
    ui::start_trace::mark("main");
    desktop::shareOneHeap();
    QApplication app(argc, argv);
    ui::start_trace::mark("application");
    ui::keepWorkerPoolSmall();
    const auto systemFonts = ui::readSystemFontsInBackground();
    app::applyIdentity(app);
    app.setQuitOnLastWindowClosed(false);  // only the tray's Quit ends the program
    const auto request = desktop::requestFromArguments(app.arguments());
    auto instance = desktop::claimInstance(identity::kAppIdentifier, request);
    ui::start_trace::mark("instance claimed");
    if (const auto code = app::endOfLaterStart(instance, request)) return *code;
    desktop::applyProcessAppIdentity(identity::kAppIdentifier);

    std::string trayError;
    const auto host = desktop::HostWiring::create(&trayError);
    if (!host) return app::reportStartFailure(trayError, true);
    host->start(request, instance.guard.get());
    ui::start_trace::mark("started");
    return app.exec();
}
