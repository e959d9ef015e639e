#include "ui/device/device_view.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <utility>

#include "sim/pet.h"
#include "sim/pet_facts.h"
#include "ui/device/device_button.h"
#include "ui/device/device_model.h"
#include "ui/device/header_plate.h"
#include "ui/device/icon_row.h"
#include "ui/device/input_region.h"
#include "ui/device/lights_overlay.h"
#include "ui/device/name_entry.h"
#include "ui/device/shell_body.h"
#include "ui/device/shell_menu.h"
#include "ui/device/shell_painting.h"
#include "ui/game/game_view.h"
#include "ui/game/guess_game.h"
#include "ui/kit/device_accessible.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/qt_text.h"
#include "ui/kit/text_box.h"
#include "ui/navigation/action_menu.h"
#include "ui/pages/memorial_pages.h"
#include "ui/pages/status_format.h"
#include "ui/pages/status_pages.h"
#include "ui/screen/pet_stage.h"

namespace pomvee::ui {

namespace g = device_geometry;

namespace {

bool isFreshEgg(const sim::Pet& pet) {
    return pet.stage == sim::Stage::Egg && sim::isClockUnset(pet.og) && !pet.og.clockSetAt &&
           pet.og.unpausedAgeMs == 0;
}

QString stageAndForm(const sim::Pet& pet) {
    return qs(sim::toWord(pet.stage)) + QLatin1Char(' ') +
           qs(formText(pet.og.evolution.characterForm));
}

}  // namespace

using namespace device_parts;

DeviceView::DeviceView(DeviceModel& model, DeviceParts parts, QWidget* parent)
    : QWidget(parent),
      model_(model),
      navigation_(parts.navigation),
      game_(parts.game),
      stageClock_(std::move(parts.stageClock)) {
    setFixedSize(g::kWindow);
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Pomvee"));
    markAsDeviceRoot(this);
    build();
    wireGuessGame();

    // The device itself holds the focus at first, so no icon or button wears a
    // focus ring until the user tabs to it; the keys work either way.
    setFocus(Qt::OtherFocusReason);
    navigation_.setChangeListener([this] { refresh(); });
    onStateChanged();
}

DeviceView::~DeviceView() {
    if (inputWindow_) inputWindow_->removeEventFilter(this);
    navigation_.setChangeListener({});
    game_.setHooks({});
}

void DeviceView::wireGuessGame() {
    gameView_ = new GameView(game_, nullptr, stageClock_);
    setViewWidget(ScreenView::Game, gameView_);
    gameView_->setPet(model_.pet());
    game_.setHooks({
        .completed = [this](int correct) { model_.completeGame(correct); },
        .finished =
            [this](sim::GameOutcome outcome) {
                navigation_.setGameReaction(outcome == sim::GameOutcome::Win ? Reaction::GameWin
                                                                             : Reaction::GameLoss);
            },
        .changed =
            [this] {
                gameView_->refresh();
                navigation_.onGameChanged();
            },
    });
}

void DeviceView::build() {
    const QPoint resting((g::kWindow.width() - g::kShell.width()) / 2,
                         (g::kWindow.height() - g::kShell.height()) / 2);
    body_ = new ShellBody(
        this, resting,
        {.startWindowDrag = [this](auto answer) { model_.startWindowDrag(std::move(answer)); },
         .openMenu = [this] { openShellMenu(); },
         .openMenuWidget = [this]() -> const QWidget* {
             return isShellMenuOpen() ? menu_ : nullptr;
         },
         .moved = [this] { emit inputRegionChanged(); }});
    body_->setAccessibleName(QStringLiteral("Device"));
    buildHeader();
    buildScreen();
    buildButtons();
    // The shell menu is made when it first opens: most starts never open it.
}

void DeviceView::buildHeader() {
    header_ = new HeaderPlate(body_);
    header_->setGeometry(namePlateRect().toAlignedRect());
    nameText_ = new TextBox(
        header_,
        TextBox::text(style::font(style::kPlateName), style::color(style::kPlateText),
                      Qt::AlignRight | Qt::AlignVCenter, style::color(style::kPlateShadow, 0x7a)));
    statusText_ = new TextBox(
        header_,
        TextBox::text(style::font(style::kPlateStatus), style::color(style::kPlateText),
                      Qt::AlignLeft | Qt::AlignVCenter, style::color(style::kPlateShadow, 0x7a)));
}

// Bottom to top: the pet, the pages, the icon rows, the readouts, the error
// strip, the message and the lights-off overlay.
void DeviceView::buildScreen() {
    screen_ = new QWidget(body_);
    screen_->setAccessibleName(QStringLiteral("Pet screen"));
    screen_->setGeometry(g::kInterior);

    stage_ = new PetStage(screen_, stageClock_);
    stage_->setMode(StageMode::Pet);
    stage_->move(g::kPetView.topLeft());
    stage_->hide();

    // The pages are created before the icon rows so that they lie under them.
    auto* statusPages = new StatusPages(screen_);
    statusPages->hide();
    views_[static_cast<std::size_t>(ScreenView::Status)] = statusPages;
    // The memorial pages are made when a pet's memorial is first shown.

    buildIconRows();
    buildReadouts();
    buildNotices();
    lightsOff_ = new LightsOverlay(screen_);
    lightsOff_->hide();
}

void DeviceView::buildIconRows() {
    auto select = [this](int index) { navigation_.select(index); };
    constexpr int top = static_cast<int>(kActionMenuSplit);
    constexpr int bottom = static_cast<int>(kActionMenuSize - kActionMenuSplit);
    topRow_ = new IconRow(screen_, g::iconRowBox(top, g::kTopRowTop), 0, top,
                          QStringLiteral("top LCD menu icons"), select);
    bottomRow_ = new IconRow(screen_, g::iconRowBox(bottom, g::kBottomRowTop), top, bottom,
                             QStringLiteral("bottom LCD menu icons"), select);
}

void DeviceView::buildReadouts() {
    readoutLine_ = new QWidget(screen_);
    readoutLine_->setAccessibleName(QStringLiteral("Readouts"));
    readoutLine_->setAttribute(Qt::WA_TransparentForMouseEvents);
    const TextBox::Look readoutLook = TextBox::boxed(
        style::font(style::kReadout), style::color(style::kInk), style::color(style::kGlass, 0xb8),
        style::color(style::kBoxInk, 0x6b),
        QMarginsF(g::kReadoutPadX, g::kReadoutPadY, g::kReadoutPadX, g::kReadoutPadY));
    int x = 0;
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
}

// The error strip over the readouts, and the message that fills the screen
// when there is no pet.
void DeviceView::buildNotices() {
    errorStrip_ = new TextBox(
        screen_,
        TextBox::boxed(style::font(style::kErrorStrip), style::color(style::kShellInk),
                       style::color(style::kHighlight, 0xdb), rgba(0x44261794),
                       QMarginsF(g::kErrorPadX, g::kErrorPadY, g::kErrorPadX, g::kErrorPadY)));
    const int errorHeight = errorStrip_->lineBoxHeight();
    errorStrip_->setGeometry(g::kErrorLeft, g::kInterior.height() - g::kErrorFootGap - errorHeight,
                             g::kErrorWidth, errorHeight);
    markAsStatusMessage(errorStrip_);
    errorStrip_->hide();

    TextBox::Look messageLook =
        TextBox::text(style::font(style::kMessage), style::color(style::kInk));
    messageLook.wrap = true;
    message_ = new TextBox(screen_, messageLook);
    markAsStatusMessage(message_);
    message_->setGeometry(QRect(QPoint(0, 0), g::kInterior.size())
                              .adjusted(g::kMessageSideGap, 0, -g::kMessageSideGap, 0));
}

void DeviceView::buildButtons() {
    auto* row = new QWidget(body_);
    row->setAccessibleName(QStringLiteral("Device buttons"));
    row->setGeometry(g::kButtonRow.left(), g::kButtonRow.top() - kButtonFacePad,
                     g::kButtonRow.width(), g::kButtonRow.height() + 2 * kButtonFacePad);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new DeviceButtonWidget(row);
        buttons_[i]->move(g::kButtonLeft[i] - kButtonFacePad - row->x(),
                          g::kButtonTop[i] - kButtonFacePad - row->y());
        connect(buttons_[i], &QAbstractButton::clicked, this,
                [this, b = kDeviceButtons[i]] { navigation_.click(b); });
    }
}

QPoint DeviceView::shellOrigin() const {
    return body_->origin();
}

QPoint DeviceView::dragOffset() const {
    return body_->dragOffset();
}

QRegion DeviceView::inputRegion(double dpr) const {
    std::optional<QRect> menu;
    if (isShellMenuOpen()) menu = menu_->geometry().translated(body_->pos());
    return deviceInputRegion(body_->origin(), menu, dpr);
}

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

void DeviceView::showState() {
    if (gameView_) gameView_->setPet(model_.pet());
    onStateChanged();
}

void DeviceView::onStateChanged() {
    const auto& pet = model_.pet();
    refreshing_ = true;
    navigation_.onPetChanged(pet);
    navigation_.setNameEntryShown(pet && isFreshEgg(*pet));
    refreshing_ = false;
    refresh();
}

void DeviceView::refresh() {
    if (refreshing_) return;
    refreshing_ = true;
    body_->setShellColor(model_.shellColor());
    refreshHeader();
    refreshScreen();
    refreshButtons();
    refreshMenu();
    refreshing_ = false;
}

void DeviceView::refreshHeader() {
    const auto& pet = model_.pet();
    nameText_->setText(pet ? QString::fromStdString(pet->name) : qs(sim::kDefaultPetName));
    statusText_->setText(pet ? stageAndForm(*pet) : QStringLiteral("loading"));

    // The two columns side by side, the pair centred; the name column carries
    // the divider after the text. Each column is a pixel wider than its text
    // so that the last letter is never clipped.
    constexpr int kInsetX = g::kPlateBorder + g::kPlatePadX;
    constexpr int kInsetY = g::kPlateBorder + g::kPlatePadY;
    const QRectF inner = QRectF(header_->rect()).adjusted(kInsetX, kInsetY, -kInsetX, -kInsetY);
    const double nameWidth =
        QFontMetricsF(nameText_->look().font).horizontalAdvance(nameText_->text());
    const double statusWidth =
        QFontMetricsF(statusText_->look().font).horizontalAdvance(statusText_->text());
    constexpr double kSlack = 1;
    constexpr double kDivider = g::kPlateDividerGap + g::kPlateDividerWidth;
    constexpr double kGap = g::kPlateColumnGap;
    const double room = inner.width() - kGap;
    double statusShown = std::min(statusWidth + kSlack, room / 2);
    double nameShown = std::min(nameWidth + kSlack + kDivider, room - statusShown);
    statusShown = std::min(statusWidth + kSlack, room - nameShown);
    const double left = inner.left() + (inner.width() - (nameShown + kGap + statusShown)) / 2;
    nameText_->setGeometry(
        QRectF(left, 0, nameShown - kDivider, header_->height()).toAlignedRect());
    statusText_->setGeometry(
        QRectF(left + nameShown + kGap, 0, statusShown, header_->height()).toAlignedRect());
    const QFontMetricsF nameMetrics(nameText_->look().font);
    const double baseline = (header_->height() - nameMetrics.height()) / 2 + nameMetrics.ascent();
    const double textSize = style::kPlateName.pixelSize;
    header_->setDivider(
        QRectF(left + nameShown - kDivider + g::kPlateDividerGap,
               baseline + g::kPlateDividerDrop * textSize - g::kPlateDividerHeight * textSize,
               g::kPlateDividerWidth, g::kPlateDividerHeight * textSize));
}

void DeviceView::refreshScreen() {
    const auto& pet = model_.pet();
    const auto& error = model_.error();
    const ScreenMode content =
        !pet ? ScreenMode::Message
             : (isFreshEgg(*pet) ? ScreenMode::NameEntry : ScreenMode::Normal);
    const bool normal = content == ScreenMode::Normal;
    refreshMessageAndNameEntry(content);
    refreshViews(normal);
    refreshIconRowsAndReadouts(normal);
    errorStrip_->setVisible(normal && error.has_value());
    errorStrip_->setText(error ? QString::fromStdString(*error) : QString());
    lightsOff_->setVisible(pet && pet->og.lightsOff);
    lightsOff_->raise();
}

void DeviceView::refreshMessageAndNameEntry(ScreenMode content) {
    const auto& pet = model_.pet();
    const auto& error = model_.error();
    message_->setVisible(content == ScreenMode::Message);
    if (!pet) {
        message_->setText(
            error ? QString::fromStdString(*error)
                  : (model_.isLoading() ? QStringLiteral("Waking...") : QStringLiteral("No pet")));
    }

    const bool entryWasShown = mode_ == ScreenMode::NameEntry;
    if (content == ScreenMode::NameEntry) {
        NameEntry& entry = nameEntry();
        entry.show();
        if (!entryWasShown || !shownPetName_ || *shownPetName_ != pet->name) {
            entry.edit()->setText(QString::fromStdString(pet->name));
        }
        if (!entryWasShown) entry.edit()->setFocus(Qt::OtherFocusReason);
    } else if (nameEntry_) {
        nameEntry_->hide();
    }
    shownPetName_ = pet ? std::optional<std::string>(pet->name) : std::nullopt;
    mode_ = content;
}

// The pet, or the view widget of the status, game or memorial view.
void DeviceView::refreshViews(bool normal) {
    const auto& pet = model_.pet();
    const ScreenView view = navigation_.view();
    const bool petView = normal && view == ScreenView::Pet;
    // The pet view opens afresh each time it comes back: its clocks start at 0.
    if (petView && stage_->isHidden()) stage_->resetClocks();
    stage_->setVisible(petView);
    if (petView) {
        const StageReaction reaction = navigation_.stageReaction();
        stage_->setPet(pet);
        stage_->setReaction(reaction.reaction, reaction.reactionKey);
    }
    // The pages read the pet each time, so an open page follows it.
    if (auto* pages = qobject_cast<StatusPages*>(views_[std::size_t(ScreenView::Status)].data());
        pages && normal && view == ScreenView::Status) {
        pages->setContent(pet, navigation_.statusPage());
    }
    if (normal && view == ScreenView::Memorial) {
        auto& slot = views_[std::size_t(ScreenView::Memorial)];
        if (!slot) {
            slot = new MemorialPages(screen_, stageClock_);
            slot->stackUnder(topRow_);  // under the icon rows, as every page
        }
        if (auto* pages = qobject_cast<MemorialPages*>(slot.data())) {
            pages->setContent(pet, navigation_.memorialPage());
        }
    }
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (views_[i])
            views_[i]->setVisible(normal && static_cast<std::size_t>(view) == i && !petView);
    }
}

void DeviceView::refreshIconRowsAndReadouts(bool normal) {
    topRow_->setVisible(normal && navigation_.topRowShown());
    bottomRow_->setVisible(normal && navigation_.bottomRowShown());
    topRow_->setSelected(navigation_.selectedActionIndex());
    bottomRow_->setSelected(navigation_.selectedActionIndex());

    readoutLine_->setVisible(normal);
    const Readouts texts = navigation_.readouts();
    readouts_[0]->setText(QString::fromStdString(texts.attention));
    readouts_[1]->setText(QString::fromStdString(texts.selection));
    readouts_[2]->setText(QString::fromStdString(texts.caption));
    // The attention cell starts each time from the plain look, which the
    // selection cell keeps, so that it loses the highlight when the call ends.
    TextBox::Look attention = readouts_[1]->look();
    if (texts.attentionActive) {
        attention.color = QColor(0x162516);
        attention.background = style::color(style::kHighlight, 0xcc);
    }
    readouts_[0]->setLook(attention);
}

void DeviceView::refreshButtons() {
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i]->setFace(navigation_.button(kDeviceButtons[i]));
    }
}

void DeviceView::refreshMenu() {
    if (menu_) menu_->show(model_.shellColor(), model_.alwaysOnTop());
}

bool DeviceView::isShellMenuOpen() const {
    return menu_ && menu_->isVisible();
}

void DeviceView::openShellMenu() {
    if (!menu_) {
        menu_ = new ShellMenu(
            body_, [this](std::string_view key) { model_.changeShellColor(std::string(key)); },
            [this](bool on) { model_.changeAlwaysOnTop(on); }, [this] { closeShellMenu(); });
        menu_->move(g::kShellMenuLeft, g::kShellMenuTop);
    }
    refreshMenu();
    menu_->setVisible(true);
    menu_->raise();
    emit inputRegionChanged();
}

void DeviceView::closeShellMenu() {
    if (menu_) menu_->setVisible(false);
    emit inputRegionChanged();
}

QString DeviceView::enteredName() const {
    return nameEntry_ ? nameEntry_->edit()->text() : QString();
}

// Made when an egg first waits for its name: a named pet's device never lays
// out a line edit, which would load the system's interface face for it alone.
NameEntry& DeviceView::nameEntry() {
    if (!nameEntry_) {
        nameEntry_ = new NameEntry(
            screen_, [this](const QString& name) { model_.startNamedPet(name.toStdString()); });
        nameEntry_->stackUnder(lightsOff_);  // where it lay when made with the rest
    }
    return *nameEntry_;
}

QImage DeviceView::snapshot(double dpr) {
    QImage image((QSizeF(size()) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(dpr);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    painter.end();
    return image;
}

bool DeviceView::belongsHere(QObject* object) const {
    auto* widget = qobject_cast<QWidget*>(object);
    return widget && (widget == this || isAncestorOf(widget));
}

bool DeviceView::isInput(const QObject* focus) const {
    return focus &&
           ((nameEntry_ && focus == nameEntry_->edit()) || (menu_ && focus == menu_->tick()));
}

bool DeviceView::handleKey(int key) {
    return pressKey(key, QApplication::focusWidget());
}

bool DeviceView::pressKey(int key, const QObject* focus) {
    const auto button = buttonForKey(key, isInput(focus));
    if (!button) return false;
    navigation_.press(*button);
    return true;
}

// The window that shows the device is known once it shows: the device may be
// handed to a window after it was made, and Qt may make a window's native
// window anew when it shows it again.
void DeviceView::showEvent(QShowEvent* event) {
    watchWindow();
    QWidget::showEvent(event);
}

void DeviceView::watchWindow() {
    QWindow* handle = window()->windowHandle();
    if (handle == inputWindow_) return;
    if (inputWindow_) inputWindow_->removeEventFilter(this);
    inputWindow_ = handle;
    if (handle) handle->installEventFilter(this);
}

// The window's input before any widget in it sees it: each key press and
// each pointer press comes here once, whichever control it then goes to.
bool DeviceView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == inputWindow_) {
        if (event->type() == QEvent::KeyPress) {
            if (windowKeyPress(*static_cast<QKeyEvent*>(event))) return true;
        } else if (event->type() == QEvent::MouseButtonPress) {
            windowMousePress(*static_cast<QMouseEvent*>(event));
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Judged before the focused control has it: Enter in the name box starts the
// pet there, and the box then hides, so judged after it Enter would also be
// button B. A handled key has no other effect: Enter never also clicks a
// focused button.
bool DeviceView::windowKeyPress(const QKeyEvent& key) {
    QObject* focus = inputWindow_->focusObject();
    return belongsHere(focus) && pressKey(key.key(), focus);
}

// A primary press anywhere on the device but the open shell menu closes it.
void DeviceView::windowMousePress(const QMouseEvent& press) {
    if (press.button() != Qt::LeftButton || !isShellMenuOpen()) return;
    const QPoint at = mapFrom(window(), press.position().toPoint());
    const QRect menu(menu_->mapTo(this, QPoint(0, 0)), menu_->size());
    if (rect().contains(at) && !menu.contains(at)) closeShellMenu();
}

}  // namespace pomvee::ui
