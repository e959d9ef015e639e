#pragma once

// A start's claim of the program's place, the same on every platform: take
// the place, or find its holder and hand it the request, and for a quit wait
// for the holder's end. The mechanisms differ (a bus name, a file lock and a
// socket, a named mutex and a window); each is an InstanceTransport, and the
// steps between them are decided here over the verdicts of instance_place.h.
// No Qt, so the loop is checked with a scripted transport under Wine too.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "desktop/instance_place.h"

namespace pomvee::desktop {

// The running program's side: requests of later starts arrive here, from the
// event loop. Requests that came before a handler was set wait for it.
class InstanceGuard {
  public:
    virtual ~InstanceGuard() = default;
    void onRequest(std::function<void(InstanceRequest)> handler);

  protected:
    // Called by each mechanism's guard from the event loop.
    void deliver(InstanceRequest request);

  private:
    std::function<void(InstanceRequest)> handler_;
    std::vector<InstanceRequest> waiting_;
};

struct InstanceClaim {
    enum class Outcome {
        First,        // this process holds the place; `guard` keeps it
        HandedOver,   // the running program took the request (a quit: and ended)
        NoAnswer,     // a program holds the place but did not answer in time
        OutOfReach,   // a program holds the place with rights this start lacks (Windows:
                      // started as administrator) and takes no request from it
        NotRunning,   // a quit request found no program to end
        DidNotEnd,    // a quit request was taken, but the program did not end in time
        Unavailable,  // the system offered no way to tell (the program runs unguarded)
    };
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<InstanceGuard> guard;
    std::string detail;  // why, for NoAnswer and Unavailable
};

struct InstanceLimits {
    std::chrono::milliseconds answer{2000};  // for the running program to take a request
    std::chrono::milliseconds end{10000};    // for it to end after a quit request
    // For the running program's hand-over window to appear (Windows): at
    // sign-in the first start may still be loading while a later one comes.
    std::chrono::milliseconds window{15000};
};

// One mechanism that holds the place and carries requests to its holder.
class InstanceTransport {
  public:
    virtual ~InstanceTransport() = default;

    struct Taken {
        PlaceAnswer answer = PlaceAnswer::Failed;
        std::unique_ptr<InstanceGuard> guard;  // with Made
        std::string detail;                    // with Failed: why
    };
    // Tries to take the place. Made comes with the guard that keeps it; a
    // place taken whose guard could not be set up is Failed.
    virtual Taken take() = 0;

    // Whether another process holds the place now, as a quit (which never
    // takes it) sees it: AlreadyExists, AccessDenied, or nothing when free.
    virtual std::optional<PlaceAnswer> held() = 0;

    struct Sent {
        WindowAnswer answer = WindowAnswer::NotFound;
        std::string detail;  // with NotFound and Silent: why
    };
    // Finds the holder and has it take `request` within `limit`; NotFound
    // when the holder is not reachable yet (still starting, or just gone).
    virtual Sent send(InstanceRequest request, std::chrono::milliseconds limit) = 0;

    // After the holder took a quit: whether it ended within `limit`.
    virtual bool waitForEnd(std::chrono::milliseconds limit) = 0;

    // How long a holder that is not reachable yet is waited for, from the
    // start of the claim; with `answerWithinWait`, every answer must come
    // within that same time, else each send has the whole answer limit.
    struct Timing {
        std::chrono::milliseconds holderWait{0};
        bool answerWithinWait = true;
    };
    virtual Timing timing(const InstanceLimits& limits) const = 0;

    // Between two looks for a holder that is not reachable yet.
    virtual void pause();
};

// Asks `still` every little while until it answers false (true) or `limit`
// has passed (false): how a holder's end is waited for where the system has
// no wait of its own.
bool waitWhile(const std::function<bool()>& still, std::chrono::milliseconds limit);

// Takes the place over `transport`, or hands `request` to its holder. A quit
// request never takes the place.
InstanceClaim claimPlace(InstanceTransport& transport, InstanceRequest request,
                         InstanceLimits limits);

}  // namespace pomvee::desktop
