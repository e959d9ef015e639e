#pragma once

// The drawn device that fills the window: the oval shell with its name plate,
// the pixel screen and the three buttons. It shows what its model and the
// navigation hold, forwards clicks and keys to the navigation, moves itself (or
// the window) when the shell is dragged, and opens the shell menu on a
// secondary click. The navigation and the game behind it are made by the
// program's wiring (ui/app/controller_actions.h) and handed in.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "ui/kit/device_geometry.h"
#include "ui/navigation/navigation.h"

class QWindow;

namespace pomvee::ui {

class DeviceModel;
class GameView;
class GuessGame;
class PetStage;
class TextBox;

namespace device_parts {
class ShellBody;
class HeaderPlate;
class IconRow;
class DeviceButtonWidget;
class ShellMenu;
class NameEntry;
class LightsOverlay;
}  // namespace device_parts

// What the device shows and drives besides its model. The wiring that makes
// them keeps them until the device has gone; the navigation works for the
// same model as the device, and plays `game`.
struct DeviceParts {
    Navigation& navigation;
    GuessGame& game;                          // shown in the game view
    std::function<double()> stageClock = {};  // the screen's animations; default: real time
};

// What fills the screen: a message, the name entry of a fresh egg, or the
// normal screen, which shows one ScreenView (pet, status, game or memorial).
enum class ScreenMode { Message, NameEntry, Normal };

class DeviceView : public QWidget {
    Q_OBJECT

  public:
    DeviceView(DeviceModel& model, DeviceParts parts, QWidget* parent = nullptr);
    ~DeviceView() override;

    Navigation& navigation() { return navigation_; }

    // The model's pet, loading state or error changed.
    void showState();
    // The model's shell colour or always-on-top changed.
    void refresh();

    // The view widget shown for a status, game or memorial view; the device
    // places it in the screen interior and shows it while its view is current.
    void setViewWidget(ScreenView view, QWidget* widget);

    // A key as if typed in the window (a Qt::Key value): runs its button's
    // press unless an input control has the focus. True when it was handled.
    // Keys typed in the window that shows the device come here before the
    // focused control sees them.
    bool handleKey(int key);

    // The whole window drawn at a device-pixel ratio, transparent outside the shell.
    QImage snapshot(double devicePixelRatio);

    // Presentation state, for tests and tools.
    ScreenMode screenMode() const { return mode_; }
    QPoint dragOffset() const;
    bool isShellMenuOpen() const;
    void openShellMenu();
    void closeShellMenu();
    QString enteredName() const;
    PetStage* petStage() const { return stage_; }
    // The shell box's top-left corner in the window, drag offset included.
    QPoint shellOrigin() const;
    // The window's pixels at the ratio that take the pointer: where the device
    // is drawn now (see deviceInputRegion).
    QRegion inputRegion(double devicePixelRatio) const;

  signals:
    // What inputRegion answers may have changed: the shell moved inside the
    // window, or the shell menu opened or closed.
    void inputRegionChanged();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void build();
    void buildHeader();
    void buildScreen();
    void buildIconRows();
    void buildReadouts();
    void buildNotices();
    void buildButtons();
    void wireGuessGame();
    void onStateChanged();
    void refreshHeader();
    void refreshScreen();
    void refreshMessageAndNameEntry(ScreenMode content);
    void refreshViews(bool normal);
    void refreshIconRowsAndReadouts(bool normal);
    void refreshButtons();
    void refreshMenu();
    void watchWindow();
    bool windowKeyPress(const QKeyEvent& key);
    void windowMousePress(const QMouseEvent& press);
    bool pressKey(int key, const QObject* focus);
    bool belongsHere(QObject* object) const;
    // The name box and the shell menu's tick take keys as typed.
    bool isInput(const QObject* focus) const;

    DeviceModel& model_;
    Navigation& navigation_;
    GuessGame& game_;
    std::function<double()> stageClock_;
    GameView* gameView_ = nullptr;

    device_parts::ShellBody* body_ = nullptr;
    TextBox* nameText_ = nullptr;
    TextBox* statusText_ = nullptr;
    device_parts::HeaderPlate* header_ = nullptr;
    QWidget* screen_ = nullptr;
    PetStage* stage_ = nullptr;
    std::array<QPointer<QWidget>, kScreenViewCount> views_{};
    device_parts::IconRow* topRow_ = nullptr;
    device_parts::IconRow* bottomRow_ = nullptr;
    std::array<TextBox*, std::size(device_geometry::kReadoutWidths)> readouts_{};
    QWidget* readoutLine_ = nullptr;
    TextBox* errorStrip_ = nullptr;
    TextBox* message_ = nullptr;
    device_parts::NameEntry& nameEntry();
    device_parts::NameEntry* nameEntry_ = nullptr;  // made on first use
    device_parts::LightsOverlay* lightsOff_ = nullptr;
    std::array<device_parts::DeviceButtonWidget*, kDeviceButtons.size()> buttons_{};
    device_parts::ShellMenu* menu_ = nullptr;

    ScreenMode mode_ = ScreenMode::Message;
    std::optional<std::string> shownPetName_;
    bool refreshing_ = false;

    // The native window of the window that shows the device, whose input the
    // device looks at first.
    QPointer<QWindow> inputWindow_;
};

}  // namespace pomvee::ui
