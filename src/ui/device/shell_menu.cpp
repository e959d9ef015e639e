#include "ui/device/shell_menu.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

#include "ui/device/swatch.h"
#include "ui/device/tick_box.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/shell_colors.h"
#include "ui/kit/text_box.h"

namespace pomvee::ui::device_parts {

namespace g = device_geometry;

ShellMenu::ShellMenu(QWidget* parent, std::function<void(std::string_view)> onColor,
                     std::function<void(bool)> onTop, std::function<void()> onClose)
    : QWidget(parent), onClose_(std::move(onClose)) {
    setAccessibleName(QStringLiteral("Shell settings"));
    const QFont font = style::font(style::kMenu);
    const int line = static_cast<int>(std::ceil(QFontMetricsF(font).height()));
    constexpr int kPad = 2 + 9;
    int y = kPad;
    title_ = new TextBox(this, TextBox::text(font, style::color(style::kMenuInk)));
    title_->setText(QStringLiteral("Shell"));
    title_->setGeometry(kPad, y, g::kShellMenuWidth - 2 * kPad, line);
    y += line + 8;
    swatchRow_ = new QWidget(this);
    swatchRow_->setAccessibleName(QStringLiteral("Shell color"));
    const int inner = g::kShellMenuWidth - 2 * kPad;
    // The active swatch's outline reaches 3 px past the row on both sides.
    swatchRow_->setGeometry(kPad - 3, y - 3, inner + 6, 24);
    const double column = (inner - 4 * 4) / 5.0;
    for (std::size_t i = 0; i < shellColorPresets.size(); ++i) {
        auto* swatch = new Swatch(swatchRow_, shellColorPresets[i]);
        swatch->move(3 + static_cast<int>(std::lround(i * (column + 4) + (column - 24) / 2)), 0);
        QObject::connect(swatch, &QAbstractButton::clicked, this, [this, swatch, onColor] {
            onColor(swatch->key());
            onClose_();
        });
        swatches_.push_back(swatch);
    }
    y += 18 + 8;
    tick_ = new TickBox(this);
    tick_->setGeometry(kPad, y, inner, std::max(13, line));
    QObject::connect(tick_, &QAbstractButton::clicked, this, [this, onTop](bool checked) {
        onTop(checked);
        onClose_();
    });
    y += std::max(13, line) + kPad;
    box_ = QRect(0, 0, g::kShellMenuWidth, y);
    setFixedSize(g::kShellMenuWidth, y + kShadowRoom);
}

void ShellMenu::show(const std::string& color, bool onTop) {
    for (Swatch* s : swatches_) s->setActive(s->key() == color);
    tick_->setChecked(onTop);
}

QCheckBox* ShellMenu::tick() const {
    return tick_;
}

void ShellMenu::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RoundBox box{QRectF(box_), 8, 8};
    p.fillPath(box.path().translated(0, 7).subtracted(box.path()), rgba(0x441a2f38));
    p.fillPath(box.path(), style::color(style::kPlateText, 0xf5));
    p.fillPath(box.path().subtracted(box.grown(-2).path()), style::color(style::kShellInk, 0xc7));
}

void ShellMenu::mousePressEvent(QMouseEvent* e) {
    e->accept();
}

void ShellMenu::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) onClose_();
}

void ShellMenu::contextMenuEvent(QContextMenuEvent* e) {
    e->accept();
}

}  // namespace pomvee::ui::device_parts
