#pragma once

// The desktop's own notification service: the freedesktop service over D-Bus
// where Qt offers it (Linux), nothing elsewhere.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/notify/local_notifications.h"

namespace pomvee::ui {

// Called once per notification with whether the desktop accepted it.
using NotifySettled = std::function<void(bool accepted)>;

inline constexpr std::string_view kNotificationAppName = "Pomvee";

// The freedesktop notification service on the session bus where Qt has D-Bus
// (Linux), opened by the first notification; elsewhere a service that shows
// nothing.
std::unique_ptr<NotificationService> createSessionNotificationService();
// The same on the bus at busAddress; an unreachable bus shows nothing.
std::unique_ptr<NotificationService> createFreedesktopNotificationService(
    const std::string& busAddress, NotifySettled settled = {});

// Once per notification, possibly later: no text when the desktop's service
// took the notification, else the reason it did not.
using NotifyAnswered = std::function<void(std::optional<std::string> failure)>;

// Hands one notification to the freedesktop service on the session bus and
// tells `answered` what the service said once it has; without a bus, a
// service, or D-Bus in Qt, the answer is a failure. The host's notification
// sender uses this on Linux.
void sendSessionBusNotification(const std::string& title, const std::string& body, bool silent,
                                NotifyAnswered answered);

// A notification service made when the first notification goes out, so that
// a run that never notifies never opens the desktop's bus connection.
class FirstUseNotificationService final : public NotificationService {
  public:
    using Factory = std::function<std::unique_ptr<NotificationService>()>;
    explicit FirstUseNotificationService(Factory factory) : factory_(std::move(factory)) {}

    void notify(const std::string& title, const std::string& body, bool silent) override {
        if (!service_) service_ = factory_();
        service_->notify(title, body, silent);
    }

  private:
    Factory factory_;
    std::unique_ptr<NotificationService> service_;
};

}  // namespace pomvee::ui
