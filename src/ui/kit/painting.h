#pragma once

// The painting kit every part of the device draws with: colours written
// #rrggbbaa, boxes with elliptic corners, their shadows, rings and gradients,
// and plain text.

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <cstdint>
#include <utility>

class QPainter;

namespace pomvee::ui {

// The device-pixel ratio of what a painter really draws on: the backing store,
// or the image of a snapshot.
double paintRatio(QPainter& p);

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
// Fills `area` with a radial fade from `color` at a point given as shares of
// `box` to transparent at `reachShare` of the reach to its farthest corner.
void fillRadial(QPainter& p, const QPainterPath& area, const QRectF& box, QPointF share,
                double reachShare, const QColor& color);
// The colour with no opacity, the end of a fade.
QColor clearOf(const QColor& c);

// One line of plain text, cut with an ellipsis to `width`.
QString elided(const QFont& font, const QString& text, double width);

// Draws plain text; QPainter::drawText never interprets markup.
void drawPlainText(QPainter& p, const QRectF& box, int flags, const QString& text,
                   const QColor& color);

}  // namespace pomvee::ui
