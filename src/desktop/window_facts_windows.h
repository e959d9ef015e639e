#pragma once

// The facts that busy_facts.h decides on, as Windows tells them. Plain C++
// (no Qt), so that a test helper can gather them as the program does.

#include <optional>

#include "desktop/busy_facts.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

namespace pomvee::desktop {

// Empty when the window is gone or its monitor cannot be told.
std::optional<WindowFacts> windowFacts(HWND window);

// The whole of the monitor that holds most of `window` (the nearest one).
std::optional<ScreenRect> monitorOf(HWND window);

// The shell's answer; empty when it could not be asked.
std::optional<NotificationState> shellNotificationState();

}  // namespace pomvee::desktop
