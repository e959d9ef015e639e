#pragma once

// Whether and how to tell the user that the pet's open attention call needs
// them: at most one notification per call, when it first opens, and not more
// often than every five minutes.

#include <optional>
#include <string>

#include "sim/pet.h"

namespace pomvee::ui {

inline constexpr sim::Timestamp kNotificationThrottleMs = 300000;

struct NotifierState {
    std::optional<std::string> key;  // "<kind>:<startedAt>" of the call last evaluated
    std::optional<sim::Timestamp> lastNotifiedAt;
    bool operator==(const NotifierState&) const = default;
};

struct AttentionInput {
    std::string petName;
    sim::AttentionKind kind = sim::AttentionKind::None;
    std::optional<sim::Timestamp> startedAt;
    bool soundEnabled = true;
    sim::Timestamp timestamp = 0;  // wall-clock moment of the evaluation
};

struct AttentionDecision {
    bool shouldNotify = false;
    bool shouldBeep = false;
    std::optional<std::string> key;
    std::string title;
    std::string body;
    NotifierState nextState;
    bool operator==(const AttentionDecision&) const = default;
};

NotifierState createNotifierState();
AttentionDecision decideAttentionNotification(const AttentionInput& input,
                                              const NotifierState& state);

// Beeps and sends as a decision says; completes later and never fails.
class AttentionDelivery {
  public:
    virtual ~AttentionDelivery() = default;
    virtual void deliverAttentionNotification(const AttentionDecision& decision) = 0;
};

}  // namespace pomvee::ui
