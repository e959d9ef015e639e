#pragma once

// The decisions of a start that asks for the program's place, over plain
// facts (no Qt), so that each can be checked on its own under Wine. Each
// mechanism (instance_session_bus.cpp, instance_lock_socket.cpp,
// instance_mutex_windows.cpp) gathers the facts; instance_claim.cpp decides.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pomvee::desktop {

// What a start asks of the program.
enum class InstanceRequest {
    Show,              // show the window, raised and activated
    ShowInBackground,  // show the window without taking the keyboard (sign-in start)
    Quit,              // save the pet and end
};

// The word a request travels as, on every platform: "show", "background",
// "quit" (also the session bus's action names), and back. A word of no request
// is not ours.
std::string_view requestWord(InstanceRequest request);
std::optional<InstanceRequest> requestFromWord(std::string_view word);

// What the system answered when this start asked to make the place.
enum class PlaceAnswer {
    Made,           // the place is this start's
    AlreadyExists,  // a program of this user holds it
    AccessDenied,   // it exists, but this start may not open it: the holder runs
                    // with more rights (started by a setup run as administrator)
    Failed,         // the system gave no answer that tells
};

// What the holder's hand-over window did, as far as this start got.
enum class WindowAnswer {
    NotFound,  // no window yet: the holder may still be starting
    Took,      // the request was taken
    Refused,   // the system would not deliver it (a window of higher rights)
    Silent,    // delivered, but no answer in time
};

enum class ClaimVerdict {
    Hold,           // run the pet here
    HandedOver,     // the running pet has the request; end
    WaitForWindow,  // look for the window again a little later
    OutOfReach,     // another pet runs, and this start cannot reach it; start none
    NoAnswer,       // the running pet does not answer; start none
    Unguarded,      // nothing tells; better a pet without the guard than none
};

// From CreateMutexW: whether a handle came back and GetLastError() after it.
PlaceAnswer placeAnswerOf(bool handleMade, std::uint32_t lastError);

// One step of a start that asked for the place. `timeLeft`: the start may
// still wait for the holder's window (at sign-in the holder may still be
// loading its libraries).
ClaimVerdict claimVerdict(PlaceAnswer place, WindowAnswer window, bool timeLeft);

// The mutex's name: the session's namespace, the program and the user, so that
// another account's pet in the same session ("run as") is theirs.
std::wstring instanceMutexName(std::string_view appId, std::wstring_view userSid);

#ifdef _WIN32
// The current process's user as an SID string ("S-1-5-21-..."), or empty.
std::wstring currentUserSid();
#endif

}  // namespace pomvee::desktop
