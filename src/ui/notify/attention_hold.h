#pragma once

// Quiet while the user is busy (a full-screen game, film or slide show in
// front): the attention notification and its beep wait, and go out once the
// user is free again if the call they are about is still the open one. The
// notifier's own state is untouched: a held notification counts as sent.

#include <functional>
#include <optional>

#include "ui/notify/attention_decision.h"

namespace pomvee::ui {

// Whether the user is busy, as the desktop tells it.
class UserBusy {
  public:
    virtual ~UserBusy() = default;
    // From what the desktop has told and what refresh() last gathered; asks
    // the desktop nothing itself.
    virtual bool userBusy() = 0;
    // Gathers the desktop's facts now, where the moment matters (something is
    // to be delivered). When the answer changed, the watchers are told from
    // the event loop, never inside this call.
    virtual void refresh() = 0;
    // Calls `changed` whenever the answer may have changed, until the returned
    // function ends the watch.
    virtual std::function<void()> watch(std::function<void()> changed) = 0;
};

// The rule alone: at most one decision held, dropped once a later decision is
// about another call (the call was answered, or a newer one replaced it).
class AttentionHold {
  public:
    // What to deliver now: the decision itself when the user is free, a
    // silent one while busy (the decision is then held). A free user's
    // decision about the held call brings the held one out.
    AttentionDecision admit(const AttentionDecision& decision, bool busy);
    // The held decision, taken out, once the user is no longer busy.
    std::optional<AttentionDecision> release();
    bool holding() const { return held_.has_value(); }

  private:
    std::optional<AttentionDecision> held_;
};

// Puts the rule between the notifier and the delivery that beeps and sends.
// Both references must outlive this object.
class QuietWhileBusyDelivery final : public AttentionDelivery {
  public:
    QuietWhileBusyDelivery(AttentionDelivery& delivery, UserBusy& busy);
    ~QuietWhileBusyDelivery() override;
    QuietWhileBusyDelivery(const QuietWhileBusyDelivery&) = delete;
    QuietWhileBusyDelivery& operator=(const QuietWhileBusyDelivery&) = delete;

    void deliverAttentionNotification(const AttentionDecision& decision) override;

  private:
    void busyMayHaveEnded();

    AttentionDelivery& delivery_;
    UserBusy& busy_;
    AttentionHold hold_;
    std::function<void()> stopWatch_;
};

}  // namespace pomvee::ui
