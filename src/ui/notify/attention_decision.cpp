#include "ui/notify/attention_decision.h"

#include <string_view>

namespace pomvee::ui {
namespace {

std::string_view bodyFor(sim::AttentionKind kind) {
    switch (kind) {
        case sim::AttentionKind::Hunger:
            return "Food hearts are empty.";
        case sim::AttentionKind::Happy:
            return "Joy hearts are empty.";
        case sim::AttentionKind::Poop:
            return "The room needs cleaning.";
        case sim::AttentionKind::Sickness:
            return "Medicine is needed.";
        case sim::AttentionKind::Lights:
            return "Turn the lights off.";
        case sim::AttentionKind::Discipline:
            return "Discipline is needed.";
        case sim::AttentionKind::None:
            break;
    }
    return {};
}

bool throttleAllows(const NotifierState& state, sim::Timestamp now) {
    return !state.lastNotifiedAt || now - *state.lastNotifiedAt >= kNotificationThrottleMs;
}

}  // namespace

NotifierState createNotifierState() {
    return {};
}

AttentionDecision decideAttentionNotification(const AttentionInput& input,
                                              const NotifierState& state) {
    AttentionDecision decision;
    if (input.kind == sim::AttentionKind::None || !input.startedAt) {
        // The throttle spans calls, so only the key is forgotten.
        decision.nextState = {std::nullopt, state.lastNotifiedAt};
        return decision;
    }
    std::string key = std::string(sim::toWord(input.kind)) + ":" + std::to_string(*input.startedAt);
    const bool isNew = key != state.key;
    decision.shouldNotify = isNew && throttleAllows(state, input.timestamp);
    decision.shouldBeep = decision.shouldNotify && input.soundEnabled;
    decision.title = input.petName + " needs attention";
    decision.body = std::string(bodyFor(input.kind));
    // A call held back by the throttle is still recorded as seen, so it is never notified late.
    decision.nextState = {
        key, decision.shouldNotify ? std::optional(input.timestamp) : state.lastNotifiedAt};
    decision.key = std::move(key);
    return decision;
}

}  // namespace pomvee::ui
