#include "desktop/program_start.h"

#include <QCoreApplication>

#include "desktop/instance_answers.h"
#include "desktop/main_window.h"
#include "ui/controller/app_controller.h"
#include "ui/kit/start_trace.h"

namespace pomvee::desktop {

void startProgram(const ProgramParts& program, InstanceRequest request, InstanceGuard* guard) {
    if (guard) {
        answerLaterStarts(*guard, program.window, [saveNow = program.saveNow] {
            saveNow();
            QCoreApplication::exit(0);
        });
    }
    saveWhenSessionEnds(program.saveNow);
    if (request == InstanceRequest::ShowInBackground) {
        showInBackground(program.window);
    } else {
        program.window.showMainWindow();
    }
    ui::start_trace::mark("window shown");
    program.controller.start();
}

}  // namespace pomvee::desktop
