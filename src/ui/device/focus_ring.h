#pragma once

// The keyboard focus outline of the device's controls follows the rule that
// browsers call focus-visible: a control wears it while it holds focus that
// the keyboard moved to it (Tab, Shift+Tab, the arrow keys, a shortcut), and
// never for focus that a pointer press gave it or that moved on its own.

class QWidget;

namespace pomvee::ui::device_parts {

// Starts watching the application's input, once; each control that draws a
// focus outline calls it when it is made.
void watchFocusRings();

// Whether `control` draws its focus outline now.
bool showsFocusRing(const QWidget* control);

}  // namespace pomvee::ui::device_parts
