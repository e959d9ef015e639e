#include "desktop/stacking_window_shell.h"

#include <QWidget>
#include <QWindow>

#include <utility>

namespace pomvee::desktop {

StackingWindowShell::StackingWindowShell(ui::WindowShell& shell, QWidget& window, BusyWatch& busy)
    : shell_(shell), window_(window), busy_(busy) {
    stopWatch_ = busy_.watch([this] {
        if (applied_) apply([](bool) {});
    });
}

StackingWindowShell::~StackingWindowShell() {
    stopWatch_();
}

void StackingWindowShell::startWindowDrag(ui::Answer answer) {
    shell_.startWindowDrag(std::move(answer));
}

void StackingWindowShell::applyAlwaysOnTop(bool onTop, ui::Answer answer) {
    chosen_ = onTop;
    applied_.reset();  // the controller's request always reaches the window
    apply(std::move(answer));
}

std::function<void()> StackingWindowShell::watchRefreshTriggers(std::function<void()> onRefresh) {
    return shell_.watchRefreshTriggers(std::move(onRefresh));
}

void StackingWindowShell::apply(ui::Answer answer) {
    const QWindow* handle = window_.windowHandle();
    // Asked afresh: where the system tells no change (Wine raises no window
    // events), the moments the pet's stacking is decided still tell it.
    busy_.refresh();
    const bool underFullScreen = handle && busy_.fullScreenInFrontOf(*handle);
    const bool onTop = chosen_ && !underFullScreen;
    if (applied_ == onTop) return answer(true);
    applied_ = onTop;
    shell_.applyAlwaysOnTop(onTop, std::move(answer));
    // Leaving the top band puts a window at the top of the others, over the
    // full-screen one; a window never on top is under it already.
    if (chosen_ && underFullScreen) busy_.stackBelowFullScreen(*handle);
}

}  // namespace pomvee::desktop
