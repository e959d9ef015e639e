#include "ui/device/shell_body.h"

#include <QContextMenuEvent>
#include <QPainter>
#include <QPixmapCache>

#include "ui/device/device_view.h"
#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/shell_colors.h"

namespace pomvee::ui::device_parts {

namespace {

ShellColors colorsOf(std::string_view key) {
    const ShellColorPreset& preset = shellColorPreset(key);
    return {QColor(QRgb(preset.top)), QColor(QRgb(preset.mid)), QColor(QRgb(preset.bottom))};
}

}  // namespace

ShellBody::ShellBody(DeviceView& device) : QWidget(&device), device_(device) {
    setFixedSize(device_geometry::kShell);
    setCursor(Qt::OpenHandCursor);
}

void ShellBody::setShellColor(const std::string& key) {
    if (key == key_) return;
    key_ = key;
    update();
}

void ShellBody::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = paintRatio(p);
    const QString cacheKey = QStringLiteral("pomvee-shell-%1-%2").arg(qs(key_)).arg(dpr);
    QPixmap layer;
    if (!QPixmapCache::find(cacheKey, &layer)) {
        layer = renderShellLayer(colorsOf(key_), dpr);
        QPixmapCache::insert(cacheKey, layer);
    }
    p.drawPixmap(0, 0, layer);
}

void ShellBody::mousePressEvent(QMouseEvent* e) {
    device_.pressOnShell(e);
}
void ShellBody::mouseMoveEvent(QMouseEvent* e) {
    device_.moveOnShell(e);
}
void ShellBody::mouseReleaseEvent(QMouseEvent* e) {
    device_.releaseOnShell(e);
}
void ShellBody::contextMenuEvent(QContextMenuEvent* e) {
    device_.openShellMenu();
    e->accept();
}

}  // namespace pomvee::ui::device_parts
