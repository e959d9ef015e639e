#pragma once

// The application's icon, drawn by our own code: a pink egg-shaped toy with a
// pale green screen, a dark pixel creature and three yellow buttons.

#include <QIcon>
#include <QImage>

#include <array>

namespace pomvee::desktop {

// The sizes of the icon files; the largest is for installers and file managers.
inline constexpr std::array<int, 6> kAppIconSizes = {16, 24, 32, 48, 64, 256};

QImage drawAppIcon(int sizePx);
// For the window and the tray: drawn at whatever size is asked for, when it is
// asked for, so a running program keeps no picture of every size.
QIcon appIcon();

}  // namespace pomvee::desktop
