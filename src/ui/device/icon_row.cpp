#include "ui/device/icon_row.h"

#include <QPainter>
#include <QPixmapCache>

#include "ui/device/focus_ring.h"
#include "ui/device/line_icons.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/navigation/action_menu.h"

namespace pomvee::ui::device_parts {

namespace g = device_geometry;

IconButton::IconButton(QWidget* parent, int index) : QAbstractButton(parent), index_(index) {
    setFixedSize(g::kIconCellWidth + 2 * kMargin, g::kIconCellHeight + 2 * kMargin);
    setCursor(Qt::PointingHandCursor);
    watchFocusRings();
    setAccessibleName(qs(actionMenu[static_cast<std::size_t>(index)].label));
    // Checked tells assistive tools which item is selected; only the
    // navigation changes it.
    setCheckable(true);
}

void IconButton::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    setChecked(selected);
    update();
}

bool IconButton::hitButton(const QPoint& pos) const {
    return box().rect.contains(pos);
}

// The icons lie over the pet screen, which repaints them with every frame:
// each look is drawn once per ratio and then only copied.
void IconButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = paintRatio(p);
    const QString key = QStringLiteral("pomvee-icon-%1-%2-%3-%4")
                            .arg(index_)
                            .arg(selected_)
                            .arg(showsFocusRing(this))
                            .arg(dpr);
    QPixmap face;
    if (!QPixmapCache::find(key, &face)) {
        face = QPixmap((QSizeF(size()) * dpr).toSize());
        face.setDevicePixelRatio(dpr);
        face.fill(Qt::transparent);
        QPainter f(&face);
        paintFace(f);
        f.end();
        QPixmapCache::insert(key, face);
    }
    p.drawPixmap(0, 0, face);
}

void IconButton::paintFace(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const RoundBox b = box();
    if (selected_) paintOuterRing(p, b, 2, style::color(style::kInk, 0x24));
    p.fillPath(b.path(),
               selected_ ? style::color(style::kGlass, 0xb3) : style::color(style::kGlass, 0x3d));
    if (selected_)
        p.fillPath(b.path().subtracted(b.grown(-2).path()), style::color(style::kInk, 0xb8));
    if (showsFocusRing(this)) paintFocusOutline(p, b, 1, 2, style::color(style::kFocus, 0xf2));
    const QRectF icon(b.rect.center() - QPointF(kIconSizePx / 2, kIconSizePx / 2),
                      QSizeF(kIconSizePx, kIconSizePx));
    drawLineIcon(p, actionMenu[static_cast<std::size_t>(index_)].icon, icon,
                 style::color(style::kInk));
}

RoundBox IconButton::box() const {
    return {QRectF(kMargin, kMargin, g::kIconCellWidth, g::kIconCellHeight), 4, 4};
}

IconRow::IconRow(QWidget* parent, const QRect& box, int first, int count, const QString& name,
                 std::function<void(int)> onSelect)
    : QWidget(parent) {
    using M = IconButton;
    setGeometry(box.adjusted(-M::kMargin, -M::kMargin, M::kMargin, M::kMargin));
    setAccessibleName(name);
    for (int i = 0; i < count; ++i) {
        auto* icon = new IconButton(this, first + i);
        icon->move(i * (g::kIconCellWidth + g::kIconGap), 0);
        QObject::connect(icon, &QAbstractButton::clicked, this,
                         [onSelect, index = first + i] { onSelect(index); });
        icons_.push_back(icon);
    }
}

void IconRow::setSelected(int index) {
    for (IconButton* icon : icons_) icon->setSelected(icon->index() == index);
}

}  // namespace pomvee::ui::device_parts
