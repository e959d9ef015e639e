#pragma once

// How host operations report back: success, or failure with exactly one text.
// Failures are values here; nothing in the host throws across its interface.

#include <string>
#include <utility>

namespace pomvee::host {

struct Status {
    bool ok = true;
    std::string error;  // meaningful when !ok

    static Status success() { return Status{}; }
    static Status failure(std::string text) { return Status{false, std::move(text)}; }
};

}  // namespace pomvee::host
