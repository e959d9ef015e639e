#pragma once

// A notification service made when the first notification goes out, so that
// a run that never notifies never opens the desktop's bus connection.

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "ui/notify/desktop_notifications.h"

namespace pomvee::ui {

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
