#pragma once

// One companion per user and program. A later start does not open a window:
// it hands its request to the running program and ends, so two processes
// never write one save. The place is held by something the system frees when
// its process dies, crash and kill included (a bus name, a file lock, a
// named mutex), so nothing a crash leaves behind stops the next start.

#include <QStringList>

#include <string>
#include <string_view>

#include "desktop/instance_claim.h"

namespace pomvee::desktop {

// The program's own options: `--background` and `--quit`; anything else is
// left alone (Qt takes its own options before this sees them).
InstanceRequest requestFromArguments(const QStringList& arguments);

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
