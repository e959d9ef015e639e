#include "ui/device/header_plate.h"

#include <QPainter>

#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"

namespace pomvee::ui::device_parts {

HeaderPlate::HeaderPlate(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAccessibleName(QStringLiteral("Pet identity"));
}

void HeaderPlate::setDivider(const QRectF& bar) {
    if (bar == divider_) return;  // every change of state sets it again
    divider_ = bar;
    update();
}

void HeaderPlate::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(divider_, style::color(style::kWhite, 0x7a));
}

}  // namespace pomvee::ui::device_parts
