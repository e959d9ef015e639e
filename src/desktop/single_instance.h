#pragma once

// One companion per user and program. A later start does not open a window:
// it hands its request to the running program and ends, so two processes
// never write one save. The place is held by something the system frees when
// its process dies, crash and kill included (a bus name, a file lock, a
// named mutex), so nothing a crash leaves behind stops the next start.

#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace pomvee::desktop {

// What a start asks of the program.
enum class InstanceRequest {
    Show,              // show the window, raised and activated
    ShowInBackground,  // show the window without taking the keyboard (sign-in start)
    Quit,              // save the pet and end
};

// The program's own options: `--background` and `--quit`; anything else is
// left alone (Qt takes its own options before this sees them).
InstanceRequest requestFromArguments(const QStringList& arguments);

// The running program's side: requests of later starts arrive here, from the
// event loop. Requests that came before a handler was set wait for it.
class InstanceGuard {
  public:
    virtual ~InstanceGuard() = default;
    void onRequest(std::function<void(InstanceRequest)> handler);

  protected:
    // Called by each platform's implementation from the event loop.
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

// Takes the place of `appId` (the reverse-domain id; each program has its own)
// for this user, or hands `request` to the program that holds it. A quit
// request never takes the place. Needs the application object.
InstanceClaim claimInstance(std::string_view appId, InstanceRequest request,
                            InstanceLimits limits = {});

#ifndef _WIN32
// The same over a lock file and a local socket in `folder`, as Linux does where
// no session bus is reachable (exposed for tests).
InstanceClaim claimInstanceWithLock(const std::string& folder, std::string_view appId,
                                    InstanceRequest request, InstanceLimits limits = {});
#endif

// The exit code of a start that did not take the place, and the line a user
// is shown when the running program does not answer.
int exitCodeOf(const InstanceClaim& claim);
std::string noAnswerReason();
// The line shown when another pet runs out of this start's reach.
std::string outOfReachReason();

}  // namespace pomvee::desktop
