#pragma once

// The device's question whether the interface may show desktop notifications
// of its own: a small card over the screen with "Allow" and "Deny".

#include <QWidget>

#include "ui/notify/local_notifications.h"

class QLabel;
class QPushButton;

namespace pomvee::ui {

class DeviceView;

class DevicePermissionPrompt final : public QWidget, public PermissionPrompt {
    Q_OBJECT

  public:
    explicit DevicePermissionPrompt(DeviceView& device);

    // Shows the card over the device's screen; the answer arrives on a click.
    // A second question while one is open replaces the first one's callback.
    void ask(PermissionAnswer answer) override;

  private:
    void answerWith(NotificationPermission permission);

    DeviceView& device_;
    PermissionAnswer pending_;
    QPushButton* allow_ = nullptr;
    QPushButton* deny_ = nullptr;
};

}  // namespace pomvee::ui
