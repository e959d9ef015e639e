// The Windows busy decisions over plain facts: when a call is held, how the
// session's events move its state, and which foreground windows fill a monitor.

#include "desktop/busy_facts.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace pomvee::desktop {
namespace {

using State = NotificationState;

TEST(BusyDecision, OnlyAnExplicitAcceptHeardFromTheShellLetsACallThrough) {
    struct Case {
        const char* what;
        std::optional<State> shell;
        bool busy;
    };
    const std::vector<Case> cases = {
        {"screen saver, locked, user switched away", State::NotPresent, true},
        {"full-screen program or presentation settings", State::Busy, true},
        {"exclusive Direct3D", State::D3DFullScreen, true},
        {"presentation mode", State::PresentationMode, true},
        {"accepts notifications", State::AcceptsNotifications, false},
        {"quiet time", State::QuietTime, true},
        {"a Store app", State::App, true},
        {"a value of a later Windows", static_cast<State>(8), true},
        {"the question failed", std::nullopt, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userBusy(c.shell, SessionState{}, false), c.busy) << c.what;
}

TEST(BusyDecision, AwaySessionOrFullScreenHoldsWhateverTheShellSays) {
    struct Case {
        const char* what;
        SessionState session;
        bool fullScreen;
        bool busy;
    };
    const std::vector<Case> cases = {
        {"present, nothing in front", {false, true}, false, false},
        {"locked", {true, true}, false, true},
        {"switched away from", {false, false}, false, true},
        {"full-screen window in front", {false, true}, true, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(userBusy(State::AcceptsNotifications, c.session, c.fullScreen), c.busy) << c.what;
}

TEST(SessionEvents, FollowLocksAndSwitchesAsWindowsSendsThem) {
    struct Step {
        SessionEvent event;
        SessionState after;
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
    };
    const std::vector<Case> cases = {
        {"Win+L and back",
         {{SessionEvent::Lock, {true, true}}, {SessionEvent::Unlock, {false, true}}}},
        {"another user switched in, then this one back",
         {{SessionEvent::Lock, {true, true}},
          {SessionEvent::ConsoleDisconnect, {true, false}},
          {SessionEvent::ConsoleConnect, {true, true}},
          {SessionEvent::Unlock, {false, true}}}},
        {"the console session taken over from another computer",
         {{SessionEvent::ConsoleDisconnect, {false, false}},
          {SessionEvent::RemoteConnect, {false, true}}}},
        {"a remote session left open, then joined again",
         {{SessionEvent::RemoteDisconnect, {false, false}},
          {SessionEvent::RemoteConnect, {false, true}}}},
        {"events that say nothing of presence",
         {{SessionEvent::Logon, {false, true}},
          {SessionEvent::RemoteControl, {false, true}},
          {static_cast<SessionEvent>(11), {false, true}}}},
    };
    for (const Case& c : cases) {
        SessionState state;
        for (const Step& step : c.steps) {
            state = afterSessionEvent(state, step.event);
            EXPECT_EQ(state, step.after)
                << c.what << ", after event " << static_cast<unsigned>(step.event);
        }
    }
}

// Two monitors side by side, the second one smaller.
constexpr ScreenRect kLeft{0, 0, 1920, 1080};
constexpr ScreenRect kRight{1920, 0, 3200, 1024};

WindowFacts program(ScreenRect bounds, ScreenRect monitor = kLeft) {
    WindowFacts w;
    w.bounds = bounds;
    w.monitor = monitor;
    w.className = L"GameWindow";
    w.process = L"C:\\Games\\game.exe";
    return w;
}

template <typename Change>
WindowFacts with(WindowFacts w, Change change) {
    change(w);
    return w;
}

TEST(FullScreen, FoundFromTheWindowsFacts) {
    struct Case {
        const char* what;
        WindowFacts window;
        bool fills;
    };
    const std::vector<Case> cases = {
        {"borderless popup covering its monitor", program(kLeft), true},
        {"borderless popup larger than its monitor", program({-8, -8, 1928, 1088}), true},
        {"borderless popup covering the other monitor", program(kRight, kRight), true},
        {"borderless popup a pixel short of the bottom", program({0, 0, 1920, 1079}), false},
        {"caption-less maximised window",
         with(program(kLeft), [](WindowFacts& w) { w.maximised = true; }), true},
        {"captioned maximised window, taskbar hidden automatically",
         with(program(kLeft), [](WindowFacts& w) { w.maximised = w.caption = true; }), false},
        {"captioned maximised window above a taskbar",
         with(program({0, 0, 1920, 1032}), [](WindowFacts& w) { w.maximised = w.caption = true; }),
         false},
        {"captioned window sized by hand to the monitor",
         with(program(kLeft), [](WindowFacts& w) { w.caption = true; }), true},
        {"ordinary window",
         with(program({100, 100, 900, 700}), [](WindowFacts& w) { w.caption = true; }), false},
        {"the desktop spanning both monitors",
         with(program({0, 0, 3200, 1080}),
              [](WindowFacts& w) {
                  w.shellHandle = true;
                  w.className = L"Progman";
                  w.process = L"C:\\Windows\\explorer.exe";
              }),
         false},
        {"the desktop's wallpaper layer",
         with(program({0, 0, 3200, 1080}), [](WindowFacts& w) { w.className = L"WorkerW"; }),
         false},
        {"Task View of Windows 11",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"XamlExplorerHostIslandWindow";
                  w.process = L"C:\\Windows\\explorer.exe";
              }),
         false},
        {"Alt+Tab of Windows 10",
         with(program(kLeft), [](WindowFacts& w) { w.className = L"MultitaskingViewFrame"; }),
         false},
        {"Task View of Windows 10",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"Windows.UI.Core.CoreWindow";
                  w.process = L"C:\\Windows\\explorer.exe";
              }),
         false},
        {"the snipping overlay",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"Windows.UI.Core.CoreWindow";
                  w.process =
                      L"C:\\Windows\\SystemApps\\MicrosoftWindows.Client.CBS_cw5n1h2txyewy\\"
                      L"ScreenClippingHost.exe";
              }),
         false},
        {"the lock screen, its file name in capitals",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"Windows.UI.Core.CoreWindow";
                  w.process =
                      L"C:\\Windows\\SystemApps\\Microsoft.LockApp_cw5n1h2txyewy\\LOCKAPP.EXE";
              }),
         false},
        {"a Store app's film in full screen",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"Windows.UI.Core.CoreWindow";
                  w.process = L"C:\\Program Files\\WindowsApps\\Films\\Video.UI.exe";
              }),
         true},
        {"a folder window of explorer in full screen",
         with(program(kLeft),
              [](WindowFacts& w) {
                  w.className = L"CabinetWClass";
                  w.process = L"C:\\Windows\\explorer.exe";
              }),
         true},
        {"a full-screen window cloaked (another virtual desktop)",
         with(program(kLeft), [](WindowFacts& w) { w.cloaked = true; }), false},
        {"a full-screen window minimised",
         with(program(kLeft), [](WindowFacts& w) { w.minimised = true; }), false},
        {"a full-screen window hidden",
         with(program(kLeft), [](WindowFacts& w) { w.visible = false; }), false},
        {"one of the pet's own windows",
         with(program(kLeft), [](WindowFacts& w) { w.ownProcess = true; }), false},
    };
    for (const Case& c : cases) EXPECT_EQ(fillsMonitor(c.window), c.fills) << c.what;
}

TEST(FullScreen, InFrontOfThePetOnlyOnThePetsMonitor) {
    const WindowFacts filmOnRight = program(kRight, kRight);
    EXPECT_FALSE(fillsMonitor(filmOnRight, kLeft)) << "the film on the other monitor";
    EXPECT_TRUE(fillsMonitor(filmOnRight, kRight)) << "the film on the pet's monitor";
    EXPECT_FALSE(fillsMonitor(with(filmOnRight, [](WindowFacts& w) { w.cloaked = true; }), kRight))
        << "a cloaked window on the pet's monitor";
    EXPECT_FALSE(fillsMonitor(std::nullopt, kLeft)) << "no foreground window";
}

}  // namespace
}  // namespace pomvee::desktop
