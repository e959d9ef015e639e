#pragma once

// The device driven by the controller: the device's model answered from the
// controller's state, its requests forwarded to the controller, and every
// change of the controller shown on the device.

#include <memory>

#include "ui/device/device_view.h"

namespace pomvee::ui {

class AppController;

// A device without a parent unless one is given; it owns the forwarding, and
// the controller must outlive it.
std::unique_ptr<DeviceView> createControlledDevice(AppController& controller,
                                                   QWidget* parent = nullptr,
                                                   DeviceViewOptions options = {});

}  // namespace pomvee::ui
