/*
 * Draws shadows, rings, gradients and text with the caller's QPainter and keeps nothing between
 * calls. Both kinds of shadow describe themselves as a path to fill and a path to clip to;
 * paintBlurred() renders the fill into a temporary image, blurs it and draws it back under the
 * clip. Rings and the focus outline need no image: each is one box's path with another cut out of
 * it.
 */
#include "ui/kit/painting.h"

#include <QPaintEngine>

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pomvee::ui {

namespace {

// Three box passes approximate a Gaussian blur closely enough for shadows.
// Works on premultiplied 32-bit pixels; one line is copied out at a time so the
// running sums read unblurred values.
void boxBlurPass(QImage& img, int radius, bool horizontal) {
    const int lines = horizontal ? img.height() : img.width();
    const int length = horizontal ? img.width() : img.height();
    const int span = 2 * radius + 1;
    auto* const bits = reinterpret_cast<QRgb*>(img.bits());
    // Counted in pixels, not bytes; rows may be padded, so this can exceed the width.
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype along = horizontal ? 1 : stride;
    const qsizetype across = horizontal ? stride : 1;
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        QRgb* const first = bits + l * across;
        for (int i = 0; i < length; ++i) line[i] = first[i * along];
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            // Pixels beyond the ends count as transparent but the sum is still divided by the full
            // span, so the blur fades at the image's edge. Callers leave a margin for that.
            if (i < 0 || i >= length) return;
            sum[0] += sign * qRed(line[i]);
            sum[1] += sign * qGreen(line[i]);
            sum[2] += sign * qBlue(line[i]);
            sum[3] += sign * qAlpha(line[i]);
        };
        for (int i = -radius; i <= radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            first[i * along] = qRgba(sum[0] / span, sum[1] / span, sum[2] / span, sum[3] / span);
            // Slides the window instead of summing it anew, so the cost does not grow with the
            // radius. With radius 1, after pixel 5 (sum over 4 to 6) pixel 4 leaves and 7 enters.
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

void blur(QImage& img, double sigmaPx) {
    if (sigmaPx < 0.5) return;
    // Three boxes of width w have a joint variance of (w * w - 1) / 4; solved for w = 2 * radius +
    // 1 this gives the radius. A sigma of 3 gives 2.54, rounded to 3.
    const int radius =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigmaPx * sigmaPx + 1) - 1) / 2)));
    for (int pass = 0; pass < 3; ++pass) {
        boxBlurPass(img, radius, true);
        boxBlurPass(img, radius, false);
    }
}

double ratioOf(QPainter& p) {
    return p.device() ? p.device()->devicePixelRatioF() : 1.0;
}

// A wide blur keeps no detail finer than a few of its sigmas, so it is worked
// out on pixels this many times coarser and scaled back up smoothly: a
// sixteenth of the memory and time for the shell's shadow, with no visible
// difference.
int blurCoarseness(double sigmaDevicePx) {
    constexpr double kSigmaPerCoarsePixel = 3;
    // A sigma of 12 gives 4, and 5 gives 1, which is full resolution. The lower bound keeps small
    // sigmas from giving 0, by which the caller would divide.
    return std::max(1, static_cast<int>(sigmaDevicePx / kSigmaPerCoarsePixel));
}

// Fills `fill` into an image around `area`, blurs it and draws it clipped to `clip`.
void paintBlurred(QPainter& p, const QPainterPath& fill, const QRectF& area, double blurPx,
                  const QPainterPath& clip, const QColor& color) {
    const double dpr = ratioOf(p);
    // From blur length to deviation, in device pixels: a blur of 8 at ratio 2 has sigma 8, is
    // worked out 2 times coarser and so is blurred there with sigma 4.
    const double sigma = blurPx / 2 * dpr;
    const int coarse = blurCoarseness(sigma);
    const QRectF bounds = area.toAlignedRect();
    const double scale = dpr / coarse;
    // The size is rounded, so the extra pixel keeps the last partial row and column from being cut
    // off.
    QImage img((bounds.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter ip(&img);
        ip.setRenderHint(QPainter::Antialiasing);
        ip.scale(scale, scale);
        ip.translate(-bounds.topLeft());
        ip.fillPath(fill, color);
    }
    blur(img, sigma / coarse);
    p.save();
    // Intersecting keeps a clip the caller has already set.
    p.setClipPath(clip, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The target size comes from the image's rounded size, not from bounds, so the shadow is
    // neither stretched nor shifted.
    p.drawImage(QRectF(bounds.topLeft(), QSizeF(img.size()) / scale), img);
    p.restore();
}

}  // namespace

QColor clearOf(const QColor& c) {
    QColor clear = c;
    clear.setAlpha(0);
    return clear;
}

void fillRadial(QPainter& p, const QPainterPath& area, const QRectF& box, QPointF share,
                double reachShare, const QColor& color) {
    const QPointF centre(box.left() + share.x() * box.width(),
                         box.top() + share.y() * box.height());
    // Past this radius the gradient stays at its last stop, so the rest of the area is left clear.
    QRadialGradient gradient(centre, radialReach(box, centre, reachShare));
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, clearOf(color));
    p.fillPath(area, gradient);
}

double paintRatio(QPainter& p) {
    if (p.paintEngine() && p.paintEngine()->paintDevice()) {
        return p.paintEngine()->paintDevice()->devicePixelRatio();
    }
    return p.device()->devicePixelRatio();
}

QColor rgba(std::uint32_t v) {
    // For example, 0x11223380 gives red 17, green 34, blue 51 and opacity 128.
    return QColor(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff),
                  static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff));
}

QPainterPath RoundBox::path() const {
    QPainterPath p;
    // A box shrunk to nothing gives an empty path, which the ring functions can subtract without
    // effect.
    if (rect.width() <= 0 || rect.height() <= 0) return p;
    if (rx * 2 >= rect.width() && ry * 2 >= rect.height()) {
        p.addEllipse(rect);
    } else {
        p.addRoundedRect(rect, std::max(0.0, rx), std::max(0.0, ry));
    }
    return p;
}

RoundBox RoundBox::grown(double by) const {
    // Radii move with the edges so that the bands between boxes keep their width: a radius of 4
    // grown by 3 is 7, and shrunk by 6 it stops at 0.
    return {rect.adjusted(-by, -by, by, by), std::max(0.0, rx + by), std::max(0.0, ry + by)};
}

void paintOuterShadow(QPainter& p, const RoundBox& box, QPointF offset, double blurPx,
                      const QColor& color) {
    const QPainterPath shape = box.path();
    // One and a half blur lengths are three deviations, beyond which next to nothing is left; a
    // blur of 10 gives a margin of 17.
    const double margin = std::ceil(blurPx * 1.5) + 2;
    const QRectF area = box.rect.translated(offset).adjusted(-margin, -margin, margin, margin);
    QPainterPath outside;
    outside.addRect(area.united(box.rect));
    // Cutting the shape out of the clip keeps the shadow from showing through a translucent box.
    paintBlurred(p, shape.translated(offset), area, blurPx, outside.subtracted(shape), color);
}

void paintInnerShadow(QPainter& p, const RoundBox& box, QPointF offset, double blurPx,
                      const QColor& color) {
    const QPainterPath shape = box.path();
    // The offset is added so that the surround still reaches past the moved hole on every side,
    // with the image's fading edge well away from the box.
    const double margin = std::ceil(blurPx * 1.5) + std::abs(offset.x()) + std::abs(offset.y()) + 2;
    const QRectF area = box.rect.adjusted(-margin, -margin, margin, margin);
    QPainterPath surround;
    surround.addRect(area);
    if (blurPx <= 0) {
        // Without blur the shadow is a hard-edged strip: an offset of (0, 2) leaves 2 px along the
        // top.
        p.fillPath(shape.subtracted(shape.translated(offset)), color);
        return;
    }
    // Fills everything around the moved shape; the blur carries it inward over the edge, and the
    // clip keeps only what falls inside the box.
    paintBlurred(p, surround.subtracted(shape.translated(offset)), area, blurPx, shape, color);
}

void paintOuterRing(QPainter& p, const RoundBox& box, double width, const QColor& color) {
    p.fillPath(box.grown(width).path().subtracted(box.path()), color);
}

void paintInnerRing(QPainter& p, const RoundBox& box, double width, const QColor& color) {
    // A width of half the box or more leaves no inner path, so the whole box is filled.
    p.fillPath(box.path().subtracted(box.grown(-width).path()), color);
}

void paintFocusOutline(QPainter& p, const RoundBox& box, double gap, double width,
                       const QColor& color) {
    const RoundBox outer = box.grown(gap + width);
    p.fillPath(outer.path().subtracted(box.grown(gap).path()), color);
}

std::pair<QPointF, QPointF> gradientLine(const QRectF& box, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    // y grows downward, hence the minus: 0 degrees points up and 90 points right.
    const QPointF dir(std::sin(a), -std::cos(a));
    // The box's extent along that direction, so the end colours fall on its outermost corners: 200
    // x 100 gives 200 at 90 degrees and about 212 at 45.
    const double length =
        std::abs(box.width() * std::sin(a)) + std::abs(box.height() * std::cos(a));
    const QPointF c = box.center();
    return {c - dir * (length / 2), c + dir * (length / 2)};
}

double radialReach(const QRectF& box, QPointF centre, double share) {
    double far = 0;
    for (const QPointF corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        // In a 6 x 8 box the reach is 5 from the middle and 10 from a corner, before the share is
        // applied.
        far = std::max(far, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    return far * share;
}

QString elided(const QFont& font, const QString& text, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

void drawPlainText(QPainter& p, const QRectF& box, int flags, const QString& text,
                   const QColor& color) {
    // The pen keeps this colour afterwards; the font is whatever the caller has set on the
    // painter.
    p.setPen(color);
    p.drawText(box, flags, text);
}

}  // namespace pomvee::ui
