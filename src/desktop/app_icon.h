#pragma once

// The application's icon, drawn by our own code: a pink egg-shaped toy with a
// pale green screen, a dark pixel creature and three yellow buttons.

#include <QIcon>
#include <QImage>

#include <array>

namespace pomvee::host {

inline constexpr std::array<int, 6> kAppIconSizes = {16, 24, 32, 48, 64, 256};

QImage drawAppIcon(int sizePx);
// Every size of kAppIconSizes, for the window and the tray.
QIcon appIcon();

}  // namespace pomvee::host
