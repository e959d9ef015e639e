#pragma once

// Carries out an attention decision: the beep at once, then the notification
// through the host, or through the interface's own facility when there is no
// host or the host could not show it.

#include <memory>

#include "persist/command_channel.h"
#include "ui/notify/attention_notifier.h"
#include "ui/notify/desktop_notifications.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

class NotificationDelivery final : public AttentionDelivery {
  public:
    // host is null when the interface runs without the desktop host. The
    // references must outlive this object; replies arriving after it is gone
    // are dropped.
    NotificationDelivery(SoundCues& sounds, persist::CommandChannel* host,
                         DesktopNotifications& fallback);
    ~NotificationDelivery() override;

    void deliverAttentionNotification(const AttentionDecision& decision) override;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace pomvee::ui
