#include "desktop/tray_menu_requests.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace pomvee::desktop::win32 {
namespace {

constexpr auto kRelease = MenuRequest::ButtonRelease;
constexpr auto kContext = MenuRequest::ContextMenu;
constexpr std::int64_t kPair = TrayMenuRequests::kPairWindowMs;

// One tray callback, or the menu closing, at a moment; `opens` is what the
// request must answer.
struct Event {
    enum { Request, Close } what;
    MenuRequest request = kRelease;
    std::int64_t atMs = 0;
    bool opens = false;
};

Event request(MenuRequest kind, std::int64_t atMs, bool opens) {
    return {Event::Request, kind, atMs, opens};
}
Event closed() {
    return {Event::Close};
}

TEST(TrayMenuRequests, EachRightClickOpensTheMenuOnceWhateverTheTraySends) {
    struct Scenario {
        const char* name;
        std::vector<Event> events;
    };
    const Scenario scenarios[] = {
        {"Windows: the release, then the context menu inside the menu's loop",
         {request(kRelease, 0, true), request(kContext, 2, false), closed(),
          request(kRelease, 3000, true), request(kContext, 3001, false), closed()}},
        {"the context menu first, the release after the menu closed at once",
         {request(kContext, 0, true), closed(), request(kRelease, 5, false)}},
        {"Wine's tray: releases only, each opens",
         {request(kRelease, 0, true), closed(), request(kRelease, 200, true), closed(),
          request(kRelease, 300, true)}},
        {"the keyboard: context menus only, each opens",
         {request(kContext, 0, true), closed(), request(kContext, 100, true)}},
        {"a request while the menu is open that is no pair opens nothing",
         {request(kRelease, 0, true), request(kRelease, 50, false), closed(),
          request(kRelease, 60, true)}},
        {"the other kind long after is a new click",
         {request(kRelease, 0, true), closed(), request(kContext, kPair, true)}},
        {"a pair is two: a third request opens again",
         {request(kRelease, 0, true), request(kContext, 1, false), closed(),
          request(kContext, 10, true)}},
        {"a clock that went back makes no pair",
         {request(kRelease, 1000, true), closed(), request(kContext, 900, true)}},
    };
    for (const Scenario& scenario : scenarios) {
        TrayMenuRequests requests;
        for (std::size_t i = 0; i < scenario.events.size(); ++i) {
            const Event& event = scenario.events[i];
            if (event.what == Event::Close) {
                requests.menuClosed();
                continue;
            }
            EXPECT_EQ(requests.open(event.request, event.atMs), event.opens)
                << scenario.name << ", event " << i;
        }
    }
}

}  // namespace
}  // namespace pomvee::desktop::win32
