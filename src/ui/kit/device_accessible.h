#pragma once

// What assistive tools see of the device: every text box is static text named
// by the text it shows, as a label is; parts marked as status messages are
// announced as such; hidden parts are left out of the tree, so each text that
// shows is listed once and nothing that does not show is listed at all.

class QWidget;

namespace pomvee::ui {

// Registers the device's accessible interfaces with Qt, once.
void installDeviceAccessibility();

// Makes `device` and every widget inside it parts of the device as above;
// the kit knows the device only by this mark.
void markAsDeviceRoot(QWidget* device);

// Has assistive tools announce `widget` as a status message.
void markAsStatusMessage(QWidget* widget);

}  // namespace pomvee::ui
