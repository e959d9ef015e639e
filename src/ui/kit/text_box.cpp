#include "ui/kit/text_box.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>
#include <utility>

#include "ui/kit/device_accessible.h"
#include "ui/kit/painting.h"

namespace pomvee::ui {

TextBox::Look TextBox::text(QFont font, QColor color, int align, std::optional<QColor> shadow) {
    Look look;
    look.font = std::move(font);
    look.color = color;
    look.align = align;
    look.shadow = shadow;
    return look;
}

TextBox::Look TextBox::boxed(QFont font, QColor color, QColor background, QColor border,
                             QMarginsF padding) {
    Look look = text(std::move(font), color);
    look.background = background;
    look.border = border;
    look.borderWidth = 2;
    look.radius = 6;
    look.padding = padding;
    return look;
}

TextBox::TextBox(QWidget* parent, Look look) : QWidget(parent), look_(std::move(look)) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    installDeviceAccessibility();
}

void TextBox::setText(const QString& text) {
    if (text == text_) return;
    text_ = text;
    setAccessibleName(text);
    drawn_ = QPixmap();
    update();
}

void TextBox::setLook(const Look& look) {
    if (look == look_) return;  // the device sets some looks again with every change of state
    look_ = look;
    drawn_ = QPixmap();
    update();
}

void TextBox::resizeEvent(QResizeEvent* event) {
    drawn_ = QPixmap();
    QWidget::resizeEvent(event);
}

double TextBox::lineHeight() const {
    return look_.lineHeight > 0 ? look_.lineHeight : QFontMetricsF(look_.font).height();
}

double TextBox::textWidth() const {
    return QFontMetricsF(look_.font).horizontalAdvance(text_);
}

double TextBox::chromeWidth() const {
    return look_.padding.left() + look_.padding.right() + 2 * look_.borderWidth;
}

double TextBox::chromeHeight() const {
    return look_.padding.top() + look_.padding.bottom() + 2 * look_.borderWidth;
}

int TextBox::lineBoxHeight() const {
    return static_cast<int>(std::ceil(QFontMetricsF(look_.font).height() + chromeHeight()));
}

void TextBox::setBox(const QRect& box) {
    const int o = look_.outside;
    setGeometry(box.adjusted(-o, -o, o, o));
}

QRect TextBox::box() const {
    const int o = look_.outside;
    return geometry().adjusted(o, o, -o, -o);
}

void TextBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double dpr = paintRatio(p);
    if (drawn_.isNull() || drawn_.devicePixelRatio() != dpr) {
        drawn_ = QPixmap((QSizeF(size()) * dpr).toSize());
        drawn_.setDevicePixelRatio(dpr);
        drawn_.fill(Qt::transparent);
        QPainter box(&drawn_);
        paintBox(box);
    }
    p.drawPixmap(0, 0, drawn_);
}

QRectF TextBox::textRect() const {
    const double o = look_.outside;
    const double b = look_.borderWidth;
    return QRectF(rect()).adjusted(o + b, o + b, -o - b, -o - b).marginsRemoved(look_.padding);
}

QString TextBox::shownText() const {
    return look_.wrap ? text_ : elided(look_.font, text_, textRect().width());
}

void TextBox::paintBox(QPainter& p) const {
    p.setRenderHint(QPainter::Antialiasing);
    const double o = look_.outside;
    const RoundBox box{QRectF(rect()).adjusted(o, o, -o, -o), look_.radius, look_.radius};
    if (look_.ring) paintOuterRing(p, box, 2, *look_.ring);
    if (look_.background.alpha() > 0) p.fillPath(box.path(), look_.background);
    if (look_.borderWidth > 0) paintInnerRing(p, box, look_.borderWidth, look_.border);
    if (look_.innerHighlight) {
        paintInnerShadow(p, box.grown(-look_.borderWidth), QPointF(0, 1), 0, *look_.innerHighlight);
    }
    if (text_.isEmpty()) return;
    const QRectF inner = textRect();
    p.setFont(look_.font);
    p.setClipRect(inner.adjusted(0, -2, 0, 2));
    const int flags = look_.align | (look_.wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
    const QString shown = shownText();
    if (look_.shadow) drawPlainText(p, inner.translated(0, 1), flags, shown, *look_.shadow);
    drawPlainText(p, inner, flags, shown, look_.color);
}

}  // namespace pomvee::ui
