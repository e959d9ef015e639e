#pragma once

// The one window: frameless, transparent, as large as the drawn device,
// centred when created. In `pomvee` a request to close it hides it, and only
// the tray's Quit ends the program; in `pomvee-standalone` closing it ends the
// program.

#include <QWidget>

#include "ui/controller/window_shell.h"

namespace pomvee::desktop {

class MainWindow final : public QWidget {
    Q_OBJECT

  public:
    explicit MainWindow(QWidget* parent = nullptr);

    // Takes ownership; the content fills the window.
    void setContent(QWidget* content);
    // Shows the window and gives it the keyboard focus; a minimised window
    // stays minimised.
    void showMainWindow();
    void centreOnScreen();
    // The host's window only hides on a close request; without a host, closing ends the program.
    void setHidesOnClose(bool hides) { hidesOnClose_ = hides; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    bool hidesOnClose_ = true;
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
