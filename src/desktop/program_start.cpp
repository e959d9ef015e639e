#include "desktop/program_start.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>
#include <memory>
#include <utility>

#include "desktop/instance_answers.h"
#include "desktop/main_window.h"
#include "ui/controller/app_controller.h"
#include "ui/kit/start_trace.h"

namespace pomvee::desktop {

namespace {

// Without an expose (a window system that sends none), the work still runs.
constexpr auto kFirstFrameAtTheLatest = std::chrono::seconds(1);

void runOnce(std::function<void()>& work) {
    if (auto run = std::exchange(work, {})) run();
}

// Waits on the native window for its first expose: Qt paints and flushes the
// first frame while it handles that event, so work posted from here runs
// after the frame is out.
class FirstExposeWatch final : public QObject {
  public:
    FirstExposeWatch(QWindow* window, std::shared_ptr<std::function<void()>> work)
        : QObject(window), work_(std::move(work)) {
        window->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            QTimer::singleShot(0, watched, [work = work_] { runOnce(*work); });
            watched->removeEventFilter(this);
            deleteLater();
        }
        return false;
    }

  private:
    std::shared_ptr<std::function<void()>> work_;
};

void runAfterFirstFrame(QWidget& window, std::function<void()> work) {
    auto once = std::make_shared<std::function<void()>>(std::move(work));
    QWindow* handle = window.windowHandle();
    if (handle != nullptr && window.isVisible() && !handle->isExposed()) {
        new FirstExposeWatch(handle, once);  // the window owns it until it is done
        QTimer::singleShot(kFirstFrameAtTheLatest, &window, [once] { runOnce(*once); });
        return;
    }
    QTimer::singleShot(0, &window, [once] { runOnce(*once); });
}

}  // namespace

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
    if (program.afterFirstFrame) runAfterFirstFrame(program.window, program.afterFirstFrame);
}

}  // namespace pomvee::desktop
