#pragma once

// The one window: frameless, transparent, as large as the drawn device,
// centred when created. In `pomvee` a request to close it hides it, and only
// the tray's Quit ends the program; in `pomvee-standalone` closing it ends the
// program. It takes the pointer only where the device is drawn.

#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>

#include "ui/controller/window_shell.h"

namespace pomvee::desktop {

class MainWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Takes ownership; the content fills the window. Where the content is the
    // drawn device, the pointer reaches the window only where the device is.
    void setContent(QWidget* content);
    // Shows the window and gives it the keyboard focus; a minimised window
    // stays minimised.
    void showMainWindow();
    void centreOnScreen();
    // The host's window only hides on a close request; without a host, closing ends the program.
    void setHidesOnClose(bool hides) { hidesOnClose_ = hides; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watchNativeWindow();
    void updateInputRegion();

    bool hidesOnClose_ = true;
    // The pointer's region in native pixels at a ratio; none: the whole window.
    std::function<QRegion(double)> inputRegion_;
    QPointer<QWindow> watched_;
    // What the window system was last given, to give it only what changed.
    WId shapedWindow_ = 0;
    QRegion shapedRegion_;
};

// What the interface may ask of this window: a move with the pointer through
// the window system's own move, and always-on-top.
class HostWindowShell final : public ui::WindowShell {
  public:
    explicit HostWindowShell(MainWindow& window) : window_(window) {}
    void startWindowDrag(ui::Answer answer) override;
    void applyAlwaysOnTop(bool onTop, ui::Answer answer) override;
    std::function<void()> watchRefreshTriggers(std::function<void()> onRefresh) override;

  private:
    MainWindow& window_;
};

}  // namespace pomvee::desktop
