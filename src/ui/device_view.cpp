/*
 * Builds the device window out of child widgets and keeps it in step with the controller and the
 * navigation. Clicks and keys go to the navigation, which reaches the controller through
 * ControllerActions; when either reports a change, refresh() reads both again and pushes the
 * result into header, screen, buttons and menu. Shell, icons and button faces are kept in the
 * pixmap cache, so a repaint is mostly copying. Construction has a fixed order: timers and game,
 * the navigation that uses them, the widgets, and last the signals that refresh them.
 */
#include "ui/device_view.h"
#include "ui/text_box.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QPixmapCache>

#include <cmath>

#include "sim/pet.h"
#include "ui/action_menu.h"
#include "ui/app_controller.h"
#include "ui/device_painter.h"
#include "ui/game_view.h"
#include "ui/guess_game.h"
#include "ui/line_icons.h"
#include "ui/memorial_pages.h"
#include "ui/pet_stage.h"
#include "ui/status_pages.h"

namespace pomvee::ui {

namespace g = device_geometry;

namespace {

// Passes the length along because a string_view need not end in a null character.
QString qs(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Decides whether the name entry replaces the normal screen. The egg must have an unset clock, no
// recorded time of setting and no unpaused age; a single millisecond of age ends the fresh state.
bool isFreshEgg(const sim::Pet& pet) {
    return pet.stage == sim::Stage::Egg && pet.og.clockState == sim::ClockState::Unset &&
           !pet.og.clockSetAt && pet.og.unpausedAgeMs == 0;
}

// Joins stage and form with a space for the header. Just the first hyphen of the form is replaced:
// a-b-c would read a b-c.
QString stageAndForm(const sim::Pet& pet) {
    QString form = qs(sim::toWord(pet.og.evolution.characterForm));
    const auto hyphen = form.indexOf(QLatin1Char('-'));
    if (hyphen >= 0) form[hyphen] = QLatin1Char(' ');
    return qs(sim::toWord(pet.stage)) + QLatin1Char(' ') + form;
}

// QColor ignores the alpha bits of a QRgb given this way, so the three colours come out opaque.
ShellColors colorsOf(std::string_view key) {
    const ShellColorPreset& preset = shellColorPreset(key);
    return {QColor(QRgb(preset.top)), QColor(QRgb(preset.mid)), QColor(QRgb(preset.bottom))};
}

// Forwards the navigation's calls to the controller.
class ControllerActions final : public NavigationActions {
  public:
    explicit ControllerActions(AppController& controller) : controller_(controller) {}
    void onAction(sim::CareAction action) override { controller_.onAction(action); }
    void onSetClock() override { controller_.onSetClock(); }
    void onTogglePause() override { controller_.onTogglePause(); }
    void onReset() override { controller_.onReset(); }

  private:
    AppController& controller_;
};

// The message and the error strip are announced as status messages.
constexpr const char* kStatusTextName = "pomvee-status-text";

// A null answer tells Qt that this factory does not handle the object, so other widgets keep their
// usual interface.
QAccessibleInterface* statusTextAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->objectName() != QLatin1String(kStatusTextName)) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::StatusBar);
}

// Fills the ring between two grown copies of the box. A gap of 1 and a width of 2 cover the band
// from 1 to 3 px outside the edge, so a widget needs 3 px around its shape to show the whole
// outline.
void paintFocusOutline(QPainter& p, const RoundBox& box, double gap, double width,
                       const QColor& color) {
    const RoundBox outer = box.grown(gap + width);
    p.fillPath(outer.path().subtracted(box.grown(gap).path()), color);
}

}  // namespace

namespace device_parts {

// The name plate's contents: two text columns and the divider between them.
// It lets the pointer through so that a press on the plate moves the device.
class HeaderPlate : public QWidget {
  public:
    explicit HeaderPlate(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAccessibleName(QStringLiteral("Pet identity"));
    }
    // The bar is in this widget's own coordinates; refreshHeader() works it out anew together with
    // the text columns.
    void setDivider(const QRectF& bar) {
        divider_ = bar;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(divider_, rgba(0xffffff7a));
    }

  private:
    QRectF divider_;
};

// The shell: the cached static layer and the pointer's drags.
class ShellBody : public QWidget {
  public:
    ShellBody(DeviceView& device) : QWidget(&device), device_(device) {
        setFixedSize(g::kShell);
        setCursor(Qt::OpenHandCursor);
    }
    // The early return spares a repaint of the shell on refreshes that leave the colour alone. The
    // key also goes into the name of the cached layer, so a new one selects another pixmap at the
    // next paint.
    void setShellColor(const std::string& key) {
        if (key == key_) return;
        key_ = key;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = paintRatio(p);
        // The name carries both inputs of the rendering, colour key and pixel ratio, so a screen
        // with another ratio gets its own layer. The cache may drop entries at will; a miss simply
        // renders again.
        const QString cacheKey = QStringLiteral("pomvee-shell-%1-%2").arg(qs(key_)).arg(dpr);
        QPixmap layer;
        if (!QPixmapCache::find(cacheKey, &layer)) {
            layer = renderShellLayer(colorsOf(key_), dpr);
            QPixmapCache::insert(cacheKey, layer);
        }
        p.drawPixmap(0, 0, layer);
    }
    // The drag is handled in DeviceView, which holds the offset and the controller. Mouse tracking
    // is off by default, so moves arrive here only while a button is held.
    void mousePressEvent(QMouseEvent* e) override { device_.pressOnShell(e); }
    void mouseMoveEvent(QMouseEvent* e) override { device_.moveOnShell(e); }
    void mouseReleaseEvent(QMouseEvent* e) override { device_.releaseOnShell(e); }
    // Requests that child widgets leave unhandled also travel up to here, so a secondary click on
    // much of the device opens the same menu.
    void contextMenuEvent(QContextMenuEvent* e) override {
        device_.openShellMenu();
        e->accept();
    }

  private:
    DeviceView& device_;
    std::string key_;
};

// One menu icon: 24 x 22 inside a 3 px margin that holds the ring and the focus outline.
class IconButton : public QAbstractButton {
  public:
    static constexpr int kMargin = 3;
    IconButton(QWidget* parent, int index) : QAbstractButton(parent), index_(index) {
        setFixedSize(g::kIconCellWidth + 2 * kMargin, 22 + 2 * kMargin);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(qs(actionMenu[static_cast<std::size_t>(index)].label));
        // Checked tells assistive tools which item is selected; only the
        // navigation changes it.
        setCheckable(true);
    }
    int index() const { return index_; }
    // Keeps Qt's checked flag equal to selected_, so that assistive tools report what the screen
    // shows.
    void setSelected(bool selected) {
        if (selected == selected_) return;
        selected_ = selected;
        setChecked(selected);
        update();
    }
    bool isSelected() const { return selected_; }

  protected:
    // A click would toggle a checkable button. The empty override leaves the flag to
    // setSelected(), so a click on the selected icon cannot uncheck it.
    void nextCheckState() override {}
    // The 3 px margin is for drawing and does not react to clicks.
    bool hitButton(const QPoint& pos) const override { return box().rect.contains(pos); }
    // The icons lie over the pet screen, which repaints them with every frame:
    // each look is drawn once per ratio and then only copied.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = paintRatio(p);
        // Index, selection, focus and ratio are what paintFace() depends on. If the face comes to
        // depend on something else, that must join the key, or an outdated picture is copied.
        const QString key = QStringLiteral("pomvee-icon-%1-%2-%3-%4")
                                .arg(index_)
                                .arg(selected_)
                                .arg(hasFocus())
                                .arg(dpr);
        QPixmap face;
        if (!QPixmapCache::find(key, &face)) {
            // The bitmap is sized in device pixels, and the ratio is set before painting so that
            // paintFace() can go on using logical units. A 30 x 28 widget at ratio 2 gets 60 x 56
            // pixels.
            face = QPixmap((QSizeF(size()) * dpr).toSize());
            face.setDevicePixelRatio(dpr);
            face.fill(Qt::transparent);
            QPainter f(&face);
            paintFace(f);
            // The painter ends before the pixmap is shared with the cache and drawn from.
            f.end();
            QPixmapCache::insert(key, face);
        }
        p.drawPixmap(0, 0, face);
    }

  private:
    void paintFace(QPainter& p) const {
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox b = box();
        if (selected_) paintOuterRing(p, b, 2, rgba(0x21351f24));
        p.fillPath(b.path(), selected_ ? rgba(0xe0f5cbb3) : rgba(0xe0f5cb3d));
        if (selected_) p.fillPath(b.path().subtracted(b.grown(-2).path()), rgba(0x21351fb8));
        if (hasFocus()) paintFocusOutline(p, b, 1, 2, rgba(0xe8ff9af2));
        const QRectF icon(b.rect.center() - QPointF(kIconSizePx / 2, kIconSizePx / 2),
                          QSizeF(kIconSizePx, kIconSizePx));
        drawLineIcon(p, actionMenu[static_cast<std::size_t>(index_)].icon, icon, QColor(0x21351f));
    }
    RoundBox box() const { return {QRectF(kMargin, kMargin, g::kIconCellWidth, 22), 4, 4}; }
    int index_;
    bool selected_ = false;
};

// A strip of icons for `count` consecutive entries of the action menu, starting with `first`.
class IconRow : public QWidget {
  public:
    IconRow(QWidget* parent, const QRect& box, int first, int count, const QString& name,
            std::function<void(int)> onSelect)
        : QWidget(parent) {
        // `box` is the extent of the icons without their margins. Growing it by the margin lets
        // the first button sit at x = 0 and still draw its icon exactly at the box's left edge.
        setGeometry(box.adjusted(-IconButton::kMargin, -IconButton::kMargin, IconButton::kMargin,
                                 IconButton::kMargin));
        setAccessibleName(name);
        for (int i = 0; i < count; ++i) {
            auto* icon = new IconButton(this, first + i);
            // The step leaves out the margins, so neighbouring buttons overlap when the gap is
            // under 6 px.
            icon->move(i * (g::kIconCellWidth + g::kIconGap), 0);
            // Reports the index in the whole action menu, not the place in this row: the first
            // icon reports `first`. The lambda keeps its own copy of onSelect, as the parameter is
            // gone after the constructor.
            QObject::connect(icon, &QAbstractButton::clicked, this,
                             [onSelect, index = first + i] { onSelect(index); });
            icons_.push_back(icon);
        }
    }
    // Both rows are given the same index. The row that does not hold it clears its selection, so
    // the two never show a selected icon at once.
    void setSelected(int index) {
        for (IconButton* icon : icons_) icon->setSelected(icon->index() == index);
    }
    const std::vector<IconButton*>& icons() const { return icons_; }

  private:
    std::vector<IconButton*> icons_;
};

// A round device button; the face is cached per look and ratio.
class DeviceButtonWidget : public QAbstractButton {
  public:
    DeviceButtonWidget(QWidget* parent) : QAbstractButton(parent) {
        // The widget is larger than the button by 18 px on each side to make room for the shadow.
        // Code that places it has to take this pad off, as build() does.
        setFixedSize(kButtonFaceSize, kButtonFaceSize);
        setCursor(Qt::PointingHandCursor);
    }
    // Takes over the navigation's label and state on each refresh. A disabled button is also faded
    // to 48 % by paintEvent().
    void setFace(const ButtonFace& face) {
        setText(qs(face.label));
        setAccessibleName(qs(face.label));
        setEnabled(!face.disabled);
        setCursor(face.disabled ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
        update();
    }

  protected:
    bool hitButton(const QPoint& pos) const override {
        // The hit area is round: a point 30 px right of the centre and 40 px below it is 50 px
        // away and hits only if half the button size is at least that. Corners and shadow room are
        // left out.
        const QPointF d = QPointF(pos) - QRectF(rect()).center();
        return std::hypot(d.x(), d.y()) <= g::kButtonSize / 2.0;
    }
    // Only the primary button presses; a secondary click is the shell menu's.
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) {
            // The ignored press moves on to the parents, where pressOnShell() turns it down as
            // well.
            e->ignore();
            return;
        }
        QAbstractButton::mousePressEvent(e);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (!isEnabled()) p.setOpacity(0.48);
        const bool pressed = isDown();
        const double dpr = paintRatio(p);
        // Label, outline and fading are drawn on top at paint time and stay out of the key, so the
        // buttons share one normal and one pressed face per ratio.
        const QString key = QStringLiteral("pomvee-button-%1-%2").arg(pressed).arg(dpr);
        QPixmap face;
        if (!QPixmapCache::find(key, &face)) {
            face = renderButtonFace(pressed ? ButtonLook::Pressed : ButtonLook::Normal, dpr);
            QPixmapCache::insert(key, face);
        }
        p.drawPixmap(0, 0, face);
        // While pressed, the circle that places label and outline moves down 3 px, from a top of
        // 18 to 21.
        const QRectF circle(kButtonFacePad, kButtonFacePad + (pressed ? 3 : 0), g::kButtonSize,
                            g::kButtonSize);
        const QFont font = deviceFont(12.48, 900);
        p.setFont(font);
        const QString label = elided(font, text(), circle.width() - 8);
        // Two faint copies, one pixel below and one above, give the letters an edge. They come
        // first so that the real label covers their middle.
        drawPlainText(p, circle.translated(0, 1), Qt::AlignCenter, label, rgba(0xfff5b9bf));
        drawPlainText(p, circle.translated(0, -1), Qt::AlignCenter, label, rgba(0x7b3a0e47));
        drawPlainText(p, circle, Qt::AlignCenter, label, QColor(0x2a1b14));
        if (hasFocus()) {
            // The outline keeps its full strength even where the face was drawn faded.
            p.setOpacity(1);
            paintFocusOutline(p, RoundBox{circle, circle.width() / 2, circle.height() / 2}, 3, 3,
                              QColor(0xe8ff9a));
        }
    }
};

// The lights-off overlay: multiplied onto the screen, transparent to the pointer.
class LightsOverlay : public QWidget {
  public:
    explicit LightsOverlay(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Starts at (0, 0) because the parent is the screen widget, whose own origin is the
        // interior's corner.
        setGeometry(QRect(QPoint(0, 0), g::kInterior.size()));
        setAccessibleName(QStringLiteral("Lights off"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const double dpr = paintRatio(p);
        // The ratio is the overlay's only input, so one image is kept and replaced when the ratio
        // differs. The first paint finds it null.
        if (overlay_.isNull() || overlay_.devicePixelRatio() != dpr) {
            overlay_ = renderLightsOffOverlay(dpr);
        }
        // Multiplying darkens what lies below and has already been painted, so this widget has to
        // be on top of its siblings; refreshScreen() raises it for that reason.
        p.setCompositionMode(QPainter::CompositionMode_Multiply);
        p.drawImage(0, 0, overlay_);
    }

  private:
    QImage overlay_;
};

// A flat rounded text button of the device's screen and menu.
class FlatButton : public QAbstractButton {
  public:
    FlatButton(QWidget* parent, const QString& text) : QAbstractButton(parent) {
        setText(text);
        setAccessibleName(text);
        setCursor(Qt::PointingHandCursor);
        setFont(deviceFont(10.24, 900, true));
        const QFontMetricsF fm(font());
        // The text gets 12 px on either side, with a minimum width of 74: a 40 px text needs 64
        // and gets 74, a 60 px text gets 84. The last 2 px of height hold the shadow under the
        // box.
        setFixedSize(static_cast<int>(std::max(74.0, std::ceil(fm.horizontalAdvance(text) + 24))),
                     static_cast<int>(std::ceil(fm.height() + 12)) + 2);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox box{QRectF(0, 0, width(), height() - 2), 6, 6};
        // Cutting the box out of its shifted copy leaves a 2 px lip below; otherwise the shadow
        // would also lie under the box's own fill.
        p.fillPath(box.path().translated(0, 2).subtracted(box.path()), rgba(0x27382542));
        p.fillPath(box.path(), rgba(0xffe066d1));
        p.fillPath(box.path().subtracted(box.grown(-2).path()), rgba(0x273825b8));
        if (hasFocus()) paintFocusOutline(p, box, 1, 2, rgba(0xe8ff9af2));
        p.setFont(font());
        drawPlainText(p, box.rect, Qt::AlignCenter, text(), QColor(0x21351f));
    }
};

// The name entry of a fresh egg: caption, text box and Start.
class NameEntry : public QWidget {
  public:
    // Return in the field and a click on Start do the same: they hand over the field's text as it
    // stands, even when it is empty.
    NameEntry(QWidget* parent, std::function<void(const QString&)> onStart) : QWidget(parent) {
        setGeometry(g::kNameEntry);
        setAccessibleName(QStringLiteral("Pet setup"));
        caption_ = new TextBox(this, TextBox::text(deviceFont(10.24, 900, true), QColor(0x21351f)));
        caption_->setText(QStringLiteral("Name"));
        edit_ = new QLineEdit(this);
        edit_->setFrame(false);
        // The limit also cuts text set by code, such as the pet's name in refreshScreen().
        edit_->setMaxLength(16);
        edit_->setAlignment(Qt::AlignCenter);
        edit_->setFont(deviceFont(10.24, 900));
        edit_->setText(QString::fromUtf8(sim::kDefaultPetName.data(),
                                         static_cast<qsizetype>(sim::kDefaultPetName.size())));
        edit_->setAccessibleName(QStringLiteral("Name"));
        // Without a menu of its own the field leaves the request to its parents, and ShellBody
        // opens the shell menu.
        edit_->setContextMenuPolicy(Qt::NoContextMenu);
        QPalette palette = edit_->palette();
        // A transparent base lets the box drawn by paintEvent() show behind the text.
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, QColor(0x21351f));
        edit_->setPalette(palette);
        edit_->setAutoFillBackground(false);
        start_ = new FlatButton(this, QStringLiteral("Start"));
        QObject::connect(edit_, &QLineEdit::returnPressed, this,
                         [this, onStart] { onStart(edit_->text()); });
        QObject::connect(start_, &QAbstractButton::clicked, this,
                         [this, onStart] { onStart(edit_->text()); });
        layoutParts();
    }
    QLineEdit* edit() const { return edit_; }
    QAbstractButton* start() const { return start_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox box{QRectF(fieldBox_), 6, 6};
        p.fillPath(box.path(), rgba(0xe0f5cbc7));
        p.fillPath(box.path().subtracted(box.grown(-2).path()), rgba(0x273825b8));
    }

  private:
    // Stacks caption, field and button with gaps of 5 and 10 px and centres the stack. Heights of
    // 14, 26 and 28 make 83, so in an entry 103 px high the caption starts at y = 10. It runs
    // once, at the end of the constructor, because it reads the entry's size, the button's height
    // and the field's font.
    void layoutParts() {
        const int captionHeight = caption_->lineBoxHeight();
        // Text height plus 4 px of padding and a 2 px border above and below; the edit's geometry
        // below takes the same amounts off again.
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

    TextBox* caption_ = nullptr;
    QLineEdit* edit_ = nullptr;
    FlatButton* start_ = nullptr;
    // Outer box of the field, border included; layoutParts() sets it and paintEvent() draws it.
    QRect fieldBox_;
};

// One shell colour as a round button. It refers to its preset without copying it, so the preset
// must live as long as the swatch; ShellMenu passes entries of shellColorPresets.
class Swatch : public QAbstractButton {
  public:
    Swatch(QWidget* parent, const ShellColorPreset& preset)
        : QAbstractButton(parent), preset_(preset) {
        setFixedSize(24, 24);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(qs(preset.label));
    }
    std::string_view key() const { return preset_.key; }
    void setActive(bool active) {
        if (active == active_) return;
        active_ = active;
        update();
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The 18 px circle leaves 3 px free on each side, just what the active outline takes with
        // its gap of 1 and width of 2.
        const RoundBox circle{QRectF(3, 3, 18, 18), 9, 9};
        p.fillPath(circle.path(), QColor(QRgb(preset_.mid)));
        const RoundBox inside = circle.grown(-2);
        // The inner disc minus its copy moved down 2 px is a crescent at the top, drawn as a
        // highlight; the next line fills the 2 px rim.
        p.fillPath(inside.path().subtracted(inside.path().translated(0, 2)), rgba(0xffffff57));
        p.fillPath(circle.path().subtracted(inside.path()), rgba(0x2a1b147a));
        if (active_) paintFocusOutline(p, circle, 1, 2, QColor(0x2a1b14));
    }

  private:
    const ShellColorPreset& preset_;
    bool active_ = false;
};

// The tick box and its text, one control.
class TickBox : public QCheckBox {
  public:
    explicit TickBox(QWidget* parent) : QCheckBox(QStringLiteral("Always on top"), parent) {
        setFont(deviceFont(9.92, 900, true));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(QStringLiteral("Always on top"));
    }

  protected:
    // The text and the blank space after it tick the box too, not just the square.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Centred vertically: in a row 15 px high the square starts at y = 1.
        const QRectF box(1, (height() - 13) / 2.0, 13, 13);
        const RoundBox tick{box, 3, 3};
        p.fillPath(tick.path(), QColor(0xffffff));
        p.fillPath(tick.path().subtracted(tick.grown(-1.5).path()), QColor(0x20150f));
        if (isChecked()) {
            QPainterPath mark;
            mark.moveTo(box.left() + 3, box.center().y());
            mark.lineTo(box.left() + 5.6, box.bottom() - 3.3);
            mark.lineTo(box.right() - 2.8, box.top() + 3);
            p.setPen(QPen(QColor(0x20150f), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(mark);
        }
        if (hasFocus()) paintFocusOutline(p, tick, 1, 2, rgba(0xe8ff9af2));
        p.setFont(font());
        // The square ends at x = 14, so the text starts at 19 and is elided to the rest of the
        // width.
        const QRectF text(box.right() + 5, 0, width() - box.right() - 5, height());
        drawPlainText(p, text, Qt::AlignLeft | Qt::AlignVCenter,
                      elided(font(), this->text(), text.width()), QColor(0x20150f));
    }
};

// The popup with the colour swatches and the always-on-top box. The constructor lays it out once
// from top to bottom, with y as the running edge. It is a plain child widget and no window, so a
// press elsewhere closes it through DeviceView::eventFilter(). A choice is reported first and the
// menu closed afterwards.
class ShellMenu : public QWidget {
  public:
    // Room below the box for the shadow, which paintEvent() moves down by the same 7 px.
    static constexpr int kShadowRoom = 7;
    ShellMenu(QWidget* parent, std::function<void(std::string_view)> onColor,
              std::function<void(bool)> onTop, std::function<void()> onClose)
        : QWidget(parent), onClose_(std::move(onClose)) {
        setAccessibleName(QStringLiteral("Shell settings"));
        const QFont font = deviceFont(9.92, 900, true);
        const int line = static_cast<int>(std::ceil(QFontMetricsF(font).height()));
        // A 2 px border and 9 px of padding.
        constexpr int kPad = 2 + 9;
        int y = kPad;
        title_ = new TextBox(this, TextBox::text(font, QColor(0x20150f)));
        title_->setText(QStringLiteral("Shell"));
        title_->setGeometry(kPad, y, g::kShellMenuWidth - 2 * kPad, line);
        y += line + 8;
        swatchRow_ = new QWidget(this);
        swatchRow_->setAccessibleName(QStringLiteral("Shell color"));
        const int inner = g::kShellMenuWidth - 2 * kPad;
        // The active swatch's outline reaches 3 px past the row on both sides.
        swatchRow_->setGeometry(kPad - 3, y - 3, inner + 6, 24);
        // Five columns share the inner width with four gaps of 4 px, and each swatch is centred in
        // its column. With an inner width of 116 a column is 20, so the 24 px swatches start at 3
        // - 2 = 1, then 25. A sixth preset would land beyond the inner width.
        const double column = (inner - 4 * 4) / 5.0;
        for (std::size_t i = 0; i < shellColorPresets.size(); ++i) {
            auto* swatch = new Swatch(swatchRow_, shellColorPresets[i]);
            swatch->move(3 + static_cast<int>(std::lround(i * (column + 4) + (column - 24) / 2)),
                         0);
            QObject::connect(swatch, &QAbstractButton::clicked, this, [this, swatch, onColor] {
                onColor(swatch->key());
                onClose_();
            });
            swatches_.push_back(swatch);
        }
        // Counts the visible 18 px circle, not the 24 px widget, since the row was placed 3 px
        // higher to make up for the swatch margin.
        y += 18 + 8;
        tick_ = new TickBox(this);
        tick_->setGeometry(kPad, y, inner, std::max(13, line));
        // Listens to clicked and not toggled: the setChecked() in show() does not emit clicked, so
        // bringing the box up to date neither reports a change nor closes the menu.
        QObject::connect(tick_, &QAbstractButton::clicked, this, [this, onTop](bool checked) {
            onTop(checked);
            onClose_();
        });
        y += std::max(13, line) + kPad;
        // The visible box ends one pad below the tick box; the widget itself is taller by the
        // shadow room.
        box_ = QRect(0, 0, g::kShellMenuWidth, y);
        setFixedSize(g::kShellMenuWidth, y + kShadowRoom);
    }
    // Brings the marks up to date but does not make the menu visible. It hides QWidget::show(),
    // which is why openShellMenu() calls setVisible(). A key that no swatch has leaves them all
    // inactive.
    void show(const std::string& color, bool onTop) {
        for (Swatch* s : swatches_) s->setActive(s->key() == color);
        tick_->setChecked(onTop);
    }
    QCheckBox* tick() const { return tick_; }
    const std::vector<Swatch*>& swatches() const { return swatches_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const RoundBox box{QRectF(box_), 8, 8};
        p.fillPath(box.path().translated(0, 7).subtracted(box.path()), rgba(0x441a2f38));
        p.fillPath(box.path(), rgba(0xfff7fbf5));
        p.fillPath(box.path().subtracted(box.grown(-2).path()), rgba(0x2a1b14c7));
    }
    // Accepting keeps the press from the shell. There it could start a drag, and the event filter
    // would take it for a press outside the menu and close it at once.
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    // A left click on the menu's bare surface closes it without changing a setting.
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) onClose_();
    }
    void contextMenuEvent(QContextMenuEvent* e) override { e->accept(); }

  private:
    std::function<void()> onClose_;
    TextBox* title_ = nullptr;
    QWidget* swatchRow_ = nullptr;
    std::vector<Swatch*> swatches_;
    TickBox* tick_ = nullptr;
    QRect box_;
};

}  // namespace device_parts

using namespace device_parts;

// Timers and game given in the options are used without being owned. For a missing one the view
// creates its own and points the options at it, so later code need not tell the two cases apart.
DeviceView::DeviceView(AppController& controller, QWidget* parent, DeviceViewOptions options)
    : QWidget(parent), controller_(controller), options_(std::move(options)) {
    actions_ = std::make_unique<ControllerActions>(controller_);
    if (!options_.careReactionTimer) {
        ownCareTimer_ = std::make_unique<QtRestartableTimer>();
        options_.careReactionTimer = ownCareTimer_.get();
    }
    if (!options_.gameReactionTimer) {
        ownGameTimer_ = std::make_unique<QtRestartableTimer>();
        options_.gameReactionTimer = ownGameTimer_.get();
    }
    if (!options_.game) {
        // This timer serves just the game created here; a supplied game makes it needless.
        if (!options_.gamePauseTimer) {
            ownPauseTimer_ = std::make_unique<QtRestartableTimer>();
            options_.gamePauseTimer = ownPauseTimer_.get();
        }
        auto game = std::make_unique<GuessGame>(
            *options_.gamePauseTimer,
            options_.gameRandom ? options_.gameRandom : systemUniformSource());
        // Keeps the concrete type, which GameView and setHooks() need, while ownGame_ holds the
        // ownership.
        guessGame_ = game.get();
        ownGame_ = std::move(game);
        options_.game = ownGame_.get();
    }
    // Dereferences all four services, so the blocks above must have filled each gap by now.
    navigation_ = std::make_unique<Navigation>(NavigationServices{
        *actions_, *options_.game, *options_.careReactionTimer, *options_.gameReactionTimer});

    setFixedSize(g::kWindow);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Pomvee"));
    // The factory counts for the whole process; the local static installs it once even if several
    // views are created.
    static const bool statusRolesInstalled = [] {
        QAccessible::installFactory(statusTextAccessible);
        return true;
    }();
    Q_UNUSED(statusRolesInstalled);
    // Has to come before anything that refreshes, as refresh() uses the widgets without null
    // checks. The game wiring already does so, and it needs the top row to stack its view under.
    build();
    if (guessGame_) wireGuessGame();

    connect(&controller_, &AppController::stateChanged, this, &DeviceView::onStateChanged);
    // The device itself holds the focus at first, so no icon or button wears a
    // focus ring until the user tabs to it; the keys work either way.
    setFocus(Qt::OtherFocusReason);
    connect(&controller_, &AppController::shellColorChanged, this, &DeviceView::refresh);
    connect(&controller_, &AppController::alwaysOnTopChanged, this, &DeviceView::refresh);
    navigation_->setChangeListener([this] { refresh(); });
    // Installed on the application, the filter sees keys whichever child widget has the focus.
    qApp->installEventFilter(this);
    // The signals report later changes only, so the present state is taken over once by hand.
    onStateChanged();
}

// The listener and the hooks capture this and touch child widgets. They are cleared before members
// and children are destroyed, so a late change cannot call into a view that is half gone.
DeviceView::~DeviceView() {
    qApp->removeEventFilter(this);
    navigation_->setChangeListener({});
    if (guessGame_) guessGame_->setHooks({});
}

void DeviceView::wireGuessGame() {
    // Created without a parent; setViewWidget() puts it into the screen below the icon rows.
    gameView_ = new GameView(*guessGame_, nullptr, options_.stageClock);
    setViewWidget(ScreenView::Game, gameView_);
    gameView_->setPet(controller_.state().pet);
    // With the game view as context object, Qt drops the connection when that widget is destroyed.
    connect(&controller_, &AppController::stateChanged, gameView_,
            [this] { gameView_->setPet(controller_.state().pet); });
    // The number of correct guesses goes to the controller, the outcome to the navigation as a
    // reaction; an outcome other than Win counts as a loss. On a change the view is refreshed
    // before the navigation is told.
    guessGame_->setHooks({
        .completed = [this](int correct) { controller_.onGameComplete(correct); },
        .finished =
            [this](GameOutcome outcome) {
                navigation_->setGameReaction(outcome == GameOutcome::Win ? Reaction::GameWin
                                                                         : Reaction::GameLoss);
            },
        .changed =
            [this] {
                gameView_->refresh();
                navigation_->onGameChanged();
            },
    });
}

// Creates the widget tree: the shell body carries header, screen, button row and menu. Qt puts
// later siblings on top of earlier ones, so the order of creation here is also the order of
// stacking, and moving a block can change what covers what.
void DeviceView::build() {
    body_ = new ShellBody(*this);
    body_->move(shellOrigin());
    body_->setAccessibleName(QStringLiteral("Device"));

    header_ = new HeaderPlate(body_);
    // Rounds outwards, so the widget covers the plate's fractional box completely.
    header_->setGeometry(namePlateRect().toAlignedRect());
    nameText_ =
        new TextBox(header_, TextBox::text(deviceFont(12.48, 900), QColor(0xfff7fb),
                                           Qt::AlignRight | Qt::AlignVCenter, rgba(0x3c0e267a)));
    statusText_ =
        new TextBox(header_, TextBox::text(deviceFont(9.92, 800, true), QColor(0xfff7fb),
                                           Qt::AlignLeft | Qt::AlignVCenter, rgba(0x3c0e267a)));

    screen_ = new QWidget(body_);
    screen_->setAccessibleName(QStringLiteral("Pet screen"));
    screen_->setGeometry(g::kInterior);

    stage_ = new PetStage(screen_, options_.stageClock);
    stage_->setMode(StageMode::Pet);
    stage_->move(g::kPetView.topLeft());
    stage_->hide();

    // The pages are created before the icon rows so that they lie under them.
    auto* statusPages = new StatusPages(screen_);
    statusPages->hide();
    views_[static_cast<std::size_t>(ScreenView::Status)] = statusPages;
    auto* memorialPages = new MemorialPages(screen_, options_.stageClock);
    memorialPages->hide();
    views_[static_cast<std::size_t>(ScreenView::Memorial)] = memorialPages;

    auto select = [this](int index) { navigation_->select(index); };
    // The top row takes the actions from 0 up to kActionMenuSplit - 1 and the bottom row the rest,
    // so together they cover the menu once.
    topRow_ = new IconRow(screen_, g::kTopRow, 0, static_cast<int>(kActionMenuSplit),
                          QStringLiteral("top LCD menu icons"), select);
    bottomRow_ = new IconRow(screen_, g::kBottomRow, static_cast<int>(kActionMenuSplit),
                             static_cast<int>(kActionMenuSize - kActionMenuSplit),
                             QStringLiteral("bottom LCD menu icons"), select);

    readoutLine_ = new QWidget(screen_);
    readoutLine_->setAccessibleName(QStringLiteral("Readouts"));
    readoutLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const TextBox::Look readoutLook =
        TextBox::boxed(deviceFont(10.08, 800, true), QColor(0x21351f), rgba(0xe0f5cbb8),
                       rgba(0x2738256b), QMarginsF(5, 3, 5, 3));
    int x = 0;
    // After the loop x is one gap too far, which the line's width takes off again. Widths of 40,
    // 50 and 60 with a gap of 4 leave x at 162 and make a line of 158.
    for (std::size_t i = 0; i < readouts_.size(); ++i) {
        readouts_[i] = new TextBox(readoutLine_, readoutLook);
        const int h = readouts_[i]->lineBoxHeight();
        readouts_[i]->setGeometry(x, 0, g::kReadoutWidths[i], h);
        x += g::kReadoutWidths[i] + g::kReadoutGap;
    }
    const int readoutHeight = readouts_[0]->lineBoxHeight();
    readoutLine_->setGeometry(g::kReadoutsLeft,
                              g::kInterior.height() - g::kReadoutsFootGap - readoutHeight,
                              x - g::kReadoutGap, readoutHeight);

    errorStrip_ = new TextBox(
        screen_, TextBox::boxed(deviceFont(9.28, 900, true), QColor(0x2a1b14), rgba(0xffe066db),
                                rgba(0x44261794), QMarginsF(6, 3, 6, 3)));
    const int errorHeight = errorStrip_->lineBoxHeight();
    errorStrip_->setGeometry(g::kErrorLeft, g::kInterior.height() - g::kErrorFootGap - errorHeight,
                             g::kErrorWidth, errorHeight);
    // statusTextAccessible() recognises the widget by this name, so it must be set before
    // assistive tools first ask for it.
    errorStrip_->setObjectName(kStatusTextName);
    errorStrip_->hide();

    TextBox::Look messageLook = TextBox::text(deviceFont(13.76, 900, true), QColor(0x21351f));
    messageLook.wrap = true;
    message_ = new TextBox(screen_, messageLook);
    message_->setObjectName(kStatusTextName);
    message_->setGeometry(QRect(QPoint(0, 0), g::kInterior.size()).adjusted(12, 0, -12, 0));

    nameEntry_ = new NameEntry(
        screen_, [this](const QString& name) { controller_.onStartPet(name.toStdString()); });
    nameEntry_->hide();

    lightsOff_ = new LightsOverlay(screen_);
    lightsOff_->hide();

    auto* row = new QWidget(body_);
    row->setAccessibleName(QStringLiteral("Device buttons"));
    // Taller than the button row by the face pad above and below, so that the faces' shadows are
    // not clipped there.
    row->setGeometry(g::kButtonRow.left(), g::kButtonRow.top() - kButtonFacePad,
                     g::kButtonRow.width(), g::kButtonRow.height() + 2 * kButtonFacePad);
    const std::array<DeviceButton, 3> which{DeviceButton::A, DeviceButton::B, DeviceButton::C};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new DeviceButtonWidget(row);
        // Turns a position in the shell into one in the row, less the face pad: a button at 100 in
        // a row at 40 goes to 100 - 18 - 40 = 42.
        buttons_[i]->move(g::kButtonLeft[i] - kButtonFacePad - row->x(),
                          g::kButtonTop[i] - kButtonFacePad - row->y());
        // Copies the button's value into the lambda, since `which` is gone once build() returns.
        connect(buttons_[i], &QAbstractButton::clicked, this,
                [this, b = which[i]] { navigation_->click(b); });
    }

    menu_ = new ShellMenu(
        body_, [this](std::string_view key) { controller_.onShellColorChange(std::string(key)); },
        [this](bool on) { controller_.onAlwaysOnTopChange(on); }, [this] { closeShellMenu(); });
    menu_->move(g::kShellMenuLeft, g::kShellMenuTop);
    menu_->hide();
}

// Centres the shell in the window and adds the drag offset. A 400 px window and a 300 px shell
// give 50, and an offset of 20 makes that 70.
QPoint DeviceView::shellOrigin() const {
    return QPoint((g::kWindow.width() - g::kShell.width()) / 2,
                  (g::kWindow.height() - g::kShell.height()) / 2) +
           dragOffset_;
}

// Puts a page into a view's slot. The former page is hidden but not deleted, and null empties the
// slot. A new page goes under the top icon row and starts hidden; the closing refresh() decides
// whether it is shown.
void DeviceView::setViewWidget(ScreenView view, QWidget* widget) {
    auto& slot = views_[static_cast<std::size_t>(view)];
    if (slot) slot->hide();
    slot = widget;
    if (widget) {
        widget->setParent(screen_);
        widget->stackUnder(topRow_);
        widget->hide();
    }
    refresh();
}

void DeviceView::onStateChanged() {
    const AppState& state = controller_.state();
    // Holds back refreshes that the navigation's listener would start between the two calls, when
    // it knows the new pet but not yet whether the name entry is shown. The refresh() below then
    // runs once with both settled.
    refreshing_ = true;
    navigation_->onPetChanged(state.pet);
    navigation_->setNameEntryShown(state.pet && isFreshEgg(*state.pet));
    refreshing_ = false;
    refresh();
}

// Sets the widgets from the present state instead of tracking what changed, so it may be called at
// any time after build(). The flag makes a nested call, started by one of the steps, return at
// once.
void DeviceView::refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    body_->setShellColor(controller_.shellColor());
    refreshHeader();
    refreshScreen();
    refreshButtons();
    refreshMenu();
    refreshing_ = false;
}

void DeviceView::refreshHeader() {
    const auto& pet = controller_.state().pet;
    nameText_->setText(pet ? QString::fromStdString(pet->name) : qs(sim::kDefaultPetName));
    statusText_->setText(pet ? stageAndForm(*pet) : QStringLiteral("loading"));

    // Two columns 6 px apart, the pair centred; the name column carries the
    // divider 7 px after the text.
    const QRectF inner = QRectF(header_->rect()).adjusted(2 + 8, 2 + 3, -2 - 8, -2 - 3);
    const double nameWidth =
        QFontMetricsF(nameText_->look().font).horizontalAdvance(nameText_->text());
    const double statusWidth =
        QFontMetricsF(statusText_->look().font).horizontalAdvance(statusText_->text());
    // The bar's 7 px distance from the name and its own width of 1 px.
    constexpr double kDivider = 7 + 1;
    constexpr double kGap = 6;
    const double room = inner.width() - kGap;
    // Shares the room in three steps: the status gets at most half, the name takes what it needs
    // of the rest, and the status then gets what the name left. With a room of 160, a name of 51
    // and a status of 119 this gives 80, then 60, then 100, so a short name lends its space to a
    // long status.
    double statusShown = std::min(statusWidth + 1, room / 2);
    double nameShown = std::min(nameWidth + 1 + kDivider, room - statusShown);
    statusShown = std::min(statusWidth + 1, room - nameShown);
    const double left = inner.left() + (inner.width() - (nameShown + kGap + statusShown)) / 2;
    nameText_->setGeometry(
        QRectF(left, 0, nameShown - kDivider, header_->height()).toAlignedRect());
    statusText_->setGeometry(
        QRectF(left + nameShown + kGap, 0, statusShown, header_->height()).toAlignedRect());
    const QFontMetricsF nameMetrics(nameText_->look().font);
    // The name is centred vertically, so its baseline is half the spare height plus the ascent: a
    // height of 30, a font height of 16 and an ascent of 12 give 7 + 12 = 19.
    const double baseline = (header_->height() - nameMetrics.height()) / 2 + nameMetrics.ascent();
    // Must match the size of the name's font in build(), or the bar no longer fits the letters.
    const double textSize = 12.48;
    // The bar reaches from 0.62 of the text size above the baseline to 0.1 below it.
    header_->setDivider(QRectF(left + nameShown - kDivider + 7,
                               baseline + 0.1 * textSize - 0.72 * textSize, 1, 0.72 * textSize));
}

void DeviceView::refreshScreen() {
    const AppState& state = controller_.state();
    const auto& pet = state.pet;
    // Without a pet there is a message, for a fresh egg the name entry, otherwise the normal
    // screen. The visibility of nearly everything below follows from this choice.
    const ScreenContent content =
        !pet ? ScreenContent::Message
             : (isFreshEgg(*pet) ? ScreenContent::NameEntry : ScreenContent::Normal);
    const bool normal = content == ScreenContent::Normal;

    message_->setVisible(content == ScreenContent::Message);
    if (!pet) {
        // An error takes precedence over the loading text.
        message_->setText(state.error ? QString::fromStdString(*state.error)
                                      : (state.isLoading ? QStringLiteral("Waking...")
                                                         : QStringLiteral("No pet")));
    }

    // Has to be read before content_ is overwritten further down.
    const bool entryWasShown = content_ == ScreenContent::NameEntry;
    nameEntry_->setVisible(content == ScreenContent::NameEntry);
    if (content == ScreenContent::NameEntry) {
        // Fills the field only when the entry opens or the pet's own name has changed. Without
        // this test a refresh for some other reason would wipe out what the user is typing.
        if (!entryWasShown || !shownPetName_ || *shownPetName_ != pet->name) {
            nameEntry_->edit()->setText(QString::fromStdString(pet->name));
        }
        // Done on opening alone; otherwise each refresh would pull the focus back from the Start
        // button.
        if (!entryWasShown) nameEntry_->edit()->setFocus(Qt::OtherFocusReason);
    }
    shownPetName_ = pet ? std::optional<std::string>(pet->name) : std::nullopt;
    content_ = content;

    const ScreenView view = navigation_->view();
    const bool petView = normal && view == ScreenView::Pet;
    // The pet view opens afresh each time it comes back: its clocks start at 0.
    if (petView && stage_->isHidden()) stage_->resetClocks();
    // Must follow the clock reset above, which tells a return to the pet view by the stage still
    // being hidden.
    stage_->setVisible(petView);
    if (petView) {
        const StageReaction reaction = navigation_->stageReaction();
        stage_->setPet(pet);
        stage_->setReaction(reaction.reaction, reaction.reactionKey);
    }
    // The pages read the pet each time, so an open page follows it.
    if (auto* pages = qobject_cast<StatusPages*>(views_[std::size_t(ScreenView::Status)].data());
        pages && normal && view == ScreenView::Status) {
        pages->setContent(pet, navigation_->statusPage());
    }
    // The cast gives null if setViewWidget() has put another kind of widget into the slot, and
    // that widget is then left alone.
    if (auto* pages =
            qobject_cast<MemorialPages*>(views_[std::size_t(ScreenView::Memorial)].data());
        pages && normal && view == ScreenView::Memorial) {
        pages->setContent(pet, navigation_->memorialPage());
    }
    // At most the current view's page is visible. The pet view is drawn by the stage, so a page
    // stored in its slot stays hidden.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i])
            views_[i]->setVisible(normal && static_cast<std::size_t>(view) == i && !petView);
    }

    topRow_->setVisible(normal && navigation_->topRowShown());
    bottomRow_->setVisible(normal && navigation_->bottomRowShown());
    topRow_->setSelected(navigation_->selectedActionIndex());
    bottomRow_->setSelected(navigation_->selectedActionIndex());

    readoutLine_->setVisible(normal);
    const Readouts texts = navigation_->readouts();
    readouts_[0]->setText(QString::fromStdString(texts.attention));
    readouts_[1]->setText(QString::fromStdString(texts.selection));
    readouts_[2]->setText(QString::fromStdString(texts.caption));
    // Starts from the second readout's look, which is not altered here, so the plain colours
    // return by themselves when the attention ends.
    TextBox::Look attention = readouts_[1]->look();
    if (texts.attentionActive) {
        attention.color = QColor(0x162516);
        attention.background = rgba(0xffe066cc);
    }
    readouts_[0]->setLook(attention);

    errorStrip_->setVisible(normal && state.error.has_value());
    errorStrip_->setText(state.error ? QString::fromStdString(*state.error) : QString());

    // Depends on the pet alone, so the overlay can cover the name entry as well as the normal
    // screen.
    lightsOff_->setVisible(pet && pet->og.lightsOff);
    lightsOff_->raise();
}

void DeviceView::refreshButtons() {
    // Must keep the order used in build(), or labels and clicks would belong to different buttons.
    const std::array<DeviceButton, 3> which{DeviceButton::A, DeviceButton::B, DeviceButton::C};
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFace(navigation_->button(which[i]));
    }
}

void DeviceView::refreshMenu() {
    menu_->show(controller_.shellColor(), controller_.alwaysOnTop());
}

bool DeviceView::isShellMenuOpen() const {
    return menu_->isVisible();
}

// Brings the marks up to date before the menu appears, then lifts it above the other children of
// the shell.
void DeviceView::openShellMenu() {
    refreshMenu();
    menu_->setVisible(true);
    menu_->raise();
}

void DeviceView::closeShellMenu() {
    menu_->setVisible(false);
}

QString DeviceView::enteredName() const {
    return nameEntry_->edit()->text();
}

// Renders the children without the window background, so the area around the shell stays
// transparent. A 300 x 400 view at ratio 1.5 gives a 450 x 600 image.
QImage DeviceView::snapshot(double dpr) {
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

// The application filter also sees events for objects that are no widgets, such as window handles;
// these give false.
bool DeviceView::belongsHere(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

// While the name field or the tick box has the focus, keys are theirs and must not press device
// buttons.
bool DeviceView::inputHasFocus() const {
    QWidget* focus = QApplication::focusWidget();
    return focus && (focus == nameEntry_->edit() || focus == menu_->tick());
}

// Tells whether the key was used up. A key without a device button gives false and goes on its
// normal way.
bool DeviceView::handleKey(int key) {
    const auto button = buttonForKey(key, inputHasFocus());
    if (!button) return false;
    navigation_->press(*button);
    return true;
}

// Receives the events of the whole application, hence the belongsHere() tests. Returning true
// stops an event. A press outside the open menu closes it but is passed on, so it still acts on
// whatever it hit.
bool DeviceView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        // Forgets the pointer, because a later key event may be created at the same address and
        // would be taken for one already judged.
        keyInFlight_ = nullptr;
    } else if (event->type() == QEvent::KeyPress && belongsHere(watched)) {
        // The filter sees a key again for every parent it travels up to. It is
        // judged once, where it was first delivered: Enter in the name box
        // starts the pet there, and the box then hides, so judged again at the
        // parent it would also count as button B.
        if (event != keyInFlight_) {
            keyInFlight_ = event;
            keyInFlightForInput_ = inputHasFocus();
        }
        if (keyInFlightForInput_) return QWidget::eventFilter(watched, event);
        // A handled key has no other effect: Enter never also clicks a focused button.
        if (handleKey(static_cast<QKeyEvent*>(event)->key())) return true;
    } else if (event->type() == QEvent::MouseButtonPress && isShellMenuOpen() &&
               belongsHere(watched)) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = static_cast<QWidget*>(watched);
        if (mouse->button() == Qt::LeftButton && widget != menu_ && !menu_->isAncestorOf(widget)) {
            closeShellMenu();
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Takes a point in shell coordinates. The first test is the ellipse that fits the shell's box: in
// a shell of 300 x 400 the point (150, 20) gives 0 and -0.9, sum of squares 0.81, and lies inside,
// while the corner (0, 0) gives 2 and is rejected. Screen, buttons and an open menu are then left
// out.
bool DeviceView::startsDrag(QPoint p) const {
    const QPointF c(g::kShell.width() / 2.0, g::kShell.height() / 2.0);
    const double dx = (p.x() - c.x()) / c.x();
    const double dy = (p.y() - c.y()) / c.y();
    if (dx * dx + dy * dy > 1) return false;
    if (g::kScreen.contains(p) || g::kButtonRow.contains(p)) return false;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        if (QRect(g::kButtonLeft[i], g::kButtonTop[i], g::kButtonSize, g::kButtonSize)
                .contains(p)) {
            return false;
        }
    }
    return !(isShellMenuOpen() && menu_->geometry().contains(p));
}

void DeviceView::pressOnShell(QMouseEvent* event) {
    // Only the primary button drags: the window system ties its own move to
    // that button, and a secondary press only opens the shell menu.
    if (drag_ || event->button() != Qt::LeftButton || !startsDrag(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    // Numbers the presses, so that a late answer can be told from the answer to the present press.
    const int press = ++pressCount_;
    // Set before onDragStart(), since the callback expects a drag to exist and may be called at
    // once.
    drag_ = Drag{press, event->button(), event->globalPosition(), dragOffset_, false};
    body_->setCursor(Qt::ClosedHandCursor);
    QPointer<DeviceView> self(this);
    controller_.onDragStart([self, press](bool hostMoves) {
        // The answer may come after the view is gone, the button is released or another press has
        // begun; in these cases it no longer counts.
        if (!self || !self->drag_ || self->drag_->press != press) return;
        // The host moves the window; this press needs nothing more here.
        if (hostMoves) return;
        self->drag_->moving = true;
    });
}

// Does nothing until the callback has set `moving`. Global positions are used because local ones
// would shift along with the body. The travel is added to the offset at the press and not to the
// last one, so rounding does not pile up: 10 plus a travel of 25.4 gives 35.
void DeviceView::moveOnShell(QMouseEvent* event) {
    if (!drag_ || !drag_->moving) return;
    const QPointF travel = event->globalPosition() - drag_->start;
    dragOffset_ = drag_->offsetAtStart + travel.toPoint();
    body_->move(shellOrigin());
}

// The release of another button does not end the drag. Clearing drag_ also voids an answer to
// onDragStart() that is still to come.
void DeviceView::releaseOnShell(QMouseEvent* event) {
    if (!drag_ || event->button() != drag_->button) return;
    drag_.reset();
    body_->setCursor(Qt::OpenHandCursor);
}

}  // namespace pomvee::ui
