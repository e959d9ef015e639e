#pragma once

// Where the device's parts lie, in px.

#include <QRect>
#include <QRectF>
#include <QSize>

namespace pomvee::ui {

// Geometry in px from the top-left corner of the 310 x 403 shell box; the
// "interior" values count from the inside of the screen's border.
namespace device_geometry {
inline constexpr QSize kWindow{340, 450};
inline constexpr QSize kShell{310, 403};
inline constexpr int kShellBorder = 3;
inline constexpr QRectF kGloss{31, 13, 248, 128};
inline constexpr QRectF kHeader{48, 46, 214, 27};
inline constexpr QRectF kNamePlateColumn{61, 46, 188, 27};
// Inside the name plate: its border, the room between the border and the two
// text columns (name and stage), the gap between the columns, and the divider
// that ends the name column a gap after the name. The divider is as tall as
// the name's capitals (a share of its text size) and reaches a little below
// the baseline, as a stroke beside the text would.
inline constexpr int kPlateBorder = 2;
inline constexpr int kPlatePadX = 8;
inline constexpr int kPlatePadY = 3;
inline constexpr int kPlateColumnGap = 6;
inline constexpr int kPlateDividerGap = 7;
inline constexpr int kPlateDividerWidth = 1;
inline constexpr double kPlateDividerHeight = 0.72;  // of the name's text size
inline constexpr double kPlateDividerDrop = 0.1;     // of the name's text size
inline constexpr QRect kScreen{39, 80, 232, 188};
inline constexpr int kScreenBorder = 6;
inline constexpr int kScreenRadius = 18;
inline constexpr QRect kInterior{45, 86, 220, 176};
inline constexpr QRect kButtonRow{31, 296, 248, 62};
inline constexpr int kButtonSize = 46;
inline constexpr int kButtonLeft[3] = {62, 132, 202};
inline constexpr int kButtonTop[3] = {296, 306, 296};
inline constexpr int kShellMenuLeft = 87;
inline constexpr int kShellMenuTop = 135;
inline constexpr int kShellMenuWidth = 136;
// Interior coordinates.
inline constexpr int kIconCellWidth = 24;
inline constexpr int kIconCellHeight = 22;
inline constexpr int kIconGap = 6;
inline constexpr int kTopRowTop = 8;
inline constexpr int kBottomRowTop = 123;
// A row of `count` icons, centred across the interior.
constexpr QRect iconRowBox(int count, int top) {
    const int width = count * kIconCellWidth + (count - 1) * kIconGap;
    return {(kInterior.width() - width) / 2, top, width, kIconCellHeight};
}
inline constexpr QRect kPetView{18, 20, 184, 136};
inline constexpr int kReadoutsLeft = 9;
inline constexpr int kReadoutsFootGap = 7;
inline constexpr int kReadoutWidths[3] = {52, 82, 58};
inline constexpr int kReadoutGap = 5;
inline constexpr int kReadoutPadX = 5;
inline constexpr int kReadoutPadY = 3;
inline constexpr int kErrorLeft = 10;
inline constexpr int kErrorWidth = 200;
inline constexpr int kErrorFootGap = 34;
inline constexpr int kErrorPadX = 6;
inline constexpr int kErrorPadY = 3;
// The message that fills the screen keeps this far from its sides.
inline constexpr int kMessageSideGap = 12;
inline constexpr QRect kNameEntry{22, 46, 176, 92};
}  // namespace device_geometry

}  // namespace pomvee::ui
