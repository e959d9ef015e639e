#include "ui/app/controller_actions.h"

#include <QObject>

#include "ui/controller/app_controller.h"
#include "ui/device/device_model.h"
#include "ui/game/guess_game.h"

namespace pomvee::ui {
namespace {

class ControllerActions final : public DeviceModel {
  public:
    explicit ControllerActions(AppController& controller) : controller_(controller) {}

    const std::optional<sim::Pet>& pet() const override { return controller_.state().pet; }
    bool isLoading() const override { return controller_.state().isLoading; }
    const std::optional<std::string>& error() const override { return controller_.state().error; }
    const std::string& shellColor() const override { return controller_.shellColor(); }
    bool alwaysOnTop() const override { return controller_.alwaysOnTop(); }

    void onAction(sim::CareAction action) override { controller_.actWithCue(action); }
    void onSetClock() override { controller_.setClock(); }
    void onTogglePause() override { controller_.togglePause(); }
    void onReset() override { controller_.reset(); }

    void startNamedPet(const std::string& name) override { controller_.startNamedPet(name); }
    void completeGame(int correctGuesses) override {
        controller_.completeGameWithJingle(correctGuesses);
    }
    void changeShellColor(const std::string& colorKey) override {
        controller_.onShellColorChange(colorKey);
    }
    void changeAlwaysOnTop(bool onTop) override { controller_.onAlwaysOnTopChange(onTop); }
    void startWindowDrag(std::function<void(bool)> answer) override {
        controller_.onDragStart(std::move(answer));
    }

  private:
    AppController& controller_;
};

// The given timer, or one of its own in `own`.
RestartableTimer& givenOrOwn(RestartableTimer* given, std::unique_ptr<RestartableTimer>& own) {
    if (given) return *given;
    own = std::make_unique<QtRestartableTimer>();
    return *own;
}

// Everything behind one device, in the order it is made; it goes with the
// device, after the device's widgets.
class DeviceBackstage final : public QObject {
  public:
    DeviceBackstage(AppController& controller, const DeviceOptions& options)
        : actions(controller),
          game(givenOrOwn(options.gamePauseTimer, ownPauseTimer),
               options.gameRandom ? options.gameRandom : systemUniformSource()),
          navigation(NavigationServices{actions, game,
                                        givenOrOwn(options.careReactionTimer, ownCareTimer),
                                        givenOrOwn(options.gameReactionTimer, ownGameTimer)}) {}

    std::unique_ptr<RestartableTimer> ownPauseTimer;
    std::unique_ptr<RestartableTimer> ownCareTimer;
    std::unique_ptr<RestartableTimer> ownGameTimer;
    ControllerActions actions;
    GuessGame game;
    Navigation navigation;
};

}  // namespace

std::unique_ptr<DeviceView> createControlledDevice(AppController& controller, QWidget* parent,
                                                   DeviceOptions options) {
    auto backstage = std::make_unique<DeviceBackstage>(controller, options);
    auto device =
        std::make_unique<DeviceView>(backstage->actions,
                                     DeviceParts{.navigation = backstage->navigation,
                                                 .game = backstage->game,
                                                 .stageClock = std::move(options.stageClock)},
                                     parent);
    backstage.release()->setParent(device.get());
    DeviceView* shown = device.get();
    QObject::connect(&controller, &AppController::stateChanged, shown, &DeviceView::showState);
    QObject::connect(&controller, &AppController::shellColorChanged, shown, &DeviceView::refresh);
    QObject::connect(&controller, &AppController::alwaysOnTopChanged, shown, &DeviceView::refresh);
    return device;
}

}  // namespace pomvee::ui
