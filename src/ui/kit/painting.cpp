#include "ui/kit/painting.h"

#include <QPaintEngine>

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QResource>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace pomvee::ui {

namespace g = device_geometry;

namespace {

// Three box passes approximate a Gaussian blur closely enough for shadows.
// Works on premultiplied 32-bit pixels; one line is copied out at a time so the
// running sums read unblurred values.
void boxBlurPass(QImage& img, int radius, bool horizontal) {
    const int lines = horizontal ? img.height() : img.width();
    const int length = horizontal ? img.width() : img.height();
    const int span = 2 * radius + 1;
    auto* const bits = reinterpret_cast<QRgb*>(img.bits());
    const qsizetype stride = img.bytesPerLine() / qsizetype(sizeof(QRgb));
    const qsizetype along = horizontal ? 1 : stride;
    const qsizetype across = horizontal ? stride : 1;
    std::vector<QRgb> line(length);
    for (int l = 0; l < lines; ++l) {
        QRgb* const first = bits + l * across;
        for (int i = 0; i < length; ++i) line[i] = first[i * along];
        int sum[4] = {0, 0, 0, 0};
        auto add = [&](int i, int sign) {
            if (i < 0 || i >= length) return;
            sum[0] += sign * qRed(line[i]);
            sum[1] += sign * qGreen(line[i]);
            sum[2] += sign * qBlue(line[i]);
            sum[3] += sign * qAlpha(line[i]);
        };
        for (int i = -radius; i <= radius; ++i) add(i, 1);
        for (int i = 0; i < length; ++i) {
            first[i * along] = qRgba(sum[0] / span, sum[1] / span, sum[2] / span, sum[3] / span);
            add(i - radius, -1);
            add(i + radius + 1, 1);
        }
    }
}

void blur(QImage& img, double sigmaPx) {
    if (sigmaPx < 0.5) return;
    const int radius = std::max(
        1, static_cast<int>(std::lround((std::sqrt(4 * sigmaPx * sigmaPx + 1) - 1) / 2)));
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
    return std::max(1, static_cast<int>(sigmaDevicePx / kSigmaPerCoarsePixel));
}

// Fills `fill` into an image around `area`, blurs it and draws it clipped to `clip`.
void paintBlurred(QPainter& p, const QPainterPath& fill, const QRectF& area, double blurPx,
                  const QPainterPath& clip, const QColor& color) {
    const double dpr = ratioOf(p);
    const double sigma = blurPx / 2 * dpr;
    const int coarse = blurCoarseness(sigma);
    const QRectF bounds = area.toAlignedRect();
    const double scale = dpr / coarse;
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
    p.setClipPath(clip, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(QRectF(bounds.topLeft(), QSizeF(img.size()) / scale), img);
    p.restore();
}

QColor clearOf(const QColor& c) {
    QColor clear = c;
    clear.setAlpha(0);
    return clear;
}

void fillRadial(QPainter& p, const QPainterPath& area, const QRectF& box, QPointF share,
                double reachShare, const QColor& color) {
    const QPointF centre(box.left() + share.x() * box.width(),
                         box.top() + share.y() * box.height());
    QRadialGradient gradient(centre, radialReach(box, centre, reachShare));
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, clearOf(color));
    p.fillPath(area, gradient);
}

void paintShell(QPainter& p, const ShellColors& colors) {
    const RoundBox shell{QRectF(QPointF(0, 0), QSizeF(g::kShell)), g::kShell.width() / 2.0,
                         g::kShell.height() / 2.0};
    const RoundBox inside = shell.grown(-g::kShellBorder);
    const QPainterPath insidePath = inside.path();
    const QRectF box = inside.rect;

    const auto [bodyFrom, bodyTo] = gradientLine(box, 145);
    QLinearGradient body(bodyFrom, bodyTo);
    body.setColorAt(0, colors.top);
    body.setColorAt(0.48, colors.mid);
    body.setColorAt(1, colors.bottom);
    p.fillPath(insidePath, body);

    fillRadial(p, insidePath, box, {0.52, 0.10}, 0.24, rgba(0xffffff6b));

    // Stripes: 2 px of white every 18 px across the 105-degree direction.
    constexpr double kStripePeriod = 18;
    constexpr double kStripeWidth = 2;
    const auto [stripeFrom, stripeTo] = gradientLine(box, 105);
    const QPointF dir = (stripeTo - stripeFrom) /
                        std::hypot((stripeTo - stripeFrom).x(), (stripeTo - stripeFrom).y());
    QLinearGradient stripes(stripeFrom, stripeFrom + dir * kStripePeriod);
    const QColor stripe = rgba(0xffffff14);
    stripes.setColorAt(0, stripe);
    stripes.setColorAt(kStripeWidth / kStripePeriod, stripe);
    stripes.setColorAt(kStripeWidth / kStripePeriod + 0.001, clearOf(stripe));
    stripes.setColorAt(1, clearOf(stripe));
    stripes.setSpread(QGradient::RepeatSpread);
    p.fillPath(insidePath, stripes);

    paintInnerShadow(p, inside, {0, -16}, 24, rgba(0x55183747));
    paintInnerRing(p, inside, 6, rgba(0xffffff3d));
    p.fillPath(shell.path().subtracted(insidePath), QColor(0x2a1b14));
}

void paintGloss(QPainter& p) {
    const RoundBox gloss{g::kGloss, g::kGloss.width() / 2, g::kGloss.height() / 2};
    // Nothing shows outside the shell's oval.
    const QRectF shell =
        QRectF(QPointF(0, 0), QSizeF(g::kShell))
            .adjusted(g::kShellBorder, g::kShellBorder, -g::kShellBorder, -g::kShellBorder);
    QPainterPath oval;
    oval.addEllipse(shell);
    const QPainterPath area = gloss.path().intersected(oval);
    QLinearGradient fade(g::kGloss.topLeft(), g::kGloss.bottomLeft());
    fade.setColorAt(0, rgba(0xffffff33));
    fade.setColorAt(0.72, rgba(0xffffff00));
    fade.setColorAt(1, rgba(0xffffff00));
    p.fillPath(area, fade);
    fillRadial(p, area, g::kGloss, {0.30, 0.28}, 0.16, rgba(0xffffff80));
}

void paintNamePlate(QPainter& p) {
    const RoundBox plate{namePlateRect(), 8, 8};
    const QPainterPath path = plate.path();
    p.fillPath(path.translated(0, 2).subtracted(path), rgba(0x4618322e));
    p.fillPath(path, rgba(0xb1306e61));
    p.fillPath(path.subtracted(path.translated(0, 1)), rgba(0xffffff3d));
    p.fillPath(path.subtracted(plate.grown(-2).path()), rgba(0xffffff73));
}

void paintScreen(QPainter& p) {
    const RoundBox screen{QRectF(g::kScreen), g::kScreenRadius, g::kScreenRadius};
    const RoundBox inside = screen.grown(-g::kScreenBorder);
    const QPainterPath screenPath = screen.path();
    const QPainterPath insidePath = inside.path();
    const QRectF box = inside.rect;

    p.fillPath(screenPath.translated(0, 8).subtracted(screenPath), rgba(0x481f1729));
    paintOuterRing(p, screen, 3, rgba(0xffe0f033));
    p.fillPath(screenPath.subtracted(insidePath), QColor(0x35251e));

    p.fillPath(insidePath, QColor(0xb9d9a2));
    fillRadial(p, insidePath, box, {0.5, 0.7}, 0.58, rgba(0x6a8f6342));
    p.save();
    p.setClipPath(insidePath);
    constexpr int kScanPeriod = 6;
    constexpr int kScanLine = 3;
    for (int y = 0; y < box.height(); y += kScanPeriod) {
        p.fillRect(QRectF(box.left(), box.top() + y, box.width(), kScanLine), rgba(0x2d433614));
    }
    p.restore();
    QLinearGradient side(box.topLeft(), box.topRight());
    side.setColorAt(0, rgba(0xffffff24));
    side.setColorAt(0.18, rgba(0xffffff00));
    side.setColorAt(0.82, rgba(0x243b2700));
    side.setColorAt(1, rgba(0x243b271f));
    p.fillPath(insidePath, side);

    paintInnerShadow(p, inside, {0, 8}, 20, rgba(0x192a1e47));
    paintInnerRing(p, inside, 4, rgba(0xffffff2e));
}

}  // namespace

double paintRatio(QPainter& p) {
    if (p.paintEngine() && p.paintEngine()->paintDevice()) {
        return p.paintEngine()->paintDevice()->devicePixelRatio();
    }
    return p.device()->devicePixelRatio();
}

namespace {

// The face compiled into the program for where neither preferred face exists:
// the usual interface fonts of Linux are too wide for the readout cells, whose
// longest words then lose their ends. Its family name, once registered.
QString fallbackFamily() {
    static const QString family = [] {
        QString name;
        for (const char* file : {":/pomvee/fonts/YanoneKaffeesatz-Regular.otf",
                                 ":/pomvee/fonts/YanoneKaffeesatz-Bold.otf"}) {
            // The faces are stored uncompressed, so they are used where the
            // program's image holds them instead of being copied to the heap.
            const QResource resource(QString::fromLatin1(file));
            const int id = resource.compressionAlgorithm() == QResource::NoCompression
                               ? QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
                                     reinterpret_cast<const char*>(resource.data()),
                                     static_cast<qsizetype>(resource.size())))
                               : QFontDatabase::addApplicationFont(QString::fromLatin1(file));
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (name.isEmpty() && !families.isEmpty()) name = families.front();
        }
        return name;
    }();
    return family;
}

}  // namespace

QFont deviceFont(double pixelSize, int weight, bool capitals) {
    QFont font;
    // The system's interface font and any sans-serif stay behind the
    // compiled-in face, for the characters it lacks.
    QStringList families{QStringLiteral("Trebuchet MS"), QStringLiteral("Segoe UI")};
    if (!fallbackFamily().isEmpty()) families << fallbackFamily();
    families << QGuiApplication::font().family() << QStringLiteral("sans-serif");
    font.setFamilies(families);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    if (capitals) font.setCapitalization(QFont::AllUppercase);
    return font;
}

QColor rgba(std::uint32_t v) {
    return QColor(static_cast<int>(v >> 24), static_cast<int>((v >> 16) & 0xff),
                  static_cast<int>((v >> 8) & 0xff), static_cast<int>(v & 0xff));
}

QPainterPath RoundBox::path() const {
    QPainterPath p;
    if (rect.width() <= 0 || rect.height() <= 0) return p;
    if (rx * 2 >= rect.width() && ry * 2 >= rect.height()) {
        p.addEllipse(rect);
    } else {
        p.addRoundedRect(rect, std::max(0.0, rx), std::max(0.0, ry));
    }
    return p;
}

RoundBox RoundBox::grown(double by) const {
    return {rect.adjusted(-by, -by, by, by), std::max(0.0, rx + by), std::max(0.0, ry + by)};
}

void paintOuterShadow(QPainter& p, const RoundBox& box, QPointF offset, double blurPx,
                      const QColor& color) {
    const QPainterPath shape = box.path();
    const double margin = std::ceil(blurPx * 1.5) + 2;
    const QRectF area = box.rect.translated(offset).adjusted(-margin, -margin, margin, margin);
    QPainterPath outside;
    outside.addRect(area.united(box.rect));
    paintBlurred(p, shape.translated(offset), area, blurPx, outside.subtracted(shape), color);
}

void paintInnerShadow(QPainter& p, const RoundBox& box, QPointF offset, double blurPx,
                      const QColor& color) {
    const QPainterPath shape = box.path();
    const double margin = std::ceil(blurPx * 1.5) + std::abs(offset.x()) + std::abs(offset.y()) + 2;
    const QRectF area = box.rect.adjusted(-margin, -margin, margin, margin);
    QPainterPath surround;
    surround.addRect(area);
    if (blurPx <= 0) {
        p.fillPath(shape.subtracted(shape.translated(offset)), color);
        return;
    }
    paintBlurred(p, surround.subtracted(shape.translated(offset)), area, blurPx, shape, color);
}

void paintOuterRing(QPainter& p, const RoundBox& box, double width, const QColor& color) {
    p.fillPath(box.grown(width).path().subtracted(box.path()), color);
}

void paintInnerRing(QPainter& p, const RoundBox& box, double width, const QColor& color) {
    p.fillPath(box.path().subtracted(box.grown(-width).path()), color);
}

void paintFocusOutline(QPainter& p, const RoundBox& box, double gap, double width,
                       const QColor& color) {
    const RoundBox outer = box.grown(gap + width);
    p.fillPath(outer.path().subtracted(box.grown(gap).path()), color);
}

std::pair<QPointF, QPointF> gradientLine(const QRectF& box, double degrees) {
    const double a = degrees * std::numbers::pi / 180;
    const QPointF dir(std::sin(a), -std::cos(a));
    const double length =
        std::abs(box.width() * std::sin(a)) + std::abs(box.height() * std::cos(a));
    const QPointF c = box.center();
    return {c - dir * (length / 2), c + dir * (length / 2)};
}

double radialReach(const QRectF& box, QPointF centre, double share) {
    double far = 0;
    for (const QPointF corner :
         {box.topLeft(), box.topRight(), box.bottomLeft(), box.bottomRight()}) {
        far = std::max(far, std::hypot(corner.x() - centre.x(), corner.y() - centre.y()));
    }
    return far * share;
}

QRectF namePlateRect() {
    const double line = std::max(QFontMetricsF(style::font(style::kPlateName)).height(),
                                 QFontMetricsF(style::font(style::kPlateStatus)).height());
    const double height = std::min(line + 2 * 3 + 2 * 2, g::kHeader.height());
    return {g::kNamePlateColumn.left(), g::kHeader.top() + (g::kHeader.height() - height) / 2,
            g::kNamePlateColumn.width(), height};
}

QPixmap renderShellLayer(const ShellColors& colors, double dpr) {
    QImage img((QSizeF(g::kShell) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    paintShell(p, colors);
    paintGloss(p);
    paintNamePlate(p);
    paintScreen(p);
    p.end();
    return QPixmap::fromImage(std::move(img));
}

QImage renderLightsOffOverlay(double dpr) {
    const QRectF box(QPointF(0, 0), QSizeF(g::kInterior.size()));
    QImage img((box.size() * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath area =
        RoundBox{box, g::kScreenRadius - g::kScreenBorder, g::kScreenRadius - g::kScreenBorder}
            .path();
    p.fillPath(area, rgba(0x10211a94));
    fillRadial(p, area, box, {0.5, 0.48}, 0.44, rgba(0xcfe7b62e));
    return img;
}

QPixmap renderButtonFace(ButtonLook look, double dpr) {
    QImage img(QSize(kButtonFaceSize, kButtonFaceSize) * dpr, QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const bool pressed = look == ButtonLook::Pressed;
    const RoundBox button{
        QRectF(kButtonFacePad, kButtonFacePad + (pressed ? 3 : 0), g::kButtonSize, g::kButtonSize),
        g::kButtonSize / 2.0, g::kButtonSize / 2.0};
    const RoundBox inside = button.grown(-3);
    const QPainterPath path = button.path();
    const QPainterPath insidePath = inside.path();

    if (pressed) {
        p.fillPath(path.translated(0, 1).subtracted(path), rgba(0x3d1d1261));
    } else {
        paintOuterShadow(p, button, {0, 7}, 10, rgba(0x3614122e));
        p.fillPath(path.translated(0, 4).subtracted(path), rgba(0x3d1d128c));
    }
    QLinearGradient body(inside.rect.topLeft(), inside.rect.bottomLeft());
    body.setColorAt(0, QColor(0xffe989));
    body.setColorAt(0.48, QColor(0xffd15f));
    body.setColorAt(1, QColor(0xe79a28));
    p.fillPath(insidePath, body);
    fillRadial(p, insidePath, inside.rect, {0.52, 0.62}, 0.48, rgba(0xaa5f1138));
    fillRadial(p, insidePath, inside.rect, {0.33, 0.23}, 0.23, rgba(0xffffffcc));
    const int inset = pressed ? 2 : 3;
    const int deep = pressed ? -2 : -6;
    p.fillPath(insidePath.subtracted(insidePath.translated(0, inset)),
               pressed ? rgba(0xffffff38) : rgba(0xffffff6b));
    p.fillPath(insidePath.subtracted(insidePath.translated(0, deep)),
               pressed ? rgba(0x9a5c164d) : rgba(0x934f1257));
    p.fillPath(path.subtracted(insidePath), QColor(0x2a1b14));
    p.end();
    return QPixmap::fromImage(std::move(img));
}

QString elided(const QFont& font, const QString& text, double width) {
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, width);
}

void drawPlainText(QPainter& p, const QRectF& box, int flags, const QString& text,
                   const QColor& color) {
    p.setPen(color);
    p.drawText(box, flags, text);
}

}  // namespace pomvee::ui
