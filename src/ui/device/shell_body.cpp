#include "ui/device/shell_body.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmapCache>
#include <QPointer>
#include <QTransform>

#include <cmath>
#include <iterator>
#include <utility>

#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/shell_colors.h"
#include "ui/kit/start_trace.h"

namespace pomvee::ui::device_parts {

namespace {

ShellColors colorsOf(std::string_view key) {
    const ShellColorPreset& preset = shellColorPreset(key);
    return {QColor(QRgb(preset.top)), QColor(QRgb(preset.mid)), QColor(QRgb(preset.bottom))};
}

}  // namespace

namespace g = device_geometry;

ShellBody::ShellBody(QWidget* device, QPoint restingOrigin, Hooks hooks)
    : QWidget(device), restingOrigin_(restingOrigin), hooks_(std::move(hooks)) {
    setFixedSize(g::kShell);
    setCursor(Qt::OpenHandCursor);
    move(origin());
}

void ShellBody::setShellColor(const std::string& key) {
    if (key == key_) return;
    key_ = key;
    prepareLayer();
    update();
}

QString ShellBody::layerKey(double dpr) const {
    return QStringLiteral("pomvee-shell-%1-%2").arg(qs(key_)).arg(dpr);
}

void ShellBody::prepareLayer() {
    const double dpr = devicePixelRatioF();
    QString key = layerKey(dpr);
    if (QPixmap cached; QPixmapCache::find(key, &cached)) return;
    if (pending_ && pending_->key == key) return;
    pending_ = PendingLayer{
        std::move(key), runInBackground([colors = colorsOf(key_), plate = namePlateRect(), dpr] {
            return renderShellLayer(colors, plate, dpr);
        })};
}

namespace {

// The shell under the pet screen, which every changed frame repaints.
constexpr QRect kUnderPetScreen = g::kPetView.translated(g::kInterior.topLeft());

// Whether the shell's corner and the part under the pet screen fall on whole
// device pixels: then a part painted on its own lines up with the rest (it
// differs from the whole layer only where gradients round differently), and
// the shell can be painted a part at a time.
bool onWholeDevicePixels(const QTransform& toDevice) {
    if (toDevice.type() > QTransform::TxScale) return false;
    const auto whole = [](QPointF p) {
        return std::floor(p.x()) == p.x() && std::floor(p.y()) == p.y();
    };
    return whole(toDevice.map(QPointF(0, 0))) &&
           whole(toDevice.map(QPointF(kUnderPetScreen.topLeft()))) &&
           whole(toDevice.map(QPointF(kUnderPetScreen.bottomRight() + QPoint(1, 1))));
}

}  // namespace

// Only the part under the pet screen is kept; the rest is painted afresh
// where it is asked for, which happens seldom (a pressed button, a new text on
// the plate). The whole layer would keep half a megabyte for that.
void ShellBody::paintEvent(QPaintEvent* event) {
    static bool traced = false;
    start_trace::markOnce(traced, "first paint");
    QPainter p(this);
    const double dpr = paintRatio(p);
    const QString key = layerKey(dpr);
    if (!onWholeDevicePixels(p.deviceTransform())) {
        paintWholeLayer(p, key, dpr);
        return;
    }
    if (underScreen_ && underScreen_->key == key && kUnderPetScreen.contains(event->rect())) {
        p.drawPixmap(kUnderPetScreen.topLeft(), underScreen_->pixmap);
        return;
    }
    if (pending_ && pending_->key == key) {
        const QImage layer = pending_->image.get();
        pending_.reset();
        p.drawImage(0, 0, layer);
        QImage part =
            layer.copy(QRect(kUnderPetScreen.topLeft() * dpr, kUnderPetScreen.size() * dpr));
        part.setDevicePixelRatio(dpr);
        underScreen_ = KeptPart{key, QPixmap::fromImage(std::move(part))};
        return;
    }
    const ShellColors colors = colorsOf(key_);
    const QRectF plate = namePlateRect();
    p.setClipRegion(event->region());
    paintShellLayer(p, colors, plate);
    if (!underScreen_ || underScreen_->key != key) {
        underScreen_ =
            KeptPart{key, QPixmap::fromImage(renderShellPart(colors, plate, kUnderPetScreen, dpr))};
    }
}

// Where the shell lies between device pixels, its parts would not line up:
// the whole layer is kept per colour and ratio and copied.
void ShellBody::paintWholeLayer(QPainter& p, const QString& key, double dpr) {
    QPixmap layer;
    if (!QPixmapCache::find(key, &layer)) {
        // A layer prepared for another colour or ratio is of no use now.
        QImage image = pending_ && pending_->key == key
                           ? pending_->image.get()
                           : renderShellLayer(colorsOf(key_), namePlateRect(), dpr);
        pending_.reset();
        layer = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, layer);
    }
    p.drawPixmap(0, 0, layer);
}

bool ShellBody::startsDrag(QPoint p) const {
    const QPointF c(g::kShell.width() / 2.0, g::kShell.height() / 2.0);
    const double dx = (p.x() - c.x()) / c.x();
    const double dy = (p.y() - c.y()) / c.y();
    if (dx * dx + dy * dy > 1) return false;
    if (g::kScreen.contains(p) || g::kButtonRow.contains(p)) return false;
    for (std::size_t i = 0; i < std::size(g::kButtonLeft); ++i) {
        if (QRect(g::kButtonLeft[i], g::kButtonTop[i], g::kButtonSize, g::kButtonSize)
                .contains(p)) {
            return false;
        }
    }
    const QWidget* menu = hooks_.openMenuWidget();
    return !(menu && menu->geometry().contains(p));
}

void ShellBody::mousePressEvent(QMouseEvent* event) {
    // Only the primary button drags: the window system ties its own move to
    // that button, and a secondary press only opens the shell menu.
    if (drag_ || event->button() != Qt::LeftButton || !startsDrag(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    const int press = ++pressCount_;
    drag_ = Drag{press, event->button(), event->globalPosition(), dragOffset_, false};
    setCursor(Qt::ClosedHandCursor);
    QPointer<ShellBody> self(this);
    hooks_.startWindowDrag([self, press](bool hostMoves) {
        if (!self || !self->drag_ || self->drag_->press != press) return;
        // The host moves the window; this press needs nothing more here.
        if (hostMoves) return;
        self->drag_->moving = true;
    });
}

void ShellBody::mouseMoveEvent(QMouseEvent* event) {
    if (!drag_ || !drag_->moving) return;
    const QPointF travel = event->globalPosition() - drag_->start;
    dragOffset_ = drag_->offsetAtStart + travel.toPoint();
    move(origin());
    if (hooks_.moved) hooks_.moved();
}

void ShellBody::mouseReleaseEvent(QMouseEvent* event) {
    if (!drag_ || event->button() != drag_->button) return;
    drag_.reset();
    setCursor(Qt::OpenHandCursor);
}

void ShellBody::contextMenuEvent(QContextMenuEvent* e) {
    hooks_.openMenu();
    e->accept();
}

}  // namespace pomvee::ui::device_parts
