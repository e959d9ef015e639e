// The claim of a start, decided from plain facts; on Windows the facts come
// from real mutexes too.
#include "desktop/instance_place.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// after windows.h, whose types it uses
#include <sddl.h>
#endif

namespace pomvee::desktop {
namespace {

struct VerdictCase {
    const char* what;
    PlaceAnswer place;
    WindowAnswer window;
    bool timeLeft;
    ClaimVerdict expected;
};

TEST(InstancePlace, VerdictOfEachAnswer) {
    using P = PlaceAnswer;
    using W = WindowAnswer;
    using V = ClaimVerdict;
    const VerdictCase cases[] = {
        {"made: this start runs the pet", P::Made, W::NotFound, true, V::Hold},
        {"made, whatever else was seen", P::Made, W::Silent, false, V::Hold},
        {"no answer that tells: run unguarded", P::Failed, W::NotFound, false, V::Unguarded},
        {"held, window took the request", P::AlreadyExists, W::Took, true, V::HandedOver},
        {"held, window took it on the last moment", P::AlreadyExists, W::Took, false,
         V::HandedOver},
        {"held, window still being made (sign-in)", P::AlreadyExists, W::NotFound, true,
         V::WaitForWindow},
        {"held, no window in the whole wait", P::AlreadyExists, W::NotFound, false, V::NoAnswer},
        {"held, window silent", P::AlreadyExists, W::Silent, true, V::NoAnswer},
        {"held, delivery refused", P::AlreadyExists, W::Refused, true, V::OutOfReach},
        {"denied, its window took the request", P::AccessDenied, W::Took, true, V::HandedOver},
        {"denied, window still being made", P::AccessDenied, W::NotFound, true, V::WaitForWindow},
        {"denied, no window in the whole wait", P::AccessDenied, W::NotFound, false, V::OutOfReach},
        {"denied, delivery refused (elevated holder)", P::AccessDenied, W::Refused, true,
         V::OutOfReach},
        {"denied, window silent", P::AccessDenied, W::Silent, false, V::NoAnswer},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(claimVerdict(c.place, c.window, c.timeLeft), c.expected) << c.what;
    }
}

TEST(InstancePlace, RequestsTravelAsWordsAndComeBack) {
    // The words are what a start of another version sends: they stay as they are.
    const struct {
        InstanceRequest request;
        std::string_view word;
    } words[] = {
        {InstanceRequest::Show, "show"},
        {InstanceRequest::ShowInBackground, "background"},
        {InstanceRequest::Quit, "quit"},
    };
    for (const auto& w : words) {
        EXPECT_EQ(requestWord(w.request), w.word);
        EXPECT_EQ(requestFromWord(w.word), w.request) << w.word;
    }
    for (std::string_view other : {"", "Show", "quit\n", "showx", "sho", "2", "activate"}) {
        EXPECT_EQ(requestFromWord(other), std::nullopt) << other;
    }
}

TEST(InstancePlace, MutexNameHoldsTheUser) {
    const auto mine = instanceMutexName("com.orvik.pomvee", L"S-1-5-21-1-2-3-1001");
    EXPECT_EQ(mine, L"Local\\com.orvik.pomvee.S-1-5-21-1-2-3-1001");
    EXPECT_NE(mine, instanceMutexName("com.orvik.pomvee", L"S-1-5-21-1-2-3-1002"));
    EXPECT_NE(mine, instanceMutexName("com.orvik.pomvee-standalone", L"S-1-5-21-1-2-3-1001"));
}

#ifdef _WIN32
// The answers as CreateMutexW really gives them.
class RealMutex : public ::testing::Test {
  protected:
    void TearDown() override {
        for (HANDLE h : handles_) CloseHandle(h);
    }
    PlaceAnswer ask(const std::wstring& name) {
        HANDLE h = CreateMutexW(nullptr, FALSE, name.c_str());
        const DWORD error = GetLastError();
        if (h != nullptr) handles_.push_back(h);
        return placeAnswerOf(h != nullptr, error);
    }
    std::wstring uniqueName(const wchar_t* tag) {
        return instanceMutexName("com.orvik.pomvee.test", currentUserSid()) + L"." + tag + L"." +
               std::to_wstring(GetCurrentProcessId());
    }
    std::vector<HANDLE> handles_;
};

TEST_F(RealMutex, MadeThenAlreadyExists) {
    const auto name = uniqueName(L"exists");
    EXPECT_EQ(ask(name), PlaceAnswer::Made);
    EXPECT_EQ(ask(name), PlaceAnswer::AlreadyExists);
}

TEST_F(RealMutex, HeldWithRightsThisUserLacksIsAccessDenied) {
    // What an elevated holder's mutex is to a start without elevation: its
    // security denies this user every access.
    const auto name = uniqueName(L"denied");
    const std::wstring sddl = L"D:(D;;GA;;;" + currentUserSid() + L")(A;;GA;;;SY)";
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes{sizeof attributes, descriptor, FALSE};
    HANDLE holder = CreateMutexW(&attributes, FALSE, name.c_str());
    LocalFree(descriptor);
    ASSERT_NE(holder, nullptr);
    handles_.push_back(holder);
    EXPECT_EQ(ask(name), PlaceAnswer::AccessDenied);
    EXPECT_EQ(claimVerdict(ask(name), WindowAnswer::NotFound, false), ClaimVerdict::OutOfReach);
}

TEST(InstancePlaceUser, SidOfThisUser) {
    const auto sid = currentUserSid();
    EXPECT_EQ(sid.rfind(L"S-1-", 0), 0u) << "not an SID string";
}
#endif

}  // namespace
}  // namespace pomvee::desktop
