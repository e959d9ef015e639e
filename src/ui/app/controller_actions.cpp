#include "ui/app/controller_actions.h"

#include <QObject>

#include "ui/controller/app_controller.h"
#include "ui/device/device_model.h"

namespace pomvee::ui {
namespace {

class ControllerActions final : public QObject, public DeviceModel {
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

}  // namespace

std::unique_ptr<DeviceView> createControlledDevice(AppController& controller, QWidget* parent,
                                                   DeviceViewOptions options) {
    auto actions = std::make_unique<ControllerActions>(controller);
    auto device = std::make_unique<DeviceView>(*actions, parent, std::move(options));
    actions.release()->setParent(device.get());  // goes with the device
    DeviceView* shown = device.get();
    QObject::connect(&controller, &AppController::stateChanged, shown, &DeviceView::showState);
    QObject::connect(&controller, &AppController::shellColorChanged, shown, &DeviceView::refresh);
    QObject::connect(&controller, &AppController::alwaysOnTopChanged, shown, &DeviceView::refresh);
    return device;
}

}  // namespace pomvee::ui
