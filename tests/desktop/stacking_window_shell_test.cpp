#include "desktop/stacking_window_shell.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <vector>

#include "desktop/busy_watch.h"
#include "qt_app_test.h"

namespace pomvee::desktop {
namespace {

using StackingTest = QtAppTest;

// A full-screen window in front of the pet's monitor, or not, as a test says;
// the watch answers what its last refresh found.
class TestBusyWatch final : public BusyWatch {
  public:
    bool overPet = false;
    int sentBelow = 0;
    bool userBusy() override { return known_; }
    bool fullScreenInFrontOf(const QWindow&) override { return known_; }
    void refresh() override { known_ = overPet; }
    void stackBelowFullScreen(const QWindow&) override { ++sentBelow; }
    void set(bool value) {
        overPet = value;
        announceChange();
    }

  private:
    bool known_ = false;
};

// Records what reaches the real window.
class RecordingShell final : public ui::WindowShell {
  public:
    std::vector<bool> applied;
    void startWindowDrag(ui::Answer answer) override { answer(false); }
    void applyAlwaysOnTop(bool onTop, ui::Answer answer) override {
        applied.push_back(onTop);
        answer(true);
    }
    std::function<void()> watchRefreshTriggers(std::function<void()>) override {
        return [] {};
    }
    bool onTop() const { return !applied.empty() && applied.back(); }
};

TEST_F(StackingTest, TheChoiceStandsExceptUnderAFullScreenWindowAndComesBackAfter) {
    struct Case {
        const char* name;
        bool chosen;
        bool fullScreenFirst;
        bool onTopWhileFullScreen;
        bool onTopAfter;
        int sentBelow;  // a window taken out of the top band lands over the others
    };
    const Case cases[] = {
        {"on top chosen, full screen comes later", true, false, false, true, 1},
        {"on top chosen while full screen is already there", true, true, false, true, 1},
        {"not on top chosen: it stays off throughout", false, false, false, false, 0},
        {"not on top chosen under full screen", false, true, false, false, 0},
    };
    for (const Case& c : cases) {
        QWidget window;
        window.show();  // the watch is asked about the native window
        RecordingShell inner;
        TestBusyWatch busy;
        StackingWindowShell shell(inner, window, busy);
        if (c.fullScreenFirst) busy.set(true);
        bool answered = false;
        shell.applyAlwaysOnTop(c.chosen, [&](bool) { answered = true; });
        EXPECT_TRUE(answered) << c.name;
        if (!c.fullScreenFirst) {
            EXPECT_EQ(inner.onTop(), c.chosen) << c.name;
            busy.set(true);
        }
        EXPECT_EQ(inner.onTop(), c.onTopWhileFullScreen) << c.name;
        EXPECT_EQ(busy.sentBelow, c.sentBelow) << c.name;
        busy.set(false);
        EXPECT_EQ(inner.onTop(), c.onTopAfter) << c.name;
        EXPECT_EQ(busy.sentBelow, c.sentBelow) << c.name << ": sent below a window that went";
    }
}

TEST_F(StackingTest, AChoiceMadeUnderAFullScreenWindowWaitsForItToGo) {
    QWidget window;
    window.show();
    RecordingShell inner;
    TestBusyWatch busy;
    StackingWindowShell shell(inner, window, busy);
    shell.applyAlwaysOnTop(false, [](bool) {});
    busy.set(true);
    shell.applyAlwaysOnTop(true, [](bool) {});
    EXPECT_FALSE(inner.onTop()) << "turned on over a full-screen window";
    busy.set(true);  // told again, nothing new
    busy.set(false);
    EXPECT_TRUE(inner.onTop());
    EXPECT_EQ(inner.applied, (std::vector<bool>{false, false, true}))
        << "the window was told more than the changes";
}

}  // namespace
}  // namespace pomvee::desktop
