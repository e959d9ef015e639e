#pragma once

// The parts of the device that do not change from frame to frame, painted with
// the kit: the shell layer (shell, gloss, name plate, screen frame and the
// screen's empty background), the lights-off overlay and the button faces.

#include <QColor>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QRectF>

class QPainter;

#include "ui/kit/device_geometry.h"

namespace pomvee::ui {

struct ShellColors {
    QColor top;
    QColor mid;
    QColor bottom;
};

// The name plate's box: 188 wide, as tall as one line of its larger text plus
// spacing and border, centred in the header.
QRectF namePlateRect();

// The static layer of the shell box (shell, gloss, name plate, screen frame
// and the screen's empty background), with the name plate in `plate`
// (namePlateRect()), painted in the shell's coordinates. Touches no font, so
// it may run on any thread.
void paintShellLayer(QPainter& p, const ShellColors& colors, const QRectF& plate);
// The layer within `part` (shell coordinates) as an image of its own, at the
// given device-pixel ratio; and the whole layer.
QImage renderShellPart(const ShellColors& colors, const QRectF& plate, const QRect& part,
                       double devicePixelRatio);
QImage renderShellLayer(const ShellColors& colors, const QRectF& plate, double devicePixelRatio);

// The lights-off overlay for the screen interior, to be multiplied onto it.
QImage renderLightsOffOverlay(double devicePixelRatio);

// Face of one device button without its label, into a square of
// `kButtonFaceSize` whose centre is the button's centre (shadows need room).
enum class ButtonLook { Normal, Pressed };
inline constexpr int kButtonFacePad = 18;
inline constexpr int kButtonFaceSize = device_geometry::kButtonSize + 2 * kButtonFacePad;
QPixmap renderButtonFace(ButtonLook look, double devicePixelRatio);

}  // namespace pomvee::ui
