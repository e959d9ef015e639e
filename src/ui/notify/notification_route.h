#pragma once

// The way an attention call reaches the user. The controller asks
// decideAttentionNotification (attention_decision.h) whether to beep and to
// notify, and hands the decision to its AttentionDelivery, which in both
// programs is the NotificationRoute below: it beeps at once, then sends the
// notification to the host as the `send_attention_notification` command (silent
// when the pet does not beep, so that the desktop adds no sound of its own), where
// the host's NotificationSender (desktop::PlatformNotificationSender: the
// freedesktop service through sendSessionBusNotification on Linux, the tray's
// messages elsewhere) shows it. With no host, or when the host could not show
// it, the route falls back to the interface's own LocalNotifications
// (local_notifications.h): PermittedNotifications asks the user once through a
// PermissionPrompt (drawn on the device), keeps the answer in the local store,
// and hands what is permitted to a NotificationService, the freedesktop service
// opened on first use (freedesktop_notifications.h).

#include <memory>

#include "persist/command_channel.h"
#include "ui/notify/attention_decision.h"
#include "ui/notify/local_notifications.h"
#include "ui/sound/sound_cues.h"

namespace pomvee::ui {

class NotificationRoute final : public AttentionDelivery {
  public:
    // host is null when the interface runs without the desktop host. The
    // references must outlive this object; replies arriving after it is gone
    // are dropped.
    NotificationRoute(SoundCues& sounds, persist::CommandChannel* host,
                      LocalNotifications& fallback);
    ~NotificationRoute() override;

    void deliverAttentionNotification(const AttentionDecision& decision) override;

  private:
    struct Shared;
    std::shared_ptr<Shared> shared_;
};

}  // namespace pomvee::ui
