#include "ui/notify/attention_hold.h"

#include <utility>

namespace pomvee::ui {
namespace {

bool audible(const AttentionDecision& d) {
    return d.shouldNotify || d.shouldBeep;
}

AttentionDecision silenced(AttentionDecision d) {
    d.shouldNotify = false;
    d.shouldBeep = false;
    return d;
}

}  // namespace

AttentionDecision AttentionHold::admit(const AttentionDecision& decision, bool busy) {
    // Every decision names the open call (or none), so a different key means
    // the held call was answered or replaced.
    if (held_ && held_->key != decision.key) held_.reset();
    if (audible(decision)) {
        if (!busy) return decision;
        held_ = decision;
        return silenced(decision);
    }
    if (!busy && held_) return *release();
    return decision;
}

std::optional<AttentionDecision> AttentionHold::release() {
    return std::exchange(held_, std::nullopt);
}

QuietWhileBusyDelivery::QuietWhileBusyDelivery(AttentionDelivery& delivery, UserBusy& busy)
    : delivery_(delivery), busy_(busy) {}

QuietWhileBusyDelivery::~QuietWhileBusyDelivery() {
    if (stopWatch_) stopWatch_();
}

void QuietWhileBusyDelivery::deliverAttentionNotification(const AttentionDecision& decision) {
    // The desktop is asked only when there is something to say.
    bool busy = false;
    if (audible(decision) || hold_.holding()) {
        busy_.refresh();
        busy = busy_.userBusy();
    }
    delivery_.deliverAttentionNotification(hold_.admit(decision, busy));
    // Watched only while something waits, so a free desktop costs nothing.
    if (hold_.holding() && !stopWatch_) {
        stopWatch_ = busy_.watch([this] { busyMayHaveEnded(); });
    } else if (!hold_.holding() && stopWatch_) {
        std::exchange(stopWatch_, {})();
    }
}

void QuietWhileBusyDelivery::busyMayHaveEnded() {
    if (!hold_.holding()) return;
    busy_.refresh();
    if (busy_.userBusy()) return;
    std::optional<AttentionDecision> held = hold_.release();
    // Ended before delivering: the delivery may start another decision.
    if (stopWatch_) std::exchange(stopWatch_, {})();
    delivery_.deliverAttentionNotification(*held);
}

}  // namespace pomvee::ui
