#include "ui/device/name_entry.h"

#include <QFontMetricsF>
#include <QLineEdit>
#include <QPainter>

#include <cmath>

#include "sim/pet.h"
#include "ui/device/flat_button.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/text_box.h"

namespace pomvee::ui::device_parts {

NameEntry::NameEntry(QWidget* parent, std::function<void(const QString&)> onStart)
    : QWidget(parent) {
    setGeometry(device_geometry::kNameEntry);
    setAccessibleName(QStringLiteral("Pet setup"));
    caption_ =
        new TextBox(this, TextBox::text(style::font(style::kControl), style::color(style::kInk)));
    caption_->setText(QStringLiteral("Name"));
    edit_ = new QLineEdit(this);
    edit_->setFrame(false);
    edit_->setMaxLength(16);
    edit_->setAlignment(Qt::AlignCenter);
    edit_->setFont(style::font(style::kEntry));
    edit_->setText(qs(sim::kDefaultPetName));
    edit_->setAccessibleName(QStringLiteral("Name"));
    edit_->setContextMenuPolicy(Qt::NoContextMenu);
    QPalette palette = edit_->palette();
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, style::color(style::kInk));
    edit_->setPalette(palette);
    edit_->setAutoFillBackground(false);
    start_ = new FlatButton(this, QStringLiteral("Start"));
    QObject::connect(edit_, &QLineEdit::returnPressed, this,
                     [this, onStart] { onStart(edit_->text()); });
    QObject::connect(start_, &QAbstractButton::clicked, this,
                     [this, onStart] { onStart(edit_->text()); });
    layoutParts();
}

QAbstractButton* NameEntry::start() const {
    return start_;
}

void NameEntry::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const RoundBox box{QRectF(fieldBox_), 6, 6};
    p.fillPath(box.path(), style::color(style::kGlass, 0xc7));
    p.fillPath(box.path().subtracted(box.grown(-2).path()), style::color(style::kBoxInk, 0xb8));
}

void NameEntry::layoutParts() {
    const int captionHeight = caption_->lineBoxHeight();
    const int fieldHeight =
        static_cast<int>(std::ceil(QFontMetricsF(edit_->font()).height())) + 2 * 4 + 2 * 2;
    const int total = captionHeight + 5 + fieldHeight + 10 + start_->height();
    int y = (height() - total) / 2;
    caption_->setGeometry(0, y, width(), captionHeight);
    y += captionHeight + 5;
    fieldBox_ = QRect(0, y, width(), fieldHeight);
    edit_->setGeometry(fieldBox_.adjusted(2 + 7, 2 + 4, -2 - 7, -2 - 4));
    y += fieldHeight + 10;
    start_->move((width() - start_->width()) / 2, y);
}

}  // namespace pomvee::ui::device_parts
