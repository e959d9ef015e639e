#pragma once

// The drawn device that fills the window: the oval shell with its name plate,
// the pixel screen and the three buttons. It shows what its model and the
// navigation hold, forwards clicks and keys to the navigation, moves itself (or
// the window) when the shell is dragged, and opens the shell menu on a
// secondary click.

#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "ui/navigation/navigation.h"

class QLineEdit;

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

// What the device may be given instead of its defaults (tests and tools).
struct DeviceViewOptions {
    RestartableTimer* careReactionTimer = nullptr;  // default: a QTimer
    RestartableTimer* gameReactionTimer = nullptr;  // default: a QTimer
    GameControl* game = nullptr;                    // default: the guessing game below
    std::function<double()> stageClock;             // default: real time
    // The default game's pauses and its source of uniform numbers in [0, 1).
    RestartableTimer* gamePauseTimer = nullptr;  // default: a QTimer
    std::function<double()> gameRandom = {};     // default: seeded from the system
};

// What fills the screen: a message, the name entry of a fresh egg, or the
// normal screen, which shows one ScreenView (pet, status, game or memorial).
enum class ScreenMode { Message, NameEntry, Normal };

class DeviceView : public QWidget {
    Q_OBJECT

  public:
    explicit DeviceView(DeviceModel& model, QWidget* parent = nullptr,
                        DeviceViewOptions options = {});
    ~DeviceView() override;

    Navigation& navigation() { return *navigation_; }

    // The model's pet, loading state or error changed.
    void showState();
    // The model's shell colour or always-on-top changed.
    void refresh();

    // The view widget shown for a status, game or memorial view; the device
    // places it in the screen interior and shows it while its view is current.
    void setViewWidget(ScreenView view, QWidget* widget);

    // A key as if typed in the window (a Qt::Key value): runs its button's
    // press unless an input control has the focus. True when it was handled.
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
    bool belongsHere(QObject* object) const;
    bool inputHasFocus() const;

    DeviceModel& model_;
    DeviceViewOptions options_;
    std::unique_ptr<RestartableTimer> ownCareTimer_;
    std::unique_ptr<RestartableTimer> ownGameTimer_;
    std::unique_ptr<RestartableTimer> ownPauseTimer_;
    std::unique_ptr<GameControl> ownGame_;
    GuessGame* guessGame_ = nullptr;  // ownGame_, when the device made its own game
    GameView* gameView_ = nullptr;
    std::unique_ptr<Navigation> navigation_;

    device_parts::ShellBody* body_ = nullptr;
    TextBox* nameText_ = nullptr;
    TextBox* statusText_ = nullptr;
    device_parts::HeaderPlate* header_ = nullptr;
    QWidget* screen_ = nullptr;
    PetStage* stage_ = nullptr;
    std::array<QPointer<QWidget>, 4> views_{};
    device_parts::IconRow* topRow_ = nullptr;
    device_parts::IconRow* bottomRow_ = nullptr;
    std::array<TextBox*, 3> readouts_{};
    QWidget* readoutLine_ = nullptr;
    TextBox* errorStrip_ = nullptr;
    TextBox* message_ = nullptr;
    device_parts::NameEntry& nameEntry();
    device_parts::NameEntry* nameEntry_ = nullptr;  // made on first use
    device_parts::LightsOverlay* lightsOff_ = nullptr;
    std::array<device_parts::DeviceButtonWidget*, 3> buttons_{};
    device_parts::ShellMenu* menu_ = nullptr;

    ScreenMode mode_ = ScreenMode::Message;
    std::optional<std::string> shownPetName_;
    bool refreshing_ = false;

    // The key press on its way up through the widgets, and whether it started
    // in an input control (compared by address only while it travels).
    const QEvent* keyInFlight_ = nullptr;
    bool keyInFlightForInput_ = false;
};

}  // namespace pomvee::ui
