#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFontInfo>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "doubles.h"
#include "persist/memory_store.h"
#include "qt_app_environment.h"
#include "sim/care_actions.h"
#include "ui/app/controller_actions.h"
#include "ui/controller/app_controller.h"
#include "ui/device/device_view.h"
#include "ui/device/shell_painting.h"
#include "ui/kit/device_geometry.h"
#include "ui/kit/device_style.h"
#include "ui/kit/painting.h"
#include "ui/kit/text_box.h"
#include "ui/navigation/action_menu.h"
#include "ui/screen/pet_stage.h"

namespace pomvee::ui {
namespace {

namespace g = device_geometry;
using sim::Pet;
using sim::Timestamp;

// The clock of the doubles starts here; test pets are dated one millisecond earlier.
constexpr Timestamp kT = 1'700'000'000'000;

// Loads wait for the test; saves succeed at once.
class DeviceViewTest : public ::testing::Test, protected ControllerDoubles {
  protected:
    DeviceViewTest() : ControllerDoubles({.holdSaves = false}, kT) {}
    ManualTimer careTimer;
    ManualTimer gameTimer;
    double stageTime = 0;
    AppController controller{services()};
    // Declared after the controller and the timers it is connected to, so it is destroyed before
    // them.
    std::unique_ptr<DeviceView> device;

    // Starts the controller and leaves its load unanswered, so the device first appears in the
    // waiting state. A test that calls this again first resets the old device, so that two never
    // listen to the same controller.
    DeviceView& make() {
        controller.start();
        device = createControlledDevice(controller, nullptr,
                                        DeviceOptions{.careReactionTimer = &careTimer,
                                                      .gameReactionTimer = &gameTimer,
                                                      .stageClock = [this] { return stageTime; }});
        device->show();
        return *device;
    }
    // A pet whose clock runs, loaded.
    DeviceView& running(Pet pet = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1)) {
        // The pet has to be in place before complete, which is when the load is answered.
        storage.nextLoad = pet;
        make();
        storage.complete();
        return *device;
    }
    // At ratio 1.0 an image pixel is a window pixel, so window coordinates can index the picture.
    // ARGB32 gives colours that are not multiplied by their alpha.
    QImage picture() const { return device->snapshot(1.0).convertToFormat(QImage::Format_ARGB32); }
    // A pixel at shell coordinates.
    static QColor at(const QImage& img, int x, int y) {
        // The fixed offset is where the shell lies in the window at rest: shell point (20, 230) is
        // image pixel (35, 253). It holds only while the device has not been dragged.
        return img.pixelColor(QPoint(x, y) + QPoint(15, 23));
    }
    // The widget under a window point and the point in its coordinates.
    std::pair<QWidget*, QPoint> under(QPoint windowPos) const {
        QWidget* w = device->childAt(windowPos);
        // Where no child covers the point the device itself takes the event, as on the bare shell.
        if (!w) w = device.get();
        return {w, w->mapFrom(device.get(), windowPos)};
    }
    void click(QPoint windowPos, Qt::MouseButton button = Qt::LeftButton) {
        auto [w, p] = under(windowPos);
        QTest::mouseClick(w, button, {}, p);
    }
    // A key typed as the window system delivers it: to the window, which
    // hands it to the focused widget.
    void typeInWindow(Qt::Key key) { QTest::keyClick(device->windowHandle(), key); }
    void contextClick(QPoint windowPos) {
        auto [w, p] = under(windowPos);
        // A QTest click on a widget sends mouse events alone; the context menu event that a window
        // system adds to a secondary click has to be sent separately.
        QContextMenuEvent event(QContextMenuEvent::Mouse, p, w->mapToGlobal(p));
        QApplication::sendEvent(w, &event);
    }
    // Shell coordinates to window coordinates.
    QPoint shell(int x, int y) const { return device->shellOrigin() + QPoint(x, y); }
    QWidget* named(const QString& name) const {
        for (QWidget* w : device->findChildren<QWidget*>()) {
            // Hidden widgets are skipped, so a null result also means that the element exists but
            // is not on show. Tests rely on this to check that something has gone.
            if (w->accessibleName() == name && w->isVisible()) return w;
        }
        return nullptr;
    }
    // Accessible names of the visible direct children of the named element.
    QStringList childNames(const QString& name) const {
        QStringList names;
        if (QWidget* parent = named(name)) {
            for (QWidget* w : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                if (w->isVisible()) names << w->accessibleName();
            }
        }
        return names;
    }
};

// The buttons' yellow to orange, glossed or not; never a shell colour.
bool yellowish(const QColor& c) {
    // The pink body is told apart by its green: its mid colour is (240, 90, 155), and 90 fails the
    // lower bound of 100.
    return c.red() > 180 && c.red() >= c.green() && c.green() > 100 && c.blue() < c.green() - 40;
}
bool greenish(const QColor& c) {
    return c.green() > c.red() && c.green() > c.blue() && c.green() > 150;
}
bool darkBrown(const QColor& c) {
    return c.red() < 70 && c.green() < 50 && c.blue() < 45;
}
bool transparent(const QColor& c) {
    return c.alpha() == 0;
}

TEST_F(DeviceViewTest, ElementsSitWhereTheLayoutPutsThem) {
    running();
    const QImage img = picture();
    // Each probe carries its own test as a function pointer, so one loop can check unlike colours
    // and print the colour it really found.
    struct Probe {
        const char* what;
        QPoint at;  // shell coordinates
        bool (*holds)(const QColor&);
    };
    // The x positions 85, 155 and 225 are evenly spaced, with B in the middle. B's probes reach
    // lower than those of A and C, and the checks after the loop look at the heights where only
    // one of the two rows may be button.
    const Probe probes[] = {
        {"outside the oval, top-left corner", {4, 4}, transparent},
        {"screen border, left side", {41, 174}, darkBrown},
        {"screen border, top", {150, 82}, darkBrown},
        {"screen interior, left of the pet", {52, 150}, greenish},
        {"screen interior, right of the pet", {258, 110}, greenish},
        {"button A, upper part", {85, 302}, yellowish},
        {"button C, upper part", {225, 302}, yellowish},
        {"button B starts 10 px lower", {155, 311}, yellowish},
        {"button B, lower part", {155, 343}, yellowish},
    };
    for (const Probe& probe : probes) {
        const QColor c = at(img, probe.at.x(), probe.at.y());
        EXPECT_TRUE(probe.holds(c)) << probe.what << ": " << c.name(QColor::HexArgb).toStdString();
    }
    // Above B's top, at the height where A and C are already button, lies shell.
    EXPECT_FALSE(yellowish(at(img, 155, 300)));
    // Below A's and C's feet, at the height where B is still button.
    EXPECT_FALSE(yellowish(at(img, 85, 347)));
    EXPECT_TRUE(yellowish(at(img, 155, 345)));
}

TEST_F(DeviceViewTest, ShellColourPresetsPaintTheBody) {
    struct Case {
        const char* key;
        QColor mid;
    };
    const Case cases[] = {{"pink", QColor(0xf05a9b)},
                          {"blue", QColor(0x4ea4f5)},
                          {"green", QColor(0x66c96d)},
                          {"purple", QColor(0x9c6af0)},
                          {"yellow", QColor(0xf3b94f)}};
    running();
    for (const Case& c : cases) {
        // The device stays the same throughout; the next picture must already show the new colour,
        // so the change has to travel from the controller to the view.
        controller.onShellColorChange(c.key);
        // Mid-height on the left, away from highlight and gloss: the body
        // gradient is near its mid colour there.
        const QColor body = at(picture(), 20, 230);
        // Hues are compared as plain degrees. That works because none of the five lies within 25
        // of the wrap at 360: pink, the closest, is at about 334 and yellow at about 39. Shading
        // may change brightness and saturation freely.
        EXPECT_LT(std::abs(body.hue() - c.mid.hue()), 25) << c.key;
    }
}

// The largest difference of one channel between two pictures of a size.
int largestDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return worst;
}

// The shell is painted a part at a time where only a part is asked for (the
// pet screen from a kept copy, the rest afresh): every part must look as it
// does painted whole, at whole ratios and at one that puts the shell between
// device pixels (where the whole layer is kept instead). Gradients and the
// smoothed shadows round a little differently where they are painted from
// another origin; a part missing, shifted by a pixel or painted at another
// ratio is off by far more.
TEST_F(DeviceViewTest, AShellRepaintedInPartsLooksAsPaintedWhole) {
    constexpr int kRoundingLevels = 8;
    running();
    const QRect petScreen = g::kPetView.translated(g::kInterior.topLeft());
    const struct {
        const char* what;
        QRect part;  // shell coordinates
    } parts[] = {{"the pet screen", petScreen},
                 {"inside the pet screen", petScreen.adjusted(20, 30, -40, -50)},
                 {"across the pet screen's edge", petScreen.adjusted(-12, -12, 12, -80)},
                 {"the name plate", namePlateRect().toAlignedRect()},
                 {"the button row", QRect(30, 330, 250, 60)},
                 {"the shell's edge", QRect(0, 150, 40, 100)}};
    for (const double ratio : {1.0, 2.0, 1.25}) {
        SCOPED_TRACE(ratio);
        const QImage whole = device->snapshot(ratio);
        for (const auto& [what, part] : parts) {
            SCOPED_TRACE(what);
            const QRect inWindow = part.translated(device->shellOrigin());
            QImage painted = whole;
            {
                QPainter p(&painted);
                p.setCompositionMode(QPainter::CompositionMode_Clear);
                p.fillRect(inWindow, Qt::transparent);
                p.end();
            }
            {
                QPainter p(&painted);
                device->render(&p, inWindow.topLeft(), QRegion(inWindow), QWidget::DrawChildren);
            }
            EXPECT_LE(largestDifference(painted, whole), kRoundingLevels);
        }
    }
}

// Where the shell body is asked to repaint.
class ShellPaints final : public QObject {
  public:
    std::vector<QRect> rects;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            rects.push_back(static_cast<QPaintEvent*>(event)->rect());
        return false;
    }
};

// The tick every 30 seconds changes the state each time, mostly where nothing
// shows: the plate and the buttons are not repainted for it (they are painted
// over a part of the shell that is painted afresh).
TEST_F(DeviceViewTest, ATickThatChangesNothingShownRepaintsNothingBesideThePetScreen) {
    running();
    QCoreApplication::processEvents();
    QWidget* shell = named(QStringLiteral("Device"));
    ASSERT_NE(shell, nullptr);
    ShellPaints paints;
    shell->installEventFilter(&paints);
    const QRect petScreen = g::kPetView.translated(g::kInterior.topLeft());
    for (int i = 0; i < 3; ++i) {
        now += sim::kTickIntervalMs;
        controller.tick();
        QCoreApplication::processEvents();
    }
    for (const QRect& r : paints.rects) {
        EXPECT_TRUE(petScreen.contains(r))
            << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
}

TEST_F(DeviceViewTest, ScreenShowsTheMessageTheNameEntryOrTheNormalContent) {
    DeviceView& d = make();
    EXPECT_EQ(d.screenMode(), ScreenMode::Message);
    ASSERT_TRUE(named("Waking..."));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(named("Waking..."))->role(),
              QAccessible::StatusBar);
    // Until a pet arrives the plate shows a placeholder name and the word loading.
    EXPECT_EQ(childNames("Pet identity"), (QStringList{"Mochi", "loading"}));

    storage.complete(false);
    EXPECT_TRUE(named("Pet save could not be loaded."));
    EXPECT_FALSE(named("Waking..."));

    device.reset();
    // Leaves no request of the first round waiting, so the next complete answers the load that
    // make starts.
    storage.pending.clear();
    make();
    storage.complete();  // a fresh egg
    // With no nextLoad the storage answers with a new pet whose clock was not set, and that brings
    // up the name entry. The pets of running have their clock set and go straight to the normal
    // screen.
    EXPECT_EQ(device->screenMode(), ScreenMode::NameEntry);
    EXPECT_TRUE(named("Pet setup"));
    EXPECT_FALSE(named("top LCD menu icons"));
    EXPECT_FALSE(named("Readouts"));

    device.reset();
    running();
    EXPECT_EQ(device->screenMode(), ScreenMode::Normal);
    EXPECT_EQ(childNames("Pet identity"), (QStringList{"Pip", "egg egg"}));
    EXPECT_TRUE(named("top LCD menu icons"));
    EXPECT_TRUE(named("bottom LCD menu icons"));
    EXPECT_EQ(childNames("top LCD menu icons"),
              (QStringList{"Meal", "Candy", "Game", "Toilet", "Nap", "Meds"}));
    EXPECT_EQ(childNames("bottom LCD menu icons"),
              (QStringList{"Light", "Sound", "Scold", "Clock", "Stats"}));
    EXPECT_EQ(childNames("Device buttons"), (QStringList{"A", "B", "C"}));
    // Counted from Meal as 0, item 3 is Toilet. Meal is checked as well, to show that the mark is
    // not on both.
    device->navigation().select(3);
    for (const char* item : {"Meal", "Toilet"}) {
        const bool selected = QString(item) == "Toilet";
        EXPECT_EQ(QAccessible::queryAccessibleInterface(named(item))->state().checked, selected)
            << item;
    }
}

TEST_F(DeviceViewTest, TheHeaderShowsTheNameThenStageAndForm) {
    Pet pet = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    pet.stage = sim::Stage::Baby;
    pet.og.evolution.characterForm = sim::CharacterForm::Sprout;
    running(pet);
    // The form is sprout here, where a new egg repeats itself as egg egg, so this shows that stage
    // and form are two separate words.
    EXPECT_EQ(childNames("Pet identity"), (QStringList{"Pip", "baby sprout"}));
}

TEST_F(DeviceViewTest, AMarkupNameIsShownAsItsLiteralCharacters) {
    // Tags and an entity together: any step that read the name as rich text would drop or change
    // some of these characters.
    const std::string markup = "<b>Bo</b>&amp;<i>";
    running(sim::setDeviceClock(sim::createPet(kT - 1, markup), kT - 1));
    EXPECT_EQ(childNames("Pet identity").value(0), QString::fromStdString(markup));
}

TEST_F(DeviceViewTest, TheFontFamilyListResolvesToAnInstalledFont) {
    for (const QFont& font : {style::font(style::kButtonLabel), style::font(style::kPlateStatus)}) {
        // QFontInfo describes the font that Qt really matched, not the family list that was asked
        // for.
        EXPECT_FALSE(QFontInfo(font).family().isEmpty());
    }
}

TEST_F(DeviceViewTest, LightsOffDarkensTheIconsAndLetsClicksThrough) {
    Pet pet = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    running(pet);
    // The Meal icon's background and a readout cell, lights on.
    const QPoint icon(45 + 23 + 24 + 6 + 3, 86 + 8 + 3);  // Candy, shell coordinates
    // The sums come to (101, 97) for the icon and (80, 251) for the readout, both in shell
    // coordinates.
    const QPoint readout(45 + 9 + 26, 86 + 176 - 7 - 4);
    const QImage lit = picture();
    device.reset();

    pet.og.lightsOff = true;
    running(pet);
    const QImage dark = picture();
    for (const QPoint p : {icon, readout}) {
        // Both points must lose more than half their lightness, so a faint tint over the screen is
        // not enough.
        EXPECT_LT(at(dark, p.x(), p.y()).lightness(), at(lit, p.x(), p.y()).lightness() / 2);
    }
    click(shell(icon.x(), icon.y()));
    // Candy is item 1, so the click reached the icon even though the dark layer is drawn over it.
    EXPECT_EQ(device->navigation().selectedActionIndex(), 1);
}

TEST_F(DeviceViewTest, TheNameEntryTakesTheFocusAndStartsOnEnter) {
    make();
    device->activateWindow();
    // QApplication reports a focus widget only for an active window, and activateWindow is no more
    // than a request to the window system. Setting it here keeps the focus checks from depending
    // on that answer.
    QApplication::setActiveWindow(device.get());
    storage.complete();  // a fresh egg
    auto* edit = device->findChild<QLineEdit*>();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->text(), "Mochi");
    EXPECT_EQ(QApplication::focusWidget(), edit);

    // Tab goes from the field to Start, then back to the device (A, B and C
    // wait for the pet).
    QTest::keyClick(edit, Qt::Key_Tab);
    // The order matters to a keyboard user: Start must come right after the field, with no
    // disabled device button between them.
    EXPECT_EQ(QApplication::focusWidget(), named("Start"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), device.get());
    edit->setFocus(Qt::OtherFocusReason);

    const int selected = device->navigation().selectedActionIndex();
    edit->clear();
    // The 21 letters run from A to u; the field takes the first 16 and so ends at p.
    QTest::keyClicks(edit, "Abcdefghijklmnopqrstu");
    EXPECT_EQ(edit->text(), "Abcdefghijklmnop");                      // 16 characters at most
    EXPECT_EQ(device->navigation().selectedActionIndex(), selected);  // A and C typed, not pressed

    typeInWindow(Qt::Key_Return);
    ASSERT_TRUE(controller.state().pet);
    EXPECT_EQ(controller.state().pet->name, "Abcdefghijklmnop");
    EXPECT_EQ(device->screenMode(), ScreenMode::Normal);
    // The Enter that started the pet is not also button B on the Clock item.
    EXPECT_EQ(controller.state().pet->og.clockState, sim::ClockState::Running);
}

TEST_F(DeviceViewTest, KeysDriveTheNavigationUnlessAnInputHasTheFocus) {
    running();
    device->activateWindow();
    QApplication::setActiveWindow(device.get());
    const int start = device->navigation().selectedActionIndex();
    typeInWindow(Qt::Key_A);
    // There are 11 items, 6 in the top row and 5 in the bottom one, so from item 10 the key leads
    // back to 0.
    EXPECT_EQ(device->navigation().selectedActionIndex(), (start + 1) % 11);
    typeInWindow(Qt::Key_Escape);
    EXPECT_EQ(device->navigation().selectedActionIndex(), 0);

    device->openShellMenu();
    auto* tick = device->findChild<QCheckBox*>();
    ASSERT_TRUE(tick);
    // The open menu alone does not stop the keys; the focus on one of its inputs does. The key
    // goes to the window, so the device gets its chance to take it and has to leave it alone.
    tick->setFocus();
    typeInWindow(Qt::Key_A);
    EXPECT_EQ(device->navigation().selectedActionIndex(), 0);
}

TEST_F(DeviceViewTest, TheShellMenuOpensOnASecondaryClickAndClosesAfterItsChoice) {
    running();
    const int selected = device->navigation().selectedActionIndex();
    // A secondary click on a device button opens the menu without pressing it.
    contextClick(shell(85, 319));
    click(shell(85, 319), Qt::RightButton);
    EXPECT_TRUE(device->isShellMenuOpen());
    EXPECT_EQ(device->navigation().selectedActionIndex(), selected);

    QWidget* blue = named("Blue");
    ASSERT_TRUE(blue);
    QTest::mouseClick(blue, Qt::LeftButton, {}, blue->rect().center());
    EXPECT_EQ(controller.shellColor(), "blue");
    EXPECT_FALSE(device->isShellMenuOpen());

    device->openShellMenu();
    auto* tick = device->findChild<QCheckBox*>();
    // The click lands four pixels from the right edge, so the control has to react across its
    // width and not just at its tick box.
    QTest::mouseClick(tick, Qt::LeftButton, {}, QPoint(tick->width() - 4, tick->height() / 2));
    EXPECT_TRUE(controller.alwaysOnTop());
    EXPECT_FALSE(device->isShellMenuOpen());

    // A press on the menu's own ground leaves it open (its release, a click
    // beside the controls, closes it); a press beside it on the bare shell
    // closes it at once.
    device->openShellMenu();
    QWidget* menu = named("Shell settings");
    ASSERT_TRUE(menu);
    const QPoint ground = menu->mapTo(device.get(), QPoint(3, 3));
    // Presses go to the window, not to a chosen widget, so Qt itself finds the receiver and an
    // outside press can be told from one on the menu.
    QTest::mousePress(device->windowHandle(), Qt::LeftButton, {}, ground);
    EXPECT_TRUE(device->isShellMenuOpen());
    QTest::mouseRelease(device->windowHandle(), Qt::LeftButton, {}, ground);
    EXPECT_FALSE(device->isShellMenuOpen());
    device->openShellMenu();
    QTest::mousePress(device->windowHandle(), Qt::LeftButton, {}, shell(20, 200));
    EXPECT_FALSE(device->isShellMenuOpen());
    QTest::mouseRelease(device->windowHandle(), Qt::LeftButton, {}, shell(20, 200));
}

TEST_F(DeviceViewTest, DraggingTheBareShellMovesTheDeviceInsideTheWindow) {
    running();
    // The whole movement is sent to the widget where the press began, as Qt does while a button is
    // held.
    auto drag = [this](QPoint from, QPoint by) {
        auto [w, p] = under(shell(from.x(), from.y()));
        QTest::mousePress(w, Qt::LeftButton, {}, p);
        QTest::mouseMove(w, p + by);
        QTest::mouseRelease(w, Qt::LeftButton, {}, p + by);
    };
    drag({155, 30}, {12, 7});  // above the name plate
    EXPECT_EQ(device->dragOffset(), QPoint(12, 7));
    drag({155, 60}, {-2, 3});  // the name plate
    // Drags add up: (12, 7) from the first and (-2, 3) from this one give (10, 10).
    EXPECT_EQ(device->dragOffset(), QPoint(10, 10));
    for (const QPoint noDrag : {QPoint(155, 150), QPoint(85, 319), QPoint(40, 330)}) {
        drag(noDrag, {30, 30});  // screen, button A, button row
        EXPECT_EQ(device->dragOffset(), QPoint(10, 10));
    }

    // When the host accepts the move the window system carries the whole window, so the device
    // must not also shift inside it, which would move it twice.
    window.hostMoves = true;
    drag({155, 30}, {5, 5});
    EXPECT_EQ(device->dragOffset(), QPoint(10, 10));

    // A refusal that arrives while the press is held starts the move then.
    window.hostMoves = false;
    // Holds the host's answer back. Until it arrives the device cannot know who does the moving,
    // so the first movement changes nothing.
    window.answerAtOnce = false;
    auto [w, p] = under(shell(20, 200));
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseMove(w, p + QPoint(4, 0));
    EXPECT_EQ(device->dragOffset(), QPoint(10, 10));
    ASSERT_EQ(window.dragRequests.size(), 1u);
    window.dragRequests.front()(false);
    QTest::mouseMove(w, p + QPoint(6, 1));
    QTest::mouseRelease(w, Qt::LeftButton, {}, p + QPoint(6, 1));
    // The offset counts from the point of the press: (10, 10) plus the full (6, 1). Counting from
    // the moment of the refusal would lose the first 4 pixels and give (12, 11).
    EXPECT_EQ(device->dragOffset(), QPoint(16, 11));
}

// The window system ties its own move to the primary button: a secondary or
// middle press that started one would leave the window following the pointer.
TEST_F(DeviceViewTest, OnlyThePrimaryButtonDrags) {
    running();
    const auto drag = [this](Qt::MouseButton button, QPoint from) {
        auto [w, p] = under(shell(from.x(), from.y()));
        QTest::mousePress(w, button, {}, p);
        QTest::mouseMove(w, p + QPoint(9, 6));
        QTest::mouseRelease(w, button, {}, p + QPoint(9, 6));
    };
    // Asked of the host (answered later), then moved in the page (refused at once).
    for (const bool answerAtOnce : {false, true}) {
        window.answerAtOnce = answerAtOnce;
        for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
            for (const QPoint bareShellThenNamePlate : {QPoint(20, 200), QPoint(155, 60)}) {
                drag(button, bareShellThenNamePlate);
                // A secondary press may have opened the menu, which would then take part in the
                // next drag.
                device->closeShellMenu();
            }
        }
        EXPECT_TRUE(window.dragRequests.empty());
        EXPECT_EQ(device->dragOffset(), QPoint(0, 0));
    }
    // The same gesture with the primary button does move the device, so the zero offsets above are
    // not due to a drag that could never work.
    drag(Qt::LeftButton, {20, 200});
    EXPECT_EQ(device->dragOffset(), QPoint(9, 6));
}

TEST_F(DeviceViewTest, AnOpenAttentionCallHighlightsTheFirstReadout) {
    // The point is (80, 250) in shell coordinates.
    const QPoint cell(45 + 9 + 26, 86 + 176 - 7 - 5);  // middle of the attention cell
    Pet pet = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    running(pet);
    EXPECT_FALSE(yellowish(at(picture(), cell.x(), cell.y())));
    device.reset();
    pet.og.attentionCall = {sim::AttentionKind::Hunger, kT - 1};
    running(pet);
    // The same pixel is read with and without the call, so the yellow must come from the call and
    // not from the cell's usual look.
    EXPECT_TRUE(yellowish(at(picture(), cell.x(), cell.y())));
    EXPECT_TRUE(named("hunger"));
}

TEST_F(DeviceViewTest, EnterIsAlwaysButtonBEvenOnAFocusedDeviceButton) {
    running();
    device->activateWindow();
    QApplication::setActiveWindow(device.get());
    device->navigation().select(0);  // Meal
    QWidget* c = named("C");
    ASSERT_TRUE(c);
    // A focused button would normally take the key for itself. Enter has to feed the pet, as B
    // does with Meal selected, and not act as C.
    c->setFocus();
    const int meals = controller.state().pet->og.careHistory.mealsFed;
    typeInWindow(Qt::Key_Return);
    EXPECT_EQ(controller.state().pet->og.careHistory.mealsFed, meals + 1);
    EXPECT_EQ(device->navigation().selectedActionIndex(), 0);
}

// Pixels of the keyboard focus outline's colour over a control's box.
int focusOutlinePixels(const QImage& img, const QWidget* control, const QWidget* window) {
    // The box is in window coordinates, so the picture must be taken at ratio 1.0. QRect's right
    // and bottom are the last pixels inside, hence the inclusive loops.
    const QRect box(control->mapTo(window, QPoint(0, 0)), control->size());
    const QColor focus = style::color(style::kFocus);
    int count = 0;
    for (int y = box.top(); y <= box.bottom(); ++y) {
        for (int x = box.left(); x <= box.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            // A difference of up to 12 in each channel still counts, so slightly blended outline
            // pixels are included.
            if (std::abs(c.red() - focus.red()) <= 12 &&
                std::abs(c.green() - focus.green()) <= 12 &&
                std::abs(c.blue() - focus.blue()) <= 12) {
                ++count;
            }
        }
    }
    return count;
}

TEST_F(DeviceViewTest, AFocusOutlineShowsOnlyForFocusThatTheKeyboardMoved) {
    running();
    device->activateWindow();
    QApplication::setActiveWindow(device.get());
    QWidget* meal = named("Meal");
    QWidget* a = named("A");
    QWidget* b = named("B");
    ASSERT_TRUE(meal && a && b);
    const auto centre = [](QWidget* w) { return w->rect().center(); };
    struct Step {
        const char* what;
        std::function<void()> act;
        QWidget* focused;
        bool outline;
    };
    // The steps build on each other: Shift+Tab starts from B, which the right click focused, and
    // reaches A, and Tab then returns to B. The last click lands on a button that already has the
    // focus, so the focus does not move and the outline has to go because of the press itself.
    const Step steps[] = {
        {"left click on an icon",
         [&] { QTest::mouseClick(meal, Qt::LeftButton, {}, centre(meal)); }, meal, false},
        {"left click on a device button",
         [&] { QTest::mouseClick(a, Qt::LeftButton, {}, centre(a)); }, a, false},
        {"right click on a device button",
         [&] { QTest::mouseClick(b, Qt::RightButton, {}, centre(b)); }, b, false},
        {"Shift+Tab", [&] { QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier); }, a, true},
        {"Tab", [&] { QTest::keyClick(a, Qt::Key_Tab); }, b, true},
        {"a click on the outlined button",
         [&] { QTest::mouseClick(b, Qt::RightButton, {}, centre(b)); }, b, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_EQ(QApplication::focusWidget(), step.focused);
        const QImage img = picture();
        // More than 20 matching pixels count as an outline, so a few stray ones on the focused
        // control do no harm. The other controls are held to exactly none.
        EXPECT_EQ(focusOutlinePixels(img, step.focused, device.get()) > 20, step.outline);
        for (QWidget* other : {meal, a, b}) {
            if (other != step.focused) {
                EXPECT_EQ(focusOutlinePixels(img, other, device.get()), 0);
            }
        }
    }
}

TEST_F(DeviceViewTest, ADisabledDeviceButtonShowsTheNotAllowedPointer) {
    make();  // no pet yet: A, B and C are disabled
    const QPoint overA(85, 319), overB(155, 329), overC(225, 319), bareShell(20, 200);
    const auto pointerOver = [&](QPoint at) {
        QWindow* window = device->windowHandle();
        // The move goes to the window so that Qt works out which widget is entered or left; the
        // shape is then read from the window, where Qt puts the cursor of the widget under the
        // pointer.
        QTest::mouseMove(window, shell(at.x(), at.y()));
        return window->cursor().shape();
    };
    struct Case {
        const char* what;
        QPoint at;
        Qt::CursorShape pointer;
    };
    // The pointer comes into the window at its corner, outside the shell.
    const auto enter = [&] { QTest::mouseMove(device->windowHandle(), QPoint(1, 1)); };
    enter();
    // The path matters: it goes from button to shell and back, and then straight from one disabled
    // button to the next, so a shape left over from the previous place would show up as a
    // mismatch.
    const Case disabled[] = {{"A", overA, Qt::ForbiddenCursor},
                             {"bare shell", bareShell, Qt::OpenHandCursor},
                             {"C", overC, Qt::ForbiddenCursor},
                             {"B, from C", overB, Qt::ForbiddenCursor},
                             {"A, from B", overA, Qt::ForbiddenCursor}};
    for (const Case& c : disabled) EXPECT_EQ(pointerOver(c.at), c.pointer) << c.what;

    device.reset();
    // The first load was never answered. If it stayed in the queue, complete could answer it in
    // place of the new one.
    storage.pending.clear();
    running();
    ASSERT_TRUE(named("A")->isEnabled());
    // Starts from the corner again, since a new window has not yet seen the pointer enter.
    enter();
    const Case enabled[] = {{"A", overA, Qt::PointingHandCursor},
                            {"bare shell", bareShell, Qt::OpenHandCursor},
                            {"B", overB, Qt::PointingHandCursor}};
    for (const Case& c : enabled) EXPECT_EQ(pointerOver(c.at), c.pointer) << c.what;
}

TEST_F(DeviceViewTest, EveryWordOfTheReadoutsFitsItsCellInTheFontFound) {
    // The widths depend on this font, so the test stops here if it is not in the resources, before
    // it measures text in another one.
    ASSERT_TRUE(QFile::exists(QStringLiteral(":/pomvee/fonts/YanoneKaffeesatz-Bold.otf")));
    // The device is built here and not through running because it needs two more options: a pause
    // timer that the test runs out by hand, and a fixed random value that makes each run of the
    // game the same.
    ManualTimer pauses;
    storage.nextLoad = sim::setDeviceClock(sim::createPet(kT - 1, "Pip"), kT - 1);
    controller.start();
    device = createControlledDevice(controller, nullptr,
                                    DeviceOptions{.careReactionTimer = &careTimer,
                                                  .gameReactionTimer = &gameTimer,
                                                  .stageClock = [this] { return stageTime; },
                                                  .gamePauseTimer = &pauses,
                                                  .gameRandom = [] { return 0.25; }});
    device->show();
    storage.complete();
    const QList<TextBox*> cells =
        named("Readouts")->findChildren<TextBox*>(Qt::FindDirectChildrenOnly);
    // The loop below reads whatever cells it finds, so the count is fixed first; an empty list
    // would pass without checking anything.
    ASSERT_EQ(cells.size(), 3);

    // Drives the navigation through every view; each time the device shows
    // the navigation's words, each must be drawn whole.
    Navigation& nav = device->navigation();
    std::set<QString> seen;
    const auto check = [&] {
        for (TextBox* cell : cells) {
            // Text is the word that was asked for and shownText what was drawn after any
            // shortening; they differ as soon as a word is cut. Each word is also recorded, for
            // the list checked further down.
            seen.insert(cell->text());
            EXPECT_EQ(cell->shownText().toStdString(), cell->text().toStdString())
                << "in " << QFontInfo(cell->look().font).family().toStdString();
        }
    };
    // A copy that is changed and handed straight to the navigation. The controller's own pet stays
    // as loaded, and states that would take hours of play are reached at once.
    Pet pet = *controller.state().pet;
    for (const sim::AttentionKind kind :
         {sim::AttentionKind::Hunger, sim::AttentionKind::Happy, sim::AttentionKind::Poop,
          sim::AttentionKind::Sickness, sim::AttentionKind::Lights,
          sim::AttentionKind::Discipline}) {
        pet.og.attentionCall = {kind, kT - 1};
        nav.onPetChanged(pet);
        check();
    }
    // Closes the last call, so that the words for sound and mood are no longer replaced by a
    // call's word.
    pet.og.attentionCall = {};
    for (const bool sound : {true, false}) {
        pet.og.soundEnabled = sound;
        nav.onPetChanged(pet);
        check();
    }
    for (const sim::Mood mood : {sim::Mood::Happy, sim::Mood::Neutral, sim::Mood::Sad,
                                 sim::Mood::Angry, sim::Mood::Sick, sim::Mood::Sleeping}) {
        pet.mood = mood;
        nav.onPetChanged(pet);
        check();
    }
    pet.mood = sim::Mood::Happy;
    nav.onPetChanged(pet);
    for (int item = 0; item < static_cast<int>(kActionMenuSize); ++item) {
        nav.select(item);
        check();
    }
    nav.select(kStatusIndex);
    // The loop checks a page before B turns to the next one, so the first page is covered too.
    for (int page = 0; page < kStatusPageCount; ++page, nav.pressB()) check();
    nav.select(kGameIndex);
    nav.pressB();
    for (int round = 0; round < sim::kGameRounds; ++round) {
        check();
        // A gives an answer and runOut ends the pause after it, which brings up the next round, or
        // the summary after the last.
        nav.pressA();
        pauses.runOut();
    }
    check();  // the summary
    pauses.runOut();
    // This egg has no clock set, unlike the pets before it, so the navigation shows its words for
    // the setup.
    Pet egg = sim::createPet(kT - 1, "Pip");
    nav.onPetChanged(egg);
    check();
    pet.mood = sim::Mood::Dead;
    // The death record is filled in along with the mood, so the memorial pages have a cause and a
    // time to show.
    pet.og.death = {true, sim::DeathCause::Sickness, kT - 1};
    nav.onPetChanged(pet);
    for (int page = 0; page < kMemorialPageCount; ++page, nav.pressA()) check();

    // These words stand for the different views. If the navigation failed to reach one of them,
    // the fitting checks would still pass, but its word would be missing here.
    for (const char* word : {"discipline", "sickness", "neutral", "sleeping", "press B", "Final",
                             "Care log", "RIP", "mute", "7/7"}) {
        EXPECT_TRUE(seen.count(QString::fromLatin1(word))) << word << " was not shown";
    }

    // The user's own text is still cut where it does not fit.
    device.reset();
    storage.pending.clear();
    // Sixteen letters are the longest name the entry field takes, and W is among the widest
    // letters, so this name is sure to overrun the plate.
    Pet wide = sim::setDeviceClock(sim::createPet(kT - 1, "WWWWWWWWWWWWWWWW"), kT - 1);
    wide.stage = sim::Stage::Adult;
    wide.og.evolution.characterForm = sim::CharacterForm::Guardian;
    running(wide);
    const QList<TextBox*> plate =
        named("Pet identity")->findChildren<TextBox*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(plate.empty());
    EXPECT_EQ(plate.front()->text(), "WWWWWWWWWWWWWWWW");
    // The character is the ellipsis. The text property above still holds the full name, so the cut
    // affects the drawing alone.
    EXPECT_TRUE(plate.front()->shownText().endsWith(QChar(0x2026)))
        << plate.front()->textWidth() << " in " << plate.front()->width();
}

TEST_F(DeviceViewTest, ThePetViewStartsItsAnimationAfreshWhenItComesBack) {
    running();
    PetStage* stage = device->petStage();
    ASSERT_NE(stage, nullptr);
    for (int frame = 0; frame < 5; ++frame) {
        // The stage reads its time from this variable, so five frames advance it by 500 ms without
        // waiting.
        stageTime += 100;
        stage->tick();
    }
    // The clock has to have moved, or the zero at the end would not show a restart.
    ASSERT_GT(stage->animationClockMs(), 0);
    // Changing the selected item is enough to hide the stage and bring it back; the widget itself
    // lives on, so its clock must be set back explicitly.
    device->navigation().select(kStatusIndex);  // the status view takes the screen
    EXPECT_TRUE(stage->isHidden());
    device->navigation().select(kMealIndex);  // and gives it back
    EXPECT_FALSE(stage->isHidden());
    EXPECT_EQ(stage->animationClockMs(), 0);
}

// Where each pixel of the region lies: the region painted into a mask.
QImage regionMask(const QRegion& region, QSize size) {
    QImage mask(size, QImage::Format_Alpha8);
    // A new QImage holds undefined memory, so without this a pixel outside the region could count
    // as taken.
    mask.fill(0);
    QPainter painter(&mask);
    // A QRegion is walked as rectangles that do not overlap. Only the alpha of the fill matters,
    // as the mask stores nothing else.
    for (const QRect& r : region) painter.fillRect(r, Qt::black);
    return mask;
}

bool drawnNear(const QImage& image, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // The nine pixels are the point itself and its neighbours; those beyond the image edge
            // are skipped.
            const QPoint p(x + dx, y + dy);
            if (image.rect().contains(p) && qAlpha(image.pixel(p)) > 0) return true;
        }
    }
    return false;
}

// The region the window system is given against the device as drawn, at rest,
// dragged inside its window and with the shell menu open, at 100 % and 200 %:
// every pixel with any colour takes the pointer, and every pixel that takes it
// is drawn or touches one that is (the oval's edge is smoothed). Each change
// of the drawn area is announced, for the window to pass it on.
TEST_F(DeviceViewTest, ThePointerIsTakenWhereTheDeviceIsDrawn) {
    running();
    QSignalSpy changes(device.get(), &DeviceView::inputRegionChanged);
    const auto check = [this](const char* state) {
        for (const double ratio : {1.0, 2.0}) {
            const QImage image = device->snapshot(ratio);
            // The region is asked for at the same ratio as the picture, so both are in device
            // pixels and can be compared one to one, at 200 % too.
            const QImage mask = regionMask(device->inputRegion(ratio), image.size());
            int drawnButFree = 0;
            int takenButBare = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const bool taken = qAlpha(mask.pixel(x, y)) > 0;
                    // The two directions are not equally strict. A drawn pixel without input is an
                    // error however faint it is, while a taken pixel may be bare if it touches a
                    // drawn one.
                    if (!taken && qAlpha(image.pixel(x, y)) > 0) ++drawnButFree;
                    if (taken && !drawnNear(image, x, y)) ++takenButBare;
                }
            }
            // Errors are counted and reported once for each state and ratio, since a failure for
            // each pixel would flood the output.
            EXPECT_EQ(drawnButFree, 0) << state << " at " << ratio;
            EXPECT_EQ(takenButBare, 0) << state << " at " << ratio;
        }
    };
    check("at rest");
    auto [w, p] = under(shell(20, 200));
    QTest::mousePress(w, Qt::LeftButton, {}, p);
    QTest::mouseMove(w, p + QPoint(60, 40));
    QTest::mouseRelease(w, Qt::LeftButton, {}, p + QPoint(60, 40));
    ASSERT_EQ(device->dragOffset(), QPoint(60, 40));
    // A drag may be announced once for each movement, so at least one signal is asked for, whereas
    // opening or closing the menu must give exactly one.
    EXPECT_GE(changes.count(), 1) << "the drag was not announced";
    check("dragged");
    changes.clear();
    device->openShellMenu();
    EXPECT_EQ(changes.count(), 1) << "the menu's opening was not announced";
    check("with the shell menu open");
    device->closeShellMenu();
    // The count was not cleared after the opening, so 2 stands for one signal at the opening and
    // one at the closing.
    EXPECT_EQ(changes.count(), 2) << "the menu's closing was not announced";
}

}  // namespace
}  // namespace pomvee::ui
