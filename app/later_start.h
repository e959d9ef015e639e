#pragma once

// What a start that found the program already running does: it ends with the
// running program's answer, or says in a dialog that the program does not answer.

#include <optional>

#include "desktop/single_instance.h"

namespace pomvee::app {

// The exit code when this start ends here; nothing when it goes on to run
// the program (it holds the place, or no guard was to be had). A --quit start
// always ends here and never shows a dialog: an installer waits for it.
std::optional<int> endOfLaterStart(const desktop::InstanceClaim& claim,
                                   desktop::InstanceRequest request);

}  // namespace pomvee::app
