#pragma once

// The device's look: its geometry, fonts and colours, and the painting of the
// parts that do not change from frame to frame. The shell layer (shell, gloss,
// name plate, screen frame and the screen's empty background) is painted once
// per shell colour and device-pixel ratio and then only copied.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <cstdint>
#include <string_view>
#include <utility>

#include "ui/kit/device_style.h"

class QPainter;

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
inline constexpr QRect kTopRow{23, 8, 174, 22};
inline constexpr QRect kBottomRow{38, 123, 144, 22};
inline constexpr int kIconCellWidth = 24;
inline constexpr int kIconGap = 6;
inline constexpr QRect kPetView{18, 20, 184, 136};
inline constexpr int kReadoutsLeft = 9;
inline constexpr int kReadoutsFootGap = 7;
inline constexpr int kReadoutWidths[3] = {52, 82, 58};
inline constexpr int kReadoutGap = 5;
inline constexpr int kErrorLeft = 10;
inline constexpr int kErrorWidth = 200;
inline constexpr int kErrorFootGap = 34;
inline constexpr QRect kNameEntry{22, 46, 176, 92};
}  // namespace device_geometry

// The device-pixel ratio of what a painter really draws on: the backing store,
// or the image of a snapshot.
double paintRatio(QPainter& p);

struct ShellColors {
    QColor top;
    QColor mid;
    QColor bottom;
};

// Colours written #rrggbbaa, opacity last.
QColor rgba(std::uint32_t rrggbbaa);

// A box with elliptic corners; an ellipse is the box whose radii are half its size.
struct RoundBox {
    QRectF rect;
    double rx = 0;
    double ry = 0;
    QPainterPath path() const;
    RoundBox grown(double by) const;
};

// Shadows in the four forms the tables use. Blur is the blur length (twice
// the Gaussian's deviation); outer shadows are drawn outside the box only,
// inner ones inside it only.
void paintOuterShadow(QPainter& p, const RoundBox& box, QPointF offset, double blur,
                      const QColor& color);
void paintInnerShadow(QPainter& p, const RoundBox& box, QPointF offset, double blur,
                      const QColor& color);
void paintOuterRing(QPainter& p, const RoundBox& box, double width, const QColor& color);
void paintInnerRing(QPainter& p, const RoundBox& box, double width, const QColor& color);
// The keyboard focus outline: a band of `width` at `gap` outside the box.
void paintFocusOutline(QPainter& p, const RoundBox& box, double gap, double width,
                       const QColor& color);

// The end points of a linear gradient at a clockwise angle from straight up,
// running across `box` as a box's background gradient does.
std::pair<QPointF, QPointF> gradientLine(const QRectF& box, double degrees);
// The radius of a radial stop given as a share of the distance from `centre`
// to the farthest corner of `box`.
double radialReach(const QRectF& box, QPointF centre, double share);

// The name plate's box: 188 wide, as tall as one line of its larger text plus
// spacing and border, centred in the header.
QRectF namePlateRect();

// The static layer of the whole shell box, at the given device-pixel ratio.
QPixmap renderShellLayer(const ShellColors& colors, double devicePixelRatio);

// The lights-off overlay for the screen interior, to be multiplied onto it.
QImage renderLightsOffOverlay(double devicePixelRatio);

// Face of one device button without its label, into a square of
// `kButtonFaceSize` whose centre is the button's centre (shadows need room).
enum class ButtonLook { Normal, Pressed };
inline constexpr int kButtonFacePad = 18;
inline constexpr int kButtonFaceSize = device_geometry::kButtonSize + 2 * kButtonFacePad;
QPixmap renderButtonFace(ButtonLook look, double devicePixelRatio);

// One line of plain text, cut with an ellipsis to `width`.
QString elided(const QFont& font, const QString& text, double width);

// Draws plain text; QPainter::drawText never interprets markup.
void drawPlainText(QPainter& p, const QRectF& box, int flags, const QString& text,
                   const QColor& color);

}  // namespace pomvee::ui
